#!/usr/bin/env bash
# Start-up benchmark: process start to the first frame of the login page and
# idle resident memory, beside a bare Qt Quick window of the same size,
# alternately on one virtual X server.
# Usage: bash benchmarks/startup.sh [rounds]   (build first with scripts/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export NOXA_BUILD_DIR=${NOXA_BUILD_DIR:-$root/build}
exec xvfb-run -a -s "-screen 0 1920x1080x24" python3 "$root/benchmarks/startup_compare.py" "${1:-10}"
