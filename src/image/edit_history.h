// The history of an image: every byte a step changed, with its value before
// and after, so that any step can be taken back and done again. The image
// reports each write before it happens; the command loop closes a step once
// a command (as the user thinks of it) is over. A step that leaves every byte
// as it found it is dropped. Memory grows with the bytes changed, not with
// the image, and is bounded: past the limit the oldest steps are forgotten.
//
// The history reads the image through its page table and writes through it
// when it replays a step; it knows nothing else of the image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "image/view_pages.h"

inline constexpr size_t HISTORY_LIMIT_BYTES = 16u * 1024u * 1024u;

// What a step undone or redone changed: its runs of changed bytes in address
// order.
struct AddressRun {
    uint16_t first;
    uint16_t length;
};

class EditHistory {
public:
    explicit EditHistory(ViewPages& pages);
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    // Called before `value` is written at `address` (0x4000-0xFFFF).
    // Recording is skipped while a step is being undone or redone.
    void note_write(uint16_t address, uint8_t value);

    // Takes a copy of the whole 48K view now, so that a change that bypasses
    // note_write (a reload of the file) is recorded as differences, and
    // compared again with the saved image, when the step closes.
    void note_wholesale_change();

    // Ends the open step. Returns true when it changed the image (and was kept).
    bool close_step();

    // Undo or redo one step; false (and nothing happens) when there is none.
    // Any step still open is closed first.
    bool undo();
    bool redo();
    bool can_undo() const;
    bool can_redo() const;

    // What the step just undone or redone changed, and the address it last
    // wrote (where a stroke ended).
    std::vector<AddressRun> replayed_runs() const;
    uint16_t replayed_focus() const;

    // The image as it was last loaded or saved: remembered by note_saved
    // (over 0x4000-0xFFFF); matches_saved then follows every write without
    // looking at the whole image again.
    void note_saved();
    bool matches_saved() const;

    // Forgets every step (a fresh start) and drops any open one unrecorded.
    void clear();

    // Bytes the recorded steps occupy, and how many there are.
    size_t bytes() const;
    size_t steps() const;
    // The memory bound (HISTORY_LIMIT_BYTES unless set otherwise).
    void set_limit(size_t bytes);

private:
    struct Step {
        uint64_t start = 0;  // where its runs begin, counted from the first byte ever pooled
        uint32_t size = 0;   // bytes of runs
        uint16_t focus = 0;  // the address the step wrote last
    };

    uint8_t peek(uint16_t address) const { return view_byte(pages_, address); }
    uint8_t pooled(uint64_t at) const;
    uint16_t pooled_word(uint64_t at) const;
    void reset_open_step();
    void append_run(std::vector<uint8_t>& runs, uint16_t first, uint16_t length) const;
    std::vector<uint8_t> runs_of_open_step();
    void drop_redo_branch();
    void drop_oldest_step();
    void replay(const Step& step, bool after);

    ViewPages& pages_;

    // The open step: the first value of every address written since it began.
    std::vector<uint8_t> touched_;
    std::vector<uint8_t> original_;
    std::vector<uint16_t> touched_addresses_;
    bool whole_view_touched_ = false;
    bool any_write_ = false;
    uint16_t last_write_ = 0;

    // The closed steps, as runs of changed bytes in one pool.
    std::deque<Step> steps_;
    std::deque<uint8_t> pool_;
    uint64_t pool_base_ = 0;  // the count of pooled bytes dropped from the front
    size_t position_ = 0;
    size_t limit_bytes_ = HISTORY_LIMIT_BYTES;

    bool replaying_ = false;
    Step replayed_;

    std::vector<uint8_t> saved_view_;
    uint32_t bytes_unlike_saved_ = 0;
};
