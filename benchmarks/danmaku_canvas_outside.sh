#!/usr/bin/env bash
# The comment benchmark seen from outside: danmaku_canvas_bench runs on an X
# server of its own while the screen is grabbed (`import -window root`) about
# twice a second, as a screen recorder or a user's eye would take it, with no
# pause of the canvas. Each grab taken while the benchmark plays (between its
# "load before" and "load after" lines) is judged: black (every pixel black)
# or dark (of the film's rows, under a third of the pixels has a channel of
# 160 or more: a black layer over the film at any opacity above 0.6 leaves
# none). Frames of the bare film and of the comments over it have most. And
# each grab taken while the view holds comments all across (between the
# benchmark's "comments on" and "comments off") is looked at by thirds: a
# third of the film without a white pixel (most comments are white, the film
# has no white) shows none of the comments the model holds there.
#
#   benchmarks/danmaku_canvas_outside.sh [busy=0] [bench arguments, as for danmaku_canvas_bench]
#
# busy > 0 runs the benchmark beside that many programs that each keep a
# processor busy (NOXA_DANMAKU_BUSY, started and ended by the benchmark).
# NOXA_OUTSIDE_KEEP=folder keeps the grabs there. Needs Xvfb and ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${NOXA_BENCH:-$root/build/benchmarks/danmaku_canvas_bench}
busy=${1:-0}
shift || true
work=$(mktemp -d)
keep=${NOXA_OUTSIDE_KEEP:-}
xpid=""
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  [ -z "$keep" ] && rm -rf "$work"
  return 0
}
trap cleanup EXIT

exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp > /dev/null 2>&1 &
xpid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(head -n1 "$work/display")

DISPLAY=$display NOXA_DANMAKU_BUSY=$busy "$bench" "$@" > "$work/bench.log" 2>&1 &
bpid=$!
n=0
while kill -0 "$bpid" 2> /dev/null; do
  n=$((n + 1))
  # Whether the benchmark was playing when the grab began and when it ended.
  before=$(grep -c "^load before:" "$work/bench.log" || true)
  after=$(grep -c "^load after:" "$work/bench.log" || true)
  shot=$(printf "%s/grab_%05d.png" "$work" "$n")
  DISPLAY=$display timeout 20 import -window root "$shot" 2> /dev/null || true
  later=$(grep -c "^load after:" "$work/bench.log" || true)
  # Whether the view held comments all across for the whole grab.
  on=$(grep -c "^comments on" "$work/bench.log" || true)
  off=$(grep -c "^comments off" "$work/bench.log" || true)
  full=0
  [ "$on" -gt "$off" ] && [ "$on" = "$(grep -c "^comments on" "$work/bench.log" || true)" ] &&
    [ "$off" = "$(grep -c "^comments off" "$work/bench.log" || true)" ] && full=1
  echo "$n $before $after $later $(cut -d' ' -f1 /proc/loadavg) $full" >> "$work/grabs"
  sleep 0.5
done
status=0
wait "$bpid" || status=$?

# The benchmark's own lines, without the program's log.
grep -v -E "\[(Player|Emby|Danmaku)\]|QStandardPaths|libcuda|^\s*$" "$work/bench.log" || true
taken=0 black=0 dark=0 loads="" full=0 bare=0
while read -r i before after later load held; do
  [ "$before" -gt 0 ] && [ "$after" -eq 0 ] && [ "$later" -eq 0 ] || continue
  shot=$(printf "%s/grab_%05d.png" "$work" "$i")
  [ -s "$shot" ] || continue
  taken=$((taken + 1))
  loads="$loads $load"
  max=$(convert "$shot" -channel RGB -separate -evaluate-sequence max -format "%[fx:maxima]" info:)
  film=$(convert "$shot" -crop 1280x640+0+80 +repage -channel RGB -separate -evaluate-sequence max \
    -threshold 62.7% -format "%[fx:mean]" info:)
  verdict=""
  if [ "$max" = "0" ]; then
    black=$((black + 1)); verdict=" black"
  elif awk "BEGIN { exit !($film < 0.333) }"; then
    dark=$((dark + 1)); verdict=" dark"
  fi
  # While the view holds comments all across, each third of the film shows
  # some of their white (the film has none: its colours each lack a channel).
  if [ "$held" = "1" ]; then
    full=$((full + 1))
    for x in 0 426 852; do
      white=$(convert "$shot" -crop 426x640+$x+80 +repage -channel RGB -separate -evaluate-sequence min \
        -threshold 78% -format "%[fx:mean]" info:)
      if awk "BEGIN { exit !($white < 0.002) }"; then
        bare=$((bare + 1)); verdict="$verdict no-comments-from-x-$x"
        break
      fi
    done
  fi
  [ -n "$keep" ] && echo "grab $i: film bright share $film, load $load$verdict" >> "$work/verdicts"
done < "$work/grabs"
range=$(echo "$loads" | tr ' ' '\n' | grep -v '^$' | sort -n | sed -n '1p;$p' | paste -sd- -)
echo "outside: $taken grabs while the benchmark played (busy processes $busy, load $range): black $black, dark $dark;" \
  "$full while comments filled the view, a third of it without any in $bare"
[ -n "$keep" ] && mkdir -p "$keep" && cp -r "$work"/. "$keep"/
exit "$status"
