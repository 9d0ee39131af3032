#!/usr/bin/env bash
# Configures (once) and builds Noxa into ./build (or $NOXA_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NOXA_BUILD_DIR:-$root/build}
launcher=()
# Paths relative to the checkout in ccache's keys, so a second checkout (a
# worktree) of the same sources reuses the first one's objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR=1
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# Release by default: with debug info every test executable carries its own
# copy of the static core (over 200 MB each) and a full build outgrows a small
# disk. NOXA_BUILD_TYPE=RelWithDebInfo for a debugging build.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${NOXA_BUILD_TYPE:-Release}" "${launcher[@]}"
fi
# Sources are globbed. When files come or go (a merge, a new class), CMake's
# automoc under Ninja keeps its old file list, so reconfigure and make every
# autogen step run again; otherwise a new Q_OBJECT header links without its moc.
list=$(cd "$root" && find src tests benchmarks -type f | LC_ALL=C sort | md5sum | cut -d' ' -f1)
if [ "$(cat "$build/.noxa_file_list" 2>/dev/null)" != "$list" ]; then
  cmake -S "$root" -B "$build" >/dev/null
  find "$build" -path '*_autogen/timestamp' -delete
  echo "$list" > "$build/.noxa_file_list"
fi
# NOXA_BUILD_JOBS limits the parallelism when memory is short; NOXA_BUILD_TARGETS
# (space-separated) builds only those targets.
targets=()
for t in ${NOXA_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j"${NOXA_BUILD_JOBS:-$(nproc)}" "${targets[@]}"
