#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
# A test process on the X platform starts an X server of its own (the test
# main, tests/support/own_x_server.h), which no other test's window can take
# the keyboard from. The tests on Qt's offscreen platform map no window and
# take no focus; they draw through OpenGL on the one X server started here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ -n "${NOXA_SKIP_SETUP:-}" ] || "$root/scripts/setup.sh"
# NOXA_SKIP_BUILD=1 runs the tests of the build as it stands (e.g. while
# another build of the same folder is still running for other executables).
[ -n "${NOXA_SKIP_BUILD:-}" ] || "$root/scripts/build.sh"
build=${NOXA_BUILD_DIR:-$root/build}

# -displayfd: the server takes a free display itself and names it once it
# takes clients. -noreset: by default the X server resets whenever its last
# client leaves, and a test starting at that moment cannot connect. It ends
# with this script however that ends (SIGTERM lets it remove its lock file
# and socket).
number_file=$(mktemp)
setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -ac -maxclients 512 -noreset \
  3>"$number_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null && wait $xvfb_pid 2>/dev/null; rm -f "$number_file"' EXIT
display=""
for _ in $(seq 1 600); do
  display=$(tr -d '[:space:]' <"$number_file")
  [ -n "$display" ] && break
  kill -0 $xvfb_pid 2>/dev/null || break
  sleep 0.1
done
[ -n "$display" ] || { echo "the X server did not start" >&2; exit 1; }

export DISPLAY=":$display"
cd "$build"
ctest --output-on-failure -j"${NOXA_TEST_JOBS:-$(nproc)}" --timeout "${NOXA_TEST_TIMEOUT:-300}" "$@"
