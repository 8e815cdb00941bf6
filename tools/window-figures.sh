#!/usr/bin/env bash
# Whole-process figures of the program in a real X window (an Xvfb of its own, SDL backend,
# 1024 x 768 desktop) on the sample content, with no input: CPU time per wall time over the
# opening and at the resting top menu, with music and with the sound files taken away, and
# the peak memory and thread count at the end; RUNS runs of each (default 3), and their
# medians.
# Usage: [RUNS=n] tools/window-figures.sh [BUILD_DIR] [OPENING_SECONDS] [MENU_SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${HANAMO_FIGURES_INSIDE:-}" ]; then
  HANAMO_FIGURES_INSIDE=1 exec "$here/xvfb-run.sh" "$0" "$@"
fi
build=$(cd "${1:-build}" && pwd)
opening=${2:-36}
menu=${3:-60}
runs=${RUNS:-3}
program=$build/artbook/hanamo
hz=$(getconf CLK_TCK)

# The sample with its sound files taken away: the same screens, no music.
silent=$(mktemp -d)
trap 'rm -rf "$silent"' EXIT
for entry in "$build/sample"/*; do ln -s "$entry" "$silent/"; done
rm "$silent/DAT"
mkdir "$silent/DAT"
for entry in "$build/sample/DAT"/*; do
  [ "$(basename "$entry")" = SOUND ] || ln -s "$entry" "$silent/DAT/"
done

cpuTicks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
now() { date +%s.%N; }
status() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status"; }

# One run: prints opening CPU %, menu CPU %, peak RSS (kB), threads.
measure() {
  "$program" -d "$1/" >/dev/null 2>&1 &
  local pid=$! t0 c0 t1 c1 t2 c2
  t0=$(now); c0=$(cpuTicks "$pid")
  sleep "$opening"
  t1=$(now); c1=$(cpuTicks "$pid")
  sleep "$menu"
  t2=$(now); c2=$(cpuTicks "$pid")
  local rss threads
  rss=$(status "$pid" VmHWM); threads=$(status "$pid" Threads)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  awk -v hz="$hz" -v t0="$t0" -v t1="$t1" -v t2="$t2" -v c0="$c0" -v c1="$c1" -v c2="$c2" \
      -v rss="$rss" -v threads="$threads" 'BEGIN {
    printf "%.3f %.3f %d %d\n", 100 * (c1 - c0) / hz / (t1 - t0), 100 * (c2 - c1) / hz / (t2 - t1), rss, threads }'
}

# Every run's figures, then the median of each column.
report() {
  local name=$1 folder=$2 all="" k
  for k in $(seq "$runs"); do
    all+="$(measure "$folder")"$'\n'
  done
  printf '%s' "$all" | sed "s/^/$name run: /"
  local medians="" column
  for column in 1 2 3 4; do
    medians+=" $(printf '%s' "$all" | awk -v c="$column" '{print $c}' | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')"
  done
  echo "$name median: $medians" | awk '{printf "%s median: opening_cpu_percent %s  menu_cpu_percent %s  peak_rss_kb %s  threads %s\n", $1, $3, $4, $5, $6}'
}

echo "columns: opening_cpu_percent menu_cpu_percent peak_rss_kb threads"
report with_music "$build/sample"
report without_music "$silent"
