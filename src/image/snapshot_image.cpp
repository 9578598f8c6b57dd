// The snapshot file in memory. The editor sees the 48K at 0x4000-0xFFFF
// through a table of three 16K pages, each pointing at one RAM bank, so a
// 128K machine's banks 5, 2 and the bank paged at 0xC000 are edited in
// place (a bank paged twice is one bank, as on the machine). Loads decode
// into a separate snapshot first so that a short, missing or malformed file
// never disturbs the image; saves encode the loaded file anew with only the
// changed banks re-coded, and replace the file as a whole.
#include "image/snapshot_image.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/file_replace.h"
#include "image/regular_file.h"
#include "image/snapshot_detect.h"
#include "image/snapshot_formats.h"
#include "image/tape_container.h"

const char DEFAULT_SNAPSHOT_PATH[] = "mmorris.sna";

SnapshotImage::SnapshotImage() {
    start_blank();
    show_view(loaded_.view_banks);
}

// A blank 48K .sna, for an image that no load has filled yet.
void SnapshotImage::start_blank() {
    std::string ignored;
    DecodedSnapshot blank;
    decode_snapshot_file(SnapshotFormat::SNA, std::vector<uint8_t>(SNAPSHOT_SIZE, 0), blank,
                         ignored);
    loaded_ = std::move(blank);
}

void SnapshotImage::show_view(const std::array<uint8_t, 3>& banks) {
    pages_[0] = nullptr;  // the ROM is not in the image
    for (size_t page = 0; page < 3; ++page) pages_[page + 1] = (*banks_)[banks[page]].data();
}

void SnapshotImage::poke_byte(uint16_t address, uint8_t value) {
    uint8_t* page = pages_[address >> 14];
    if (!page) return;
    if (loaded_.tape && !loaded_.tape->held[address]) return;  // not on the tape
    history_.note_write(address, value);
    page[address & 0x3FFF] = value;
}

uint16_t SnapshotImage::peek_word(uint16_t address) const {
    return static_cast<uint16_t>(peek_byte(address) |
                                 (peek_byte(static_cast<uint16_t>(address + 1)) << 8));
}

void SnapshotImage::poke_word(uint16_t address, uint16_t value) {
    poke_byte(address, static_cast<uint8_t>(value & 0xFF));
    poke_byte(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

bool SnapshotImage::load() {
    std::vector<uint8_t> contents;
    struct stat info {};
    std::string kind;
    errno = 0;
    switch (read_regular_file(path_.c_str(), SNAPSHOT_FILE_LIMIT, contents, info, kind)) {
    case RegularRead::OK:
        break;
    case RegularRead::NOT_REGULAR:
        load_error_ = "it is " + kind + ", not a regular file";
        return false;
    case RegularRead::TOO_LARGE:
        load_error_ = "the file is larger than 16 MiB, more than any snapshot holds";
        return false;
    case RegularRead::MISSING:
    case RegularRead::FAILED:
        load_error_ = errno ? std::strerror(errno) : "the file could not be read";
        return false;
    }
    const FileIdentity identity = file_identity(info, contents.data(), contents.size());
    DecodedSnapshot decoded;
    std::string why;
    if (!decode_snapshot_any(std::move(contents), path_.c_str(), decoded, why)) {
        load_error_ = why;
        return false;
    }
    for (const uint8_t bank : decoded.view_banks) (*banks_)[bank] = (*decoded.banks)[bank];
    show_view(decoded.view_banks);
    loaded_ = std::move(decoded);
    on_disk_ = identity;
    load_error_.clear();
    return true;
}

bool SnapshotImage::save() {
    const std::vector<uint8_t> file = encode();
    if (!replace_file_contents(path_.c_str(), file.data(), file.size(), nullptr, 0)) return false;
    // What is there now: the bytes written, in the file as it stands (its
    // bytes alone when it cannot be looked at: they decide).
    struct stat info {};
    ::stat(path_.c_str(), &info);
    on_disk_ = file_identity(info, file.data(), file.size());
    return true;
}

DiskChange SnapshotImage::disk_change() const {
    return disk_change_since(on_disk_, path_.c_str(), SNAPSHOT_FILE_LIMIT);
}

bool SnapshotImage::save_to(const char* path) const {
    const std::vector<uint8_t> file = encode();
    return replace_file_contents(path, file.data(), file.size(), nullptr, 0) != 0;
}

std::vector<uint8_t> SnapshotImage::encode() const {
    return encode_snapshot_file(loaded_, *banks_);
}

const char* SnapshotImage::extension() const {
    return snapshot_format_row(loaded_.format).extensions[0];
}

uint32_t SnapshotImage::surplus_size() const {
    if (loaded_.format != SnapshotFormat::SNA) return 0;
    return static_cast<uint32_t>(loaded_.file.size() - SNAPSHOT_SIZE);
}

void SnapshotImage::clear() {
    start_blank();
    on_disk_ = FileIdentity{};
    for (MemoryBank& bank : *banks_) bank.fill(0);
    show_view(loaded_.view_banks);
    load_error_.clear();
}
