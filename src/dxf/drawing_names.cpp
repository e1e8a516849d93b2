/*
 * Compares a path's tail with lower-case letters, folding only ASCII capitals.
 */
#include "dxf/drawing_names.h"

namespace arkivo {

bool endsWithAnyCase(std::string_view path, std::string_view letters) {
    if (path.size() < letters.size()) return false;
    const std::string_view tail = path.substr(path.size() - letters.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        // Only the path side is folded, so "plan.DXF" matches "dxf" but "DXF" never matches.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != letters[i]) return false;
    }
    return true;
}

}  // namespace arkivo
