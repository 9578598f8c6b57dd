// What a mode set does to the adapter: memory cleared the way the BIOS
// clears it, the mode's default colours loaded.
#pragma once
#include <cstdint>

#include "pc/pc.h"

void reset_adapter_for_mode(Pc& pc, uint8_t bios_mode);
