#!/usr/bin/env bash
# Installs every Debian package the build and the tests need (when missing),
# then configures and builds into ./build the targets named as arguments (a
# run script names its program only), or everything when none is named.
set -euo pipefail
cd "$(dirname "$0")/.."
PKGS=(cmake ninja-build g++ pkg-config ccache mold
      qt6-base-dev qt6-base-dev-tools libgl-dev
      libcurl4-openssl-dev libhunspell-dev hunspell-en-us qtkeychain-qt6-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      python3 python3-pyftpdlib dos2unix xvfb xauth libxcb1-dev dbus-daemon dbus-bin gnome-keyring twm xdotool
      geographiclib-tools libgeographiclib-dev proj-bin proj-data libproj-dev
      gpsbabel poppler-utils libxml2-utils qt6-webengine-dev)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q "${missing[@]}"
fi
# Optimised without debug information by default: a third of the disk and
# faster links. PV_BUILD_TYPE=RelWithDebInfo keeps symbols for a debugger.
BUILD_TYPE="${PV_BUILD_TYPE:-Release}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" \
      -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build -j "$(nproc)" --target "$@"
else
  cmake --build build -j "$(nproc)"
fi
