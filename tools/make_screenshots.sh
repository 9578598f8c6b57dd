#!/bin/sh
# Pictures of the map screen of the demo snapshot for the README: the three
# display modes as the window shows them (docs/map-vga.png, docs/map-cga.png,
# docs/map-mda.png, 640 x 480), the level overview in VGA
# (docs/overview-vga.png) and the terminal host in an 80 x 25 tmux pane
# (docs/map-terminal.txt, the pane's text, and docs/map-terminal.png, that
# text drawn in a monospaced font, without the text attributes), level 1 as
# --export-png draws it (docs/level-1.png), and the web
# page on the demo snapshot in headless Chromium (docs/web-page.png) when
# the build folder holds the page (web/page, built by the web page tests or
# tools/build_web.sh BUILD_DIR/web/page).
#
#   tools/make_screenshots.sh [BUILD_DIR]
#
# With a build directory, its mmedit and make_demo_snapshot are used as they
# are; without one, they are built in build-screenshots/ first. The editor
# runs on the headless host with a VGA adapter, once with each display
# option, takes a screenshot of the map screen (640 x 200, as the adapter
# shows it) and quits; ImageMagick then stretches each to the 4:3 shape of
# the screen the way the window does, by whole picture rows (nearest
# sampling). The terminal picture needs tmux and is skipped without it.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ge 1 ]; then
    build=$(cd "$1" && pwd)
else
    build="$root/build-screenshots"
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
        -DMMEDIT_TESTS=OFF -DMMEDIT_BENCH=OFF >/dev/null
    cmake --build "$build" -j4 --target mmedit make_demo_snapshot >/dev/null
fi

for program in mmedit make_demo_snapshot; do
    if [ ! -x "$build/$program" ]; then
        echo "make_screenshots: $build/$program is missing" >&2
        exit 1
    fi
done
if ! command -v convert >/dev/null 2>&1; then
    echo "make_screenshots: ImageMagick's convert is needed" >&2
    exit 1
fi

work=$(mktemp -d)
socket="$work/tmux.sock"
server=""
cleanup() {
    if [ -S "$socket" ]; then tmux -S "$socket" kill-server 2>/dev/null || true; fi
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

"$build/make_demo_snapshot" "$work/demo.sna"
mkdir -p "$root/docs"

for mode in vga cga mda; do
    case $mode in
        vga) option=-v ;;
        cga) option=-c ;;
        mda) option=-m ;;
    esac
    printf 'screenshot %s\nkey ESC\n' "$work/map-$mode.png" >"$work/$mode.script"
    "$build/mmedit" --host=headless --adapter=vga --script="$work/$mode.script" \
        "$option" "$work/demo.sna"
    convert "$work/map-$mode.png" -filter point -resize '640x480!' -strip "$root/docs/map-$mode.png"
    echo "docs/map-$mode.png"
done

# The level overview in VGA after the upgrade to the 48K engine, with level
# 3 made the last one played and level 4 chosen.
printf 'key U Y + + + L G RIGHT\nscreenshot %s\nkey ESC ESC Y\n' "$work/overview-vga.png" \
    >"$work/overview.script"
"$build/mmedit" --host=headless --adapter=vga --script="$work/overview.script" -v "$work/demo.sna"
convert "$work/overview-vga.png" -filter point -resize '640x480!' -strip "$root/docs/overview-vga.png"
echo "docs/overview-vga.png"

# A level as --export-png draws it: the map alone, each pixel 2 x 2.
"$build/mmedit" --export-png="$root/docs/level-1.png" --level=1 --png-scale=2 "$work/demo.sna"
echo "docs/level-1.png"

if ! command -v tmux >/dev/null 2>&1; then
    echo "make_screenshots: no tmux, so no terminal picture" >&2
    exit 0
fi
# The pane waits until the editor has drawn its status line, which comes
# last at start-up.
tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 \
    "TERM=xterm-256color '$build/mmedit' --host=terminal --no-mouse '$work/demo.sna'"
tries=0
until tmux -S "$socket" capture-pane -p | grep -q 'Level'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
        echo "make_screenshots: the terminal host did not draw its screen" >&2
        exit 1
    fi
    sleep 0.1
done
sleep 0.5
tmux -S "$socket" capture-pane -p >"$root/docs/map-terminal.txt"
tmux -S "$socket" send-keys Escape
# The text goes in as an argument (ImageMagick's policy may refuse @file),
# with its own escape characters doubled.
text=$(sed 's/\\/\\\\/g; s/%/%%/g' "$root/docs/map-terminal.txt")
convert -size 696x444 xc:black -font DejaVu-Sans-Mono -pointsize 14 -fill '#c0c0c0' \
    -annotate +8+20 "$text" -strip "$root/docs/map-terminal.png"
echo "docs/map-terminal.txt"
echo "docs/map-terminal.png"

page="$build/web/page"
chromium=$(command -v chromium || command -v chromium-browser || true)
if [ ! -f "$page/index.html" ] || [ -z "$chromium" ] || ! command -v python3 >/dev/null 2>&1; then
    echo "make_screenshots: no web page in $build/web/page, or no chromium or python3:" \
        "no picture of the page" >&2
    exit 0
fi
# A file server on a free port of its own: browsers load WebAssembly only
# over HTTP.
python3 -c '
import functools, http.server, socketserver, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
with socketserver.TCPServer(("127.0.0.1", 0), handler) as httpd:
    print(httpd.server_address[1], flush=True)
    httpd.serve_forever()
' "$page" >"$work/port" 2>/dev/null &
server=$!
tries=0
until [ -s "$work/port" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
        echo "make_screenshots: the file server did not start" >&2
        exit 1
    fi
    sleep 0.1
done
# Chromium's sandbox does not start as root; anyone else keeps it.
sandbox=""
if [ "$(id -u)" -eq 0 ]; then sandbox="--no-sandbox"; fi
"$chromium" --headless $sandbox --disable-gpu --hide-scrollbars --window-size=1000,760 \
    --virtual-time-budget=8000 --screenshot="$work/web-page.png" \
    "http://127.0.0.1:$(cat "$work/port")/" >/dev/null 2>&1
convert "$work/web-page.png" -strip "$root/docs/web-page.png"
echo "docs/web-page.png"
