#!/usr/bin/env bash
# Assembles the demo snapshot's program (tools/fixtures/demo_program.asm)
# with z80asm and writes its bytes, with the addresses the snapshot builder
# and the editor use, to tools/fixtures/demo_program_bytes.h. Run it after
# changing the program; the tests check that the two agree.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source="$here/fixtures/demo_program.asm"
out="${1:-$here/fixtures/demo_program_bytes.h}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

z80asm -i "$source" -o "$scratch/program.bin" --label="$scratch/program.labels"
label() {
  local value
  value="$(awk -v name="$1:" '$1 == name { sub(/^\$/, "", $3); print $3 }' "$scratch/program.labels")"
  [ -n "$value" ] || { echo "assemble_demo_program: no label $1" >&2; exit 1; }
  echo "0x${value^^}"
}
{
  echo "// Written by tools/assemble_demo_program.sh from demo_program.asm; do not edit."
  echo "#pragma once"
  echo "#include <cstdint>"
  echo
  echo "inline constexpr uint16_t DEMO_PROGRAM_ORIGIN = $(label entry);"
  echo "inline constexpr uint16_t DEMO_PROGRAM_CODE_END = $(label code_end);"
  echo "inline constexpr uint16_t DEMO_PROGRAM_START_LEVEL = $(label start_level);"
  echo "inline constexpr uint8_t DEMO_PROGRAM[] = {"
  od -An -v -tx1 "$scratch/program.bin" | awk '{ line = "   "; for (i = 1; i <= NF; i++) line = line " 0x" toupper($i) ","; print line }'
  echo "};"
} >"$out.part"
mv "$out.part" "$out"
