// The three-way merge on snapshots that differ anywhere: a base game (the
// demo on the 16K engine, a 48K game, or blank memory) with bytes of the
// input poked in, and ours and theirs with more pokes, the registers among
// them, all in one format the input picks. The merge of a file with itself
// gives it back; with one side unchanged it gives the other; otherwise each
// byte of the result is ours or theirs, a clean merge keeps every byte one
// side alone changed, and swapping the sides gives the same memory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "exchange/memory_copy.h"
#include "exchange/three_way_merge.h"
#include "fixtures/converted_snapshots.h"
#include "fixtures/snapshot_builder.h"
#include "fuzz_input.h"
#include "image/snapshot_formats.h"

namespace {

using Bytes = std::vector<uint8_t>;

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "merge_fuzz: %s\n", what);
    std::abort();
}

void poke(FuzzInput& input, SnapshotBuilder& game, int most) {
    const int count = input.byte() % (most + 1);
    for (int i = 0; i < count; ++i) {
        const uint8_t how = input.byte();
        if (how < 16) {
            game.header_byte(how % 27, input.byte());
            continue;
        }
        // Mostly the game's data, now and then anywhere.
        uint16_t address = input.word();
        if (how < 200) address = static_cast<uint16_t>(0x6000 + address % 0xA000);
        game.byte(address, input.byte());
    }
}

Bytes as_format(const Bytes& sna, uint8_t format, uint8_t paged) {
    Bytes k128 = sna;
    if (format & 4) {
        k128.insert(k128.end(), {0x00, 0x80, static_cast<uint8_t>(paged & 7), 0x00});
        const bool twice = (paged & 7) == 5 || (paged & 7) == 2;
        k128.resize(twice ? 147487 : 131103, 0x11);
    }
    switch (format & 3) {
    case 1:
        return z80_from_sna(k128, (format & 4) ? 3 : 1 + (paged >> 7), true);
    case 2:
        return szx_from_sna(k128, paged & 8);
    default:
        return k128;
    }
}

SnapshotFormat format_of(uint8_t format) {
    switch (format & 3) {
    case 1:
        return SnapshotFormat::Z80;
    case 2:
        return SnapshotFormat::SZX;
    default:
        return SnapshotFormat::SNA;
    }
}

bool decode(SnapshotFormat format, Bytes bytes, DecodedSnapshot& out) {
    std::string why;
    return decode_snapshot_file(format, std::move(bytes), out, why);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const uint8_t format = input.byte();
    const uint8_t paged = input.byte();
    const uint8_t game = input.byte() % 3;
    static const SnapshotBuilder demo = demo_snapshot();
    static const SnapshotBuilder k48(FixtureEngine::K48);
    static const SnapshotBuilder blank = [] {
        SnapshotBuilder memory(FixtureEngine::K48);
        for (uint32_t a = 0x4000; a <= 0xFFFF; ++a) memory.byte(static_cast<uint16_t>(a), 0);
        return memory;
    }();
    SnapshotBuilder base = game == 0 ? demo : game == 1 ? k48 : blank;
    poke(input, base, 8);
    SnapshotBuilder ours = base, theirs = base;
    poke(input, ours, 24);
    poke(input, theirs, 24);

    const SnapshotFormat kind = format_of(format);
    DecodedSnapshot b, o, t, o2, t2;
    const Bytes base_file = as_format(base.bytes(), format, paged);
    if (!decode(kind, base_file, b) || !decode(kind, as_format(ours.bytes(), format, paged), o) ||
        !decode(kind, as_format(theirs.bytes(), format, paged), t) || !decode(kind, o.file, o2) ||
        !decode(kind, t.file, t2))
        return 0;

    const MergeResult same = merge_snapshots(b, b, b);
    if (same.status == MergeStatus::REFUSED) return 0;
    check(same.status == MergeStatus::CLEAN && !same.changes_ours && same.file == b.file,
          "a file merged with itself is not itself");
    const MergeResult ours_only = merge_snapshots(b, o, b);
    if (ours_only.status != MergeStatus::REFUSED)
        check(ours_only.status == MergeStatus::CLEAN && ours_only.file == o.file,
              "an unchanged theirs does not give ours");

    const MergeResult merged = merge_snapshots(b, o, t);
    const MergeResult swapped = merge_snapshots(b, t2, o2);
    check((merged.status == MergeStatus::REFUSED) == (swapped.status == MergeStatus::REFUSED),
          "swapping the sides changes whether they merge");
    if (merged.status == MergeStatus::REFUSED) return 0;
    check((merged.status == MergeStatus::CLEAN) == (swapped.status == MergeStatus::CLEAN),
          "swapping the sides changes whether they conflict");
    DecodedSnapshot result, result_swapped;
    check(decode(kind, merged.file, result) && decode(kind, swapped.file, result_swapped),
          "the merged file does not read back in its format");

    const MemoryCopy mb = copy_view_memory(b), mo = copy_view_memory(o), mt = copy_view_memory(t),
                     mr = copy_view_memory(result);
    // With an engine upgrade on one side the memory moves; the byte rules
    // hold where no side upgraded.
    const bool one_engine = copy_is_16k_engine(mb) == copy_is_16k_engine(mo) &&
                            copy_is_16k_engine(mb) == copy_is_16k_engine(mt);
    if (merged.status == MergeStatus::CLEAN)
        check(copy_view_memory(result_swapped).bytes == mr.bytes,
              "swapping the sides gives another memory");
    if (!one_engine) return 0;
    for (size_t i = 0; i < MEMORY_COPY_SIZE; ++i) {
        const uint8_t vb = mb.bytes[i], vo = mo.bytes[i], vt = mt.bytes[i], vr = mr.bytes[i];
        check(vr == vo || vr == vt, "a merged byte is neither side's");
        if (merged.status != MergeStatus::CLEAN) continue;
        check(vo != vb || vr == vt, "a clean merge lost a change of theirs");
        check(vt != vb || vr == vo, "a clean merge lost a change of ours");
    }
    return 0;
}
