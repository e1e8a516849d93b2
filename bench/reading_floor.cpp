#include "reading_floor.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace arkivo::bench {

// Lines end at CR LF or a lone CR, as the project reads them; a group code
// line is an integer after its leading spaces.
double parseFloor(const char* p, const char* end) {
    double sum = 0;
    int code = 0;
    bool codeLine = true;
    while (p < end) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
        const char* lineEnd = cr ? cr : end;
        const char* s = p;
        while (s < lineEnd && *s == ' ') ++s;
        if (codeLine) {
            std::from_chars(s, lineEnd, code);
        } else if (code >= 10 && code < 60) {
            double v = 0;
            std::from_chars(s, lineEnd, v);
            sum += v;
        }
        codeLine = !codeLine;
        p = cr ? cr + 1 : end;
        if (p < end && *p == '\n') ++p;
    }
    return sum;
}

double readFloor(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) std::abort();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    std::unique_ptr<char[]> buffer(new char[size]);
    const std::size_t got = std::fread(buffer.get(), 1, size, f);
    std::fclose(f);
    if (got != size) std::abort();
    return parseFloor(buffer.get(), buffer.get() + size);
}

}  // namespace arkivo::bench
