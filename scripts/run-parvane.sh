#!/usr/bin/env bash
# Sets up, builds Parvane alone (not the tests or the other program) and starts it
# with the bundled support folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh Parvane
exec ./build/src/parvane/Parvane "$@"
