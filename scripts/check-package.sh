#!/usr/bin/env bash
# Builds the Debian packages ratemark and python3-ratemark, checks them as a distribution would
# (lintian: no error, no warning; AppStream metadata and desktop entry valid), installs them
# with apt-get (as root, on a throw-away machine such as CI) and starts both programs, their
# manual pages and the Python module from their installed paths. Needs lintian, appstream and
# man-db: `make package-check` installs them.
# Usage: scripts/check-package.sh BUILD_DIR
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)

# python3-ratemark holds the module the test suite built and tested; where the suite was left
# out of the build, it is built here.
cmake --build "$build" --target ratemark_python_module -j "$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls -t "$build"/ratemark_*.deb | head -n 1)
python_package=$(ls -t "$build"/python3-ratemark_*.deb | head -n 1)
echo "packages: $package $python_package"
dpkg-deb --field "$package" Package Version Depends
dpkg-deb --field "$python_package" Package Version Depends

version=$(dpkg-deb --field "$package" Version)
changelog_version=$(dpkg-parsechangelog -l "$repo/debian/changelog" -S Version)
[ "$version" = "$changelog_version" ] ||
  { echo "debian/changelog names version $changelog_version, the package is $version" >&2; exit 1; }

# Every tag is shown; an error or a warning fails the check.
lintian --pedantic --fail-on error,warning "$package" "$python_package"
echo "lintian: no error, no warning"

# The metadata as packaged; any remark of the validator, even a pedantic one, fails the check.
contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb --extract "$package" "$contents"
metainfo_report=$(appstreamcli validate --pedantic --no-net \
  "$contents/usr/share/metainfo/de.ratemark.ratemark.metainfo.xml" 2>&1) || true
echo "$metainfo_report"
if grep -qE '^[EWIP]: ' <<<"$metainfo_report" || ! grep -q 'Validation was successful' <<<"$metainfo_report"; then
  echo "the AppStream metadata is not clean" >&2
  exit 1
fi
desktop-file-validate "$contents/usr/share/applications/de.ratemark.ratemark.desktop"

DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall "$package"
/usr/bin/ratemark-cli --version
test -f /usr/share/doc/ratemark/copyright
for page in ratemark-cli ratemark; do
  if [ "$page" = ratemark ] && [ ! -e /usr/bin/ratemark ]; then continue; fi
  [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] ||
    { echo "man $page does not find the installed page" >&2; exit 1; }
  MANWIDTH=80 man "$page" 2>/dev/null | grep -q "^NAME" ||
    { echo "man $page shows no page" >&2; exit 1; }
done
echo "man ratemark-cli and man ratemark show the installed pages"

# The Python package from its installed place, on an installed example: the command line's JSON.
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall "$python_package"
example=/usr/share/ratemark/examples/studie.csv
(cd / && /usr/bin/python3 -c 'import sys, ratemark; sys.stdout.write(ratemark.agree(sys.argv[1]).to_json())' \
  "$example") | cmp - <(/usr/bin/ratemark-cli --format json "$example") ||
  { echo "the installed Python package does not give the command line's JSON" >&2; exit 1; }
echo "python3-ratemark gives the command line's JSON"

if [ -e /usr/bin/ratemark ]; then
  # the desktop program in a real X server; it must still be running after two seconds
  command -v xvfb-run >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -q xvfb xauth
  QT_QPA_PLATFORM=offscreen /usr/bin/ratemark --version
  xvfb-run -a sh -c '/usr/bin/ratemark & pid=$!; sleep 2; kill -0 $pid && kill $pid'
  echo "ratemark started under Xvfb"
fi
echo "package check passed"
