#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
# Tests that need a window or OpenGL share one virtual X server, started here
# without access control so many test processes can connect at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ -n "${NOXA_SKIP_SETUP:-}" ] || "$root/scripts/setup.sh"
# NOXA_SKIP_BUILD=1 runs the tests of the build as it stands (e.g. while
# another build of the same folder is still running for other executables).
[ -n "${NOXA_SKIP_BUILD:-}" ] || "$root/scripts/build.sh"
build=${NOXA_BUILD_DIR:-$root/build}

display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=$n; break; fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }
# -noreset: by default the X server resets whenever its last client leaves, and
# a test starting at that moment cannot connect.
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp -ac -maxclients 512 -noreset >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done

export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
cd "$build"
ctest --output-on-failure -j"${NOXA_TEST_JOBS:-$(nproc)}" --timeout "${NOXA_TEST_TIMEOUT:-300}" "$@"
