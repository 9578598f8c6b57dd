/*
 * Collects changes under three views: the pending value and the asking line, both by address, and
 * the addresses in order of first request. request() checks and records; apply() then replays that
 * order into the image, which until then still shows the old bytes the checks compare against.
 */
#include "exchange/staged_writes.h"

#include <cstdio>

#include "image/held_memory.h"

namespace {

constexpr size_t ADDRESSES = 0x10000;

std::string hex_address(uint16_t address) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", address);
    return text;
}

}  // namespace

StagedWrites::StagedWrites(SnapshotImage& image)
    : image_(image), value_(ADDRESSES, -1), line_(ADDRESSES, 0) {}

bool StagedWrites::request(uint16_t address, uint8_t value, int line, std::string& error) {
    const int16_t pending = value_[address];
    if (pending == value) return true;
    // Tested before the ROM and load checks, so text that restates an unchanged ROM byte passes
    // and leaves nothing pending.
    if (pending < 0 && image_.peek_byte(address) == value) return true;
    if (address < RAM_START) {
        error = "address " + hex_address(address) + " is in the ROM, which cannot be changed";
        return false;
    }
    if (!image_holds(image_, address)) {
        error = "address " + hex_address(address) + " is not loaded by the tape";
        return false;
    }
    if (pending >= 0) {
        // The earlier request changed the byte; this one keeps it or changes
        // it otherwise. Keeping gives way to the change.
        if (image_.peek_byte(address) == value) return true;
        error = "byte " + hex_address(address) + " is also set by " +
                (line_[address] > 0 ? "line " + std::to_string(line_[address]) : "another part") +
                " to another value";
        return false;
    }
    // An address gets here once, since a pending value returns above; order_ therefore has no
    // duplicates and its size is the change count.
    value_[address] = value;
    line_[address] = line;
    order_.push_back(address);
    return true;
}

int StagedWrites::apply() const {
    for (uint16_t address : order_)
        image_.poke_byte(address, static_cast<uint8_t>(value_[address]));
    return change_count();
}
