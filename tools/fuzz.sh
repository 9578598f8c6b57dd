#!/usr/bin/env bash
# Builds and runs the libFuzzer targets of tests/fuzz/ (every *_fuzz.cpp).
#
#   tools/fuzz.sh TARGET [SECONDS]   fuzz one target (default 60 seconds);
#                                    new inputs go to build-fuzz/corpus/TARGET,
#                                    crashes to build-fuzz/crashes/TARGET
#   tools/fuzz.sh --smoke [RUNS]     every target for RUNS runs (default 2000)
#                                    over its seed corpus; fails on a finding
#   tools/fuzz.sh --list             the targets
#
# The build is its own (build-fuzz/, or $MMEDIT_FUZZ_BUILD): clang++-14 with
# -fsanitize=fuzzer-no-link,address,undefined over the whole tree. Seeds live
# in tests/fuzz/corpus/TARGET/ and are only read. Without clang++-14 and
# libFuzzer the script says so and exits with status 77.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MMEDIT_FUZZ_BUILD:-$here/build-fuzz}"
compiler="${MMEDIT_FUZZ_CXX:-clang++-14}"
jobs="${MMEDIT_FUZZ_JOBS:-4}"

usage() {
  sed -n '2,14p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

targets() {
  for source in "$here"/tests/fuzz/*_fuzz.cpp; do
    [ -e "$source" ] && basename "$source" .cpp
  done
}

have_fuzzer() {
  command -v "$compiler" >/dev/null 2>&1 || return 1
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
    "$compiler" -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null - >/dev/null 2>&1
}

configure_and_build() {
  if ! have_fuzzer; then
    echo "fuzz: $compiler with libFuzzer is not installed (clang-14, libclang-rt-14-dev, libfuzzer-14-dev); skipped" >&2
    exit 77
  fi
  # Configured every time (quick once done), so that a target added since
  # the last run is known to the build.
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_C_COMPILER="${compiler/++/}" \
    -DCMAKE_CXX_FLAGS="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
    -DMMEDIT_FUZZ=ON -DMMEDIT_TESTS=OFF -DMMEDIT_BENCH=OFF -DMMEDIT_WINDOW=OFF >/dev/null
  cmake --build "$build" -j"$jobs" --target "$@" >&2
}

# Options every run shares: sanitizers that stop at the first finding, and
# no leak check (the editor's one screen-save buffer lives for the run).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

case "${1:-}" in
  --list)
    targets
    ;;
  --smoke)
    runs="${2:-2000}"
    mapfile -t all < <(targets)
    [ ${#all[@]} -gt 0 ] || { echo "fuzz: no targets" >&2; exit 1; }
    configure_and_build "${all[@]}"
    failed=0
    for target in "${all[@]}"; do
      scratch="$(mktemp -d)"
      seeds="$here/tests/fuzz/corpus/$target"
      mkdir -p "$scratch/new"
      args=("$scratch/new")
      [ -d "$seeds" ] && args+=("$seeds")
      # A fixed seed and run count: the same runs every time.
      if "$build/$target" -runs="$runs" -seed=1 -max_len=200000 -timeout=30 \
          -artifact_prefix="$scratch/" "${args[@]}" >"$scratch/log" 2>&1; then
        echo "fuzz: $target: $runs runs, nothing found" >&2
      else
        echo "fuzz: $target FAILED:" >&2
        tail -n 60 "$scratch/log" >&2
        for artifact in "$scratch"/crash-* "$scratch"/leak-* "$scratch"/timeout-* "$scratch"/oom-*; do
          [ -e "$artifact" ] && echo "fuzz: the input: $(od -An -tx1 -v "$artifact" | head -c 2000)" >&2
        done
        failed=1
      fi
      rm -rf "$scratch"
    done
    exit "$failed"
    ;;
  ""|-h|--help)
    usage
    ;;
  *)
    target="$1"
    seconds="${2:-60}"
    [ -f "$here/tests/fuzz/$target.cpp" ] || { echo "fuzz: no target $target (tools/fuzz.sh --list)" >&2; exit 2; }
    configure_and_build "$target"
    corpus="$build/corpus/$target"
    crashes="$build/crashes/$target"
    mkdir -p "$corpus" "$crashes"
    args=("$corpus")
    [ -d "$here/tests/fuzz/corpus/$target" ] && args+=("$here/tests/fuzz/corpus/$target")
    exec "$build/$target" -max_total_time="$seconds" -timeout=30 -max_len=200000 \
      -artifact_prefix="$crashes/" "${args[@]}"
    ;;
esac
