#!/usr/bin/env bash
# Builds the Python package as a user would, then runs its tests against this build's
# ratemark-cli.
#   usage: scripts/test-python-package.sh BUILD_DIR
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: test-python-package.sh BUILD_DIR}" && pwd)
venv_python=$("$repo/scripts/python-package-venv.sh" "$build")
cd "$build/python-package"
RATEMARK_CLI="$build/ratemark-cli" RATEMARK_EXAMPLES="$repo/examples" \
  "$venv_python" -m pytest -q -p no:cacheprovider "$repo/python/tests"
