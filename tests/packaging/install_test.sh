#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks what landed there: every
# file, the manual page rendering, the desktop entry and the metainfo passing
# their validators, the version and help output, and the bash completion
# completing options, their values and snapshot files.
#
#   install_test.sh BUILD_DIR
set -euo pipefail

build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/root"
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log"

for file in \
    usr/bin/mmedit \
    usr/share/man/man1/mmedit.1.gz \
    usr/share/applications/mmedit.desktop \
    usr/share/icons/hicolor/scalable/apps/mmedit.svg \
    usr/share/icons/hicolor/48x48/apps/mmedit.png \
    usr/share/metainfo/io.github.mmedit.mmedit.metainfo.xml \
    usr/share/bash-completion/completions/mmedit \
    usr/share/mime/packages/mmedit.xml \
    usr/share/mmedit/demo.sna \
    usr/share/doc/mmedit/README.md.gz \
    usr/share/doc/mmedit/copyright \
    usr/share/doc/mmedit/changelog.gz; do
    [ -s "$root/$file" ] || fail "$file is not installed"
done
[ -x "$root/usr/bin/mmedit" ] || fail "usr/bin/mmedit is not executable"

# The window host comes as its module, where the installed program finds it.
if grep -q '^MMEDIT_WINDOW:BOOL=ON' "$build/CMakeCache.txt"; then
    [ -n "$(find "$root/usr/lib" -name mmedit-window.so)" ] || fail "the window host's module is not installed"
    # The installed program opens it: the window host (on SDL's display of
    # no screen) presents its first frame.
    cp "$root/usr/share/mmedit/demo.sna" "$work/window.sna"
    SDL_VIDEODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 MMEDIT_REPORT_FIRST_FRAME="$work/first-frame" \
        "$root/usr/bin/mmedit" --host=window "$work/window.sna" </dev/null >/dev/null 2>"$work/window.err" &
    window_pid=$!
    for _ in $(seq 1 200); do
        [ -s "$work/first-frame" ] && break
        kill -0 "$window_pid" 2>/dev/null || break
        sleep 0.05
    done
    [ -s "$work/first-frame" ] || fail "the installed window host shows nothing: $(cat "$work/window.err")"
    kill "$window_pid" 2>/dev/null || true
    wait "$window_pid" 2>/dev/null || true
fi

# The README is the user's part of the project's one, compressed as Debian
# keeps documentation: no sections on building or the source tree, no
# pictures the package does not hold.
readme="$root/usr/share/doc/mmedit/README.md.gz"
if gzip -t "$readme" 2>/dev/null; then
    zcat "$readme" >"$work/readme"
    for heading in 'Command line' 'Keys of the map screen' 'Play-testing' 'The demo snapshot'; do
        grep -qx "## $heading" "$work/readme" || fail "the installed README lacks '$heading'"
    done
    for heading in 'Two commands' 'Installing' 'For engineers'; do
        grep -qx "## $heading" "$work/readme" && fail "the installed README has '$heading'"
    done
    grep -q '](docs/' "$work/readme" && fail "the installed README links to pictures it lacks"
    grep -qE '(^|[^a-z])(\./run|\./test|tools/[a-z_]+\.sh|build/mmedit)' "$work/readme" &&
        fail "the installed README names tools of the source tree"
else
    fail "the installed README is not gzip"
fi

# The snapshot types: valid shared-mime-info, and with only the base
# database and this file a query names each type for its extension in
# either case.
if command -v xmllint >/dev/null && command -v update-mime-database >/dev/null; then
    xmllint --noout "$root/usr/share/mime/packages/mmedit.xml" || fail "the MIME XML is not well-formed"
    mime="$work/mime-data"
    mkdir -p "$mime/mime/packages" "$work/mime-files"
    [ -r /usr/share/mime/packages/freedesktop.org.xml ] &&
        cp /usr/share/mime/packages/freedesktop.org.xml "$mime/mime/packages/"
    cp "$root/usr/share/mime/packages/mmedit.xml" "$mime/mime/packages/"
    update-mime-database "$mime/mime" >"$work/mime.log" 2>&1 || fail "update-mime-database: $(cat "$work/mime.log")"
    cp "$root/usr/share/mmedit/demo.sna" "$work/mime-files/demo.sna"
    cp "$root/usr/share/mmedit/demo.sna" "$work/mime-files/DEMO.SNA"
    head -c 4096 /dev/urandom >"$work/mime-files/game.z80"
    { printf 'ZXST'; head -c 100 /dev/zero; } >"$work/mime-files/Game.Szx"
    head -c 300 /dev/urandom >"$work/mime-files/game.tap"
    { printf 'ZXTape!\032\001\024'; head -c 100 /dev/zero; } >"$work/mime-files/Game.Tzx"
    if command -v xdg-mime >/dev/null && command -v gio >/dev/null; then
        for pair in demo.sna:sna DEMO.SNA:sna game.z80:z80 Game.Szx:szx game.tap:tap Game.Tzx:tzx; do
            got=$(XDG_DATA_DIRS="$mime" XDG_DATA_HOME="$work/no-home" XDG_CURRENT_DESKTOP=GNOME \
                xdg-mime query filetype "$work/mime-files/${pair%%:*}")
            [ "$got" = "application/x-spectrum-${pair#*:}" ] || fail "xdg-mime calls ${pair%%:*} $got"
        done
    fi
fi

# The PNG icon really is 48 x 48 (read by ImageMagick, not by us).
if command -v identify >/dev/null; then
    size=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/48x48/apps/mmedit.png")
    [ "$size" = 48x48 ] || fail "the PNG icon is $size"
