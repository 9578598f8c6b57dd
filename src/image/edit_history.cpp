// The history as two parts: the open step, which remembers the first value
// of every address written since it began (one flag and one byte for each
// address of the 48K view, and the list of addresses in the order first
// written), and the closed steps, kept as runs of changed bytes in one pool.
//
// A run in the pool is: address (2 bytes, low first), length n (2 bytes),
// n bytes before, n bytes after. A step is the runs it changed, in address
// order. Steps before `position` are done; those from `position` on were
// undone and can be redone until a new step is kept.
#include "image/edit_history.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <vector>

#include "image/snapshot_image.h"

namespace {

constexpr uint32_t VIEW_SIZE = 0x10000u - RAM_START;
constexpr uint32_t RUN_HEADER_BYTES = 4;

struct Step {
    uint64_t start = 0;  // where its runs begin, counted from the first byte ever pooled
    uint32_t size = 0;   // bytes of runs
    uint16_t focus = 0;  // the address the step wrote last
};

// The open step.
std::array<uint8_t, VIEW_SIZE> touched{};
std::array<uint8_t, VIEW_SIZE> original{};
std::vector<uint16_t> touched_addresses;
bool whole_view_touched = false;
bool any_write = false;
uint16_t last_write = 0;

// The closed steps.
std::deque<Step> steps;
std::deque<uint8_t> pool;
uint64_t pool_base = 0;  // the count of pooled bytes dropped from the front
size_t position = 0;
size_t limit_bytes = HISTORY_LIMIT_BYTES;

bool replaying = false;
Step replayed;

std::array<uint8_t, VIEW_SIZE> saved_view{};
uint32_t bytes_unlike_saved = 0;

uint32_t index_of(uint16_t address) {
    return static_cast<uint32_t>(address - RAM_START);
}

uint16_t address_at(uint32_t index) {
    return static_cast<uint16_t>(index + RAM_START);
}

uint8_t pooled(uint64_t at) {
    return pool[static_cast<size_t>(at - pool_base)];
}

uint16_t pooled_word(uint64_t at) {
    return static_cast<uint16_t>(pooled(at) | (pooled(at + 1) << 8));
}

void reset_open_step() {
    if (whole_view_touched) {
        touched.fill(0);
    } else {
        for (uint16_t address : touched_addresses) touched[index_of(address)] = 0;
    }
    touched_addresses.clear();
    whole_view_touched = false;
    any_write = false;
}

void append_run(std::vector<uint8_t>& runs, uint16_t first, uint16_t length) {
    runs.push_back(static_cast<uint8_t>(first & 0xFF));
    runs.push_back(static_cast<uint8_t>(first >> 8));
    runs.push_back(static_cast<uint8_t>(length & 0xFF));
    runs.push_back(static_cast<uint8_t>(length >> 8));
    for (uint16_t i = 0; i < length; ++i)
        runs.push_back(original[index_of(static_cast<uint16_t>(first + i))]);
    for (uint16_t i = 0; i < length; ++i)
        runs.push_back(peek_byte(static_cast<uint16_t>(first + i)));
}

// The runs of bytes whose value now differs from the one the step found.
std::vector<uint8_t> runs_of_open_step() {
    std::vector<uint8_t> runs;
    bool in_run = false;
    uint16_t run_first = 0;
    uint16_t run_length = 0;
    auto consider = [&](uint16_t address) {
        const bool differs = original[index_of(address)] != peek_byte(address);
        if (differs && in_run && address == static_cast<uint16_t>(run_first + run_length)) {
            ++run_length;
            return;
        }
        if (in_run) append_run(runs, run_first, run_length);
        in_run = differs;
        run_first = address;
        run_length = 1;
    };
    if (whole_view_touched) {
        for (uint32_t i = 0; i < VIEW_SIZE; ++i) consider(address_at(i));
    } else {
        std::sort(touched_addresses.begin(), touched_addresses.end());
        for (uint16_t address : touched_addresses) consider(address);
    }
    if (in_run) append_run(runs, run_first, run_length);
    return runs;
}

void drop_redo_branch() {
    if (position >= steps.size()) return;
    pool.resize(static_cast<size_t>(steps[position].start - pool_base));
    steps.resize(position);
}

void drop_oldest_step() {
    const Step& oldest = steps.front();
    pool.erase(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(oldest.size));
    pool_base += oldest.size;
    steps.pop_front();
    if (position > 0) --position;
}

// Writes one side of a step into the image: the values before (undo) or
// after (redo) each run.
void replay(const Step& step, bool after) {
    replaying = true;
    uint64_t at = step.start;
    const uint64_t end = step.start + step.size;
    while (at < end) {
        const uint16_t first = pooled_word(at);
        const uint16_t length = pooled_word(at + 2);
        const uint64_t values = at + RUN_HEADER_BYTES + (after ? length : 0u);
        for (uint16_t i = 0; i < length; ++i)
            poke_byte(static_cast<uint16_t>(first + i), pooled(values + i));
        at += RUN_HEADER_BYTES + 2u * length;
    }
    replaying = false;
    replayed = step;
}

}  // namespace

