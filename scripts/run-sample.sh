#!/usr/bin/env bash
# Builds logvane and runs it on the bundled sample log. The build has a
# folder of its own (build-sample/, without the tests), so that it never
# changes the configuration scripts/test.sh builds in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-sample -DCMAKE_BUILD_TYPE=Release -DVANE_TESTS=OFF
cmake --build build-sample -j2 --target logvane
build-sample/bin/logvane samples/paper.log
echo
