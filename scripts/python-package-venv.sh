#!/usr/bin/env bash
# Installs the Python package as a user would: pip, without network or build isolation, into a
# venv in BUILD_DIR/python-package that sees Debian's numpy, pandas and pybind11. Prints the
# venv's python.
#   usage: scripts/python-package-venv.sh BUILD_DIR
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: python-package-venv.sh BUILD_DIR}" && pwd)
python=/usr/bin/python3  # Debian's, whose site-packages hold numpy, pandas and pybind11

work="$build/python-package"
rm -rf "$work"
mkdir -p "$work"
# A copy of the package, so that its build leaves nothing in the source tree.
cp -R "$repo/python" "$work/source"
"$python" -m venv --system-site-packages "$work/venv"
start=$(date +%s)
RATEMARK_SOURCE_DIR="$repo" RATEMARK_BUILD_JOBS="${RATEMARK_BUILD_JOBS:-2}" \
  "$work/venv/bin/pip" install --quiet --no-build-isolation --no-index --no-deps "$work/source" >&2
echo "pip install: $(( $(date +%s) - start )) s" >&2
echo "$work/venv/bin/python"
