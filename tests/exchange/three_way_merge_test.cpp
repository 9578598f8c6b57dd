// The three-way merge of snapshots, in memory: each kind of place merges on
// its own, conflicts keep our value and are named as the text form names
// them, merging a file with itself or with an unchanged base gives it back,
// only the blocks whose memory changed are coded anew, files of different
// formats merge where the rest of the file allows it, an engine upgrade on
// one side takes the other side's 16K edits along, and what cannot be
// merged is refused. The expected files come from the fixture builder,
// which keeps its own copy of the game's memory map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/exchange_helpers.h"
#include "exchange/memory_copy.h"
#include "exchange/three_way_merge.h"
#include "fixtures/converted_snapshots.h"
#include "image/engine_upgrade.h"
#include "image/game_memory.h"
#include "image/snapshot_formats.h"
#include "image/snapshot_image.h"
#include "image/snapshot_layout.h"
#include "support/editor_run.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Edit = std::function<void(SnapshotBuilder&)>;

DecodedSnapshot decoded(SnapshotFormat format, Bytes bytes) {
    DecodedSnapshot snapshot;
    std::string why;
    EXPECT_TRUE(decode_snapshot_file(format, std::move(bytes), snapshot, why)) << why;
    return snapshot;
}

MergeResult merge(const Bytes& base, const Bytes& ours, const Bytes& theirs,
                  SnapshotFormat format = SnapshotFormat::SNA) {
    return merge_snapshots(decoded(format, base), decoded(format, ours), decoded(format, theirs));
}

SnapshotBuilder edited(const SnapshotBuilder& game, const std::vector<Edit>& edits) {
    SnapshotBuilder copy = game;
    for (const Edit& edit : edits) edit(copy);
    return copy;
}

// The 48K memory of a file, as 0x4000-0xFFFF in order.
Bytes memory_of(SnapshotFormat format, const Bytes& file) {
    const MemoryCopy memory = copy_view_memory(decoded(format, file));
    return Bytes(memory.bytes.begin(), memory.bytes.end());
}

Bytes ram_of(const SnapshotBuilder& game) {
    return Bytes(game.bytes().begin() + SNA_HEADER_SIZE, game.bytes().end());
}

std::string hex(uint8_t value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02x", value);
    return text;
}

// A 48K .sna as a 128K one with `paged` at 0xC000 and the other banks
// filled with a pattern of their own.
Bytes sna_128k(const Bytes& sna, uint8_t paged) {
    Bytes file = sna;
    file.insert(file.end(), {0x00, 0x80, static_cast<uint8_t>(0x10 | paged), 0x00});
    for (uint8_t bank : {0, 1, 3, 4, 6, 7}) {
        if (bank == paged) continue;
        for (uint32_t i = 0; i < BANK_SIZE; ++i)
            file.push_back(static_cast<uint8_t>(i % 7 == 0 ? bank * 17 + i / 1024 : 0));
    }
    return file;
}

const uint16_t TITLE_BYTE = 0x6E8F + 32 + 2;   // title rows 2-3, columns 4-5
const uint16_t MORRIS_4 = 0x6FD7 + 8 * 4 + 6;  // level 4's Morris word

