#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get (as root, on a throw-away machine such
# as CI) and starts both programs from their installed paths.
# Usage: scripts/check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)

(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls -t "$build"/ratemark_*.deb | head -n 1)
echo "package: $package"
dpkg-deb --field "$package" Package Version Depends

DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$package"
/usr/bin/ratemark-cli --version
test -f /usr/share/man/man1/ratemark-cli.1.gz
desktop-file-validate /usr/share/applications/de.ratemark.Ratemark.desktop

if dpkg-deb --contents "$package" | grep '/usr/bin/ratemark$' >/dev/null; then
  # the desktop program in a real X server; it must still be running after two seconds
  command -v xvfb-run >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -q xvfb xauth
  xvfb-run -a sh -c '/usr/bin/ratemark & pid=$!; sleep 2; kill -0 $pid && kill $pid'
  echo "ratemark started under Xvfb"
fi
echo "package check passed"
