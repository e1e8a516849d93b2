// A drawing read as lines. A line ends at CR LF or at a lone CR; a bare LF
// stays inside the line, as the drawings of the old DOS tools expect.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace arkivo {

class LineReader {
public:
    explicit LineReader(std::string content);

    // Reads `text` in place: it must outlive the reader. Repeated passes over
    // one drawing share its text this way.
    static LineReader borrowing(std::string_view text);

    // nullopt when the path is not a readable regular file.
    static std::optional<LineReader> open(const std::string& path);

    LineReader(LineReader&& other) noexcept;
    LineReader& operator=(LineReader&&) = delete;
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line without its terminator; false at the end of the text.
    // The view stays valid as long as the reader (or the borrowed text) lives.
    bool next(std::string_view& line);

    bool atEnd() const { return pos_ >= content_.size(); }

    // The whole text read, and the offset in it of the next line.
    std::string_view text() const { return content_; }
    std::size_t position() const { return pos_; }

    // Passes over every line left.
    void skipToEnd();

private:
    LineReader() = default;

    std::string owned_;
    std::string_view content_;
    std::size_t pos_ = 0;
    bool owns_ = false;
};

}  // namespace arkivo
