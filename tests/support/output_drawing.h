// A converted drawing read back against its documented form: the 47 header
// lines, entity rows of the documented layouts, the 5 trailer lines, CR LF
// after every line and every number a plain decimal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace arkivo::test {

// Numbers are kept as text, so a test compares exactly what was written.
struct OutputEntity {
    std::string kind;                  // "LINE", "ARC" or "CIRCLE"
    std::vector<std::string> numbers;  // its number lines in file order (10 20 11 21, or 10 20 40 [50 51])
};

// No faults means the text matched the form; when a fault stops the reading, `entities` holds only
// the rows read before it.
struct OutputDrawing {
    std::vector<OutputEntity> entities;
    std::vector<std::string> faults;  // each departure from the form, with its line number
};

// An optional "-", then digits with at most one point among them; no
// exponent, no blank, no "nan" or "inf".
inline bool plainDecimal(std::string_view s) {
    // "-12.5", ".5" and "5." pass; "-", "+1", "1e5", " 1" and "1.2.3" fail.
    std::size_t i = s.starts_with('-') ? 1 : 0;
    std::size_t digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            ++digits;
        else if (s[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits > 0;
}

// Built once on first use; it ends with the "  0" that opens the first entity, so every row starts
// with its name and ends with the "  0" before the next row or the trailer.
inline const std::vector<std::string>& documentedHeader() {
    static const std::vector<std::string> lines = {
        "  0", "SECTION", "  2", "HEADER",
        "  9", "$EXTMIN", " 10", "0.000000", " 20", "0.000000",
        "  9", "$EXTMAX", " 10", "1540.000000", " 20", "1120.000000",
        "  9", "$LIMMIN", " 10", "0.000000", " 20", "0.000000",
        "  9", "$LIMMAX", " 10", "1540.000000", " 20", "1120.000000",
        "  0", "ENDSEC",
        "  0", "SECTION", "  2", "ENDTAB", "  0", "ENDSEC",
        "  0", "SECTION", "  2", "BLOCKS", "  0", "ENDSEC",
        "  0", "SECTION", "  2", "ENTITIES", "  0"};
    return lines;
}

inline const std::vector<std::string>& documentedTrailer() {
    // The last row's "  0" serves as the code of this first "ENDSEC", so the trailer starts with
    // the value alone.
    static const std::vector<std::string> lines = {"ENDSEC", "0", "ENDSEC", "  0", "EOF"};
    return lines;
}

inline OutputDrawing readOutputDrawing(const std::string& text) {
    OutputDrawing d;
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Splits only at CR LF; a lone CR or LF stays inside a line and is reported by the check
    // below. A text that ends on CR LF gives no empty last line.
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            d.faults.push_back("the last line has no CR LF");
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    auto fault = [&](std::size_t line, const std::string& what) {
        d.faults.push_back("line " + std::to_string(line + 1) + ": " + what);
    };
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find_first_of("\r\n") != std::string::npos) fault(i, "a CR or LF inside the line");

    const auto& header = documentedHeader();
    const auto& trailer = documentedTrailer();
    // Empty text, for example, has no lines, so it gives this single fault and no entities.
    if (lines.size() < header.size() + trailer.size()) {
        d.faults.push_back("shorter than header and trailer");
        return d;
    }
    for (std::size_t i = 0; i < header.size(); ++i)
        if (lines[i] != header[i]) fault(i, "header \"" + lines[i] + "\", not \"" + header[i] + "\"");
    // The trailer is found from the end, so any number of rows, none included, may lie between
    // header and trailer.
    const std::size_t trailerAt = lines.size() - trailer.size();
    for (std::size_t i = 0; i < trailer.size(); ++i)
        if (lines[trailerAt + i] != trailer[i])
            fault(trailerAt + i, "trailer \"" + lines[trailerAt + i] + "\", not \"" + trailer[i] + "\"");

    // Each row: its name, layer, linetype and colour, its number pairs, "  0".
    std::size_t i = header.size();
    // An unknown name or a cut-short row ends the reading, since the length of the rest cannot be
    // known; a wrong code or value inside a row is only recorded, and the reading goes on.
    while (i < trailerAt) {
        OutputEntity e{lines[i], {}};
        // Tables of their own, not built again for every row.
        static const std::vector<std::string> lineCodes = {" 10", " 20", " 11", " 21"};
        static const std::vector<std::string> arcCodes = {" 10", " 20", " 40", " 50", " 51"};
        static const std::vector<std::string> circleCodes = {" 10", " 20", " 40"};
        static const std::vector<std::string> expected = {"  8", "BASELAYER", "  6", "CONTINUOUS", " 62", "1"};
        const std::vector<std::string>* kindCodes = e.kind == "LINE"     ? &lineCodes
                                                    : e.kind == "ARC"    ? &arcCodes
                                                    : e.kind == "CIRCLE" ? &circleCodes
                                                                         : nullptr;
        if (!kindCodes) {
            fault(i, "\"" + e.kind + "\" where an entity name belongs");
            return d;
        }
        const std::vector<std::string>& codes = *kindCodes;
        // Name, six fixed lines, a code and a value per number, and the closing "  0": 16 lines
        // for LINE, 18 for ARC and 14 for CIRCLE.
        const std::size_t rowLines = 1 + expected.size() + 2 * codes.size() + 1;
        // A row may not reach into the trailer.
        if (i + rowLines > trailerAt) {
            fault(i, e.kind + " row cut short");
            return d;
        }
        std::size_t j = i + 1;
        for (const std::string& want : expected) {
            if (lines[j] != want) fault(j, "\"" + lines[j] + "\", not \"" + want + "\"");
            ++j;
        }
        for (const std::string& code : codes) {
            if (lines[j] != code) fault(j, "group code \"" + lines[j] + "\", not \"" + code + "\"");
            if (!plainDecimal(lines[j + 1])) fault(j + 1, "\"" + lines[j + 1] + "\" is not a plain decimal number");
            // A number is kept even when it is not a plain decimal, so its index still matches its
            // group code.
            e.numbers.push_back(lines[j + 1]);
            j += 2;
        }
        if (lines[j] != "  0") fault(j, "row ends with \"" + lines[j] + "\", not \"  0\"");
        d.entities.push_back(std::move(e));
        // The next row starts right after this row's closing "  0".
        i = j + 1;
    }
    return d;
}

}  // namespace arkivo::test
