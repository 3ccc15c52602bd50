#!/usr/bin/env bash
# Runs a window test on an X display of its own, with a real window manager
# (twm) framing, placing and stacking the windows as on a user's desktop:
# faults of showing, placing and stacking that the offscreen platform cannot
# see show here.
#
#   tests/support/underwm.sh WIDTHxHEIGHT program [arguments...]
#
# Xvfb picks a free display number itself (-displayfd), so tests run side by
# side. Exits 77 (CTest's skip code for these tests) when Xvfb or twm is not
# installed; otherwise with the program's status.
set -u
size=$1
shift
for tool in Xvfb twm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (Debian packages xvfb and twm)"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb="" wm=""
finish() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "Xvfb did not start:"
  cat "$work/xvfb.log"
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

# The screenshot script's twm set-up: the program's own placement is used,
# others are placed at once (no placing by hand); dialogs get a title bar
# as on most desktops (twm's default leaves them a border only).
printf '%s\n' 'UsePPosition "on"' 'DecorateTransients' 'RandomPlacement' 'NoGrabServer' \
  'TitleFont "fixed"' 'MenuFont "fixed"' 'IconFont "fixed"' \
  'ResizeFont "fixed"' 'IconManagerFont "fixed"' >"$work/twmrc"
twm -display "$DISPLAY" -f "$work/twmrc" >"$work/twm.log" 2>&1 &
wm=$!
sleep 1
if ! kill -0 "$wm" 2>/dev/null; then
  echo "twm did not start:"
  cat "$work/twm.log"
  exit 1
fi

export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit "$status"
