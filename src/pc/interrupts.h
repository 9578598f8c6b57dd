// The one facility through which the program reaches the BIOS, DOS, the
// mouse driver and the multiplex interrupt: raise software interrupt N with
// a block of registers, which the service reads and updates.
#pragma once
#include <cstdint>
#include "pc/pc.h"
#include "pc/registers.h"

inline constexpr uint8_t INT_VIDEO = 0x10;
inline constexpr uint8_t INT_DOS = 0x21;
inline constexpr uint8_t INT_MULTIPLEX = 0x2F;
inline constexpr uint8_t INT_MOUSE = 0x33;

void raise_interrupt(Pc& pc, uint8_t number, Registers& regs);

// Services, one per interrupt (bios_video.cpp, dos_console.cpp, ...).
void bios_video_service(Pc& pc, Registers& regs);
void dos_service(Pc& pc, Registers& regs);
void multiplex_service(Pc& pc, Registers& regs);
void mouse_driver_service(Pc& pc, Registers& regs);
