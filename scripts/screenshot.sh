#!/usr/bin/env bash
# Takes a screenshot of the desktop program after a Compute, for the README: build/ratemark runs
# under a virtual X display (Xvfb, with openbox as window manager where it is installed) with an
# example open, xdotool presses F5 (Compute) and confirms a failure's box should one come,
# ImageMagick saves the window, with the overview beside the editor and the Meldungen below it,
# as PNG.
#
#   scripts/screenshot.sh [OUTPUT.png]     (default docs/screenshot.png)
#
# BUILD_DIR and EXAMPLE choose the program's folder and the data text, WINDOW the window's size
# (default: the program's own first size, 1280x860 on the 1600x1200 screen). Installs Xvfb,
# xdotool and ImageMagick with apt-get where they are missing.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$repo" && realpath "${BUILD_DIR:-build}")
example=$(cd "$repo" && realpath "${EXAMPLE:-examples/gemeinsame-kategorien.txt}")
output=$(cd "$repo" && realpath -m "${1:-docs/screenshot.png}")

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xdotool >/dev/null || missing+=(xdotool)
command -v import >/dev/null || missing+=(imagemagick)
if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
[ -x "$build_dir/ratemark" ] || { echo "no $build_dir/ratemark: run 'make' first" >&2; exit 1; }

# The run's report file and settings stay in a scratch folder, away from the user's.
scratch=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the descriptor given.
window_size=${WINDOW:-}
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$scratch/display")"
wm_pid=""
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  sleep 0.5
fi

(cd "$scratch" && XDG_CONFIG_HOME="$scratch/config" QT_QPA_PLATFORM=xcb exec "$build_dir/ratemark" "$example") \
  2>"$scratch/ratemark.log" &
app_pid=$!

window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name ' - Ratemark$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the Ratemark window did not appear" >&2; cat "$scratch/ratemark.log" >&2; exit 1; }
if [ -n "$window_size" ]; then
  xdotool windowsize "$window" "${window_size%x*}" "${window_size#*x}"
fi
xdotool windowmove "$window" 0 0
xdotool windowfocus --sync "$window"
sleep 0.5

xdotool key --clearmodifiers F5

# Hints go to the Meldungen; only a failed run shows a box titled "Ratemark" with OK: confirm it.
# The report's arrival marks the document changed ("*" in the title).
for _ in $(seq 100); do
  box=$(xdotool search --onlyvisible --name '^Ratemark$' 2>/dev/null | head -n 1 || true)
  if [ -n "$box" ]; then
    xdotool windowfocus --sync "$box" key Return
  elif xdotool getwindowname "$window" | grep -q '\* - Ratemark$'; then
    break
  fi
  sleep 0.2
done
sleep 0.5

mkdir -p "$(dirname "$output")"
import -window "$window" "$output"
echo "$output"
