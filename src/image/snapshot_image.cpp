// The snapshot file in memory. The editor sees the 48K at 0x4000-0xFFFF
// through a table of three 16K pages, each pointing at one RAM bank, so a
// 128K machine's banks 5, 2 and the bank paged at 0xC000 are edited in
// place (a bank paged twice is one bank, as on the machine). Loads decode
// into a separate snapshot first so that a short, missing or malformed file
// never disturbs the image; saves encode the loaded file anew with only the
// changed banks re-coded, and replace the file as a whole.
#include "image/snapshot_image.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image/edit_history.h"
#include "image/file_identity.h"
#include "image/file_replace.h"
#include "image/regular_file.h"
#include "image/snapshot_detect.h"
#include "image/snapshot_layout.h"

const char DEFAULT_SNAPSHOT_PATH[] = "mmorris.sna";
const char* snapshot_path = DEFAULT_SNAPSHOT_PATH;

namespace {

MemoryBanks memory_banks{};
// The bank shown in each 16K page of the address space; none for the ROM.
uint8_t* view_pages[4] = {nullptr, memory_banks[5].data(), memory_banks[2].data(),
                          memory_banks[0].data()};
// The file last loaded, with its banks as loaded; what a save starts from.
DecodedSnapshot loaded_snapshot;
std::string load_error;
// The file as last loaded or saved, to tell another program's change.
FileIdentity file_on_disk;

// A blank 48K .sna, for an image that no load has filled yet.
void start_blank_image() {
    std::string ignored;
    DecodedSnapshot blank;
    decode_snapshot_file(SnapshotFormat::SNA, std::vector<uint8_t>(SNAPSHOT_SIZE, 0), blank,
                         ignored);
    loaded_snapshot = std::move(blank);
}

const DecodedSnapshot& current_snapshot() {
    if (loaded_snapshot.file.empty()) start_blank_image();
    return loaded_snapshot;
}

void show_view(const std::array<uint8_t, 3>& banks) {
    for (size_t page = 0; page < 3; ++page) view_pages[page + 1] = memory_banks[banks[page]].data();
}

}  // namespace

uint8_t peek_byte(uint16_t address) {
    const uint8_t* page = view_pages[address >> 14];
    if (!page) return 0xFF;  // the ROM is not in the image
    return page[address & 0x3FFF];
}

void poke_byte(uint16_t address, uint8_t value) {
    uint8_t* page = view_pages[address >> 14];
    if (!page) return;
    note_image_write(address, value);
    page[address & 0x3FFF] = value;
}

uint16_t peek_word(uint16_t address) {
    return static_cast<uint16_t>(peek_byte(address) |
                                 (peek_byte(static_cast<uint16_t>(address + 1)) << 8));
}

void poke_word(uint16_t address, uint16_t value) {
    poke_byte(address, static_cast<uint8_t>(value & 0xFF));
    poke_byte(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}

int load_snapshot() {
    std::vector<uint8_t> contents;
    struct stat info {};
    std::string kind;
    switch (read_regular_file(snapshot_path, SNAPSHOT_FILE_LIMIT, contents, info, kind)) {
    case RegularRead::OK:
        break;
    case RegularRead::NOT_REGULAR:
        load_error = "it is " + kind + ", not a regular file";
        return 0;
    case RegularRead::TOO_LARGE:
        load_error = "the file is larger than 16 MiB, more than any snapshot holds";
        return 0;
    case RegularRead::MISSING:
    case RegularRead::FAILED:
        load_error.clear();
        return 0;
    }
    const FileIdentity identity = file_identity(info, contents.data(), contents.size());
    DecodedSnapshot decoded;
    std::string why;
    if (!decode_snapshot_any(std::move(contents), snapshot_path, decoded, why)) {
        load_error = why;
        return 0;
    }
    for (const uint8_t bank : decoded.view_banks) memory_banks[bank] = (*decoded.banks)[bank];
    show_view(decoded.view_banks);
    loaded_snapshot = std::move(decoded);
    file_on_disk = identity;
    load_error.clear();
    return 1;
}

int save_snapshot() {
    const std::vector<uint8_t> file = encode_snapshot();
    if (!replace_file_contents(snapshot_path, file.data(), file.size(), nullptr, 0)) return 0;
    // What is there now: the bytes written, in the file as it stands (its
    // bytes alone when it cannot be looked at: they decide).
    struct stat info {};
    ::stat(snapshot_path, &info);
    file_on_disk = file_identity(info, file.data(), file.size());
    return 1;
}

DiskChange snapshot_disk_change() {
    return disk_change_since(file_on_disk, snapshot_path, SNAPSHOT_FILE_LIMIT);
}

int save_snapshot_to(const char* path) {
    const std::vector<uint8_t> file = encode_snapshot();
    return replace_file_contents(path, file.data(), file.size(), nullptr, 0);
}

std::vector<uint8_t> encode_snapshot() {
    return encode_snapshot_file(current_snapshot(), memory_banks);
}

const char* snapshot_load_error() {
    return load_error.c_str();
}

const char* snapshot_extension() {
    switch (current_snapshot().format) {
    case SnapshotFormat::Z80:
        return ".z80";
    case SnapshotFormat::SZX:
        return ".szx";
    case SnapshotFormat::SNA:
        break;
    }
    return ".sna";
}

uint32_t snapshot_surplus_size() {
    const DecodedSnapshot& snapshot = current_snapshot();
    if (snapshot.format != SnapshotFormat::SNA) return 0;
    return static_cast<uint32_t>(snapshot.file.size() - SNAPSHOT_SIZE);
}

void clear_snapshot_image() {
    loaded_snapshot = DecodedSnapshot{};
    file_on_disk = FileIdentity{};
    start_blank_image();
    for (MemoryBank& bank : memory_banks) bank.fill(0);
    show_view(loaded_snapshot.view_banks);
    load_error.clear();
}
