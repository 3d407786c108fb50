#!/usr/bin/env bash
# Builds the R package's tarball, installs it into a library in the build folder, linked to
# this build's engine libraries (only the bindings are compiled), and runs R CMD check on it
# with that installation: no error and no warning allowed. The tests compare the package with
# this build's ratemark-cli.
#   usage: scripts/test-r-package.sh BUILD_DIR
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: test-r-package.sh BUILD_DIR}" && pwd)

work="$build/r-package"
rm -rf "$work"
mkdir -p "$work/library"
cp -R "$repo/r" "$work/ratemark"
# What a source installation left in the tree is not part of this package.
rm -rf "$work/ratemark/src/engine" "$work/ratemark/src/bindings" "$work/ratemark/src/Makevars"
rm -f "$work/ratemark"/src/*.o "$work/ratemark"/src/*.so
cd "$work"
R CMD build --no-build-vignettes --no-manual ratemark >build.log 2>&1 || { cat build.log; exit 1; }
tarball=$(ls ratemark_*.tar.gz)

start=$(date +%s)
RATEMARK_ENGINE_BUILD="$build" MAKEFLAGS="-j${RATEMARK_BUILD_JOBS:-2}" \
  R CMD INSTALL --library=library "$tarball" >install.log 2>&1 || { cat install.log; exit 1; }
echo "R CMD INSTALL: $(( $(date +%s) - start )) s"

export RATEMARK_CLI="$build/ratemark-cli" RATEMARK_EXAMPLES="$repo/examples"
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
