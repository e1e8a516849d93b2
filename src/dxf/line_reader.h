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

    // nullopt when the file cannot be read.
    static std::optional<LineReader> open(const std::string& path);

    // The next line without its terminator; false at the end of the text.
    // The view stays valid as long as the reader lives.
    bool next(std::string_view& line);

    bool atEnd() const { return pos_ >= content_.size(); }

    // Passes over every line left.
    void skipToEnd();

private:
    std::string content_;
    std::size_t pos_ = 0;
};

}  // namespace arkivo
