// Register block handed to a software interrupt: the four general registers
// with their 8-bit halves, and a data pointer that stands for ES:DX where a
// service reads a table from the caller's memory (the VGA colour load).
#pragma once
#include <cstdint>

struct Reg16 {
    uint16_t x = 0;
    uint8_t l() const { return static_cast<uint8_t>(x & 0xFF); }
    uint8_t h() const { return static_cast<uint8_t>(x >> 8); }
    void set_l(uint8_t v) { x = static_cast<uint16_t>((x & 0xFF00) | v); }
    void set_h(uint8_t v) { x = static_cast<uint16_t>((x & 0x00FF) | (v << 8)); }
};

struct Registers {
    Reg16 ax, bx, cx, dx;
    const uint8_t* es_dx = nullptr;  // far data pointer of the caller
    uint32_t es_dx_size = 0;         // bytes readable behind es_dx
};
