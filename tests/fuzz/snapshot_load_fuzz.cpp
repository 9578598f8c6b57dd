// The snapshot loader on any file. A file that loads saves back as it was
// (byte for byte for .sna, else loading the saved file gives the same
// file again); a file that does not load leaves the image as it was and
// says why.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_scratch.h"
#include "image/snapshot_image.h"
#include "support/editor_run.h"

namespace {

void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "snapshot_load_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string input = fuzz_scratch_path("input.sna");
    static const std::string saved = fuzz_scratch_path("saved.sna");
    const std::vector<uint8_t> file(data, data + size);
    if (!write_file(input, file)) return 0;

    const auto image = std::make_unique<SnapshotImage>();
    // A known image that a failed load must leave alone.
    for (uint32_t a = RAM_START; a <= 0xFFFF; ++a)
        image->poke_byte(static_cast<uint16_t>(a), static_cast<uint8_t>(a * 7 + (a >> 8)));
    const std::vector<uint8_t> before = image->encode();

    image->set_path(input);
    const bool loaded = image->load();
    const std::vector<uint8_t> after = image->encode();
    if (!loaded) {
        check(after == before, "a failed load changed the image");
        check(!image->load_error().empty(), "a failed load gives no reason");
        return 0;
    }
    check(image->save_to(saved.c_str()), "a loaded image does not save");
    const std::vector<uint8_t> written = read_file(saved);
    check(written == after, "the saved file is not the encoded image");
    if (std::string(image->extension()) == ".sna") {
        check(written == file, "a loaded .sna does not save back byte for byte");
    } else {
        image->set_path(saved);
        check(image->load(), "the saved file does not load");
        check(image->encode() == written, "the saved file loads as another image");
    }
    return 0;
}
