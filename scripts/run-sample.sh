#!/usr/bin/env bash
# Builds logvane and runs it on the bundled sample log.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVANE_TESTS=OFF
cmake --build build -j2
build/bin/logvane samples/paper.log
echo
