// Detection weighs what each format's content says against the name:
//   1. a format's own mark decides;
//   2. then a close shape, unless the name is that of a format any content
//      fits and the file is long enough for it;
//   3. then the name;
//   4. then a loose shape;
//   5. and what is none of them is read as the last format of the table.
#include "image/snapshot_detect.h"

#include "image/snapshot_formats.h"

namespace {

struct Detected {
    const SnapshotFormatRow* row;
    bool by_shape;  // chosen for a shape its content has, not for a mark or the name
};

Detected detect(const std::vector<uint8_t>& file, const char* path) {
    const std::span<const SnapshotFormatRow> formats = snapshot_formats();
    const SnapshotFormatRow* named = format_named_by(path);
    // A name counts only when the file is long enough to be that format.
    if (named && named->detect(file) == Resemblance::TOO_SHORT) named = nullptr;
    const SnapshotFormatRow* close = nullptr;
    const SnapshotFormatRow* loose = nullptr;
    for (const SnapshotFormatRow& row : formats) {
        const Resemblance resemblance = row.detect(file);
        if (resemblance == Resemblance::SIGNATURE) return {&row, false};
        if (resemblance == Resemblance::CLOSE_SHAPE && !close) close = &row;
        if (resemblance == Resemblance::LOOSE_SHAPE && !loose) loose = &row;
    }
    const bool named_plain = named && named->detect(file) == Resemblance::FITS;
    if (close && !named_plain) return {close, named != close};
    if (named) return {named, false};
    if (loose) return {loose, true};
    return {&formats.back(), false};
}

}  // namespace

SnapshotFormat detect_snapshot_format(const std::vector<uint8_t>& file, const char* path) {
    return detect(file, path).row->format;
}

bool decode_snapshot_any(std::vector<uint8_t> file, const char* path, DecodedSnapshot& out,
                         std::string& why) {
    const Detected detected = detect(file, path);
    const SnapshotFormatRow& plain = snapshot_formats().back();
    // A file that only took another format's shape by chance is read as
    // the plain format when it fits one.
    const bool may_be_plain =
        detected.by_shape && detected.row != &plain && plain.detect(file) == Resemblance::FITS;
    if (!may_be_plain) return detected.row->decode(std::move(file), out, why);
    std::vector<uint8_t> copy = file;
    if (detected.row->decode(std::move(copy), out, why)) return true;
    return plain.decode(std::move(file), out, why);
}
