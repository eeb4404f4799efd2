#!/usr/bin/env bash
# The evaluator: three BEGIN-only programs (no input) under vawk, mawk and
# gawk in one hyperfine run per program, with the ratios of the mean times,
# (wall clock and user CPU time: the user time is steadier on a busy
# machine), then the heap allocations vawk makes, counted by a malloc-counting preload
# library (bench/eval_malloccount.cpp) at two loop lengths.
#
#   bench/eval_bench.sh                        # build/bin/vawk, 10 runs
#   VAWK=build-rel/bin/vawk RUNS=5 bench/eval_bench.sh
#
# Programs:
#   arith   ten million additions and comparisons (integer sum kept below 2^31)
#   concat  a string built by concatenation, emptied every 1000 bytes
#   fib     the recursive fib(30): 2.7 million calls of a one-parameter function
# The three implementations must print the same result before their times
# are compared.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
vawk=${VAWK:-$root/build/bin/vawk}
runs=${RUNS:-10}
work=${WORKDIR:-/tmp/vane-eval-bench}
export LC_ALL=C

for tool in "$vawk" mawk gawk hyperfine g++; do
  command -v "$tool" >/dev/null || { echo "eval_bench: $tool not found" >&2; exit 2; }
done
mkdir -p "$work"

# prog NAME N: the program NAME with its loop length N.
prog() {
  case $1 in
    arith) echo "BEGIN { for (i = 0; i < $2; i++) { s += i; if (s > 1000000000) s -= 1000000000 } print s }" ;;
    concat) echo "BEGIN { for (i = 0; i < $2; i++) { s = s i \" \"; if (length(s) > 1000) { t += length(s); s = \"\" } } print t + length(s) }" ;;
    fib) echo "function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2) } BEGIN { print fib($2) }" ;;
  esac
}
declare -A size=([arith]=10000000 [concat]=2000000 [fib]=30)
# Loop lengths for the allocation count: the difference between the two
# runs divided by the difference of the lengths is the cost per iteration.
declare -A small=([arith]=100000 [concat]=100000 [fib]=20) large=([arith]=1000000 [concat]=1000000 [fib]=25)

printf '%-8s %8s %8s %8s %10s %10s %10s %10s\n' program vawk_s mawk_s gawk_s vawk/mawk vawk/gawk \
  user/mawk user/gawk >"$work/summary.txt"
for name in arith concat fib; do
  p=$(prog "$name" "${size[$name]}")
  a=$("$vawk" "$p"); b=$(mawk "$p"); c=$(gawk "$p")
  if [ "$a" != "$b" ] || [ "$a" != "$c" ]; then
    echo "eval_bench: $name: outputs differ: vawk $a, mawk $b, gawk $c" >&2
    exit 1
  fi
  echo "== $name (result $a)"
  # Quotes inside the program are escaped for the shell hyperfine starts.
  q=${p//\'/\'\\\'\'}
  csv=$work/$name.csv
  hyperfine --warmup 1 --runs "$runs" --export-csv "$csv" \
    -n vawk "$vawk '$q'" -n mawk "mawk '$q'" -n gawk "gawk '$q'"
  # command,mean,stddev,median,user,system,min,max
  mawk -F, -v name="$name" '
    NR > 1 { mean[$1] = $2; user[$1] = $5 }
    END { printf "%-8s %8.3f %8.3f %8.3f %10.2f %10.2f %10.2f %10.2f\n", name, mean["vawk"], mean["mawk"],
            mean["gawk"], mean["vawk"] / mean["mawk"], mean["vawk"] / mean["gawk"], user["vawk"] / user["mawk"],
            user["vawk"] / user["gawk"] }' "$csv" >>"$work/summary.txt"
done

echo
echo "== mean wall times in seconds; ratios of the means and of the user CPU times (one hyperfine run per program)"
cat "$work/summary.txt"

# Heap allocations: malloc/calloc/realloc calls of vawk at two loop lengths.
lib=$work/malloccount.so
g++ -O2 -shared -fPIC -o "$lib" "$root/bench/eval_malloccount.cpp"
count() {
  MALLOC_COUNT_FILE=$work/count.txt LD_PRELOAD=$lib "$vawk" "$(prog "$1" "$2")" >/dev/null
  mawk '{ print $2 + $4 + $6 + $8 }' "$work/count.txt"
}
# fib(n) makes 2 F(n+1) - 1 calls (F the Fibonacci numbers, F(1) = F(2) = 1).
calls() { mawk -v n="$1" 'BEGIN { a = 1; b = 1; for (i = 1; i < n; i++) { c = a + b; a = b; b = c } print 2 * b - 1 }'; }
echo
echo "== heap allocations by vawk (malloc + calloc + realloc + aligned)"
printf '%-8s %12s %12s %12s %12s %16s\n' program n_small allocs n_large allocs per_iteration
for name in arith concat fib; do
  s=${small[$name]} l=${large[$name]}
  cs=$(count "$name" "$s") cl=$(count "$name" "$l")
  if [ "$name" = fib ]; then
    is=$(calls "$s") il=$(calls "$l")
  else
    is=$s il=$l
  fi
  mawk -v name="$name" -v is="$is" -v cs="$cs" -v il="$il" -v cl="$cl" \
    'BEGIN { printf "%-8s %12d %12d %12d %12d %16.4f\n", name, is, cs, il, cl, (cl - cs) / (il - is) }'
done
echo "(fib counts calls, not the argument)"
