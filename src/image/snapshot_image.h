// The snapshot file held in memory: a .sna (48K or 128K), .z80 (versions 1
// to 3, 48K or 128K) or .szx (48K or 128K) file, whose RAM at 0x4000-0xFFFF
// is read and written by Spectrum address through the accessors below,
// loaded from and saved to the file named by snapshot_path in its own
// format. SNAPSHOT_SIZE is the size of a 48K .sna.
#pragma once
#include <cstdint>
#include <vector>

inline constexpr uint32_t SNAPSHOT_SIZE = 49179;
inline constexpr uint32_t SNA_HEADER_SIZE = 27;
inline constexpr uint16_t RAM_START = 0x4000;

// The file every load and save uses; points at the built-in default name or
// at a command-line argument.
extern const char* snapshot_path;
extern const char DEFAULT_SNAPSHOT_PATH[];

// Byte and word accessors by Spectrum address. Addresses below 0x4000 (the
// ROM) are outside the image: they read as 0xFF and ignore writes.
uint8_t peek_byte(uint16_t address);
void poke_byte(uint16_t address, uint8_t value);
uint16_t peek_word(uint16_t address);
void poke_word(uint16_t address, uint16_t value);

// Whole-file load and save of snapshot_path; non-zero on success. A failed
// load leaves the image untouched; a failed save leaves the file untouched.
// A save writes the loaded file back with only the memory of the banks the
// editor sees re-coded, and only where they changed.
int load_snapshot();
int save_snapshot();

// Why the last load failed, for a line under "Could not load FILE" (the
// system's message when the file could not be read); empty after a load
// that succeeded.
const char* snapshot_load_error();

// The whole file for the current image, in the format it was loaded from.
std::vector<uint8_t> encode_snapshot();
// Writes the current image, in the loaded file's format, atomically to path
// (another file than snapshot_path); non-zero on success.
int save_snapshot_to(const char* path);
// The extension of the loaded file's format, with its dot (".sna", ".z80",
// ".szx").
const char* snapshot_extension();

// Bytes of the last loaded .sna beyond the 49,179 of a 48K one (a 128K
// snapshot's tail), written back as they were; 0 for the other formats.
uint32_t snapshot_surplus_size();

// Back to a blank 48K .sna image with nothing loaded, as at program start.
void clear_snapshot_image();
