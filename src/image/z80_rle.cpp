/*
 * Codes and decodes the runs of .z80 memory. The decoder is driven by the output size, not by an
 * end mark, so its caller must compare `consumed` with the input to notice leftover bytes.
 */
#include "image/z80_rle.h"

namespace {

constexpr uint8_t MARK = 0xED;
constexpr size_t LONGEST_RUN = 255;

}  // namespace

RleStatus z80_rle_decode(const uint8_t* input, size_t input_size, uint8_t* output,
                         size_t output_size, size_t* consumed) {
    size_t in = 0;
    size_t written = 0;
    while (written < output_size) {
        if (in >= input_size) {
            *consumed = in;
            return RleStatus::SHORT_DATA;
        }
        // An ED in the last input byte has no partner and is copied as a plain byte.
        if (input[in] == MARK && in + 1 < input_size && input[in + 1] == MARK) {
            if (in + 4 > input_size) {
                *consumed = in;
                return RleStatus::SHORT_DATA;
            }
            const size_t count = input[in + 2];
            const uint8_t value = input[in + 3];
            // Compared with the room left, so a run is refused whole before any of it is written.
            if (count > output_size - written) {
                *consumed = in;
                return RleStatus::OVERRUN;
            }
            for (size_t i = 0; i < count; ++i) output[written++] = value;
            in += 4;
        } else {
            output[written++] = input[in++];
        }
    }
    *consumed = in;
    return RleStatus::OK;
}

void z80_rle_encode(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < size) {
        const uint8_t value = data[i];
        size_t run = 1;
        while (i + run < size && run < LONGEST_RUN && data[i + run] == value) ++run;
        // A run costs four bytes, so five is the shortest that saves any. Runs stop at 255 to fit
        // the count byte: 300 zeros become runs of 255 and 45.
        if (run >= 5 || (value == MARK && run >= 2)) {
            out.push_back(MARK);
            out.push_back(MARK);
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(value);
            i += run;
        } else if (value == MARK) {
            // A lone ED: it and the byte after it stand for themselves.
            out.push_back(MARK);
            ++i;
            if (i < size) out.push_back(data[i++]);
        } else {
            out.push_back(value);
            ++i;
        }
    }
}
