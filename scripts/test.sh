#!/usr/bin/env bash
# Builds and runs the whole test suite three times: a normal build, a build
# whose runtime runs every node by its general operation, then a build with
# AddressSanitizer and UndefinedBehaviorSanitizer. All must pass. Then the
# libFuzzer targets (regex compiler, compile-then-match, the runtime's image
# loader, AWK compiler/image reader/assembler, texlog's log analysis, and
# generated programs with and without the specialised operations) run
# briefly when clang can build them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVANE_TESTS=ON
cmake --build build -j"$jobs"
ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs"

# The general path on its own: every node runs by its general operation.
cmake -S . -B build-general -DCMAKE_BUILD_TYPE=Release -DVANE_PGO=OFF -DVANE_SPECIALISE=OFF -DVANE_TESTS=ON
cmake --build build-general -j"$jobs"
ctest --test-dir build-general --no-tests=error --output-on-failure -j"$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVANE_SANITIZE=ON -DVANE_TESTS=ON
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --no-tests=error --output-on-failure -j"$jobs"

# The fuzz targets need clang with libFuzzer. Only their absence skips
# them: once clang can build a fuzzer, a target that fails to build or a
# finding fails the run.
fuzzprobe=$(mktemp -d)
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  > "$fuzzprobe/probe.cpp"
if command -v clang++ >/dev/null &&
   clang++ -fsanitize=fuzzer "$fuzzprobe/probe.cpp" -o "$fuzzprobe/probe" >/dev/null 2>&1; then
  rm -rf "$fuzzprobe"
  CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DVANE_FUZZ=ON -DVANE_TESTS=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs" --target regex_compile_fuzz regex_match_fuzz compiler_fuzz loader_fuzz \
    texlog_fuzz specialise_fuzz
  for target in regex_compile_fuzz regex_match_fuzz; do
    build-fuzz/bin/$target -max_total_time=10 -timeout=30 -dict=tests/fuzz/regex.dict
  done
  build-fuzz/bin/compiler_fuzz -max_total_time=10 -timeout=30
  # New inputs go to a scratch directory; the seed images stay as they are.
  scratch=$(mktemp -d)
  build-fuzz/bin/loader_fuzz -max_total_time=10 -timeout=30 -close_fd_mask=2 \
    "$scratch" tests/fuzz/loader_corpus
  rm -rf "$scratch"
  # texlog over mutated real logs: the documents' logs and the collected ones.
  scratch=$(mktemp -d)
  build-fuzz/bin/texlog_fuzz -max_total_time=10 -timeout=30 "$scratch" \
    texlog/tests/fixtures/docs tests/fixtures/texlogs
  rm -rf "$scratch"
  # Generated programs, with and without the specialised operations.
  scratch=$(mktemp -d)
  build-fuzz/bin/specialise_fuzz -max_total_time=20 -timeout=60 "$scratch"
  rm -rf "$scratch"
  echo "fuzz targets ran without findings"
else
  rm -rf "$fuzzprobe"
  echo "fuzz targets skipped: clang with -fsanitize=fuzzer is not available"
fi