void note_image_write(uint16_t address, uint8_t value) {
    if (address < RAM_START) return;
    const uint32_t index = index_of(address);
    const uint8_t old = peek_byte(address);
    const uint8_t saved = saved_view[index];
    if (old != saved && value == saved) --bytes_unlike_saved;
    if (old == saved && value != saved) ++bytes_unlike_saved;
    if (replaying) return;
    any_write = true;
    last_write = address;
    if (touched[index]) return;
    touched[index] = 1;
    original[index] = old;
    if (!whole_view_touched) touched_addresses.push_back(address);
}

void note_wholesale_change() {
    for (uint32_t i = 0; i < VIEW_SIZE; ++i) {
        if (touched[i]) continue;
        touched[i] = 1;
        original[i] = peek_byte(address_at(i));
    }
    whole_view_touched = true;
}

bool close_edit_step() {
    if (!whole_view_touched && touched_addresses.empty()) return false;
    if (whole_view_touched) {
        // Writes that bypassed poke_byte were not counted.
        bytes_unlike_saved = 0;
        for (uint32_t i = 0; i < VIEW_SIZE; ++i)
            if (saved_view[i] != peek_byte(address_at(i))) ++bytes_unlike_saved;
    }
    std::vector<uint8_t> runs = runs_of_open_step();
    const bool wrote = any_write;
    const uint16_t focus = last_write;
    reset_open_step();
    if (runs.empty()) return false;

    drop_redo_branch();
    Step step;
    step.start = pool_base + pool.size();
    step.size = static_cast<uint32_t>(runs.size());
    step.focus = wrote ? focus : static_cast<uint16_t>(runs[0] | (runs[1] << 8));
    pool.insert(pool.end(), runs.begin(), runs.end());
    steps.push_back(step);
    position = steps.size();
    // The newest step stays even when it alone is over the bound.
    while (steps.size() > 1 && history_bytes() > limit_bytes) drop_oldest_step();
    return true;
}

bool undo_edit_step() {
    close_edit_step();
    if (position == 0) return false;
    --position;
    replay(steps[position], false);
    return true;
}

bool redo_edit_step() {
    close_edit_step();
    if (position >= steps.size()) return false;
    replay(steps[position], true);
    ++position;
    return true;
}

bool can_undo() {
    return position > 0;
}

bool can_redo() {
    return position < steps.size();
}

std::vector<AddressRun> replayed_step_runs() {
    std::vector<AddressRun> runs;
    if (replayed.start < pool_base) return runs;  // forgotten since
    uint64_t at = replayed.start;
    const uint64_t end = replayed.start + replayed.size;
    while (at < end) {
        const uint16_t length = pooled_word(at + 2);
        runs.push_back({pooled_word(at), length});
        at += RUN_HEADER_BYTES + 2u * length;
    }
    return runs;
}

uint16_t replayed_step_focus() {
    return replayed.focus;
}

void note_image_saved() {
    for (uint32_t i = 0; i < VIEW_SIZE; ++i) saved_view[i] = peek_byte(address_at(i));
    bytes_unlike_saved = 0;
}

bool image_matches_saved() {
    return bytes_unlike_saved == 0;
}

void clear_edit_history() {
    reset_open_step();
    touched.fill(0);
    steps.clear();
    pool.clear();
    pool_base = 0;
    position = 0;
    replayed = Step{};
}

size_t history_bytes() {
    return pool.size() + steps.size() * sizeof(Step);
}

size_t history_steps() {
    return steps.size();
}

void set_history_limit(size_t bytes) {
    limit_bytes = bytes;
    while (steps.size() > 1 && history_bytes() > limit_bytes) drop_oldest_step();
}
