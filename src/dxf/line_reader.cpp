#include "dxf/line_reader.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace arkivo {

LineReader::LineReader(std::string content) : content_(std::move(content)) {}

std::optional<LineReader> LineReader::open(const std::string& path) {
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;

    std::string content;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec) content.reserve(static_cast<std::size_t>(size));

    // Read in chunks rather than trusting the size: the file may change or
    // be something other than a regular file.
    char chunk[1 << 16];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
        content.append(chunk, n);
        if (n < sizeof chunk) break;
    }
    if (std::ferror(file.get())) return std::nullopt;
    return LineReader(std::move(content));
}

bool LineReader::next(std::string_view& line) {
    const std::size_t size = content_.size();
    if (pos_ >= size) return false;
    const char* base = content_.data();
    const void* cr = std::memchr(base + pos_, '\r', size - pos_);
    if (!cr) {
        line = std::string_view(base + pos_, size - pos_);
        pos_ = size;
        return true;
    }
    const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(cr) - base);
    line = std::string_view(base + pos_, end - pos_);
    pos_ = end + 1;
    if (pos_ < size && base[pos_] == '\n') ++pos_;
    return true;
}

void LineReader::skipToEnd() { pos_ = content_.size(); }

}  // namespace arkivo
