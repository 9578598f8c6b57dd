/*
 * An image without a tape counts as holding everything from RAM_START up; with one, the tape's
 * held flags decide.
 */
#include "image/held_memory.h"

#include "image/game_memory.h"
#include "image/snapshot_image.h"
#include "image/tape_container.h"

bool image_holds(const SnapshotImage& image, uint16_t address) {
    if (address < RAM_START) return false;
    const TapeContents* tape = image.tape();
    return !tape || tape->held[address];
}

std::string memory_not_held(const SnapshotImage& image, const std::vector<AddressSpan>& needed) {
    const TapeContents* tape = image.tape();
    if (!tape) return "";
    return tape_missing_text(*tape, needed);
}

std::string game_memory_not_held(const SnapshotImage& image) {
    // memory_not_held would give the same answer; returning here saves working out the spans.
    if (!image.tape()) return "";
    return memory_not_held(image, game_memory_reach(image.peek_byte(ENGINE_MARK_ADDRESS),
                                                    tile_graphics_address(image)));
}
