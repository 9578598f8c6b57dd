#include "exchange/three_way_merge.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "exchange/game_data_layout.h"
#include "exchange/memory_copy.h"
#include "image/game_memory.h"
#include "image/snapshot_formats.h"
#include "image/tape_container.h"

namespace {

enum Side { BASE, OURS, THEIRS };
const char* const SIDE_NAMES[3] = {"BASE", "OURS", "THEIRS"};

// The game's program lies below 0x8000 on both engines (it was a 16K game);
// from 0x5B00 on, past the screen and the system variables. Two files whose
// bytes there (outside the game's data) mostly differ hold two programs.
constexpr uint16_t PROGRAM_START = 0x5B00;
constexpr uint16_t PROGRAM_END = 0x8000;
// Fewer bytes than this in use there on both sides tell nothing apart.
constexpr int PROGRAM_BYTES_TO_COMPARE = 64;

// ".sna" for the .sna format.
const char* format_name(SnapshotFormat format) {
    return snapshot_format_row(format).extensions[0];
}

std::string hex_address(uint16_t address) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", address);
    return text;
}

// Whether two files hold the same registers, paging, further banks and
// chunks: everything but the memory of the 48K view, which their blocks
// hold. Only files of one format can be told alike.
bool same_rest_of_file(const DecodedSnapshot& a, const DecodedSnapshot& b) {
    if (a.tape || b.tape) return same_tape_outside_memory(a, b);
    if (a.format != b.format || a.view_banks != b.view_banks || a.blocks.size() != b.blocks.size())
        return false;
    size_t at_a = 0, at_b = 0;
    for (size_t i = 0; i <= a.blocks.size(); ++i) {
        const size_t end_a = i < a.blocks.size() ? a.blocks[i].start : a.file.size();
        const size_t end_b = i < b.blocks.size() ? b.blocks[i].start : b.file.size();
        if (end_a - at_a != end_b - at_b ||
            !std::equal(a.file.begin() + static_cast<std::ptrdiff_t>(at_a),
                        a.file.begin() + static_cast<std::ptrdiff_t>(end_a),
                        b.file.begin() + static_cast<std::ptrdiff_t>(at_b)))
            return false;
        if (i == a.blocks.size()) break;
        const BankBlock& block_a = a.blocks[i];
        const BankBlock& block_b = b.blocks[i];
        if (block_a.bank_count != block_b.bank_count || block_a.banks != block_b.banks)
            return false;
        at_a = block_a.start + block_a.length;
        at_b = block_b.start + block_b.length;
    }
    return true;
}

// Why `side` is not the program BASE is, or "" when it is.
std::string other_program(const GameDataLayout& layout, const MemoryCopy& base,
                          const MemoryCopy& side, Side name) {
    int in_use = 0, differing = 0;
    for (uint32_t address = PROGRAM_START; address < PROGRAM_END; ++address) {
        const auto a = static_cast<uint16_t>(address);
        if (layout.in_game_data(a)) continue;
        if (base.at(a) == 0 && side.at(a) == 0) continue;
        ++in_use;
        if (base.at(a) != side.at(a)) ++differing;
    }
    if (in_use < PROGRAM_BYTES_TO_COMPARE || 2 * differing <= in_use) return "";
    return std::string(SIDE_NAMES[name]) +
           " holds another program than BASE: " + std::to_string(differing) + " of the " +
           std::to_string(in_use) + " bytes in use at 0x5b00-0x7fff outside the game's data differ";
}

struct Conflicts {
    std::vector<int32_t> places;
    std::vector<uint16_t> memory;  // addresses outside the game's data
};

// The merge of the three memories into `result` (which starts as ours).
Conflicts merge_memory(const GameDataLayout& layout, const std::array<MemoryCopy, 3>& memory,
                       MemoryCopy& result) {
    Conflicts conflicts;
    const auto& base = memory[BASE].bytes;
    const auto& ours = memory[OURS].bytes;
    const auto& theirs = memory[THEIRS].bytes;
    for (size_t i = 0; i < MEMORY_COPY_SIZE; ++i) {
        const uint8_t t = theirs[i];
        if (t == base[i] || t == ours[i]) continue;  // ours stands
        const int32_t place = layout.place_of[i];
        if (place >= 0 && layout.places[static_cast<size_t>(place)].address_count > 1) continue;
        if (ours[i] == base[i])
            result.bytes[i] = t;
        else if (place >= 0)
            conflicts.places.push_back(place);
        else
            conflicts.memory.push_back(static_cast<uint16_t>(0x4000 + i));
    }
    // Places of several bytes change as a whole: a word that each side
    // changed in another byte is still a conflict.
    for (size_t p = 0; p < layout.places.size(); ++p) {
        const Place& place = layout.places[p];
        if (place.address_count < 2) continue;
        bool ours_changed = false, theirs_changed = false, alike = true;
        for (uint32_t k = 0; k < place.address_count; ++k) {
            const uint16_t a = layout.addresses[place.address_start + k];
            ours_changed |= memory[OURS].at(a) != memory[BASE].at(a);
            theirs_changed |= memory[THEIRS].at(a) != memory[BASE].at(a);
            alike &= memory[OURS].at(a) == memory[THEIRS].at(a);
        }
        if (!theirs_changed || alike) continue;
        if (ours_changed) {
            conflicts.places.push_back(static_cast<int32_t>(p));
            continue;
        }
        for (uint32_t k = 0; k < place.address_count; ++k) {
            const uint16_t a = layout.addresses[place.address_start + k];
            result.set(a, memory[THEIRS].at(a));
        }
    }
    std::sort(conflicts.places.begin(), conflicts.places.end());
    return conflicts;
}

