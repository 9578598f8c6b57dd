#!/bin/sh
# Pictures of the map screen of the demo snapshot in the three display modes:
# docs/map-vga.png, docs/map-cga.png and docs/map-mda.png.
#
#   tools/make_screenshots.sh [BUILD_DIR]
#
# With a build directory, its mmedit and make_demo_snapshot are used as they
# are; without one, they are built in build-screenshots/ first. The editor
# runs on the headless host with a VGA adapter, once with each display
# option, takes a screenshot of the map screen and quits.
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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

"$build/make_demo_snapshot" "$work/demo.sna"
mkdir -p "$root/docs"

for mode in vga cga mda; do
    case $mode in
        vga) option=-v ;;
        cga) option=-c ;;
        mda) option=-m ;;
    esac
    printf 'screenshot %s\nkey ESC\n' "$root/docs/map-$mode.png" >"$work/$mode.script"
    "$build/mmedit" --host=headless --adapter=vga --script="$work/$mode.script" \
        "$option" "$work/demo.sna"
    echo "docs/map-$mode.png"
done
