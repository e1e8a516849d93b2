// A small memory of a dear function's values for the viewer's loading.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace arkivo {

// The values of a dear function remembered by the bits of what they depend
// on: like parts in rows repeat a few directions and angles over and over,
// and the arctangent, sine and cosine were the dearest part of a row.
template <typename Value>
class Remembered {
public:
    template <typename Compute>
    Value operator()(double key, Compute compute) {
        const auto bits = std::bit_cast<std::uint64_t>(key);
        Entry& e = entries_[static_cast<std::size_t>(bits * 0x9e3779b97f4a7c15u >> (64 - kBits))];
        if (!e.filled || e.bits != bits) e = {bits, compute(), true};
        return e.value;
    }

private:
    static constexpr int kBits = 12;
    struct Entry {
        std::uint64_t bits = 0;
        Value value{};
        bool filled = false;
    };
    std::array<Entry, std::size_t{1} << kBits> entries_{};
};

}  // namespace arkivo
