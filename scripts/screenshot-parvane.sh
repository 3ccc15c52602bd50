#!/usr/bin/env bash
# Starts the built Parvane on a virtual X display with a private home (so
# the first-run splash shows for 5 seconds), waits for the main window and
# saves a PNG of the screen.
#
#   scripts/screenshot-parvane.sh [out.png] [build-folder]
#
# The build folder (default: build) must hold Parvane, its Parvane.ini and
# the grabber parvane_grabscreen; they are built when missing. A window
# manager (twm, Debian package "twm") draws the title bar when installed;
# without one the window shows its menus but no title bar.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-parvane-screenshot.png}")
build=${2:-build}
cmake --build "$build" --target Parvane parvane_grabscreen >/dev/null

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config" "$home/data" "$home/run" "$home/tmp"
chmod 700 "$home/run"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
       XDG_RUNTIME_DIR="$home/run" TMPDIR="$home/tmp"
unset QT_QPA_PLATFORM

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  wm=""
  if command -v twm >/dev/null; then
    printf "%s\n" "UsePPosition \"on\"" "RandomPlacement" "NoGrabServer" \
      "TitleFont \"fixed\"" "MenuFont \"fixed\"" "IconFont \"fixed\"" \
      "ResizeFont \"fixed\"" "IconManagerFont \"fixed\"" > "$HOME/twmrc"
    twm -f "$HOME/twmrc" >/dev/null 2>&1 & wm=$!
    sleep 1
  fi
  "$1" & pid=$!
  sleep "${WAIT_SECONDS:-8}"
  status=0
  "$2" "$3" || status=$?
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  exit $status
' _ "$build/src/parvane/Parvane" "$build/tests/parvane/parvane_grabscreen" "$out"
echo "$out"
