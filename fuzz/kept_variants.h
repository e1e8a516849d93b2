// What the conversion target does to a drawing for the output that keeps the
// rest of it: a $HANDSEED next to the last 64-bit handle, polylines without
// their SEQEND; and the check that the new handles are new and below
// $HANDSEED, read here without the program's own readers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace arkivo::fuzz {

// The drawing's lines, each with its line end (CR LF, CR or LF).
inline std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        else end += text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    return lines;
}

inline std::string_view trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") + 1 - first);
}

// $HANDSEED set to the last handle there is less `below`, in place of the
// drawing's own or in a header of its own before it.
inline std::string withSeedNearTheLast(std::string_view text, unsigned below) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string seed;
    for (std::uint64_t v = UINT64_MAX - below; v != 0; v /= 16) seed.insert(seed.begin(), kDigits[v % 16]);
    const std::vector<std::string_view> lines = linesOf(text);
    std::string out;
    out.reserve(text.size() + 128);
    bool replaced = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        if (trimmed(lines[i]) == "$HANDSEED" && i + 2 < lines.size()) {
            out += lines[i + 1];
            out += seed + "\r\n";
            i += 2;
            replaced = true;
        }
    }
    if (replaced) return out;
    return "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1015\r\n  9\r\n$HANDSEED\r\n  5\r\n" + seed +
           "\r\n  0\r\nENDSEC\r\n" + out;
}

// Every SEQEND entity left out: each polyline's vertices run on into
// whatever follows.
inline std::string withoutSequenceEnds(std::string_view text) {
    const std::vector<std::string_view> lines = linesOf(text);
    std::string out;
    out.reserve(text.size());
    bool skipping = false;
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        const bool name = trimmed(lines[i]) == "0";
        if (name) skipping = i + 1 < lines.size() && trimmed(lines[i + 1]) == "SEQEND";
        if (skipping) continue;
        out += lines[i];
        if (i + 1 < lines.size()) out += lines[i + 1];
    }
    return out;
}

// A handle's value line as a number, blanks round it aside; nullopt when it
// is none or takes more than 64 bits.
inline std::optional<std::uint64_t> handleNumber(std::string_view v) {
    v = v.substr(0, v.find_first_of("\r\n"));
    v.remove_prefix(std::min(v.find_first_not_of(' '), v.size()));
    v = v.substr(0, v.find_last_not_of(' ') + 1);
    while (v.size() > 1 && v.front() == '0') v.remove_prefix(1);
    if (v.empty() || v.size() > 16) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : v) {
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return std::nullopt;
        n = n * 16 + static_cast<std::uint64_t>(d);
    }
    return n;
}

// How often each handle (group 5 or 105) stands in the drawing outside the
// header, whose values are no handles in use. Where a pair is unusual, it
// rather takes the header for longer than the program does and counts
// fewer handles, so that the check never fails a sound output.
inline std::map<std::uint64_t, long> handleCounts(std::string_view text) {
    const std::vector<std::string_view> lines = linesOf(text);
    std::map<std::uint64_t, long> counts;
    bool opened = false, header = false;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::string_view code = trimmed(lines[i]);
        const std::string_view value = lines[i + 1].substr(0, lines[i + 1].find_first_of("\r\n"));
        if (opened && value == "HEADER") header = true;
        if (code == "0" && (value == "ENDSEC" || value == "SECTION")) header = false;
        opened = value == "SECTION";
        if (!header && (code == "5" || code == "105"))
            if (const auto h = handleNumber(value)) ++counts[*h];
    }
    return counts;
}

// The drawing's $HANDSEED when it has one plainly in its header: read where
// the program surely reads it too, else not at all.
inline std::optional<std::uint64_t> plainHandSeed(std::string_view text) {
    const std::vector<std::string_view> lines = linesOf(text);
    std::optional<std::uint64_t> seed;
    int seeds = 0;
    bool opened = false, header = false;
    for (std::size_t i = 0; i + 3 < lines.size(); i += 2) {
        const std::string_view code = trimmed(lines[i]);
        const std::string_view value = lines[i + 1].substr(0, lines[i + 1].find_first_of("\r\n"));
        if (value == "ENDSEC" || value == "SECTION") header = false;
        if (opened && code == "2" && value == "HEADER") header = true;
        opened = code == "0" && value == "SECTION";
        if (value == "$HANDSEED" && ++seeds == 1 && code == "9" && header && trimmed(lines[i + 2]) == "5")
            seed = handleNumber(lines[i + 3]);
    }
    return seeds == 1 ? seed : std::nullopt;
}

// What is wrong with the handles of a kept output: a new entity took a
// handle in use, two new ones the same, or one not below $HANDSEED.
inline std::string handleFault(std::string_view source, std::string_view output) {
    const std::map<std::uint64_t, long> before = handleCounts(source);
    const std::optional<std::uint64_t> seed = plainHandSeed(output);
    for (const auto& [handle, count] : handleCounts(output)) {
        const auto it = before.find(handle);
        const long was = it == before.end() ? 0 : it->second;
        if (count > std::max(was, 1L)) return "a new handle repeats " + std::to_string(handle);
        if (count > was && seed && handle >= *seed) return "a new handle not below $HANDSEED: " + std::to_string(handle);
    }
    return {};
}

}  // namespace arkivo::fuzz
