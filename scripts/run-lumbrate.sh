#!/usr/bin/env bash
# Sets up, builds Lumbrate alone (not the tests or the other program) and starts it
# with the bundled support folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh Lumbrate
exec ./build/src/lumbrate/Lumbrate "$@"
