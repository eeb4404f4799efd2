#!/usr/bin/env bash
# A statically linked runtime: an executable that vanec -x makes with it, and
# the runtime with the filter image attached, need no shared library at all.
# They run with an empty environment and LD_LIBRARY_PATH, and ldd calls them
# static.
# Usage: static_runtime.sh STATIC_VANE VANEC FILTER_IMAGE FIXTURE_DIR
set -euo pipefail
vane=$1 vanec=$2 image=$3 fixtures=$4
command -v ldd >/dev/null || { echo "ldd is missing"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A compiled program made into an executable on the static runtime.
"$vanec" -x -s -r "$vane" -o "$scratch/fields" -F: '{ n += NF } END { printf "%d records, %d fields\n", NR, n }'
printf 'a:b:c\nd\n' > "$scratch/in.txt"
out=$(env -i LD_LIBRARY_PATH= "$scratch/fields" "$scratch/in.txt") || fail "the static executable failed"
[ "$out" = "2 records, 4 fields" ] || fail "the static executable printed '$out'"

# ldd: "not a dynamic executable" (static) or "statically linked" (static-pie).
for exe in "$vane" "$scratch/fields"; do
  report=$(ldd "$exe" 2>&1 || true)
  case $report in
    *"not a dynamic executable"*|*"statically linked"*) ;;
    *) fail "ldd lists shared libraries for $exe: $report" ;;
  esac
done

# The filter image on the static runtime reports the sample log as usual.
cat "$vane" "$image" > "$scratch/logvane"
chmod 755 "$scratch/logvane"
env -i LD_LIBRARY_PATH= "$scratch/logvane" "$fixtures/paper.log" > "$scratch/report" ||
  fail "the static logvane failed"
cmp "$scratch/report" "$fixtures/paper.expected" || fail "the static logvane's report differs from paper.expected"
echo "static runtime: ok"
