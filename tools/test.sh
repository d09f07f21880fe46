#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, among them
# each fuzz target over its corpus and a few seconds of mutation (ctest -L fuzz;
# tools/fuzz.sh runs them longer).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
cd build
ctest --output-on-failure -j"$jobs"
