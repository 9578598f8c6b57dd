#!/usr/bin/env bash
# What a long headless script costs: the peak resident memory (VmHWM) and
# the time of mmedit running a script of MEBIBYTES MiB of one-key lines
# ("key a") on the demo snapshot, and of one line of as many words as a
# line may hold. A script is checked whole before the run and then parsed a
# line at a time, so the memory should stay near the script's own size.
#
#   bench/script_memory.sh [MMEDIT_BINARY [MEBIBYTES]]
#
# Without a binary it builds a release one in build-bench-hosts/.
# MEBIBYTES defaults to 64.
set -euo pipefail
[ -x /usr/bin/time ] || { echo "script_memory: needs GNU time (/usr/bin/time)" >&2; exit 1; }
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mebibytes="${2:-64}"

. "$here/bench/release_binary.sh" "build-bench-hosts" "${1:-}"

work="$(mktemp -d /tmp/mmedit-script-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
"$demo_maker" "$work/demo.sna"

# Lines of "key a": the editor moves the cursor left each time ('a' is
# down), then the script ends (status 3).
lines=$((mebibytes * 1024 * 1024 / 6))
awk -v n="$lines" 'BEGIN { for (i = 0; i < n; ++i) print "key a" }' >"$work/long.txt"
awk 'BEGIN { printf "byte"; for (i = 0; i < 65535; ++i) printf " 1"; print ""; print "key ESC" }' \
  >"$work/wide.txt"

# GNU time's maximum resident set size (KiB) and elapsed seconds.
measure() {
  local name="$1" script="$2" status=0
  /usr/bin/time -f "%M %e" -o "$work/time" "$binary" --host=headless --adapter=vga \
    --script="$script" "$work/demo.sna" 2>"$work/err" || status=$?
  read -r peak seconds < <(tail -n 1 "$work/time")
  printf '%-28s %8s KiB peak  %6s s  status %d  (script %s bytes)\n' "$name" "$peak" "$seconds" \
    "$status" "$(stat -c %s "$script")"
}

measure "${mebibytes} MiB of one-key lines" "$work/long.txt"
measure "one line of 65,536 words" "$work/wide.txt"
