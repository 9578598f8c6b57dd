#!/usr/bin/env bash
# Builds the Debian package from the build folder with CPack and checks it:
# lintian reports no errors and no warnings, the control fields are set, the
# dependencies come from the libraries the binary links, and the files sit
# under /usr.
#
#   deb_test.sh BUILD_DIR
set -euo pipefail

build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; exit 1; }
deb=$(find "$work" -maxdepth 1 -name 'mmedit_*.deb')
[ -n "$deb" ] || { echo "FAIL: no .deb was written" >&2; exit 1; }
[ "$(basename "$deb")" = "mmedit_0.3.0_$(dpkg --print-architecture).deb" ] || fail "file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = mmedit ] || fail "Package: $(field Package)"
[ "$(field Version)" = 0.3.0 ] || fail "Version: $(field Version)"
[ "$(field Section)" = editors ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
field Description | grep -q 'Mighty Morris' || fail "Description: $(field Description)"
field Recommends | grep -q 'fuse-emulator-sdl' || fail "the emulator is not recommended"

# Every library the binary names (its NEEDED entries) is in Depends through
# the package that holds it, as dpkg-shlibdeps should have found it (checked
# here with objdump, ldd and dpkg -S).
depends=$(field Depends)
dpkg-deb -x "$deb" "$work/root"
binary="$work/root/usr/bin/mmedit"
ldd "$binary" >"$work/ldd"
for needed in $(objdump -p "$binary" | awk '$1 == "NEEDED" { print $2 }'); do
    library=$(awk -v name="$needed" '$1 == name && $2 == "=>" { print $3 }' "$work/ldd")
    [ -n "$library" ] || { fail "ldd does not resolve $needed"; continue; }
    # With /lib merged into /usr/lib, dpkg knows the file under one of its names.
    owner=""
    for name in "$library" "$(readlink -f "$library")" "${library/#\/lib\//\/usr\/lib\/}" \
        "${library/#\/usr\/lib\//\/lib\/}"; do
        owner=$(dpkg -S "$name" 2>/dev/null | head -n1 | cut -d: -f1) || true
        [ -z "$owner" ] || break
    done
    [ -n "$owner" ] || { fail "no package holds $library"; continue; }
    sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends" | grep -qxF "$owner" ||
        fail "Depends ($depends) lacks $owner for $needed"
done
grep -q 'libsdl2' <<<"$depends" || fail "Depends lacks SDL2: $depends"

dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '^\./usr/' | grep -v '^\./$' >"$work/outside" || true
[ ! -s "$work/outside" ] || fail "files outside /usr: $(cat "$work/outside")"

if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
        fail "lintian: $(grep -E '^[EW]:' "$work/lintian.log")"
else
    echo "lintian is not installed; the package was not checked with it" >&2
fi

[ "$failures" -eq 0 ] || exit 1
echo "package test passed"
