#!/usr/bin/env bash
# Installs what is missing, builds the art book and its sample content, and starts it in a
# real window on that content. Extra arguments go to the program (for example -800).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target hanamo sample_content
exec build/artbook/hanamo -d "$PWD/build/sample/" "$@"
