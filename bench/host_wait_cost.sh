#!/usr/bin/env bash
# What each real host costs while the editor waits: mmedit on the demo
# snapshot, left alone for SECONDS. For each host it reports the time from
# start to the first presented frame, the CPU time used while waiting as a
# share of one core, and the peak resident memory (VmHWM).
#
#   bench/host_wait_cost.sh [MMEDIT_BINARY [SECONDS]]
#
# Without a binary it builds a release one in build-bench-hosts/. SECONDS
# defaults to 10.
#
# - The window host runs on a private Xvfb display (Xvfb must be installed)
#   at --scale=1. Targets: first frame within 300 ms, below 0.1 % of a core.
#   SDL's own variables pass through, so SDL_RENDER_DRIVER=opengl
#   SDL_FRAMEBUFFER_ACCELERATION=1 measures it drawing through GL instead.
# - The terminal host, when this mmedit has one, is measured by
#   bench/terminal_wait_cost.sh in tmux. Targets: first frame within 50 ms,
#   below 0.1 % of a core.
#
# The first frame's time comes from the hosts themselves: with
# MMEDIT_REPORT_FIRST_FRAME=FILE set, a host writes to FILE, once its first
# frame has been presented, one line holding the wall-clock time of that
# moment as seconds since the epoch with nine decimals (CLOCK_REALTIME). The
# start time is taken by the shell just before it becomes mmedit.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${2:-10}"

. "$here/bench/release_binary.sh" "build-bench-hosts" "${1:-}"

work="$(mktemp -d /tmp/mmedit-host-bench-XXXXXX)"
server_pid=""
editor_pid=""
cleanup() {
  [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# CPU time of process $1 in nanoseconds, all its threads: the scheduler's
# own account where the kernel keeps one, else user and system clock ticks.
cpu_ns() {
  local pid="$1" total=0 task
  if [ -r "/proc/$pid/schedstat" ]; then
    for task in /proc/"$pid"/task/*/schedstat; do
      [ -r "$task" ] && total=$((total + $(cut -d' ' -f1 "$task" 2>/dev/null || echo 0)))
    done
    echo "$total"
  else
    local ticks
    ticks="$(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat")"
    echo $((ticks * 1000000000 / $(getconf CLK_TCK)))
  fi
}

# Waits up to 10 seconds for file $1 to hold a line.
wait_for_line() {
  for _ in $(seq 1 1000); do
    [ -s "$1" ] && grep -q . "$1" && return 0
    sleep 0.01
  done
  return 1
}

measure_window() {
  if ! command -v Xvfb >/dev/null; then
    echo "window host: skipped, Xvfb is not installed"
    return
  fi
  local dir="$work/window"
  mkdir -p "$dir"
  "$demo_maker" "$dir/demo.sna"
  # -displayfd: Xvfb picks a free display and writes its number once ready.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display.txt" >/dev/null 2>&1 &
  server_pid=$!
  wait_for_line "$dir/display.txt" || { echo "window host: Xvfb did not start" >&2; return 1; }
  local display=":$(head -n1 "$dir/display.txt")"

  (cd "$dir" && exec sh -c 'echo $$ > pid.txt; date +%s.%N > start.txt;
     exec env DISPLAY="$0" MMEDIT_REPORT_FIRST_FRAME="$1" "$2" --host=window --scale=1 demo.sna' \
     "$display" "$dir/first_frame.txt" "$binary" >/dev/null 2>"$dir/stderr.txt") &
  wait_for_line "$dir/first_frame.txt" || {
    echo "window host: no first frame within 10 seconds" >&2
    cat "$dir/stderr.txt" >&2
    return 1
  }
  editor_pid="$(cat "$dir/pid.txt")"

  sleep 0.5  # let start-up finish before the measured wait
  local before started after ended peak_kib first_ms share
  before="$(cpu_ns "$editor_pid")"
  started="$(date +%s%N)"
  sleep "$seconds"
  after="$(cpu_ns "$editor_pid")"
  ended="$(date +%s%N)"
  peak_kib="$(awk '/^VmHWM:/ { print $2 }' "/proc/$editor_pid/status")"
  first_ms="$(awk -v a="$(cat "$dir/start.txt")" -v b="$(cat "$dir/first_frame.txt")" \
    'BEGIN { printf "%.1f", (b - a) * 1000 }')"
  share="$(awk -v cpu=$((after - before)) -v wall=$((ended - started)) \
    'BEGIN { printf "%.4f", 100 * cpu / wall }')"
  echo "window host: first frame ${first_ms} ms (target 300); waiting ${seconds} s used" \
    "$(((after - before) / 1000)) us of CPU = ${share} % of a core (target 0.1); peak memory ${peak_kib} KiB"

  kill "$editor_pid" 2>/dev/null || true
  editor_pid=""
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
}

measure_window
if [ -x "$here/bench/terminal_wait_cost.sh" ]; then
  "$here/bench/terminal_wait_cost.sh" "$binary" "$seconds"
else
  echo "terminal host: skipped, bench/terminal_wait_cost.sh is not there"
fi
