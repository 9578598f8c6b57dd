// Tapes (.tap and .tzx) as images of the game: each CODE header block
// (flag 0, type 3) with the data block after it places that data in memory
// at the header's start address, as LOAD "" CODE would. Program and array
// blocks, data without a header, and data that needs a loader of its own
// (turbo, pure data, recordings) are kept but not placed. A save writes back
// only the data blocks whose bytes changed, with their checksum recomputed;
// every other byte of the file stays as it was.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image/game_memory_reach.h"
#include "image/snapshot_layout.h"
#include "image/tape_blocks.h"

// A block as the ROM loader sees it.
struct TapeBlockFacts {
    TapeBlock block;
    uint8_t flag = 0;             // the first byte the loader reads
    bool checksum_ok = false;     // flag, data and checksum XOR to zero
    bool header = false;          // a 17-byte header of flag 0 with a good checksum
    uint8_t header_type = 0;      // 0 program, 1 number array, 2 character array, 3 CODE
    std::array<char, 11> name{};  // the ten name characters, printable ones only
    uint16_t size = 0;            // the data length the header gives
    uint16_t param1 = 0;          // CODE: the start address; program: the autostart line
    uint16_t param2 = 0;
    int header_of = -1;     // for a data block: the header block before it, or -1
    bool placed = false;    // the data lies in memory
    AddressSpan span{};     // where it lies, or would lie (CODE data only)
    bool has_span = false;  // whether a CODE header gives it a place
    std::string text;       // a text, message or group start: its text, cut short
};

// What a tape holds and where its placed data lies.
struct TapeContents {
    std::vector<TapeBlockFacts> blocks;
    std::vector<bool> held = std::vector<bool>(0x10000, false);  // by address
};

// A .tzx has its signature; a .tap has no mark at all, only its name.
Resemblance tzx_resemblance(const std::vector<uint8_t>& file);
Resemblance tap_resemblance(const std::vector<uint8_t>& file);

// Reads a whole .tap or .tzx into `out`: the placed data in the 48K view
// (banks 5, 2 and 0), the rest zero. Refused with a reason when the blocks
// are malformed, when two placed blocks overlap, or when the tape leaves out
// memory the editor needs for the game it holds.
bool decode_tap(std::vector<uint8_t> file, DecodedSnapshot& out, std::string& why);
bool decode_tzx(std::vector<uint8_t> file, DecodedSnapshot& out, std::string& why);
// The file for the current banks, for either kind of tape: each placed
// block whose bytes changed written anew with its checksum, every other
// byte as loaded.
std::vector<uint8_t> encode_tape(const DecodedSnapshot& loaded, const MemoryBanks& current);

// Whether two loaded tapes are alike but for the memory they place: the
// same blocks, placing the same spans, and the same bytes everywhere but in
// the placed data and the checksums of its blocks.
bool same_tape_outside_memory(const DecodedSnapshot& a, const DecodedSnapshot& b);

// Which of the spans the tape does not hold, as text ("0x8000-0xfdff");
// empty when it holds them all.
std::string tape_missing_text(const TapeContents& tape, const std::vector<AddressSpan>& needed);

// Where the placed blocks lie, in address order, joined where they touch.
std::vector<AddressSpan> placed_spans(const TapeContents& tape);

// The blocks, one line each, for a listing of the tape.
std::vector<std::string> tape_block_lines(const TapeContents& tape);
// One block as a short description: "CODE \"mmorris\" 24576,40960".
std::string tape_block_title(const TapeBlockFacts& facts);
