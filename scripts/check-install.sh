#!/usr/bin/env bash
# Installs the build into a fresh prefix and starts the installed programs from there.
# Usage: scripts/check-install.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-install.sh BUILD_DIR}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/ratemark-cli \
            share/applications/de.ratemark.ratemark.desktop \
            share/metainfo/de.ratemark.ratemark.metainfo.xml \
            share/icons/hicolor/scalable/apps/de.ratemark.ratemark.svg \
            share/icons/hicolor/48x48/apps/de.ratemark.ratemark.png \
            share/man/man1/ratemark-cli.1.gz \
            share/doc/ratemark/copyright \
            share/doc/ratemark/changelog.gz \
            share/doc/ratemark/README.md \
            share/doc/ratemark/docs/json-format.md \
            share/ratemark/examples/studie.csv \
            share/ratemark/examples/gemeinsame-kategorien.txt; do
  [ -e "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
desktop-file-validate "$prefix/share/applications/de.ratemark.ratemark.desktop"

"$prefix/bin/ratemark-cli" --version
cd "$prefix"
"$prefix/bin/ratemark-cli" --print share/ratemark/examples/gemeinsame-kategorien.txt 2>/dev/null \
  | grep -q '=== Alle 3 Paare ===' || { echo "installed ratemark-cli computed no summary" >&2; exit 1; }

if [ -e "$build/web/index.html" ]; then
  for file in index.html engine.js page.js; do
    [ -e "$prefix/share/ratemark/web/$file" ] || { echo "not installed: share/ratemark/web/$file" >&2; exit 1; }
  done
fi

if [ -e "$build/ratemark" ]; then
  [ -x "$prefix/bin/ratemark" ] || { echo "not installed: bin/ratemark" >&2; exit 1; }
  for file in share/ratemark/Hilfe.txt share/man/man1/ratemark.1.gz; do
    [ -e "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
  done
  QT_QPA_PLATFORM=offscreen "$prefix/bin/ratemark" --version
fi
echo "install check passed"
