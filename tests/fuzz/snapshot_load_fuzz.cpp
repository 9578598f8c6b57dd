// The snapshot loader on any file. A file that loads saves back as it was
// (byte for byte for .sna, else loading the saved file gives the same
// file again); a file that does not load leaves the image as it was and
// says why.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz_scratch.h"
#include "image/snapshot_image.h"
#include "support/editor_reset.h"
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

    reset_editor();
    // A known image that a failed load must leave alone.
    for (uint32_t a = RAM_START; a <= 0xFFFF; ++a)
        poke_byte(static_cast<uint16_t>(a), static_cast<uint8_t>(a * 7 + (a >> 8)));
    const std::vector<uint8_t> before = encode_snapshot();

    snapshot_path = input.c_str();
    const int loaded = load_snapshot();
    const std::vector<uint8_t> after = encode_snapshot();
    if (!loaded) {
        check(after == before, "a failed load changed the image");
        check(*snapshot_load_error() != '\0', "a failed load gives no reason");
        snapshot_path = DEFAULT_SNAPSHOT_PATH;
        return 0;
    }
    check(save_snapshot_to(saved.c_str()) != 0, "a loaded image does not save");
    const std::vector<uint8_t> written = read_file(saved);
    check(written == after, "the saved file is not the encoded image");
    if (std::string(snapshot_extension()) == ".sna") {
        check(written == file, "a loaded .sna does not save back byte for byte");
    } else {
        snapshot_path = saved.c_str();
        check(load_snapshot() != 0, "the saved file does not load");
        check(encode_snapshot() == written, "the saved file loads as another image");
    }
    snapshot_path = DEFAULT_SNAPSHOT_PATH;
    return 0;
}
