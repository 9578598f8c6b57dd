#!/usr/bin/env bash
# What starting mmedit costs beside a small program that reads the same
# file: paired runs, A B A B ..., of `mmedit --info` and of `snapdump`
# (fuse-emulator-utils) on one 128K .szx (made with snapconv from a 128K
# .sna fixture), and of the terminal host's first frame (mmedit
# --host=terminal in an 80 x 25 tmux window, to MMEDIT_REPORT_FIRST_FRAME)
# against snapdump again. Each sample of a plain command is the mean of 10
# runs in a row. Reports the medians of each side and the median of
# the pairs' ratios (mmedit / snapdump), for wall time and for CPU time
# (user + system) where the run is a plain command.
#
#   bench/start_cost.sh [MMEDIT_BINARY [PAIRS]]
#
# Without a binary it builds a release one in build-bench-start/. PAIRS
# defaults to 41. Target: a ratio of at most 1 for --info (no slower than
# snapdump).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
pairs="${2:-41}"

. "$here/bench/release_binary.sh" "build-bench-start" "${1:-}"
for tool in snapdump snapconv tmux; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (fuse-emulator-utils, tmux)" >&2; exit 1; }
done

work="$(mktemp -d /tmp/mmedit-start-bench-XXXXXX)"
socket="$work/tmux.sock"
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
snapconv "$here/tests/fixtures/real-sna/maziac_sample_2020_128k.sna" "$work/game.szx" >/dev/null
"$demo_maker" "$work/demo.sna"

# One sample of a command: "wall cpu" in milliseconds a run, the mean of
# REPEAT runs in a row (the shell's clock counts whole milliseconds).
repeat=10
measure() {
  local TIMEFORMAT='%3R %3U %3S' line
  line="$({ time for ((n = 0; n < repeat; ++n)); do "$@" >/dev/null 2>&1; done; } 2>&1)"
  awk -v r="$repeat" '{ printf "%.3f %.3f\n", $1 * 1000 / r, ($2 + $3) * 1000 / r }' <<<"$line"
}

# The terminal host's first frame: wall time from the shell's clock just
# before it becomes mmedit to the time the host reports.
first_frame() {
  rm -f "$work/first_frame.txt" "$work/start.txt"
  cat >"$work/run.sh" <<SCRIPT
cd "$work"
exec sh -c 'date +%s.%N > start.txt; exec env MMEDIT_REPORT_FIRST_FRAME="$work/first_frame.txt" "$binary" --host=terminal demo.sna'
SCRIPT
  tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 "sh $work/run.sh"
  local i
  for i in $(seq 1 500); do
    [ -s "$work/first_frame.txt" ] && break
    sleep 0.01
  done
  tmux -S "$socket" kill-server 2>/dev/null || true
  [ -s "$work/first_frame.txt" ] || { echo "no first frame within 5 seconds" >&2; exit 1; }
  awk 'NR == FNR { start = $1; next } { printf "%.3f\n", ($1 - start) * 1000 }' \
    "$work/start.txt" "$work/first_frame.txt"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/info"
: >"$work/frame"
for _ in $(seq 1 "$pairs"); do
  a="$(measure "$binary" --info "$work/game.szx")"
  b="$(measure snapdump "$work/game.szx")"
  echo "$a $b" >>"$work/info"
  a="$(first_frame)"
  b="$(measure snapdump "$work/game.szx")"
  echo "$a $b" >>"$work/frame"
done

report() {
  local name="$1" file="$2" column_a="$3" column_b="$4"
  local ma mb ratio
  ma="$(awk -v c="$column_a" '{ print $c }' "$file" | median)"
  mb="$(awk -v c="$column_b" '{ print $c }' "$file" | median)"
  ratio="$(awk -v a="$column_a" -v b="$column_b" '$b > 0 { print $a / $b }' "$file" | median)"
  printf '%-44s %8.2f ms  snapdump %8.2f ms  median ratio %.2f\n' "$name" "$ma" "$mb" "$ratio"
}
echo "$pairs pairs; mmedit $binary"
report "mmedit --info (wall)" "$work/info" 1 3
report "mmedit --info (CPU)" "$work/info" 2 4
report "terminal host, start to first frame (wall)" "$work/frame" 1 2
