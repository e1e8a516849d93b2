#include "dxf/line_reader.h"

#include <cstring>

#include "dxf/file_ops.h"

namespace arkivo {

LineReader::LineReader(std::string content)
    : owned_(std::move(content)), content_(owned_), owns_(true) {}

LineReader LineReader::borrowing(std::string_view text) {
    LineReader r;
    r.content_ = text;
    return r;
}

LineReader::LineReader(LineReader&& other) noexcept
    : owned_(std::move(other.owned_)),
      // A moved short string lives elsewhere now: the view must follow it.
      content_(other.owns_ ? std::string_view(owned_) : other.content_),
      pos_(other.pos_),
      owns_(other.owns_) {}

std::optional<LineReader> LineReader::open(const std::string& path) {
    auto content = readWholeFile(path);
    if (!content) return std::nullopt;
    return LineReader(std::move(*content));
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
