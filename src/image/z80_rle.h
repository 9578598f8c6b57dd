// The run-length coding of .z80 memory blocks: ED ED n b stands for n
// copies of b; every other byte stands for itself. The encoder codes runs of
// five or more equal bytes and every run of two or more EDs, and never lets
// the byte after a lone ED start a run (ED ED ED would read as a marker).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum class RleStatus : uint8_t {
    OK,
    OVERRUN,     // a run goes past the end of the output
    SHORT_DATA,  // the input ends before the output is full
};

// Decodes from input[0..input_size) until exactly output_size bytes are
// written; *consumed tells how many input bytes that took. Never writes
// beyond output_size, never reads beyond input_size.
RleStatus z80_rle_decode(const uint8_t* input, size_t input_size, uint8_t* output,
                         size_t output_size, size_t* consumed);

// Appends the coded form of data[0..size) to out.
void z80_rle_encode(const uint8_t* data, size_t size, std::vector<uint8_t>& out);
