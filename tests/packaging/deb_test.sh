#!/usr/bin/env bash
# Builds the Debian package from the build folder with CPack and checks it:
# lintian (pedantic, with the informational tags) reports nothing, the
# control fields are set, the dependencies come from the libraries the
# binary links, the window host is its own module, a Release build carries
# Debian's hardening, and the files sit under /usr.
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
grep -q 'libsdl2' <<<"$depends" || fail "Depends lacks SDL2 (for the window host): $depends"

# The window host's module is in the package, and the program itself names
# no library of the window system.
module=$(find "$work/root/usr/lib" -name mmedit-window.so | head -n1)
[ -n "$module" ] || fail "the package lacks the window host's module mmedit-window.so"
objdump -p "$binary" | awk '$1 == "NEEDED" { print $2 }' | grep -iE 'sdl|x11|xcb|wayland|pulse|asound' &&
    fail "the program itself links the window system's libraries"

# Built with Debian's hardening flags: relro and bind-now, fortified calls,
# the stack protector (read with readelf, not by us). Release builds only.
if grep -q '^CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt" && command -v readelf >/dev/null; then
    for elf in "$binary" "$module"; do
        [ -f "$elf" ] || continue
        name=${elf#"$work/root/"}
        # Read whole first: grep -q ending early would fail the pipe.
        headers=$(readelf -lW "$elf")
        dynamic=$(readelf -dW "$elf")
        symbols=$(readelf -W --dyn-syms "$elf")
        grep -q GNU_RELRO <<<"$headers" || fail "$name has no relro segment"
        grep -qE 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "$name is not bind-now"
        # The module's few calls that could be fortified (memcpy, memset,
        # memmove, strnlen) have no size the compiler knows, so it calls no
        # _chk function although it is built with _FORTIFY_SOURCE too.
        [ "$elf" = "$module" ] || grep -qE ' __[a-z0-9_]+_chk@' <<<"$symbols" ||
            fail "$name calls no fortified function"
        grep -q ' __stack_chk_fail@' <<<"$symbols" || fail "$name has no stack protector"
    done
fi

dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '^\./usr/' | grep -v '^\./$' >"$work/outside" || true
[ ! -s "$work/outside" ] || fail "files outside /usr: $(cat "$work/outside")"

# lintian with every tag shown, pedantic and informational ones too. For a
# Release build, the one the package is made from, two informational tags
# are let through:
#   hardening-no-fortify-functions of the window host's module, for the
#     reason given above;
#   spelling-error-in-binary "ment" in the program: no text of ours, but the
#     last four bytes of "displacement" as an immediate operand in .text,
#     where the compiler inlined a comparison with that word.
# Other builds lack the hardening flags and the removal of .comment by
# design, so those tags pass there.
if grep -q '^CMAKE_BUILD_TYPE:STRING=Release' "$build/CMakeCache.txt"; then
    expected_tags='^I: mmedit: (hardening-no-fortify-functions \[usr/lib/[^]]*/mmedit-window\.so\]|spelling-error-in-binary ment meant \[usr/bin/mmedit\])$'
else
    expected_tags=' (hardening-no-[a-z-]+|binary-has-unneeded-section) '
fi
if command -v lintian >/dev/null; then
    lintian --pedantic -I -E "$deb" >"$work/lintian.log" 2>&1 || true
    grep -E '^[EWIPX]: ' "$work/lintian.log" | grep -vE "$expected_tags" >"$work/lintian.tags" || true
    [ ! -s "$work/lintian.tags" ] || fail "lintian: $(cat "$work/lintian.tags")"
else
    echo "lintian is not installed; the package was not checked with it" >&2
fi

[ "$failures" -eq 0 ] || exit 1
echo "package test passed"