fi

# The manual page renders without warnings and holds its sections.
if command -v man >/dev/null; then
    page=$(MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/mmedit.1.gz" 2>"$work/man.err")
    [ ! -s "$work/man.err" ] || fail "man warns: $(cat "$work/man.err")"
    for heading in NAME SYNOPSIS OPTIONS 'THE MAP SCREEN' PLAY-TESTING SCRIPTS FILES ENVIRONMENT \
        'EXIT STATUS' EXAMPLES 'DIFFERENCES FROM THE DOS PROGRAM'; do
        grep -q "^$heading\$" <<<"$page" || fail "the manual page has no $heading section"
    done
    # Every option the program's own --help names is in the manual page.
    for option in $("$root/usr/bin/mmedit" --help | grep -o -- '--[a-z-]*' | sort -u); do
        grep -q -- "$option" <<<"$page" || fail "the manual page does not describe $option"
    done
fi

desktop-file-validate "$root/usr/share/applications/mmedit.desktop" || fail "desktop-file-validate"
grep -q '^Exec=mmedit %f$' "$root/usr/share/applications/mmedit.desktop" || fail "Exec line"
for type in sna z80 szx tap tzx; do
    grep -q "application/x-spectrum-$type;" "$root/usr/share/applications/mmedit.desktop" ||
        fail "the desktop entry does not open .$type"
done
appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.mmedit.mmedit.metainfo.xml" \
    >"$work/appstream.log" || fail "appstreamcli validate: $(cat "$work/appstream.log")"

# --version and --help in the usual shape, on standard output, status 0.
version=$("$root/usr/bin/mmedit" --version 2>"$work/version.err") || fail "--version status $?"
[ "$(head -n1 <<<"$version")" = "mmedit 0.3.0" ] || fail "--version first line: $(head -n1 <<<"$version")"
grep -q '^Copyright' <<<"$version" || fail "--version has no copyright line"
grep -q 'License MIT' <<<"$version" || fail "--version has no licence line"
[ ! -s "$work/version.err" ] || fail "--version writes to standard error"
"$root/usr/bin/mmedit" --help >"$work/help.out" 2>"$work/help.err" || fail "--help status $?"
head -n1 "$work/help.out" | grep -q '^usage: mmedit' || fail "--help does not start with usage"
[ ! -s "$work/help.err" ] || fail "--help writes to standard error"

# The completion, as bash runs it with bash-completion loaded: complete()
# prints what the script offers for the words of a command line.
completion_library=/usr/share/bash-completion/bash_completion
if [ -r "$completion_library" ]; then
    mkdir -p "$work/files/levels"
    touch "$work/files/"{game.sna,OLD.SNA,Mixed.Sna,mm.z80,MM.Z80,mm.szx,Mm.Szx,mm.tap,MM.TZX,notes.txt,script.txt}
    complete_words() {
        (
            cd "$work/files"
            PATH="$root/usr/bin:$PATH"  # the options are those of the installed program
            # shellcheck disable=SC1090
            source "$completion_library"
            source "$root/usr/share/bash-completion/completions/mmedit"
            COMP_LINE="$1"
            COMP_POINT=${#COMP_LINE}
            read -r -a COMP_WORDS <<<"$COMP_LINE"
            [[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
            # Bash splits at '=' too, as COMP_WORDBREAKS says.
            local split=() w
            for w in "${COMP_WORDS[@]}"; do
                if [[ $w == --*=* ]]; then
                    split+=("${w%%=*}" "=" "${w#*=}")
                else
                    split+=("$w")
                fi
            done
            COMP_WORDS=("${split[@]}")
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
            # compopt complains outside a real completion; what it sets does not matter here.
            _mmedit mmedit "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
            printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' '
        )
    }
    expect_completion() {
        local got
        got=$(complete_words "$1")
        [ "$got" = "$2" ] || fail "completing '$1' gives '$got', not '$2'"
    }
    expect_completion "mmedit --ho" "--host= "
    expect_completion "mmedit --host=" "headless terminal window "
    expect_completion "mmedit --adapter=c" "cga "
    expect_completion "mmedit --scale=1" "1 10 11 12 13 14 15 16 "
    expect_completion "mmedit --script=scr" "script.txt "
    expect_completion "mmedit --no-" "--no-idle --no-mouse "
    expect_completion "mmedit " "MM.TZX MM.Z80 Mixed.Sna Mm.Szx OLD.SNA game.sna levels mm.szx mm.tap mm.z80 "
    expect_completion "mmedit -m g" "game.sna "
    expect_completion "mmedit --emulator=fuse-sd" "fuse-sdl "
    expect_completion "mmedit --mode=" "cga mda vga "
    expect_completion "mmedit --export-te" "--export-text= "
    expect_completion "mmedit --import-text=no" "notes.txt "
    expect_completion "mmedit --png-scale=" "1 2 3 4 5 6 7 8 "
    expect_completion "mmedit --export-png=a.png --png-scale=" "1 2 3 4 5 6 7 8 "
    # After "--" a word that begins with "-" is a file.
    touch "$work/files/-odd.sna"
    expect_completion "mmedit -- -o" "-odd.sna "
    expect_completion "mmedit -o" " "  # an option, no file
    # Every long option of --help, and "--" itself, offered for a bare "--".
    all_options=$("$root/usr/bin/mmedit" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u)
    got=$(complete_words "mmedit --" | tr -d '=')
    for option in $all_options --; do
        grep -q -- " $option " <<<" $got" || fail "completing 'mmedit --' lacks $option: $got"
    done
fi

[ "$failures" -eq 0 ] || exit 1
echo "install test passed"
