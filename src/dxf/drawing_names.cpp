#include "dxf/drawing_names.h"

#include <cstring>

namespace arkivo {

namespace {

bool endsWithNoCase(const std::string& s, const char* tail) {
    const std::size_t n = std::strlen(tail);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i]) return false;
    }
    return true;
}

}  // namespace

bool hasDxfEnding(const std::string& path) { return endsWithNoCase(path, "dxf"); }
bool hasBakEnding(const std::string& path) { return endsWithNoCase(path, "bak"); }

std::string withEnding(const std::string& path, const char* ending) {
    return path.substr(0, path.size() < 3 ? 0 : path.size() - 3) + ending;
}

}  // namespace arkivo
