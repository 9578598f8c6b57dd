// The snapshot file held in memory: a .sna (48K or 128K), .z80 (versions 1
// to 3, 48K or 128K) or .szx (48K or 128K) file, or a tape (.tap, .tzx)
// whose CODE blocks place the game; its RAM at 0x4000-0xFFFF
// is read and written by Spectrum address through the accessors below,
// loaded from and saved to its path in its own format. The image owns its
// banks, the file it was loaded from and the history of its edits; every
// write goes through poke_byte, which tells the history first.
// SNAPSHOT_SIZE is the size of a 48K .sna.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/edit_history.h"
#include "image/file_identity.h"
#include "image/snapshot_layout.h"
#include "image/view_pages.h"

inline constexpr uint32_t SNAPSHOT_SIZE = 49179;
inline constexpr uint32_t SNA_HEADER_SIZE = 27;

// The file a run uses when none is named.
extern const char DEFAULT_SNAPSHOT_PATH[];

class SnapshotImage {
public:
    // A blank 48K .sna image with nothing loaded, named DEFAULT_SNAPSHOT_PATH.
    SnapshotImage();
    // The banks, the page table and the history point into the image.
    SnapshotImage(const SnapshotImage&) = delete;
    SnapshotImage& operator=(const SnapshotImage&) = delete;

    // The file every load and save uses.
    const std::string& path() const { return path_; }
    void set_path(std::string path) { path_ = std::move(path); }

    // Byte and word accessors by Spectrum address. Addresses below 0x4000
    // (the ROM) are outside the image: they read as 0xFF and ignore writes.
    // So do writes to memory a tape does not load, which a save could not
    // keep.
    uint8_t peek_byte(uint16_t address) const { return view_byte(pages_, address); }
    void poke_byte(uint16_t address, uint8_t value);
    uint16_t peek_word(uint16_t address) const;
    void poke_word(uint16_t address, uint16_t value);

    // Whole-file load and save of path(); true on success. A failed load
    // leaves the image untouched; a failed save leaves the file untouched.
    // A save writes the loaded file back with only the memory of the banks
    // the editor sees re-coded, and only where they changed.
    bool load();
    bool save();

    // Why the last load failed, for a line under "Could not load FILE" (the
    // system's message when the file could not be read); empty after a
    // load that succeeded. A file that is not a regular one (a FIFO, a
    // device, a socket, a directory) is refused before it is opened for
    // reading.
    const std::string& load_error() const { return load_error_; }

    // How the file at path() differs now from what was last loaded from it
    // or saved to it (another program may have written it since).
    DiskChange disk_change() const;

    // The whole file for the current image, in the format it was loaded from.
    std::vector<uint8_t> encode() const;
    // Writes the current image, in the loaded file's format, atomically to
    // `path` (another file than path()); true on success.
    bool save_to(const char* path) const;
    // The extension of the loaded file's format, with its dot (".sna",
    // ".z80", ".szx", ".tap", ".tzx").
    const char* extension() const;
    SnapshotFormat format() const { return loaded_.format; }
    // The loaded tape's blocks and the memory they place, or null when the
    // image is a snapshot, which holds the whole of 0x4000-0xFFFF.
    const TapeContents* tape() const { return loaded_.tape.get(); }

    // Bytes of the last loaded .sna beyond the 49,179 of a 48K one (a 128K
    // snapshot's tail), written back as they were; 0 for the other formats.
    uint32_t surplus_size() const;

    // Back to a blank 48K .sna image with nothing loaded; the path and the
    // history stay as they are.
    void clear();

    EditHistory& history() { return history_; }
    const EditHistory& history() const { return history_; }

private:
    void show_view(const std::array<uint8_t, 3>& banks);
    void start_blank();

    std::string path_ = DEFAULT_SNAPSHOT_PATH;
    std::unique_ptr<MemoryBanks> banks_ = std::make_unique<MemoryBanks>();
    // The bank shown in each 16K page of the address space; none for the ROM.
    ViewPages pages_{};
    // The file last loaded, with its banks as loaded; what a save starts from.
    DecodedSnapshot loaded_;
    std::string load_error_;
    // The file as last loaded or saved, to tell another program's change.
    FileIdentity on_disk_;
    EditHistory history_{pages_};
};
