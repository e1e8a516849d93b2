// A drawing read as lines. A line ends at CR LF, at a lone CR or at a bare LF:
// drawings written on Linux end their lines with LF alone.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
    // Inline: a drawing is read as ten million lines of a few characters.
    bool next(std::string_view& line) {
        const std::size_t size = content_.size();
        if (pos_ >= size) return false;
        const char* base = content_.data();
        const std::size_t end = lineEnd(base, pos_, size);
        line = std::string_view(base + pos_, end - pos_);
        pos_ = end;
        if (pos_ < size) {
            // CR LF is one end; any other CR or LF is one end of its own.
            if (base[pos_++] == '\r' && pos_ < size && base[pos_] == '\n') ++pos_;
        }
        return true;
    }

    bool atEnd() const { return pos_ >= content_.size(); }

    // The whole text read, and the offset in it of the next line.
    std::string_view text() const { return content_; }
    std::size_t position() const { return pos_; }

    // Passes over every line left.
    void skipToEnd();

    // Back to a line start this reader has passed (a position() it gave),
    // so that a reader that read one pair too far leaves it to its caller.
    void backTo(std::size_t position) { pos_ = position; }

    // A reader of the same text from the same line on, for a look ahead
    // that leaves this one where it is. It borrows this reader's text.
    LineReader lookAhead() const {
        LineReader r;
        r.content_ = content_;
        r.pos_ = pos_;
        return r;
    }

private:
    LineReader() = default;

    // The offset of the CR or LF that ends the line starting at `from`, or
    // `size`. Most lines are a few characters: eight bytes are looked at a
    // time (the lowest flagged byte of each zero-byte test is always a true
    // CR or LF), and a plain loop takes over for a long line.
    static std::size_t lineEnd(const char* base, std::size_t from, std::size_t size) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHighs = 0x8080808080808080u;
        constexpr std::uint64_t kCrs = 0x0d0d0d0d0d0d0d0du;
        constexpr std::uint64_t kLfs = 0x0a0a0a0a0a0a0a0au;
        std::size_t i = from;
        // The first byte is the lowest of the word on a little-endian machine.
        if constexpr (std::endian::native == std::endian::little) {
            for (; size - i >= 8; i += 8) {
                std::uint64_t word;
                std::memcpy(&word, base + i, 8);
                const std::uint64_t cr = word ^ kCrs;
                const std::uint64_t lf = word ^ kLfs;
                const std::uint64_t found = ((cr - kOnes) & ~cr & kHighs) | ((lf - kOnes) & ~lf & kHighs);
                if (found) return i + static_cast<std::size_t>(std::countr_zero(found) / 8);
            }
        }
        for (; i < size; ++i)
            if (base[i] == '\r' || base[i] == '\n') return i;
        return size;
    }

    std::string owned_;
    std::string_view content_;
    std::size_t pos_ = 0;
    bool owns_ = false;
};

}  // namespace arkivo
