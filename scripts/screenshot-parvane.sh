#!/usr/bin/env bash
# Starts the built Parvane (or Lumbrate) on a virtual X display with a
# private home (so the first-run splash shows for 5 seconds), waits for the
# main window and saves a PNG of the screen. LevelPlot shows Lumbrate's
# leveling plot window on a made-up level line instead
# (tests/lumbrate/plotshow.cpp).
#
#   scripts/screenshot-parvane.sh [Parvane|Lumbrate|LevelPlot] [out.png] [build-folder]
#
# The build folder (default: build) must hold the program, its start-up
# file and the grabber parvane_grabscreen; they are built when missing. A
# window manager (twm, Debian package "twm") draws the title bar when
# installed; without one the window shows its menus but no title bar.
# MENU=<keys> (xdotool key names, e.g. MENU="alt+f Right") opens a menu
# before the picture is taken (needs xdotool); a key "type:TEXT" types TEXT
# (no blanks), "wait:N" waits N seconds and "mouse:X,Y" moves the pointer
# (the window manager gives the keys to the window under it), so MENU="ctrl+o wait:2
# type:/tmp/job.des Return" opens a project through the file dialog.
# HOME_FILES=<folder> is copied into the private home first (settings in
# config/ParvaneSuite, for example).
set -euo pipefail
cd "$(dirname "$0")/.."
program=Parvane
case "${1:-}" in
  [Pp]arvane) program=Parvane; shift ;;
  [Ll]umbrate) program=Lumbrate; shift ;;
  [Ll]evel[Pp]lot) program=LevelPlot; shift ;;
esac
folder=$(echo "$program" | tr 'A-Z' 'a-z')
out=$(realpath -m "${1:-$folder-screenshot.png}")
build=${2:-build}
target=$program binary="$build/src/$folder/$program" title=$program
if [ "$program" = LevelPlot ]; then
  target=lumbrate_plotshow binary="$build/tests/lumbrate/lumbrate_plotshow" title=UTM
fi
cmake --build "$build" --target "$target" parvane_grabscreen >/dev/null

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config" "$home/data" "$home/run" "$home/tmp"
chmod 700 "$home/run"
if [ -n "${HOME_FILES:-}" ]; then cp -a "$HOME_FILES/." "$home/"; fi
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
       XDG_RUNTIME_DIR="$home/run" TMPDIR="$home/tmp"
unset QT_QPA_PLATFORM

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  wm=""
  if command -v twm >/dev/null; then
    printf "%s\n" "UsePPosition \"on\"" "DecorateTransients" "RandomPlacement" "NoGrabServer" \
      "TitleFont \"fixed\"" "MenuFont \"fixed\"" "IconFont \"fixed\"" \
      "ResizeFont \"fixed\"" "IconManagerFont \"fixed\"" > "$HOME/twmrc"
    twm -f "$HOME/twmrc" >/dev/null 2>&1 & wm=$!
    sleep 1
  fi
  "$1" & pid=$!
  sleep "${WAIT_SECONDS:-8}"
  if [ -n "${MENU:-}" ] && command -v xdotool >/dev/null; then
    timeout 5 xdotool search --sync --onlyvisible --name "$4" windowactivate --sync >/dev/null 2>&1 || true
    for k in $MENU; do
      case "$k" in
        type:*) xdotool type --delay 20 "${k#type:}" ;;
        wait:*) sleep "${k#wait:}" ;;
        mouse:*) m=${k#mouse:}; xdotool mousemove "${m%,*}" "${m#*,}" ;;
        *) xdotool key "$k" ;;
      esac
      sleep 0.5
    done
    sleep 1
  fi
  status=0
  "$2" "$3" || status=$?
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  exit $status
'  _ "$binary" "$build/tests/parvane/parvane_grabscreen" "$out" "$title"
echo "$out"
