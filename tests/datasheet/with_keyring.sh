#!/bin/sh
# Runs a test program against a private keyring: DISPLAY unset (a locked
# keyring would otherwise ask for its password on screen and wait), a
# private D-Bus session, and gnome-keyring unlocked with a throw-away
# password in a scratch home. Exits 77 (skipped) with a note when no
# keyring can be started here.
#   with_keyring.sh PROGRAM [ARGS...]
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
for tool in dbus-run-session gnome-keyring-daemon; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pvkeyring-XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT INT TERM
mkdir -p "$scratch/data" "$scratch/config" "$scratch/run"
chmod 700 "$scratch/run"
export HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
       XDG_RUNTIME_DIR="$scratch/run"
dbus-run-session -- sh -c '
  printf "scratch" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  keyring=$!
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
          org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 $keyring 2>/dev/null; then
      echo "SKIPPED: gnome-keyring-daemon did not start"
      kill $keyring 2>/dev/null
      exit 77
    fi
    sleep 0.05
  done
  "$@"
  rc=$?
  kill $keyring 2>/dev/null
  wait $keyring 2>/dev/null
  exit $rc' sh "$@"
