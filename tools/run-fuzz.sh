#!/usr/bin/env bash
# Builds every fuzz target with clang (build-fuzz, HANAMO_FUZZ=ON) and runs each for
# FUZZ_SECONDS (default 30) on a copy of its seed corpus in fuzz/corpus/<target>/.
# Exits non-zero when a target does not build or finds a crash; the log and the crashing
# input stay in build-fuzz/runs/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-30}
# The font library's lifetime allocations are suppressed; the banner listing them is left out.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# A picture input frees megabytes at a time: the default hold on freed memory (256 MB) would
# let each target's memory climb towards a gigabyte without finding anything more.
export ASAN_OPTIONS="quarantine_size_mb=4${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHANAMO_FUZZ=ON -DHANAMO_BENCH=OFF >/dev/null
status=0
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  run=build-fuzz/runs/$name
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/crashes"
  if ! cmake --build build-fuzz -j "$(nproc)" --target "$name" >"$run/build.log" 2>&1; then
    echo "fuzz: $name does not build; log $run/build.log"
    grep -E "error" "$run/build.log" | head -n 20 || true
    status=1
    continue
  fi
  if [ -d "fuzz/corpus/$name" ]; then
    cp -R "fuzz/corpus/$name/." "$run/corpus/"
  fi
  echo "fuzz: $name for ${seconds}s"
  if ! "build-fuzz/fuzz/$name" -max_total_time="$seconds" -artifact_prefix="$run/crashes/" \
      "$run/corpus" >"$run/log" 2>&1; then
    echo "fuzz: $name FAILED; log $run/log, inputs in $run/crashes/"
    tail -n 40 "$run/log"
    status=1
  fi
done
exit $status