void report_conflicts(const GameDataLayout& layout, const std::array<MemoryCopy, 3>& memory,
                      const Conflicts& conflicts, std::vector<std::string>& lines) {
    for (const int32_t p : conflicts.places) {
        const Place& place = layout.places[static_cast<size_t>(p)];
        lines.push_back(place_name(place) + ": base " + place_value(layout, place, memory[BASE]) +
                        ", ours " + place_value(layout, place, memory[OURS]) + ", theirs " +
                        place_value(layout, place, memory[THEIRS]));
    }
    // Outside the game's data a run of bytes is one line.
    const std::vector<uint16_t>& bytes = conflicts.memory;
    for (size_t i = 0; i < bytes.size();) {
        size_t j = i + 1;
        while (j < bytes.size() && bytes[j] == bytes[j - 1] + 1) ++j;
        const uint16_t a = bytes[i];
        if (j == i + 1) {
            char values[64];
            std::snprintf(values, sizeof values, ": base %02x, ours %02x, theirs %02x",
                          memory[BASE].at(a), memory[OURS].at(a), memory[THEIRS].at(a));
            lines.push_back("memory " + hex_address(a) + " outside the game's data" + values);
        } else {
            lines.push_back("memory " + hex_address(a) + "-" + hex_address(bytes[j - 1]) +
                            " outside the game's data: " + std::to_string(j - i) +
                            " bytes changed differently on both sides");
        }
        i = j;
    }
}

}  // namespace

MergeResult merge_snapshots(const DecodedSnapshot& base, const DecodedSnapshot& ours,
                            const DecodedSnapshot& theirs) {
    MergeResult result;
    const DecodedSnapshot* sides[3] = {&base, &ours, &theirs};
    const auto refuse = [&result](std::string why) {
        result.status = MergeStatus::REFUSED;
        result.refusal = std::move(why);
        return std::move(result);
    };
    for (const Side side : {BASE, OURS, THEIRS}) {
        if (view_banks_distinct(*sides[side])) continue;
        return refuse(std::string(SIDE_NAMES[side]) + " pages bank " +
                      std::to_string(sides[side]->view_banks[2]) +
                      " in at 0xc000 as well as in its own place; page another bank in first");
    }

    std::array<MemoryCopy, 3> memory = {copy_view_memory(base), copy_view_memory(ours),
                                        copy_view_memory(theirs)};
    bool engine_16k[3];
    for (const Side side : {BASE, OURS, THEIRS})
        engine_16k[side] = copy_is_16k_engine(memory[side]);
    for (const Side side : {OURS, THEIRS})
        if (engine_16k[side] && !engine_16k[BASE])
            return refuse(std::string(SIDE_NAMES[side]) +
                          " has the 16K engine and BASE the 48K one; an engine upgrade cannot be "
                          "taken back");
    if (engine_16k[BASE] && (!engine_16k[OURS] || !engine_16k[THEIRS])) {
        // A side upgraded: the others are upgraded in the copy, so that
        // their edits land where the upgrade moves them. What the upgrade
        // leaves behind in the old maps is BASE's, so that it shows no edit.
        upgrade_memory_copy(memory[BASE]);
        for (const Side side : {OURS, THEIRS}) {
            if (!engine_16k[side]) continue;
            upgrade_memory_copy(memory[side]);
            copy_upgrade_leftovers(memory[BASE], memory[side]);
        }
    }

    const GameDataLayout layout = layout_game_data(memory[BASE]);
    for (const Side side : {OURS, THEIRS}) {
        std::string why = other_program(layout, memory[BASE], memory[side], side);
        if (!why.empty()) return refuse(std::move(why));
    }

    MemoryCopy merged = memory[OURS];
    const Conflicts conflicts = merge_memory(layout, memory, merged);
    report_conflicts(layout, memory, conflicts, result.conflicts);

    const bool ours_rest_changed = !same_rest_of_file(ours, base);
    const bool theirs_rest_changed = !same_rest_of_file(theirs, base);
    const DecodedSnapshot* carrier = &ours;
    const std::string rest = "the registers and the rest of the file beyond the 48K memory: ";
    if (theirs_rest_changed && !ours_rest_changed) {
        if (theirs.format == ours.format)
            carrier = &theirs;
        else
            result.conflicts.push_back(rest + "THEIRS's (a " + format_name(theirs.format) +
                                       " file) cannot go into OURS's " + format_name(ours.format) +
                                       "; ours kept");
    } else if (theirs_rest_changed && !same_rest_of_file(ours, theirs)) {
        result.conflicts.push_back(rest + "changed differently on both sides" +
                                   (base.format == ours.format && ours.format == theirs.format
                                        ? std::string()
                                        : std::string(" (BASE ") + format_name(base.format) +
                                              ", OURS " + format_name(ours.format) + ", THEIRS " +
                                              format_name(theirs.format) + ")") +
                                   "; ours kept");
    }

    // A tape carries only the memory its blocks place: the merged game must
    // lie there (a side's engine upgrade may have moved it out).
    if (carrier->tape) {
        const uint16_t tiles = static_cast<uint16_t>(merged.at(TILE_POINTER_ADDRESS) |
                                                     merged.at(TILE_POINTER_ADDRESS + 1) << 8);
        const std::string missing = tape_missing_text(
            *carrier->tape, game_memory_reach(merged.at(ENGINE_MARK_ADDRESS), tiles));
        if (!missing.empty())
            return refuse(std::string(carrier == &ours ? "OURS" : "THEIRS") +
                          " is a tape that does not load the merged game's memory at " + missing);
    }
    result.file = encode_snapshot_file(*carrier, banks_with_view(*carrier, merged));
    result.changes_ours = result.file != ours.file;
    result.status = result.conflicts.empty() ? MergeStatus::CLEAN : MergeStatus::CONFLICTS;
    return result;
}
