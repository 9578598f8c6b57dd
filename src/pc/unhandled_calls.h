// Calls the stand-in PC's services received for a function they do not
// implement. On a real PC such a call returns with the registers much as
// they were, and so it does here, but it is also written down, so that a
// function the program needs and the PC lacks cannot pass unnoticed: the
// tests fail when any was recorded. The record outlives power_on.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct UnhandledCall {
    uint8_t interrupt;
    uint16_t function;  // AH for INT 10h and 21h, AX for the others
    uint32_t count;
};

inline constexpr size_t UNHANDLED_CALLS_KEPT = 32;  // distinct calls; later ones are counted only

void record_unhandled_call(uint8_t interrupt, uint16_t function);
// The distinct calls recorded since the last clear, in order of first use.
const UnhandledCall* unhandled_calls(size_t& count);
// Every call recorded, the ones past UNHANDLED_CALLS_KEPT included.
uint32_t unhandled_call_total();
void clear_unhandled_calls();

// One line a recorded call, "mmedit: the PC does not implement INT 10h
// function 0Eh (3 calls)", as the program writes them at exit.
void print_unhandled_calls(std::FILE* out);
inline constexpr char UNHANDLED_CALL_LINE_START[] = "mmedit: the PC does not implement INT ";
