#include "image/snapshot_detect.h"

#include <cctype>
#include <cstring>

#include "image/sna_container.h"
#include "image/szx_container.h"
#include "image/z80_container.h"

namespace {

// Whether the name ends in the extension (with its dot), in any case.
bool has_extension(const char* path, const char* extension) {
    if (!path) return false;
    const size_t length = std::strlen(path);
    const size_t wanted = std::strlen(extension);
    if (length < wanted) return false;
    for (size_t i = 0; i < wanted; ++i)
        if (std::tolower(static_cast<unsigned char>(path[length - wanted + i])) != extension[i])
            return false;
    return true;
}

bool begins_with(const std::vector<uint8_t>& file, const char* signature) {
    const size_t length = std::strlen(signature);
    return file.size() >= length && std::memcmp(file.data(), signature, length) == 0;
}

// Snapshots of other machines, told by the signature they begin with.
struct ForeignSignature {
    const char* signature;
    const char* what;
};
constexpr ForeignSignature FOREIGN[] = {
    {"MV - SNA", "an Amstrad CPC snapshot (it begins with \"MV - SNA\")"},
    {"VICE Snapshot File", "a VICE (Commodore) snapshot (it begins with \"VICE Snapshot File\")"},
};

// A .sna's own sizes: 48K, and 128K with the bank at 0xC000 saved once or
// twice. Only these say ".sna" by themselves; a longer 48K one is a .sna by
// its name alone.
bool has_sna_size(size_t size) {
    return size == SNA_48K_SIZE || size == SNA_128K_SIZE || size == SNA_128K_LONG_SIZE;
}

// A version 2 or 3 header (program counter 0 and a known further length),
// or a version 1 header that says its memory is coded: a file worth
// reporting .z80 reasons for.
bool z80_header_shape(const std::vector<uint8_t>& file) {
    if (file.size() < 30) return false;
    if (file[6] == 0 && file[7] == 0) {
        if (file.size() < 32) return true;
        const unsigned extra = static_cast<unsigned>(file[30] | (file[31] << 8));
        return extra == 23 || extra == 54 || extra == 55;
    }
    return ((file[12] == 0xFF ? 1 : file[12]) & 0x20) != 0;
}

std::string size_hint(size_t size) {
    if (size == SNA_48K_SIZE) return "; its size is that of a 48K .sna";
    if (size == SNA_128K_SIZE || size == SNA_128K_LONG_SIZE)
        return "; its size is that of a 128K .sna";
    return "";
}

std::string too_short(size_t size) {
    return "the file is too short for a snapshot (" + std::to_string(size) + " bytes)";
}

}  // namespace

bool decode_snapshot_any(std::vector<uint8_t> file, const char* path, DecodedSnapshot& out,
                         std::string& why) {
    why.clear();
    for (const ForeignSignature& foreign : FOREIGN)
        if (begins_with(file, foreign.signature)) {
            why = std::string(foreign.what) + " is not a ZX Spectrum snapshot";
            return false;
        }
    // The signature of a .szx settles it, whatever the name.
    if (begins_with(file, "ZXST")) return decode_szx(std::move(file), out, why);

    const size_t size = file.size();
    const bool named_z80 = has_extension(path, ".z80");
    const bool named_szx = has_extension(path, ".szx");
    const bool named_sna = has_extension(path, ".sna");
    // Every reader checks the whole structure it relies on, so a file that
    // reads as a .z80 is one; a .sna has no such check but its size.
    DecodedSnapshot as_z80;
    std::string z80_why;
    bool is_z80 = decode_z80(file, as_z80, z80_why);
    // An uncoded version 1 file has nothing to check but its length, which
    // a .sna with three bytes more shares: without the .z80 name it is not
    // taken for one.
    const bool uncoded_version1 =
        size >= 30 && (file[6] != 0 || file[7] != 0) && !((file[12] == 0xFF ? 1 : file[12]) & 0x20);
    if (uncoded_version1 && !named_z80) is_z80 = false;

    if (named_z80) {
        if (is_z80) {
            out = std::move(as_z80);
            return true;
        }
        why = z80_why + size_hint(size);
        return false;
    }
    if (named_szx) {
        if (is_z80) {  // a .z80 by its whole structure
            out = std::move(as_z80);
            return true;
        }
        why = "the file does not begin with the .szx signature ZXST" + size_hint(size);
        return false;
    }
    if (is_z80 && size < SNA_48K_SIZE) {  // too short for anything else
        out = std::move(as_z80);
        return true;
    }
    if (is_z80 && (named_sna || has_sna_size(size)) && !(named_sna && has_sna_size(size))) {
        why = std::string("the file reads both as a .z80 and as a .sna") +
              (named_sna ? " with bytes after its 48K; rename it to .z80 if it is one"
                         : "; name it .sna or .z80 to say which");
        return false;
    }
    if (is_z80 && !named_sna) {
        out = std::move(as_z80);
        return true;
    }
    if (size >= SNA_48K_SIZE) return decode_sna(std::move(file), out, why);
    why = !named_sna && z80_header_shape(file) ? z80_why : too_short(size);
    return false;
}
