// Block names as a drawing means them: "Part" and "PART" name one block, so
// names are compared in any capitals (ASCII) wherever a block is looked up.
#pragma once

#include <algorithm>
#include <string_view>

namespace arkivo {

inline char foldedBlockChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Orders block names as their capitals do, for maps keyed by name.
struct BlockNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(foldedBlockChar(x)) < static_cast<unsigned char>(foldedBlockChar(y));
        });
    }
};

}  // namespace arkivo
