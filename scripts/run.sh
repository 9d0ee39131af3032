#!/usr/bin/env bash
# Installs what is missing, builds, and starts Noxa.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# Only the program and what it loads at run time (its QML module, shaders and
# text tables are parts of noxa_core): the tests, benchmarks and tools are
# built by scripts/test.sh.
NOXA_BUILD_TARGETS="${NOXA_BUILD_TARGETS:-noxa}" "$root/scripts/build.sh"
build=${NOXA_BUILD_DIR:-$root/build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Noxa on a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$build/src/noxa" "$@"
fi
exec "$build/src/noxa" "$@"
