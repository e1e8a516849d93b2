// A drawing read as lines. A line ends at CR LF or at a lone CR; a bare LF
// stays inside the line, as the drawings of the old DOS tools expect.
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
            ++pos_;  // the CR
            if (pos_ < size && base[pos_] == '\n') ++pos_;
        }
        return true;
    }

    bool atEnd() const { return pos_ >= content_.size(); }

    // The whole text read, and the offset in it of the next line.
    std::string_view text() const { return content_; }
    std::size_t position() const { return pos_; }

    // Passes over every line left.
    void skipToEnd();

private:
    LineReader() = default;

    // The offset of the CR that ends the line starting at `from`, or `size`.
    // Most lines are a few characters: eight bytes are looked at a time
    // (the lowest flagged byte of the zero-byte test is always a true CR),
    // and memchr takes over for a long line.
    static std::size_t lineEnd(const char* base, std::size_t from, std::size_t size) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHighs = 0x8080808080808080u;
        constexpr std::uint64_t kCrs = 0x0d0d0d0d0d0d0d0du;
        std::size_t i = from;
        // The first byte is the lowest of the word on a little-endian machine.
        if constexpr (std::endian::native == std::endian::little) {
            for (int step = 0; step < 4 && size - i >= 8; ++step, i += 8) {
                std::uint64_t word;
                std::memcpy(&word, base + i, 8);
                const std::uint64_t x = word ^ kCrs;
                const std::uint64_t found = (x - kOnes) & ~x & kHighs;
                if (found) return i + static_cast<std::size_t>(std::countr_zero(found) / 8);
            }
        }
        if (size - i >= 8) {
            const void* cr = std::memchr(base + i, '\r', size - i);
            return cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - base) : size;
        }
        for (; i < size; ++i)
            if (base[i] == '\r') return i;
        return size;
    }

    std::string owned_;
    std::string_view content_;
    std::size_t pos_ = 0;
    bool owns_ = false;
};

}  // namespace arkivo
