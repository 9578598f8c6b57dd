// The fuzzer's bytes taken a piece at a time, for the targets that build a
// case (an image, options, a session) out of them. Reads past the end give
// zeros, so every input is a case.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    size_t left() const { return empty() ? 0 : size_ - at_; }
    uint8_t byte() { return empty() ? 0 : data_[at_++]; }
    uint16_t word() {
        const uint8_t low = byte();
        return static_cast<uint16_t>(low | (byte() << 8));
    }
    std::vector<uint8_t> bytes(size_t count) {
        std::vector<uint8_t> taken;
        while (count-- > 0 && !empty()) taken.push_back(data_[at_++]);
        return taken;
    }
    std::vector<uint8_t> rest() { return bytes(left()); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};
