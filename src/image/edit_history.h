// The history of the image: every byte a step changed, with its value before
// and after, so that any step can be taken back and done again. poke_byte
// reports each write before it happens; the command loop closes a step once
// a command (as the user thinks of it) is over. A step that leaves every byte
// as it found it is dropped. Memory grows with the bytes changed, not with
// the image, and is bounded: past the limit the oldest steps are forgotten.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr size_t HISTORY_LIMIT_BYTES = 16u * 1024u * 1024u;

// Called by poke_byte before it writes `value` at `address` (0x4000-0xFFFF).
// Recording is skipped while a step is being undone or redone.
void note_image_write(uint16_t address, uint8_t value);

// Takes a copy of the whole 48K view now, so that a change that bypasses
// poke_byte (a reload of the file) is recorded as differences, and compared
// again with the saved image, when the step closes.
void note_wholesale_change();

// Ends the open step. Returns true when it changed the image (and was kept).
bool close_edit_step();

// Undo or redo one step; false (and nothing happens) when there is none.
// Any step still open is closed first.
bool undo_edit_step();
bool redo_edit_step();
bool can_undo();
bool can_redo();

// What the step just undone or redone changed: its runs of changed bytes in
// address order, and the address it last wrote (where a stroke ended).
struct AddressRun {
    uint16_t first;
    uint16_t length;
};
std::vector<AddressRun> replayed_step_runs();
uint16_t replayed_step_focus();

// The image as it was last loaded or saved: remembered by note_image_saved
// (over 0x4000-0xFFFF); image_matches_saved then follows every write
// through poke_byte without looking at the whole image again.
void note_image_saved();
bool image_matches_saved();

// Forgets every step (a fresh start) and drops any open one unrecorded.
void clear_edit_history();

// Bytes the recorded steps occupy, and how many there are.
size_t history_bytes();
size_t history_steps();
// The memory bound (HISTORY_LIMIT_BYTES unless set otherwise).
void set_history_limit(size_t bytes);
