#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
# Tests that need a window or OpenGL get a virtual X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${NOXA_BUILD_DIR:-$root/build}
cd "$build"
export QT_QPA_PLATFORM=xcb
# -noreset: by default the X server resets whenever its last client leaves, and
# a test starting at that moment cannot connect.
exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
  ctest --output-on-failure -j"$(nproc)" --timeout 300 "$@"
