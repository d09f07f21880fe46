#!/usr/bin/env bash
# Installs what is missing, builds, and starts korvelpstudio on the example site.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
exec build/bin/korvelpstudio "$PWD/examples/spruce_podzol.inp"
