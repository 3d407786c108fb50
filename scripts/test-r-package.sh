#!/usr/bin/env bash
# Builds the R package's tarball (the engine's sources copied in), installs it into a library
# in the build folder, and runs R CMD check on it with that installation: no error and no
# warning allowed. The tests compare the package with this build's ratemark-cli.
#   usage: scripts/test-r-package.sh BUILD_DIR
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: test-r-package.sh BUILD_DIR}" && pwd)

work="$build/r-package"
rm -rf "$work"
mkdir -p "$work/library"
cp -R "$repo/r" "$work/ratemark"
(cd "$work/ratemark" && RATEMARK_SOURCE_DIR="$repo" sh ./configure)
cd "$work"
R CMD build --no-build-vignettes --no-manual ratemark >build.log 2>&1 || { cat build.log; exit 1; }
tarball=$(ls ratemark_*.tar.gz)

start=$(date +%s)
MAKEFLAGS="-j${RATEMARK_BUILD_JOBS:-2}" R CMD INSTALL --library=library "$tarball" >install.log 2>&1 ||
  { cat install.log; exit 1; }
echo "R CMD INSTALL: $(( $(date +%s) - start )) s"

# The check reuses that installation instead of compiling the engine a second time.
export RATEMARK_CLI="$build/ratemark-cli"
start=$(date +%s)
status=0
_R_CHECK_FORCE_SUGGESTS_=true R CMD check --no-manual --install="check:$work/install.log" \
  --library="$work/library" "$tarball" >check.log 2>&1 || status=$?
cat check.log
echo "R CMD check: $(( $(date +%s) - start )) s"
[ "$status" -eq 0 ] || exit 1
if grep -qE '^\* checking .*\.\.\. (WARNING|ERROR)' check.log || grep -qE 'Status: .*(WARNING|ERROR)' check.log; then
  echo "R CMD check gave a warning or an error" >&2
  exit 1
fi
