#!/usr/bin/env bash
# Record reading and field splitting: `{ n += NF } END { print n }` over a
# 100 MB text file, vawk against mawk and gawk in one hyperfine run.
#
#   bench/nf_bench.sh                 # build/bin/vawk, 100 MB, 10 runs
#   VAWK=build-rel/bin/vawk SIZE_MB=200 RUNS=5 bench/nf_bench.sh
#
# The text repeats the TeX logs and sources under tests/fixtures (carriage
# returns and NUL bytes removed, lines kept under 2000 characters, as the
# text has always been made, so that figures stay comparable). The script checks
# that the three outputs agree, prints the ratio vawk/mawk of the mean
# times, and the peak memory of vawk for a 10 MB and a 100 MB input.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
vawk=${VAWK:-$root/build/bin/vawk}
size_mb=${SIZE_MB:-100}
runs=${RUNS:-10}
work=${WORKDIR:-/tmp/vane-nf-bench}
prog='{ n += NF } END { print n }'
export LC_ALL=C

for tool in "$vawk" mawk gawk hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "nf_bench: $tool not found" >&2; exit 2; }
done
mkdir -p "$work"

# make_text MB FILE: FILE holds at least MB megabytes of whole lines.
make_text() {
  local want=$(($1 * 1000000)) file=$2
  if [ -f "$file" ] && [ "$(stat -c %s "$file")" -ge "$want" ]; then return; fi
  local seed=$work/seed.txt
  find "$root/tests/fixtures" -type f \( -name '*.log' -o -name '*.tex' -o -name '*.expected' \) -print0 |
    sort -z | xargs -0 cat | tr -d '\r\000' | mawk 'length($0) < 2000' >"$seed"
  # Double the text until it is large enough, then cut at a line end.
  cp "$seed" "$file.tmp"
  while [ "$(stat -c %s "$file.tmp")" -lt "$want" ]; do
    cat "$file.tmp" "$file.tmp" >"$file.tmp2"
    mv "$file.tmp2" "$file.tmp"
  done
  head -c "$want" "$file.tmp" | mawk '{ print }' >"$file"
  rm -f "$file.tmp" "$seed"
}

big=$work/text-${size_mb}mb.txt
small=$work/text-10mb.txt
make_text "$size_mb" "$big"
make_text 10 "$small"
echo "input: $big ($(stat -c %s "$big") bytes, $(wc -l <"$big") lines)"

# The three must agree before their times mean anything.
out_vawk=$("$vawk" "$prog" "$big")
out_mawk=$(mawk "$prog" "$big")
out_gawk=$(gawk "$prog" "$big")
echo "n: vawk $out_vawk, mawk $out_mawk, gawk $out_gawk"
if [ "$out_vawk" != "$out_mawk" ] || [ "$out_vawk" != "$out_gawk" ]; then
  echo "nf_bench: outputs differ" >&2
  exit 1
fi

csv=$work/nf_bench.csv
hyperfine --warmup 1 --runs "$runs" --export-csv "$csv" \
  -n vawk "$vawk '$prog' $big" \
  -n mawk "mawk '$prog' $big" \
  -n gawk "gawk '$prog' $big"

# command,mean,stddev,median,user,system,min,max
mawk -F, '
  NR > 1 { mean[$1] = $2; user[$1] = $5; cpu[$1] = $5 + $6 }
  END {
    printf "ratio vawk/mawk: %.2f (mean), %.2f (user time), %.2f (user + system)\n", mean["vawk"] / mean["mawk"],
      user["vawk"] / user["mawk"], cpu["vawk"] / cpu["mawk"]
    printf "ratio vawk/gawk: %.2f (mean)\n", mean["vawk"] / mean["gawk"]
  }' "$csv"

# Peak memory must not grow with the input.
peak() { /usr/bin/time -f %M "$vawk" "$prog" "$1" 2>&1 >/dev/null | tail -1; }
echo "vawk peak RSS: 10 MB input $(peak "$small") KiB, $size_mb MB input $(peak "$big") KiB"
