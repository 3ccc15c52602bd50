#!/usr/bin/env bash
# Sets up, builds and starts Parvane with the bundled support folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec ./build/src/parvane/Parvane "$@"
