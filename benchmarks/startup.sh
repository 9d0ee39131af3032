#!/usr/bin/env bash
# Measures start-up: from launching the process to the first frame of the
# login page, on a virtual X server. Prints each run and the median.
# Usage: bash benchmarks/startup.sh [runs]   (build first with scripts/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NOXA_BUILD_DIR:-$root/build}
runs=${1:-10}

if [ -z "${NOXA_BENCH_INNER:-}" ]; then
  exec env NOXA_BENCH_INNER=1 xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$runs"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export NOXA_EXIT_AFTER_FIRST_FRAME=1

# One warm-up run: the first start also creates the settings and database files.
"$build/src/noxa" 2>/dev/null || true

times=()
for _ in $(seq "$runs"); do
  start=$(date +%s%3N)
  frame=$("$build/src/noxa" 2>&1 >/dev/null | sed -n 's/^first-frame-epoch-ms=//p')
  times+=($((frame - start)))
done
printf 'start-up to first frame (ms): %s\n' "${times[*]}"
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "median: %d ms, best: %d ms\n", a[int((NR+1)/2)], a[1]}'
