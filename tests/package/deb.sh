#!/usr/bin/env bash
# The Debian package: cpack makes it from this build, dpkg-deb unpacks it
# into a scratch root, and every executable runs from there. logvane and
# texlog report the fixture log as the build's own executables do.
# Usage: deb.sh CPACK BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
cpack=$1 build=$2 source=$3 version=$4
command -v dpkg-deb >/dev/null || { echo "dpkg-deb is missing"; exit 77; }
[ -x "$cpack" ] || { echo "cpack is missing"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
fixtures=$source/tests/fixtures/tex
exes="logvane texlog vanec vawk vane"

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" > "$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack failed"; }
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = logvane ] || fail "the package is not named logvane"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
dpkg-deb -c "$deb" | awk '{ print $6 }' > "$scratch/contents"
for exe in $exes; do
  grep -qx "./usr/bin/$exe" "$scratch/contents" || fail "the package lacks /usr/bin/$exe"
  grep -qx "./usr/share/man/man1/$exe.1.gz" "$scratch/contents" || fail "the package lacks the page $exe.1"
done
if grep -v -e '^\./$' -e '^\./usr/' "$scratch/contents"; then fail "the package installs outside /usr"; fi

root=$scratch/root
dpkg-deb -x "$deb" "$root"
bin=$root/usr/bin

# The executables are stripped, and logvane kept its image all the same.
if command -v readelf >/dev/null; then
  for exe in vane vanec; do
    if readelf -S "$bin/$exe" | grep -q '\.symtab'; then fail "$exe is not stripped"; fi
  done
fi
set +e
"$bin/logvane" "$fixtures/paper.log" > "$scratch/logvane.out" 2> "$scratch/logvane.err"
status=$?
set -e
[ $status -eq 0 ] || { cat "$scratch/logvane.err"; fail "logvane exited with $status"; }
cmp "$scratch/logvane.out" "$fixtures/paper.expected" || fail "the installed logvane's report differs"

# texlog: the same report and exit status (1: the log has an error) as the
# build's texlog.
set +e
"$bin/texlog" "$fixtures/paper.log" > "$scratch/texlog.out" 2>&1
status=$?
"$build/bin/texlog" "$fixtures/paper.log" > "$scratch/texlog.expected" 2>&1
set -e
[ $status -eq 1 ] || fail "texlog exited with $status, not 1"
grep -q 'error: Undefined control sequence' "$scratch/texlog.out" || fail "texlog missed the error"
cmp "$scratch/texlog.out" "$scratch/texlog.expected" || fail "the installed texlog's report differs"

for exe in texlog vanec vawk; do
  [ "$("$bin/$exe" --version)" = "$exe $version" ] || fail "$exe --version"
done
[ "$("$bin/vawk" -F: '{ print $2 }' <<< 'a:b')" = b ] || fail "vawk"

# vanec -x uses the vane installed next to it.
"$bin/vanec" -x -o "$scratch/hello" 'BEGIN { print "hello from", ARGV[1] }'
[ "$("$scratch/hello" root)" = "hello from root" ] || fail "the executable vanec -x made"
size=$(stat -c %s "$bin/vane")
cmp -n "$size" "$bin/vane" "$scratch/hello" || fail "vanec -x did not attach to the installed vane"

# The bare runtime has no image of its own.
set +e
"$bin/vane" > "$scratch/vane.out" 2>&1
status=$?
set -e
[ $status -eq 1 ] || fail "vane without an image exited with $status"
grep -q 'no program image' "$scratch/vane.out" || fail "vane without an image: $(cat "$scratch/vane.out")"

if command -v groff >/dev/null; then
  for exe in $exes; do
    warnings=$(gzip -dc "$root/usr/share/man/man1/$exe.1.gz" | groff -man -ww -z 2>&1)
    [ -z "$warnings" ] || fail "groff warns on the installed $exe.1: $warnings"
  done
fi
echo "package $(basename "$deb"): ok"
