#!/usr/bin/env bash
# Times texlog against the classic report (logvane) on a log of at least
# 50 MB made by repeating real logs (tests/fixtures/texlogs and texlog's own
# documents), in one hyperfine run, and reports texlog's time as a ratio of
# logvane's. texlogsieve (TeX Live, when installed) needs minutes for a few
# megabytes, so it is timed with both on a slice of the log (1 MB by
# default). Peak memory (maximum resident set) is measured for texlog on a
# 5 MB and the 50 MB log, to show that it does not grow with the log.
#
# Usage: bench/texlog_bench.sh [build-dir] [runs]
#   TEXLOG, LOGVANE, TEXLOGSIEVE name other executables; SIZE_MB and
#   SLICE_KB change the sizes.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-10}
texlog=${TEXLOG:-$build/bin/texlog}
logvane=${LOGVANE:-$build/bin/logvane}
sieve=${TEXLOGSIEVE:-$(command -v texlogsieve ||
  echo /usr/share/texlive/texmf-dist/scripts/texlogsieve/texlogsieve)}
size_mb=${SIZE_MB:-50}
slice_kb=${SLICE_KB:-1024}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

logs=(tests/fixtures/texlogs/*/*.log texlog/tests/fixtures/docs/*/*.log)
: > "$work/big.log"
while [ "$(stat -c %s "$work/big.log")" -lt $((size_mb * 1024 * 1024)) ]; do
  cat "${logs[@]}" >> "$work/big.log"
done
# Slices end at a line end.
head -c "$((slice_kb * 1024))" "$work/big.log" | sed '$d' > "$work/slice.log"
head -c $((5 * 1024 * 1024)) "$work/big.log" | sed '$d' > "$work/small.log"
for f in big slice small; do
  echo "$f.log: $(stat -c %s "$work/$f.log") bytes, $(wc -l < "$work/$f.log") lines"
done
echo

# texlog exits with 1 when a log holds errors: hyperfine runs with -i.
# Mean and fastest time of each command, and each as a ratio of the last
# command's (the reference), from hyperfine's CSV.
ratios() {
  awk -F, 'NR > 1 { n++; cmd[n] = $1; mean[n] = $2; min[n] = $7; user[n] = $5 }
    END { for (i = 1; i <= n; i++)
      printf "  %-60s mean %8.1f ms  min %8.1f ms  user %8.1f ms  ratio (mean) %.3f  (min) %.3f\n",
        substr(cmd[i], 1, 60), 1000 * mean[i], 1000 * min[i], 1000 * user[i], mean[i] / mean[n], min[i] / min[n] }' "$1"
}

if command -v hyperfine > /dev/null; then
  hyperfine -N -i --runs "$runs" --warmup 1 --export-csv "$work/big.csv" \
    "$texlog -q $work/big.log" "$texlog -q --format=json $work/big.log" "$logvane $work/big.log" \
    > /dev/null 2> "$work/hyperfine.err" || { cat "$work/hyperfine.err" >&2; exit 1; }
  echo "the ${size_mb} MB log, $runs runs each (ratios against logvane):"
  ratios "$work/big.csv"
  if [ -x "$sieve" ] || [ -f "$sieve" ]; then
    hyperfine -N -i --runs 3 --export-csv "$work/slice.csv" \
      "$texlog -q $work/slice.log" "$logvane $work/slice.log" "texlua $sieve $work/slice.log" \
      > /dev/null 2> "$work/hyperfine.err" || { cat "$work/hyperfine.err" >&2; exit 1; }
    echo
    echo "a ${slice_kb} KB slice, 3 runs each (ratios against texlogsieve):"
    ratios "$work/slice.csv"
  else
    echo "texlogsieve not found: not timed"
  fi
else
  # Without hyperfine: the fastest of the runs, by the shell's clock.
  fastest() {
    local best=
    for _ in $(seq "$runs"); do
      local start end
      start=$(date +%s%N)
      "$@" > /dev/null 2>&1 || true
      end=$(date +%s%N)
      local t=$(((end - start) / 1000))
      if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    done
    echo "$best"
  }
  t=$(fastest "$texlog" -q "$work/big.log")
  l=$(fastest "$logvane" "$work/big.log")
  echo "the ${size_mb} MB log, fastest of $runs: texlog $((t / 1000)) ms, logvane $((l / 1000)) ms," \
    "ratio $(awk -v a="$t" -v b="$l" 'BEGIN { printf "%.3f", a / b }')"
fi

echo
echo "peak memory (maximum resident set, KB):"
for f in small big; do
  /usr/bin/time -q -f "  texlog, $f.log: %M" "$texlog" -q "$work/$f.log" > /dev/null || true
done
/usr/bin/time -q -f "  texlog --format=json, big.log: %M" "$texlog" -q --format=json "$work/big.log" > /dev/null || true
/usr/bin/time -q -f "  logvane, big.log: %M" "$logvane" "$work/big.log" > /dev/null || true
