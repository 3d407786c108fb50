#!/usr/bin/env bash
# The packages as users install them from the sources, each compiling the engine itself:
# `pip install --no-build-isolation ./python` into a venv, and R CMD INSTALL of the tarball
# that `./configure && R CMD build` make of r/. Both run their tests against this build's
# ratemark-cli. Part of `make bench`, not of `make test`: each compiles the whole engine.
#   usage: scripts/test-source-packages.sh BUILD_DIR
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: test-source-packages.sh BUILD_DIR}" && pwd)
export RATEMARK_CLI="$build/ratemark-cli" RATEMARK_EXAMPLES="$repo/examples"

venv_python=$("$repo/scripts/python-package-venv.sh" "$build")
(cd "$build/python-package" &&
  PYTHONDONTWRITEBYTECODE=1 "$venv_python" -m pytest -q -p no:cacheprovider "$repo/python/tests")

work="$build/r-source-package"
rm -rf "$work"
mkdir -p "$work/library"
cp -R "$repo/r" "$work/ratemark"
(cd "$work/ratemark" && env -u RATEMARK_ENGINE_BUILD RATEMARK_SOURCE_DIR="$repo" sh ./configure)
cd "$work"
R CMD build --no-build-vignettes --no-manual ratemark >build.log 2>&1 || { cat build.log; exit 1; }
start=$(date +%s)
env -u RATEMARK_ENGINE_BUILD MAKEFLAGS="-j${RATEMARK_BUILD_JOBS:-2}" \
  R CMD INSTALL --library=library ratemark_*.tar.gz >install.log 2>&1 || { cat install.log; exit 1; }
echo "R CMD INSTALL from the sources: $(( $(date +%s) - start )) s"
R_LIBS="$work/library" Rscript -e 'library(testthat); library(ratemark)' \
  -e 'test_dir("ratemark/tests/testthat", package = "ratemark", load_package = "installed", stop_on_failure = TRUE)'
