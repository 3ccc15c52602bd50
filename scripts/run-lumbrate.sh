#!/usr/bin/env bash
# Sets up, builds and starts Lumbrate with the bundled support folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec ./build/src/lumbrate/Lumbrate "$@"
