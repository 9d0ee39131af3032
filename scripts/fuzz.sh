#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers) and runs each for $NOXA_FUZZ_SECONDS (default 60) seconds.
# Usage: scripts/fuzz.sh [target...]
#   targets: bilibili_segment danmaku_json emby_models html_pages iqiyi_segment jsonp
# Everything it makes (binaries, grown corpora, crash and leak artifacts) stays
# in its build folder ($NOXA_FUZZ_DIR, default build-fuzz/), never in the tree.
# Every target runs, whatever the ones before it found; the results are listed
# at the end, and the script fails when any target did not build or reported.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${NOXA_FUZZ_DIR:-$root/build-fuzz}
seconds=${NOXA_FUZZ_SECONDS:-60}
mkdir -p "$out"
flags=(-std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root/src" -I/usr/include/qcoro6 -I/usr/include/qcoro6/QCoro -I/usr/include/qcoro6/qcoro $(pkg-config --cflags Qt6Core Qt6Gui Qt6Network spdlog)
       -include "$root/fuzz/source_location_shim.h" -DNOXA_SOURCE_ROOT="\"$root/src/\"" -DSIMDJSON_THREADS_ENABLED=1)
libs=($(pkg-config --libs Qt6Core Qt6Gui spdlog) -lz -lsimdjson)
declare -A sources=(
  [bilibili_segment]="src/core/danmu_api/sources/bilibili_segment.cpp src/core/danmu_api/utils/utf8.cpp"
  [danmaku_json]="src/core/api/danmaku_model.cpp src/core/danmu_api/utils/utf8.cpp"
  [emby_models]="src/core/api/models/json_read.cpp src/core/api/models/item_models.cpp
    src/core/api/models/playback_models.cpp src/core/api/models/series_models.cpp
    src/core/api/models/image_models.cpp src/core/api/models/account_models.cpp
    src/core/logging/app_logger.cpp src/core/utils/duration_format.cpp"
  [html_pages]="src/core/danmu_api/sources/site_pages.cpp src/core/danmu_api/utils/site_codec.cpp
    src/core/danmu_api/utils/utf8.cpp"
  [iqiyi_segment]="src/core/danmu_api/sources/iqiyi_segment.cpp src/core/danmu_api/utils/site_codec.cpp
    src/core/danmu_api/utils/utf8.cpp"
  [jsonp]="src/core/danmu_api/utils/site_codec.cpp src/core/danmu_api/utils/json_util.cpp
    src/core/danmu_api/utils/json_view.cpp src/core/api/models/json_read.cpp
    src/core/danmu_api/utils/utf8.cpp"
)
targets=("$@")
((${#targets[@]})) || targets=(bilibili_segment danmaku_json emby_models html_pages iqiyi_segment jsonp)
results=()
failed=0
for t in "${targets[@]}"; do
  if [ -z "${sources[$t]+set}" ]; then
    results+=("$t: unknown target")
    failed=1
    continue
  fi
  srcs=()
  for s in ${sources[$t]}; do srcs+=("$root/$s"); done
  if ! clang++ "${flags[@]}" "$root/fuzz/${t}_fuzz.cpp" "${srcs[@]}" "${libs[@]}" -o "$out/${t}_fuzz"; then
    results+=("$t: did not build")
    failed=1
    continue
  fi
  corpus="$out/corpus-$t"
  mkdir -p "$corpus"
  seeds="$root/fuzz/corpus/${t%%_*}"
  [ "$t" = danmaku_json ] && seeds="$root/fuzz/corpus/json"
  [ "$t" = bilibili_segment ] && seeds="$root/fuzz/corpus/segment"
  [ "$t" = emby_models ] && seeds="$root/fuzz/corpus/emby_models"
  [ "$t" = jsonp ] && seeds="$root/fuzz/corpus/jsonp"
  [ "$t" = html_pages ] && seeds="$root/fuzz/corpus/html"
  artifacts="$out/artifacts-$t"
  mkdir -p "$artifacts"
  echo "== $t: ${seconds}s (artifacts in $artifacts)"
  status=0
  (cd "$out" && "$out/${t}_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=5 \
     -artifact_prefix="$artifacts/" "$corpus" "$seeds") || status=$?
  if [ "$status" -eq 0 ]; then
    results+=("$t: clean")
  else
    results+=("$t: reported (exit $status; artifacts in $artifacts)")
    failed=1
  fi
done
echo "== results"
printf '  %s\n' "${results[@]}"
exit "$failed"
