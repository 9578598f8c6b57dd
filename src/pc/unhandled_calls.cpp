/*
 * Tallies calls by interrupt and function in a fixed array searched from the front, with a
 * separate total. This state is shared by the whole process.
 */
#include "pc/unhandled_calls.h"

namespace {

UnhandledCall kept[UNHANDLED_CALLS_KEPT];
size_t kept_count = 0;
uint32_t total = 0;

}  // namespace

void record_unhandled_call(uint8_t interrupt, uint16_t function) {
    // Both counters stop at their maximum instead of wrapping to zero.
    if (total < UINT32_MAX) ++total;
    for (size_t i = 0; i < kept_count; ++i) {
        if (kept[i].interrupt == interrupt && kept[i].function == function) {
            if (kept[i].count < UINT32_MAX) ++kept[i].count;
            return;
        }
    }
    // Once the array is full, a new pair adds to the total alone.
    if (kept_count < UNHANDLED_CALLS_KEPT) kept[kept_count++] = {interrupt, function, 1};
}

const UnhandledCall* unhandled_calls(size_t& count) {
    count = kept_count;
    return kept;
}

uint32_t unhandled_call_total() {
    return total;
}

void clear_unhandled_calls() {
    kept_count = 0;
    total = 0;
}

void print_unhandled_calls(std::FILE* out) {
    for (size_t i = 0; i < kept_count; ++i)
        std::fprintf(out, "%s%02Xh function %02Xh (%u calls)\n", UNHANDLED_CALL_LINE_START,
                     kept[i].interrupt, kept[i].function, static_cast<unsigned>(kept[i].count));
}
