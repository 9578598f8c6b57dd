// Every reader checks the whole structure it relies on, so a file that a
// format with a structure of its own reads, while its content has that
// format's shape, is one. The plain format has no such check but its
// sizes, so it never outweighs such a reading unless the name and the size
// both speak for it.
#include "image/snapshot_detect.h"

#include <cstring>

#include "image/sna_container.h"
#include "image/snapshot_formats.h"

namespace {

bool begins_with(const std::vector<uint8_t>& file, const char* signature) {
    const size_t length = std::strlen(signature);
    return file.size() >= length && std::memcmp(file.data(), signature, length) == 0;
}

// Snapshots of other computers, told by the signature they begin with.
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

std::string size_hint(size_t size) {
    if (size == SNA_48K_SIZE) return "; its size is that of a 48K .sna";
    if (size == SNA_128K_SIZE || size == SNA_128K_LONG_SIZE)
        return "; its size is that of a 128K .sna";
    return "";
}

std::string too_short(size_t size) {
    return "the file is too short for a snapshot (" + std::to_string(size) + " bytes)";
}

bool has_shape(Resemblance resemblance) {
    return resemblance == Resemblance::CLOSE_SHAPE || resemblance == Resemblance::LOOSE_SHAPE;
}

// What the file is read as: a row and its decoding, or a refusal.
struct Reading {
    const SnapshotFormatRow* row = nullptr;  // null: refused with `why`
    // The format the signature or the name speaks for, read or not.
    const SnapshotFormatRow* claimed = nullptr;
    DecodedSnapshot decoded;
    std::string why;
};

Reading read_file(const std::vector<uint8_t>& file, const char* path) {
    Reading reading;
    for (const ForeignSignature& foreign : FOREIGN)
        if (begins_with(file, foreign.signature)) {
            reading.why = std::string(foreign.what) + " is not a ZX Spectrum snapshot";
            return reading;
        }
    const std::span<const SnapshotFormatRow> formats = snapshot_formats();
    const SnapshotFormatRow& plain = formats.back();
    // A format's own mark settles it, whatever the name.
    for (const SnapshotFormatRow& row : formats)
        if (row.detect(file) == Resemblance::SIGNATURE) {
            reading.claimed = &row;
            if (row.decode(file, reading.decoded, reading.why)) reading.row = &row;
            return reading;
        }
    const size_t size = file.size();
    const SnapshotFormatRow* named = format_named_by(path);
    reading.claimed = named;
    // The structured formats that read the file; one whose shape the
    // content lacks counts only under its own name (an uncoded .z80
    // version 1 has nothing to check but its length, which a .sna with
    // three bytes more shares).
    const SnapshotFormatRow* reads = nullptr;
    DecodedSnapshot read;
    std::string named_why;
    // Only those are decoded, and none once one has read the file: a 48K
    // .sna is not run through every other reader on its way in.
    for (const SnapshotFormatRow& row : formats.first(formats.size() - 1)) {
        if (reads || (&row != named && !has_shape(row.detect(file)))) continue;
        std::string why;
        DecodedSnapshot decoded;
        if (row.decode(file, decoded, why)) {
            reads = &row;
            read = std::move(decoded);
        } else if (&row == named) {
            named_why = why;
        }
    }
    if (named && named != &plain) {
        if (reads) {  // its own format, or another by the whole structure
            reading.row = reads;
            reading.decoded = std::move(read);
        } else {
            reading.why = named_why + size_hint(size);
        }
        return reading;
    }
    const bool plain_fits = plain.detect(file) != Resemblance::TOO_SHORT;
    const bool plain_named = named == &plain;
    if (reads && (!plain_fits || (!plain_named && !has_sna_size(size)))) {
        reading.row = reads;
        reading.decoded = std::move(read);
        return reading;
    }
    if (reads && !(plain_named && has_sna_size(size))) {
        reading.why = std::string("the file reads both as a ") + reads->extensions[0] +
                      " and as a " + plain.extensions[0] +
                      (plain_named ? " with bytes after its 48K; rename it to " +
                                         std::string(reads->extensions[0]) + " if it is one"
                                   : "; name it to say which");
        return reading;
    }
    if (plain_fits) {
        if (plain.decode(file, reading.decoded, reading.why)) reading.row = &plain;
        return reading;
    }
    // Too short for the plain format: the reason of a format whose shape
    // the content has, else the size.
    for (const SnapshotFormatRow& row : formats.first(formats.size() - 1))
        if (!plain_named && has_shape(row.detect(file))) {
            DecodedSnapshot ignored;
            row.decode(file, ignored, reading.why);
            if (!reading.why.empty()) return reading;
        }
    reading.why = too_short(size);
    return reading;
}

}  // namespace

SnapshotFormat detect_snapshot_format(const std::vector<uint8_t>& file, const char* path) {
    const Reading reading = read_file(file, path);
    if (reading.row) return reading.row->format;
    return reading.claimed ? reading.claimed->format : SnapshotFormat::SNA;
}

bool decode_snapshot_any(std::vector<uint8_t> file, const char* path, DecodedSnapshot& out,
                         std::string& why) {
    Reading reading = read_file(file, path);
    if (!reading.row) {
        why = reading.why.empty() ? too_short(file.size()) : reading.why;
        return false;
    }
    out = std::move(reading.decoded);
    why.clear();
    return true;
}