TEST(ThreeWayMerge, EachSideKeepsItsEditsWhereTheOtherLeftThePlaceAlone) {
    const SnapshotBuilder base = varied_48k_snapshot();
    struct Case {
        const char* name;
        Edit ours, theirs;
    } cases[] = {
        {"cells on different levels", [](auto& g) { g.cell(3, 4, 5, 0x11); },
         [](auto& g) { g.cell(41, 23, 31, 0x12); }},
        {"the same cell alike on both sides", [](auto& g) { g.cell(1, 1, 1, 0x33); },
         [](auto& g) { g.cell(1, 1, 1, 0x33).cell(2, 0, 0, 0x01); }},
        {"a sprite moved and a cell painted", [](auto& g) { g.sprite_position(3, 7, 10, 5); },
         [](auto& g) { g.cell(7, 10, 5, 0x09); }},
        {"a displacement and the level count", [](auto& g) { g.displacement(5, 77); },
         [](auto& g) { g.level_count(30); }},
        {"a tile row and a title byte",
         [](auto& g) { g.byte(static_cast<uint16_t>(g.tile_address() + 8 * 0x20 + 3), 0x7E); },
         [](auto& g) { g.title_pixel(4, 2, true).title_pixel(5, 3, true); }},
        {"neighbouring bytes outside the game's data",
         [](auto& g) { g.byte(0x5C00, 0x01).cell(0, 0, 0, 0x02); },
         [](auto& g) { g.byte(0x5C01, 0x02).byte(0xFF00, 0x03); }},
        {"the registers on one side", [](auto& g) { g.cell(9, 9, 9, 0x09); },
         [](auto& g) { g.header_byte(26, 2).header_byte(23, 0x80); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes ours = edited(base, {c.ours}).bytes();
        const Bytes theirs = edited(base, {c.theirs}).bytes();
        const Bytes both = edited(base, {c.ours, c.theirs}).bytes();
        for (const bool swapped : {false, true}) {
            const MergeResult result =
                swapped ? merge(base.bytes(), theirs, ours) : merge(base.bytes(), ours, theirs);
            EXPECT_EQ(result.status, MergeStatus::CLEAN);
            EXPECT_TRUE(result.conflicts.empty()) << result.conflicts[0];
            EXPECT_TRUE(result.file == both);
            EXPECT_EQ(result.changes_ours, both != (swapped ? theirs : ours));
        }
    }
}

TEST(ThreeWayMerge, AConflictKeepsOurValueAndIsNamedAsTheTextNamesIt) {
    const SnapshotBuilder base = varied_48k_snapshot();
    const std::string title_base = hex(base.at(TITLE_BYTE));
    struct Case {
        const char* name;
        Edit ours, theirs;
        std::vector<std::string> lines;
    } cases[] = {
        {"a cell",
         [](auto& g) { g.cell(2, 3, 4, 0x05); },
         [](auto& g) { g.cell(2, 3, 4, 0x07); },
         {"level 2 row 3 column 4: base 00, ours 05, theirs 07"}},
        {"a sprite",
         [](auto& g) { g.sprite_position(3, 4, 1, 1); },
         [](auto& g) { g.sprite_position(3, 4, 2, 2); },
         {"level 4 morris: base row 4 column 20, ours row 1 column 1, theirs row 2 column 2"}},
        // Word 0x0094: ours makes it 0x0095, theirs 0x0894; no side meant 0x0895.
        {"two bytes of one word",
         [](auto& g) { g.byte(MORRIS_4, 0x95); },
         [](auto& g) { g.byte(MORRIS_4 + 1, 0x08); },
         {"level 4 morris: base row 4 column 20, ours row 4 column 21, theirs row 12 column 20"}},
        {"a displacement",
         [](auto& g) { g.displacement(6, 0x10); },
         [](auto& g) { g.displacement(6, 0x20); },
         {"level 6 displacement: base 0xfffe, ours 0x0010, theirs 0x0020"}},
        {"a tile row",
         [](auto& g) { g.byte(static_cast<uint16_t>(g.tile_address() + 8 * 0x20 + 3), 0x00); },
         [](auto& g) { g.byte(static_cast<uint16_t>(g.tile_address() + 8 * 0x20 + 3), 0xFF); },
         {"tile 20 row 3: base 42, ours 00, theirs ff"}},
        {"a title byte",
         [](auto& g) { g.byte(TITLE_BYTE, 0x0F); },
         [](auto& g) { g.byte(TITLE_BYTE, 0xF0); },
         {"title rows 2-3 columns 4-5: base " + title_base + ", ours 0f, theirs f0"}},
        {"the registers",
         [](auto& g) { g.header_byte(26, 1); },
         [](auto& g) { g.header_byte(26, 2); },
         {"the registers and the rest of the file beyond the 48K memory: changed differently on "
          "both sides; ours kept"}},
        {"several, in the text's order",
         [](auto& g) {
             g.cell(9, 0, 1, 0x01).level_count(20).byte(0x5D00, 1).byte(0x5D01, 1);
             g.byte(0x5D02, 1).byte(0x5C00, 1);
         },
         [](auto& g) {
             g.byte(0x5C00, 2).byte(0x5D00, 2).byte(0x5D01, 2).byte(0x5D02, 2);
             g.level_count(25).cell(9, 0, 1, 0x02);
         },
         {"levels: base 17, ours 20, theirs 25",
          "level 9 row 0 column 1: base " +
              hex(base.at(static_cast<uint16_t>(0x8000 + 9 * 768 + 1))) + ", ours 01, theirs 02",
          "memory 0x5c00 outside the game's data: base 00, ours 01, theirs 02",
          "memory 0x5d00-0x5d02 outside the game's data: 3 bytes changed differently on both "
          "sides"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes ours = edited(base, {c.ours}).bytes();
        // Theirs also paints a cell of its own, which the merge takes.
        const Edit own = [](auto& g) { g.cell(30, 20, 10, 0x44); };
        const MergeResult result = merge(base.bytes(), ours, edited(base, {c.theirs, own}).bytes());
        EXPECT_EQ(result.status, MergeStatus::CONFLICTS);
        EXPECT_EQ(result.conflicts, c.lines);
        EXPECT_TRUE(result.file == edited(base, {c.ours, own}).bytes());
    }
}

struct FormatCase {
    const char* name;
    SnapshotFormat format;
    std::function<Bytes(const Bytes&)> convert;  // from a 48K .sna
};

const FormatCase FORMATS[] = {
    {"sna 48K", SnapshotFormat::SNA, [](const Bytes& s) { return s; }},
    {"sna 128K", SnapshotFormat::SNA, [](const Bytes& s) { return sna_128k(s, 0); }},
    {"z80 v1 raw", SnapshotFormat::Z80, [](const Bytes& s) { return z80_from_sna(s, 1, false); }},
    {"z80 v1 coded", SnapshotFormat::Z80, [](const Bytes& s) { return z80_from_sna(s, 1, true); }},
    {"z80 v3 128K", SnapshotFormat::Z80,
     [](const Bytes& s) { return z80_from_sna(sna_128k(s, 1), 3, true); }},
    {"szx raw", SnapshotFormat::SZX, [](const Bytes& s) { return szx_from_sna(s, false); }},
    {"szx 128K zlib", SnapshotFormat::SZX,
     [](const Bytes& s) { return szx_from_sna(sna_128k(s, 3), true); }},
};

// The file with its memory edited as a save in the editor writes it.
Bytes saved_with(SnapshotFormat format, const Bytes& file, const std::vector<uint16_t>& addresses,
                 uint8_t value) {
    const DecodedSnapshot snapshot = decoded(format, file);
    MemoryCopy memory = copy_view_memory(snapshot);
    for (const uint16_t a : addresses) memory.set(a, value);
    return encode_snapshot_file(snapshot, banks_with_view(snapshot, memory));
}

// The file's blocks and the stretches between them, as the decoder finds them.
std::vector<Bytes> pieces_of(SnapshotFormat format, const Bytes& file) {
    const DecodedSnapshot snapshot = decoded(format, file);
    std::vector<Bytes> pieces;
    size_t at = 0;
    for (const BankBlock& block : snapshot.blocks) {
        pieces.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                            file.begin() + static_cast<std::ptrdiff_t>(block.start));
        at = block.start + block.length;
        pieces.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(block.start),
                            file.begin() + static_cast<std::ptrdiff_t>(at));
    }
    pieces.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
    return pieces;
}

TEST(ThreeWayMerge, OnEveryFormatAnUnchangedSideGivesTheOtherBackAndOnlyChangedBlocksAreCoded) {
    const SnapshotBuilder game = varied_48k_snapshot();
    const uint16_t ours_cell = 0x8000 + 5;           // level 0, in the page at 0x8000
    const uint16_t theirs_cell = 0x8000 + 30 * 768;  // level 30, in the page at 0xC000
    for (const FormatCase& f : FORMATS) {
        SCOPED_TRACE(f.name);
        const Bytes base = f.convert(game.bytes());
        const Bytes ours = saved_with(f.format, base, {ours_cell}, 0x21);
        const Bytes theirs = saved_with(f.format, base, {theirs_cell}, 0x22);
        ASSERT_NE(ours, base);

        const MergeResult same = merge(base, base, base, f.format);
        EXPECT_EQ(same.status, MergeStatus::CLEAN);
        EXPECT_FALSE(same.changes_ours);
        EXPECT_TRUE(same.file == base);
        const MergeResult ours_only = merge(base, ours, base, f.format);
        EXPECT_FALSE(ours_only.changes_ours);
        EXPECT_TRUE(ours_only.file == ours);
        const MergeResult theirs_only = merge(base, base, theirs, f.format);
        EXPECT_TRUE(theirs_only.changes_ours);
        EXPECT_TRUE(theirs_only.file == theirs);

        const MergeResult both = merge(base, ours, theirs, f.format);
        ASSERT_EQ(both.status, MergeStatus::CLEAN);
        Bytes expected = ram_of(game);
        expected[ours_cell - 0x4000] = 0x21;
        expected[theirs_cell - 0x4000] = 0x22;
        EXPECT_TRUE(memory_of(f.format, both.file) == expected);
        // Against ours, only the block of the page at 0xC000 is new (a
        // .z80 version 1 file keeps all memory in one block).
        const std::vector<Bytes> before = pieces_of(f.format, ours);
        const std::vector<Bytes> after = pieces_of(f.format, both.file);
        ASSERT_EQ(before.size(), after.size());
        const DecodedSnapshot layout = decoded(f.format, ours);
        for (size_t i = 0; i < before.size(); ++i) {
            const bool block = i % 2 == 1;
            const BankBlock* b = block ? &layout.blocks[i / 2] : nullptr;
            const bool holds_c000 =
                b && std::find(b->banks.begin(), b->banks.begin() + b->bank_count,
                               layout.view_banks[2]) != b->banks.begin() + b->bank_count;
            if (holds_c000)
                EXPECT_NE(before[i], after[i]) << "piece " << i;
            else
                EXPECT_EQ(before[i], after[i]) << "piece " << i;
        }
    }
}

TEST(ThreeWayMerge, FilesOfDifferentFormatsMergeTheirMemoryAndKeepOursUnlessTheirsCannotGoIn) {
    const SnapshotBuilder game = varied_48k_snapshot();
    const Bytes base = game.bytes();
    const Bytes ours_z80 =
        saved_with(SnapshotFormat::Z80, z80_from_sna(base, 3, true), {0x9000}, 1);
    const Bytes theirs = saved_with(SnapshotFormat::SNA, base, {0xA000}, 2);
    Bytes expected = ram_of(game);
    expected[0x9000 - 0x4000] = 1;
    expected[0xA000 - 0x4000] = 2;

    // Ours turned into a .z80 (its rest counts as changed), theirs only
    // edited: a clean merge, as a .z80.
    MergeResult result =
        merge_snapshots(decoded(SnapshotFormat::SNA, base), decoded(SnapshotFormat::Z80, ours_z80),
                        decoded(SnapshotFormat::SNA, theirs));
    EXPECT_EQ(result.status, MergeStatus::CLEAN);
    EXPECT_TRUE(memory_of(SnapshotFormat::Z80, result.file) == expected);

    // The other way round, theirs's registers cannot go into our .sna.
    const Bytes ours = saved_with(SnapshotFormat::SNA, base, {0x9000}, 1);
    const Bytes theirs_z80 =
        saved_with(SnapshotFormat::Z80, z80_from_sna(base, 3, true), {0xA000}, 2);
    result = merge_snapshots(decoded(SnapshotFormat::SNA, base), decoded(SnapshotFormat::SNA, ours),
                             decoded(SnapshotFormat::Z80, theirs_z80));
    EXPECT_EQ(result.status, MergeStatus::CONFLICTS);
    EXPECT_EQ(result.conflicts,
              std::vector<std::string>{"the registers and the rest of the file beyond the 48K "
                                       "memory: THEIRS's (a .z80 file) cannot go into OURS's "
                                       ".sna; ours kept"});
    Bytes file(base.begin(), base.begin() + SNA_HEADER_SIZE);
    file.insert(file.end(), expected.begin(), expected.end());
    EXPECT_TRUE(result.file == file);
}

// The memory that the editor's own upgrade makes of a game, followed by
// edits in the editor.
Bytes upgraded_in_editor(const SnapshotBuilder& game,
                         const std::function<void(SnapshotImage&)>& edits) {
    const auto image = std::make_unique<SnapshotImage>();
    game.poke_into_image(*image);
    upgrade_engine(*image);
    edits(*image);
    Bytes ram(3 * BANK_SIZE);
    for (uint32_t a = 0x4000; a <= 0xFFFF; ++a)
        ram[a - 0x4000] = image->peek_byte(static_cast<uint16_t>(a));
    return ram;
}

Bytes with_ram(const SnapshotBuilder& game, const Bytes& ram) {
    Bytes file(game.bytes().begin(), game.bytes().begin() + SNA_HEADER_SIZE);
    file.insert(file.end(), ram.begin(), ram.end());
    return file;
}

TEST(ThreeWayMerge, AnUpgradeOnOneSideTakesTheOtherSidesEditsToWhereTheUpgradeMovesThem) {
    const SnapshotBuilder base = demo_snapshot();
    const Edit on_16k = [](auto& g) {
        g.cell(1, 2, 3, 0x04);             // level 1's map, the first in memory
        g.sprite_position(3, 2, 5, 6);     // level 2's Morris
        g.byte(0x7BF7 + 8 * 3 + 2, 0x5A);  // tile 03 row 2
        g.byte(0x6E8F + 40, 0x33);         // a title byte
    };
    const auto on_48k = [](SnapshotImage& image) {
        write_cell(image, 5, 1, 1, 0x12);  // a level only the 48K engine has
        write_cell(image, 0, 0, 0, 0x0F);
        set_last_level(image, 10);
    };
    const Bytes upgraded = with_ram(base, upgraded_in_editor(base, on_48k));
    const Bytes still_16k = edited(base, {on_16k}).bytes();
    // As if the 16K edits had been made before the upgrade, but for what
    // the upgrade leaves behind in the old maps, which stays the upgraded
    // side's.
    Bytes expected = upgraded_in_editor(edited(base, {on_16k}), on_48k);
    for (const auto& range : {std::pair{0x6FF7, 0x7127}, std::pair{0x71BF, 0x7C47}})
        for (int a = range.first; a < range.second; ++a)
            expected[static_cast<size_t>(a - 0x4000)] =
                upgraded[SNA_HEADER_SIZE + static_cast<size_t>(a - 0x4000)];

    for (const bool ours_upgraded : {true, false}) {
        SCOPED_TRACE(ours_upgraded ? "ours upgraded" : "theirs upgraded");
        const MergeResult result = ours_upgraded ? merge(base.bytes(), upgraded, still_16k)
                                                 : merge(base.bytes(), still_16k, upgraded);
        ASSERT_EQ(result.status, MergeStatus::CLEAN) << result.conflicts[0];
        const Bytes merged = memory_of(SnapshotFormat::SNA, result.file);
        EXPECT_EQ(merged[0x6100 - 0x4000], 0xFE);  // the 48K engine
        EXPECT_TRUE(merged == expected);
    }

    const MergeResult back = merge(upgraded, still_16k, upgraded);
    EXPECT_EQ(back.status, MergeStatus::REFUSED);
    EXPECT_EQ(back.refusal,
              "OURS has the 16K engine and BASE the 48K one; an engine upgrade cannot be taken "
              "back");
}

TEST(ThreeWayMerge, SnapshotsThatCannotBeMergedAreRefused) {
    const Bytes game = varied_48k_snapshot().bytes();
    const Bytes paged_twice = sna_128k(game, 5);
    MergeResult result = merge(sna_128k(game, 0), paged_twice, sna_128k(game, 0));
    EXPECT_EQ(result.status, MergeStatus::REFUSED);
    EXPECT_EQ(result.refusal,
              "OURS pages bank 5 in at 0xc000 as well as in its own place; page another bank in "
              "first");

    const Bytes other =
        read_file(std::string(MMEDIT_FIXTURE_DIR) + "/real-sna/remogatto_fire104b.sna");
    ASSERT_FALSE(other.empty());
    result = merge(game, game, other);
    EXPECT_EQ(result.status, MergeStatus::REFUSED);
    EXPECT_EQ(result.refusal.rfind("THEIRS holds another program than BASE: ", 0), 0u)
        << result.refusal;
    // The same program with some of its variables changed is no other.
    Bytes run = other;
    for (size_t i = 0x6000 - 0x4000; i < 0x6000 - 0x4000 + 40; ++i)
        run[SNA_HEADER_SIZE + i] ^= 0x5A;
    result = merge(other, other, run);
    EXPECT_EQ(result.status, MergeStatus::CLEAN) << result.refusal;
    EXPECT_TRUE(result.file == run);
}

}  // namespace
