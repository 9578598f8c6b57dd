#!/usr/bin/env bash
# What the terminal host costs: mmedit --host=terminal on the demo snapshot
# in an 80 x 25 tmux window, left waiting for input. Reports the time from
# start to the first frame written to the terminal, the CPU time used while
# waiting as a share of one core, and the peak resident memory.
#
#   bench/terminal_wait_cost.sh [MMEDIT_BINARY [SECONDS]]
#
# Without a binary it builds a release one in build-bench-terminal/. The
# wait lasts SECONDS (default 10). Targets: first frame within 50 ms, below
# 0.1 % of a core while waiting.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${2:-10}"

. "$here/bench/release_binary.sh" "build-bench-terminal" "${1:-}"
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 1; }

work="$(mktemp -d /tmp/mmedit-terminal-bench-XXXXXX)"
socket="$work/tmux.sock"
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$demo_maker" "$work/demo.sna"

# The first frame's time comes from the host (MMEDIT_REPORT_FIRST_FRAME, see
# bench/host_wait_cost.sh); the start time is taken by the shell just before
# it becomes mmedit.
cat > "$work/run.sh" <<EOF
cd "$work"
exec sh -c 'echo \$\$ > pid.txt; date +%s.%N > start.txt; exec env MMEDIT_REPORT_FIRST_FRAME="$work/first_frame.txt" "$binary" --host=terminal demo.sna'
EOF
tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 "sh $work/run.sh"

for _ in $(seq 1 500); do
  [ -f "$work/first_frame.txt" ] && break
  sleep 0.01
done
[ -f "$work/first_frame.txt" ] || { echo "no first frame within 5 seconds" >&2; exit 1; }
pid="$(cat "$work/pid.txt")"

# CPU time in nanoseconds: the scheduler's own account where the kernel
# keeps one, else user and system clock ticks.
cpu_ns() {
  local total=0 task
  if [ -r "/proc/$pid/schedstat" ]; then
    for task in /proc/"$pid"/task/*/schedstat; do
      total=$((total + $(cut -d' ' -f1 "$task")))
    done
    echo "$total"
  else
    local ticks
    ticks="$(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$pid/stat")"
    echo $((ticks * 1000000000 / $(getconf CLK_TCK)))
  fi
}

sleep 0.5  # let start-up finish before the measured wait
before="$(cpu_ns)"
started="$(date +%s%N)"
sleep "$seconds"
after="$(cpu_ns)"
ended="$(date +%s%N)"
peak_kib="$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")"

first_ms="$(awk -v a="$(cat "$work/start.txt")" -v b="$(cat "$work/first_frame.txt")" \
  'BEGIN { printf "%.1f", (b - a) * 1000 }')"
share="$(awk -v cpu=$((after - before)) -v wall=$((ended - started)) \
  'BEGIN { printf "%.4f", 100 * cpu / wall }')"
echo "terminal host: first frame ${first_ms} ms (target 50); waiting ${seconds} s used" \
  "$(((after - before) / 1000)) us of CPU = ${share} % of a core (target 0.1); peak memory ${peak_kib} KiB"

tmux -S "$socket" send-keys C-c
