// The history as two parts: the open step, which remembers the first value
// of every address written since it began (one flag and one byte for each
// address of the 48K view, and the list of addresses in the order first
// written), and the closed steps, kept as runs of changed bytes in one pool.
//
// A run in the pool is: address (2 bytes, low first), length n (2 bytes),
// n bytes before, n bytes after. A step is the runs it changed, in address
// order. Steps before `position_` are done; those from `position_` on were
// undone and can be redone until a new step is kept.
#include "image/edit_history.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t RUN_HEADER_BYTES = 4;

uint32_t index_of(uint16_t address) {
    return static_cast<uint32_t>(address - RAM_START);
}

uint16_t address_at(uint32_t index) {
    return static_cast<uint16_t>(index + RAM_START);
}

}  // namespace

EditHistory::EditHistory(ViewPages& pages)
    : pages_(pages), touched_(VIEW_SIZE, 0), original_(VIEW_SIZE, 0), saved_view_(VIEW_SIZE, 0) {}

uint8_t EditHistory::pooled(uint64_t at) const {
    return pool_[static_cast<size_t>(at - pool_base_)];
}

uint16_t EditHistory::pooled_word(uint64_t at) const {
    return static_cast<uint16_t>(pooled(at) | (pooled(at + 1) << 8));
}

void EditHistory::reset_open_step() {
    if (whole_view_touched_) {
        std::fill(touched_.begin(), touched_.end(), uint8_t{0});
    } else {
        for (uint16_t address : touched_addresses_) touched_[index_of(address)] = 0;
    }
    touched_addresses_.clear();
    whole_view_touched_ = false;
    any_write_ = false;
}

void EditHistory::append_run(std::vector<uint8_t>& runs, uint16_t first, uint16_t length) const {
    runs.push_back(static_cast<uint8_t>(first & 0xFF));
    runs.push_back(static_cast<uint8_t>(first >> 8));
    runs.push_back(static_cast<uint8_t>(length & 0xFF));
    runs.push_back(static_cast<uint8_t>(length >> 8));
    for (uint16_t i = 0; i < length; ++i)
        runs.push_back(original_[index_of(static_cast<uint16_t>(first + i))]);
    for (uint16_t i = 0; i < length; ++i) runs.push_back(peek(static_cast<uint16_t>(first + i)));
}

// The runs of bytes whose value now differs from the one the step found.
std::vector<uint8_t> EditHistory::runs_of_open_step() {
    std::vector<uint8_t> runs;
    bool in_run = false;
    uint16_t run_first = 0;
    uint16_t run_length = 0;
    auto consider = [&](uint16_t address) {
        const bool differs = original_[index_of(address)] != peek(address);
        if (differs && in_run && address == static_cast<uint16_t>(run_first + run_length)) {
            ++run_length;
            return;
        }
        if (in_run) append_run(runs, run_first, run_length);
        in_run = differs;
        run_first = address;
        run_length = 1;
    };
    if (whole_view_touched_) {
        for (uint32_t i = 0; i < VIEW_SIZE; ++i) consider(address_at(i));
    } else {
        std::sort(touched_addresses_.begin(), touched_addresses_.end());
        for (uint16_t address : touched_addresses_) consider(address);
    }
    if (in_run) append_run(runs, run_first, run_length);
    return runs;
}

void EditHistory::drop_redo_branch() {
    if (position_ >= steps_.size()) return;
    pool_.resize(static_cast<size_t>(steps_[position_].start - pool_base_));
    steps_.resize(position_);
}

void EditHistory::drop_oldest_step() {
    const Step& oldest = steps_.front();
    pool_.erase(pool_.begin(), pool_.begin() + static_cast<std::ptrdiff_t>(oldest.size));
    pool_base_ += oldest.size;
    steps_.pop_front();
    if (position_ > 0) --position_;
}

// Writes one side of a step into the image: the values before (undo) or
// after (redo) each run. Each write is still noted, so that the count of
// bytes unlike the saved image follows the replay.
void EditHistory::replay(const Step& step, bool after) {
    replaying_ = true;
    uint64_t at = step.start;
    const uint64_t end = step.start + step.size;
    while (at < end) {
        const uint16_t first = pooled_word(at);
        const uint16_t length = pooled_word(at + 2);
        const uint64_t values = at + RUN_HEADER_BYTES + (after ? length : 0u);
        for (uint16_t i = 0; i < length; ++i) {
            const auto address = static_cast<uint16_t>(first + i);
            uint8_t* page = pages_[address >> 14];
            if (!page) continue;
            const uint8_t value = pooled(values + i);
            note_write(address, value);
            page[address & 0x3FFF] = value;
        }
        at += RUN_HEADER_BYTES + 2u * length;
    }
    replaying_ = false;
    replayed_ = step;
}

