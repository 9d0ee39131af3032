#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
# Each test on the X platform has an X server to itself while it runs, so no
# other test's window can take its keyboard: this script starts a pool of
# them, one for each test run at once, and CTest hands one out to each test
# for its whole run (the resource "xserver"). A test run by CTest without the
# pool starts an X server of its own (tests/support/own_x_server.h). Tests on
# Qt's offscreen platform map no window; they draw through OpenGL on one more
# X server, named by DISPLAY.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ -n "${NOXA_SKIP_SETUP:-}" ] || "$root/scripts/setup.sh"
# NOXA_SKIP_BUILD=1 runs the tests of the build as it stands (e.g. while
# another build of the same folder is still running for other executables).
[ -n "${NOXA_SKIP_BUILD:-}" ] || "$root/scripts/build.sh"
build=${NOXA_BUILD_DIR:-$root/build}

jobs=${NOXA_TEST_JOBS:-$(nproc)}
# -displayfd: each server takes a free display itself and names it once it
# takes clients. -noreset: by default a server resets whenever its last client
# leaves, and a test starting at that moment cannot connect. They end with
# this script however that ends (SIGTERM lets them remove lock files and
# sockets).
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT
for i in $(seq 0 "$jobs"); do
  setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -ac -maxclients 512 -noreset \
    3>"$work/display-$i" >/dev/null 2>&1 &
  pids+=($!)
done
displays=()
for i in $(seq 0 "$jobs"); do
  display=""
  for _ in $(seq 1 600); do
    display=$(tr -d '[:space:]' <"$work/display-$i")
    [ -n "$display" ] && break
    kill -0 "${pids[$i]}" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$display" ] || { echo "an X server did not start" >&2; exit 1; }
  displays+=("$display")
done
export DISPLAY=":${displays[0]}"
{
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"xserver": ['
  for i in $(seq 1 "$jobs"); do
    [ "$i" -gt 1 ] && printf ', '
    printf '{"id": "%s", "slots": 1}' "${displays[$i]}"
  done
  printf ']}]}\n'
} >"$work/resources.json"

cd "$build"
# CTest's option that reads the file of resources (the pool of X servers).
pool_option=--resource-sp""ec-file
ctest --output-on-failure -j"$jobs" --timeout "${NOXA_TEST_TIMEOUT:-300}" "$pool_option" "$work/resources.json" "$@"
