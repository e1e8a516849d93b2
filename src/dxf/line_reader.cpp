/*
 * Builds line readers that either own a drawing's text or view text owned elsewhere; content_
 * always views the text being read, so the owning constructor and the move constructor point it at
 * owned_.
 */
#include "dxf/line_reader.h"

#include "files/file_ops.h"

namespace arkivo {

LineReader::LineReader(std::string content)
    : owned_(std::move(content)), content_(owned_), owns_(true) {}

// owns_ stays false here, so a move keeps viewing the caller's text rather than the empty owned_.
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

// Reads the whole file into an owning reader.
std::optional<LineReader> LineReader::open(const std::string& path) {
    auto content = readWholeFile(path);
    if (!content) return std::nullopt;
    return LineReader(std::move(*content));
}

void LineReader::skipToEnd() { pos_ = content_.size(); }

}  // namespace arkivo
