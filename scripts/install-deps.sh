#!/usr/bin/env bash
# Installs what the build, the tests and the desktop program need on Debian 12, and the
# German locale that the tests use. Installs nothing when everything is there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-math-dev nlohmann-json3-dev libcli11-dev libfmt-dev libfast-float-dev
  libreadstat-dev libminizip-dev libexpat1-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n libgl-dev fonts-dejavu-core
  locales desktop-file-utils dpkg-dev
  hyperfine time
  poppler-utils
  # The Python package: built with pip into a venv over Debian's python3 and its packages.
  python3-dev python3-venv python3-pip python3-setuptools python3-wheel python3-pybind11
  python3-numpy python3-pandas python3-pytest
  # The R package: Rcpp, and testthat with jsonlite for its tests and R CMD check.
  r-base-core r-base-dev r-cran-rcpp r-cran-testthat r-cran-jsonlite
  # The web page: Emscripten builds the engine for it, Chromium runs its tests.
  emscripten chromium
)
# Extra packages for one target, such as the fuzzer's compiler: ./install-deps.sh clang ...
packages+=("$@")

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The report must keep its "." under a German locale; the tests check that with de_DE.UTF-8.
if ! locale -a 2>/dev/null | grep -qiE '^de_DE\.utf-?8$'; then
  if ! grep -qE '^de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo_cmd[@]}" locale-gen
fi

# The web page's browser tests drive Debian's Chromium with puppeteer-core (no browser of its
# own), at the version web/tests/package-lock.json names.
web_tests="$(cd "$(dirname "$0")/../web/tests" && pwd)"
wanted=$(node -p "require('$web_tests/package.json').dependencies['puppeteer-core']")
installed=$(node -p "try { require('$web_tests/node_modules/puppeteer-core/package.json').version } catch (e) { '' }")
if [ "$installed" != "$wanted" ]; then
  echo "Installing puppeteer-core $wanted for the web page's tests"
  npm ci --prefix "$web_tests" --no-audit --no-fund --loglevel=error
fi
