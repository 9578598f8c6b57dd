/*
 * Checks a run-length coder against fixed byte sequences, then by round trips, then checks its
 * decoder where input or output runs out. A run is coded as ED ED, count, value, so EDs in the
 * data need rules of their own. The decoder is called directly, as its status and consumed count
 * are checked along with its output.
 */
#include "image/z80_rle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes encode(const Bytes& data) {
    Bytes out;
    z80_rle_encode(data.data(), data.size(), out);
    return out;
}

Bytes repeat(size_t count, uint8_t value) {
    return Bytes(count, value);
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The coding other writers use too: short runs stay literal, EDs pair up,
// the byte after a lone ED is never the start of a run.
TEST(Z80Rle, EncodesByTheFormatsRules) {
    struct Case {
        const char* name;
        Bytes data;
        Bytes coded;
    };
    // After a lone ED the first of six zeros is written plainly and five form the run. Were all
    // six coded as a run, the bytes ED ED ED 6 0 would be read as a marker with count ED and value
    // 6.
    const Case cases[] = {
        {"four equal bytes stay literal", repeat(4, 7), repeat(4, 7)},
        {"five make a run", repeat(5, 7), {0xED, 0xED, 5, 7}},
        {"two EDs make a run", repeat(2, 0xED), {0xED, 0xED, 2, 0xED}},
        {"a lone ED stays", {1, 0xED, 2}, {1, 0xED, 2}},
        {"the byte after a lone ED is literal",
         join({{0xED}, repeat(6, 0)}),
         {0xED, 0, 0xED, 0xED, 5, 0}},
        {"a lone ED at the end", {3, 0xED}, {3, 0xED}},
        {"runs longer than 255 split", repeat(300, 9), {0xED, 0xED, 255, 9, 0xED, 0xED, 45, 9}},
        {"a split leaves a short tail literal", repeat(258, 9), {0xED, 0xED, 255, 9, 9, 9, 9}},
    };
    for (const Case& c : cases) EXPECT_EQ(encode(c.data), c.coded) << c.name;
}

TEST(Z80Rle, RoundTripsAwkwardBanks) {
    std::vector<Bytes> banks;
    banks.push_back(repeat(16384, 0));
    banks.push_back(repeat(16384, 0xED));
    Bytes alternating(16384);
    // Each ED pair codes to four bytes and each zero to one: 5461 triples and a last ED make 5461
    // * 5 + 1 = 27306 bytes.
    for (size_t i = 0; i < alternating.size(); ++i)
        alternating[i] = (i % 3 == 2) ? 0 : 0xED;  // ED ED 00: the worst case
    banks.push_back(alternating);
    Bytes noise(16384);
    uint32_t seed = 12345;
    for (uint8_t& b : noise) {
        seed = seed * 1103515245 + 12345;
        const uint8_t pick = static_cast<uint8_t>(seed >> 24);
        // A quarter of the picks become ED and a quarter 0, to mix lone EDs, pairs and zero runs.
        b = pick < 64 ? 0xED : pick < 128 ? 0 : pick;
    }
    banks.push_back(noise);
    for (const Bytes& bank : banks) {
        const Bytes coded = encode(bank);
        EXPECT_LT(coded.size(), 0xFFFFu);
        Bytes back(bank.size());
        size_t consumed = 0;
        ASSERT_EQ(z80_rle_decode(coded.data(), coded.size(), back.data(), back.size(), &consumed),
                  RleStatus::OK);
        // Decoding stops when the output is full, so matching data alone would not reveal coded
        // bytes left over.
        EXPECT_EQ(consumed, coded.size());
        EXPECT_EQ(back, bank);
    }
}

TEST(Z80Rle, DecodingStopsAtTheBoundsOfBothSides) {
    struct Case {
        const char* name;
        Bytes coded;
        size_t output_size;
        RleStatus status;
        size_t consumed;
    };
    // When a run does not fit or its marker is cut short, consumed stays at the marker's start,
    // here 1.
    const Case cases[] = {
        {"exact", {1, 0xED, 0xED, 3, 2}, 4, RleStatus::OK, 5},
        {"stops when full, input left", {1, 2, 3}, 2, RleStatus::OK, 2},
        {"a run past the end", {1, 0xED, 0xED, 4, 2}, 4, RleStatus::OVERRUN, 1},
        {"input ends early", {1, 2}, 3, RleStatus::SHORT_DATA, 2},
        {"a marker cut short", {1, 0xED, 0xED, 3}, 4, RleStatus::SHORT_DATA, 1},
        {"a lone ED at the end is a byte", {1, 0xED}, 2, RleStatus::OK, 2},
        {"a zero-length run gives nothing", {0xED, 0xED, 0, 5, 6}, 1, RleStatus::OK, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Guard bytes after the output catch a write beyond it.
        Bytes output(c.output_size + 4, 0xAA);
        // No case expects 99, so a count left unset fails.
        size_t consumed = 99;
        EXPECT_EQ(
            z80_rle_decode(c.coded.data(), c.coded.size(), output.data(), c.output_size, &consumed),
            c.status);
        EXPECT_EQ(consumed, c.consumed);
        for (size_t i = c.output_size; i < output.size(); ++i) EXPECT_EQ(output[i], 0xAA);
    }
}

}  // namespace