void EditHistory::note_write(uint16_t address, uint8_t value) {
    if (address < RAM_START) return;
    const uint32_t index = index_of(address);
    const uint8_t old = peek(address);
    const uint8_t saved = saved_view_[index];
    if (old != saved && value == saved) --bytes_unlike_saved_;
    if (old == saved && value != saved) ++bytes_unlike_saved_;
    if (replaying_) return;
    any_write_ = true;
    last_write_ = address;
    if (touched_[index]) return;
    touched_[index] = 1;
    original_[index] = old;
    if (!whole_view_touched_) touched_addresses_.push_back(address);
}

void EditHistory::note_wholesale_change() {
    for (uint32_t i = 0; i < VIEW_SIZE; ++i) {
        if (touched_[i]) continue;
        touched_[i] = 1;
        original_[i] = peek(address_at(i));
    }
    whole_view_touched_ = true;
}

bool EditHistory::close_step() {
    if (!whole_view_touched_ && touched_addresses_.empty()) return false;
    if (whole_view_touched_) {
        // Writes that bypassed note_write were not counted.
        bytes_unlike_saved_ = 0;
        for (uint32_t i = 0; i < VIEW_SIZE; ++i)
            if (saved_view_[i] != peek(address_at(i))) ++bytes_unlike_saved_;
    }
    std::vector<uint8_t> runs = runs_of_open_step();
    const bool wrote = any_write_;
    const uint16_t focus = last_write_;
    reset_open_step();
    if (runs.empty()) return false;

    drop_redo_branch();
    Step step;
    step.start = pool_base_ + pool_.size();
    step.size = static_cast<uint32_t>(runs.size());
    step.focus = wrote ? focus : static_cast<uint16_t>(runs[0] | (runs[1] << 8));
    pool_.insert(pool_.end(), runs.begin(), runs.end());
    steps_.push_back(step);
    position_ = steps_.size();
    // The newest step stays even when it alone is over the bound.
    while (steps_.size() > 1 && bytes() > limit_bytes_) drop_oldest_step();
    return true;
}

bool EditHistory::undo() {
    close_step();
    if (position_ == 0) return false;
    --position_;
    replay(steps_[position_], false);
    return true;
}

bool EditHistory::redo() {
    close_step();
    if (position_ >= steps_.size()) return false;
    replay(steps_[position_], true);
    ++position_;
    return true;
}

bool EditHistory::can_undo() const {
    return position_ > 0;
}

bool EditHistory::can_redo() const {
    return position_ < steps_.size();
}

std::vector<AddressRun> EditHistory::replayed_runs() const {
    std::vector<AddressRun> runs;
    if (replayed_.start < pool_base_) return runs;  // forgotten since
    uint64_t at = replayed_.start;
    const uint64_t end = replayed_.start + replayed_.size;
    while (at < end) {
        const uint16_t length = pooled_word(at + 2);
        runs.push_back({pooled_word(at), length});
        at += RUN_HEADER_BYTES + 2u * length;
    }
    return runs;
}

uint16_t EditHistory::replayed_focus() const {
    return replayed_.focus;
}

void EditHistory::note_saved() {
    for (uint32_t i = 0; i < VIEW_SIZE; ++i) saved_view_[i] = peek(address_at(i));
    bytes_unlike_saved_ = 0;
}

bool EditHistory::matches_saved() const {
    return bytes_unlike_saved_ == 0;
}

void EditHistory::clear() {
    reset_open_step();
    std::fill(touched_.begin(), touched_.end(), uint8_t{0});
    steps_.clear();
    pool_.clear();
    pool_base_ = 0;
    position_ = 0;
    replayed_ = Step{};
}

size_t EditHistory::bytes() const {
    return pool_.size() + steps_.size() * sizeof(Step);
}

size_t EditHistory::steps() const {
    return steps_.size();
}

void EditHistory::set_limit(size_t bytes_limit) {
    limit_bytes_ = bytes_limit;
    while (steps_.size() > 1 && bytes() > limit_bytes_) drop_oldest_step();
}
