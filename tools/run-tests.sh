#!/usr/bin/env bash
# Installs what is missing, builds the normal and the sanitizer configuration and runs every
# test of both, the SDL tests under the thread sanitizer, then the short fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)
# The sanitizer build runs its own tools (resource and content generators) too.
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DHANAMO_SANITIZE=ON -DHANAMO_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
# The thread sanitizer watches the one second thread, SDL's audio out: only the SDL tests,
# and only what they need, are built for it.
cmake -S . -B build-thread -DCMAKE_BUILD_TYPE=Debug -DHANAMO_THREAD_SANITIZE=ON -DHANAMO_BENCH=OFF >/dev/null
cmake --build build-thread -j "$jobs" --target sdl_tests
ctest --test-dir build-thread --output-on-failure -j "$jobs" -L sdl
if [ -x tools/run-fuzz.sh ]; then
  tools/run-fuzz.sh
fi
