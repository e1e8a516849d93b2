/*
 * Tests that LineReader splits text into lines ended by CR LF, a lone CR or a bare LF, and yields
 * each line without its terminator. linesOf drains a reader built from a string, so most cases
 * compare whole line lists. A brute-force test checks the reader against a plain find_first_of
 * splitter over many lengths, byte values and tails. Other tests cover open, which gives an empty
 * optional when the path cannot be read, and skipToEnd, after which next returns false and atEnd
 * is true.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dxf/line_reader.h"

namespace arkivo {
namespace {

// Each view is copied into a std::string, so the returned lines stay valid after the local reader
// is destroyed.
std::vector<std::string> linesOf(std::string content) {
    LineReader in(std::move(content));
    std::vector<std::string> lines;
    std::string_view line;
    while (in.next(line)) lines.emplace_back(line);
    return lines;
}

struct SplitCase {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
};

TEST(line_reader, lines_end_at_cr_lf_at_a_lone_cr_or_at_a_bare_lf) {
    // A CR pairs only with an LF right after it. So "a\n\rb" ends "a" at the LF, then an empty
    // line at the CR. In "a\r\r\n", the first CR ends "a" and CR LF ends an empty line. A
    // terminator at the very end of the text never starts an extra empty line.
    const SplitCase cases[] = {
        {"empty text has no lines", "", {}},
        {"cr lf", "  0\r\nLINE\r\n", {"  0", "LINE"}},
        {"lone cr", "  0\rLINE\r", {"  0", "LINE"}},
        {"bare lf", "  0\nLINE\n", {"  0", "LINE"}},
        {"mixed", "  0\nLINE\r\n  8\r0\n", {"  0", "LINE", "  8", "0"}},
        {"final line without terminator", "a\r\nb", {"a", "b"}},
        {"empty lines are lines", "\r\n\r\r\n\n", {"", "", "", ""}},
        {"lf cr is two ends with an empty line between", "a\n\rb", {"a", "", "b"}},
        {"cr cr lf", "a\r\r\n", {"a", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linesOf(c.content), c.lines);
    }
}

TEST(line_reader, a_bare_lf_file_reads_line_by_line) {
    // ARKIVO_TEST_DATA is prefixed to the name of the stored bare-LF file.
    auto in = LineReader::open(std::string(ARKIVO_TEST_DATA) + "/dxf_bare_lf.dxf");
    ASSERT_TRUE(in.has_value());
    std::string_view line;
    ASSERT_TRUE(in->next(line));
    EXPECT_EQ(line, "  0");
    ASSERT_TRUE(in->next(line));
    EXPECT_EQ(line, "SECTION");
    // After two lines, skipToEnd drops the rest of the file, so next must return false.
    in->skipToEnd();
    EXPECT_FALSE(in->next(line));
}

TEST(line_reader, a_file_that_cannot_be_read_gives_no_reader) {
    EXPECT_FALSE(LineReader::open(std::string(ARKIVO_TEST_DATA) + "/no_such_file.dxf"));
    // A directory path must also yield no reader.
    EXPECT_FALSE(LineReader::open(ARKIVO_TEST_DATA));  // a folder
}

TEST(line_reader, long_lines_and_any_bytes_pass_unchanged) {
    // A 1 MiB line checks that line length has no limit.
    std::string huge(1 << 20, 'x');
    // The explicit length of 9 keeps the embedded zero byte and the byte after it in the string.
    std::string binary("\x83\x8c\x83\x43\x83\x84\xff\x00\x81", 9);
    // The last line, "EOF", has no terminator and must still be returned.
    const auto lines = linesOf(huge + "\r\n" + binary + "\r\nEOF");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], huge);
    EXPECT_EQ(lines[1], binary);
    EXPECT_EQ(lines[2], "EOF");
}

// The line ends are looked for eight bytes at a time: every length of line,
// every place of its CR within a word, and every byte value next to it must
// split as the rule says.
TEST(line_reader, every_length_and_every_byte_splits_by_the_rule) {
    // Worked example, "a\n\rb": LF at 1 gives "a" and pos 2. CR at 2 gives "" and pos 3, and since
    // 'b' is not LF nothing more is skipped. The rest gives "b".
    auto bySimpleRule = [](const std::string& text) {
        std::vector<std::string> lines;
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t found = text.find_first_of("\r\n", pos);
            const std::size_t end = found == std::string::npos ? text.size() : found;
            lines.push_back(text.substr(pos, end - pos));
            // With no terminator found, pos jumps to the end and the loop stops. Otherwise pos
            // steps past the terminator.
            pos = end == text.size() ? end : end + 1;
            // Only a CR directly followed by LF counts as one line end.
            if (found != std::string::npos && text[found] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        }
        return lines;
    };
    for (int length = 0; length <= 80; ++length) {
        for (int byte = 0; byte < 256; ++byte) {
            std::string text(static_cast<std::size_t>(length), static_cast<char>(byte));
            for (const char* tail : {"", "\r", "\r\n", "\rx", "\n\r", "\r\rab", "\nx", "\n\n"}) {
                SCOPED_TRACE(testing::Message() << "length " << length << ", byte " << byte);
                ASSERT_EQ(linesOf(text + tail), bySimpleRule(text + tail));
                // The "ab\r" prefix shifts the text by three bytes, so each terminator lands at
                // another place within an eight-byte group.
                ASSERT_EQ(linesOf("ab\r" + text + tail), bySimpleRule("ab\r" + text + tail));
            }
        }
    }
}

TEST(line_reader, skip_to_end_leaves_no_line) {
    LineReader in("a\r\nb\r\nc");
    std::string_view line;
    ASSERT_TRUE(in.next(line));
    in.skipToEnd();
    EXPECT_TRUE(in.atEnd());
    EXPECT_FALSE(in.next(line));
}

}  // namespace
}  // namespace arkivo
