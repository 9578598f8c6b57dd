#!/usr/bin/env bash
# The package is reproducible: two clones of the source's last commit, in
# folders of different names and depths, each built in Release and packed
# with `cpack -G DEB` as the README's Installing section says, give the
# same .deb to the byte. Exits 77 (skipped) where the source is no git
# checkout.
#
#   reproducible_test.sh SOURCE_DIR
set -euo pipefail

source=$1
command -v git >/dev/null && git -C "$source" rev-parse --verify -q HEAD >/dev/null ||
    { echo "not a git checkout: skipped" >&2; exit 77; }
commit=$(git -C "$source" rev-parse HEAD)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(( $(nproc) > 6 ? 3 : ($(nproc) + 1) / 2 ))

build_package() {
    local dir=$1
    git clone -q --no-local "$source" "$dir" && git -C "$dir" checkout -q "$commit" &&
        cmake -S "$dir" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DMMEDIT_TESTS=OFF \
            -DMMEDIT_BENCH=OFF >"$dir.log" 2>&1 &&
        cmake --build "$dir/build" -j"$jobs" >>"$dir.log" 2>&1 &&
        (cd "$dir/build" && cpack -G DEB >>"$dir.log" 2>&1)
}
first="$work/one"
second="$work/a/second/place"
mkdir -p "$(dirname "$second")"
build_package "$first" & one=$!
build_package "$second" & two=$!
wait "$one" || { cat "$first.log" >&2; echo "FAIL: the first build failed" >&2; exit 1; }
wait "$two" || { cat "$second.log" >&2; echo "FAIL: the second build failed" >&2; exit 1; }

deb_one=$(find "$first/build" -maxdepth 1 -name 'mmedit_*.deb')
deb_two=$(find "$second/build" -maxdepth 1 -name 'mmedit_*.deb')
[ -n "$deb_one" ] && [ -n "$deb_two" ] || { echo "FAIL: no .deb was written" >&2; exit 1; }
if ! cmp "$deb_one" "$deb_two"; then
    echo "FAIL: the two packages of $commit differ" >&2
    diff <(dpkg-deb -c "$deb_one") <(dpkg-deb -c "$deb_two") >&2 || true
    for dir in "$first" "$second"; do dpkg-deb -x "$(find "$dir/build" -maxdepth 1 -name 'mmedit_*.deb')" "$dir/root"; done
    diff -r "$first/root" "$second/root" >&2 || true
    exit 1
fi
# The package's times are the commit's, not the build's.
stamp=$(git -C "$source" log -1 --format=%ct "$commit")
dpkg-deb --fsys-tarfile "$deb_one" | tar -tv --full-time | awk '{ print $4 " " $5 }' | sort -u >"$work/times"
expected=$(date -u -d "@$stamp" '+%Y-%m-%d %H:%M:%S')
grep -qvxF "$expected" "$work/times" && { echo "FAIL: file times $(tr '\n' ',' <"$work/times") are not $expected" >&2; exit 1; }
echo "reproducible test passed: $(basename "$deb_one") $(sha256sum "$deb_one" | cut -c1-16)"
