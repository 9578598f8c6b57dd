#include "image/held_memory.h"

#include "image/game_memory.h"
#include "image/snapshot_image.h"
#include "image/tape_container.h"

bool image_holds(uint16_t address) {
    if (address < RAM_START) return false;
    const TapeContents* tape = loaded_tape();
    return !tape || tape->held[address];
}

std::string memory_not_held(const std::vector<AddressSpan>& needed) {
    const TapeContents* tape = loaded_tape();
    if (!tape) return "";
    return tape_missing_text(*tape, needed);
}

std::string game_memory_not_held() {
    if (!loaded_tape()) return "";
    return memory_not_held(
        game_memory_reach(peek_byte(ENGINE_MARK_ADDRESS), tile_graphics_address()));
}
