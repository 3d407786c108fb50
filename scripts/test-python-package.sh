#!/usr/bin/env bash
# Builds the Python package as a user would (pip into a venv that sees Debian's numpy, pandas
# and pybind11, no network), then runs its tests against this build's ratemark-cli.
#   usage: scripts/test-python-package.sh BUILD_DIR
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: test-python-package.sh BUILD_DIR}" && pwd)
python=/usr/bin/python3  # Debian's, whose site-packages hold numpy, pandas and pybind11

work="$build/python-package"
rm -rf "$work"
mkdir -p "$work"
# A copy of the package, so that its build leaves nothing in the source tree.
cp -R "$repo/python" "$work/source"
"$python" -m venv --system-site-packages "$work/venv"
start=$(date +%s)
RATEMARK_SOURCE_DIR="$repo" RATEMARK_BUILD_JOBS="${RATEMARK_BUILD_JOBS:-2}" \
  "$work/venv/bin/pip" install --quiet --no-build-isolation --no-index --no-deps "$work/source"
echo "pip install: $(( $(date +%s) - start )) s"
cd "$work"
RATEMARK_CLI="$build/ratemark-cli" RATEMARK_EXAMPLES="$repo/examples" \
  "$work/venv/bin/python" -m pytest -q -p no:cacheprovider "$repo/python/tests"
