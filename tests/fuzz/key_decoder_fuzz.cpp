// The terminal host's key decoder and pointer tracker on any byte stream.
// The same bytes fed whole or split at arbitrary points decode the same;
// every 0 of the console bytes has a scan code after it (so that no scan
// code is read as a character); every pointer sample lies on the screen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz_input.h"
#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/pointer_tracker.h"

namespace {

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "key_decoder_fuzz: %s\n", what);
    std::abort();
}

struct Decoded {
    DecodedInput input;
    std::vector<PointerSample> samples;
};

// Feeds the stream in pieces whose sizes come from `cuts` (whole when it
// is empty), lets a pending sequence expire at the end, and tracks the
// pointer through the reports.
Decoded decode(const std::vector<uint8_t>& stream, const std::vector<uint8_t>& cuts) {
    Decoded out;
    KeyDecoder decoder;
    size_t at = 0, cut = 0;
    while (at < stream.size()) {
        size_t piece = stream.size() - at;
        if (!cuts.empty()) piece = std::min<size_t>(piece, cuts[cut++ % cuts.size()] % 8 + 1);
        decoder.feed(stream.data() + at, piece, out.input);
        at += piece;
    }
    if (decoder.incomplete()) decoder.expire(out.input);
    check(!decoder.incomplete(), "still incomplete after expire");
    PointerTracker tracker;
    for (const MouseReport& report : out.input.mouse) {
        PointerSample sample;
        if (tracker.apply(report, sample)) out.samples.push_back(sample);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const std::vector<uint8_t> cuts = input.bytes(input.byte() % 16);
    const std::vector<uint8_t> stream = input.rest();

    const Decoded whole = decode(stream, {});
    const Decoded split = decode(stream, cuts.empty() ? std::vector<uint8_t>{0} : cuts);
    check(whole.input.console == split.input.console, "console bytes depend on the split");
    check(whole.input.mouse == split.input.mouse, "mouse reports depend on the split");
    check(whole.samples.size() == split.samples.size(), "pointer samples depend on the split");

    const std::vector<uint8_t>& console = whole.input.console;
    for (size_t i = 0; i < console.size(); ++i) {
        if (console[i] != 0) continue;
        check(i + 1 < console.size(), "an extended key's 0 without its scan code");
        ++i;  // the scan code
    }
    for (size_t i = 0; i < whole.samples.size(); ++i) {
        const PointerSample& a = whole.samples[i];
        const PointerSample& b = split.samples[i];
        check(a.buttons == b.buttons && a.x == b.x && a.y == b.y, "samples depend on the split");
        check(a.x < PICTURE_COLUMNS && a.y < PICTURE_ROWS, "a sample off the screen");
        check((a.buttons & ~7u) == 0, "a sample with unknown buttons");
    }
    return 0;
}
