/*
 * Finds the unit code a drawing declares by walking its group pairs, remembering the last code 9
 * variable name and returning the code 70 value that follows $INSUNITS. The search ends at the
 * first section that is not the header.
 */
#include "dxf/header_units.h"

#include <cmath>

#include "files/file_ops.h"
#include "dxf/pair_walk.h"
#include "model/number_text.h"

namespace arkivo {

namespace {

int unitCodeOf(std::string_view value) {
    const double v = readNumber(value);
    // 0 is also what readNumber makes of text that is no number.
    if (v == 0 && value.find_first_not_of(" \t0.+-") != std::string_view::npos) return -1;
    // A fraction such as 2.5, or a value past 32767 either way, is not a code and gives -1.
    if (v != std::floor(v) || std::fabs(v) > 32767) return -1;
    return static_cast<int>(v);
}

}  // namespace

std::optional<int> declaredUnitCode(std::string_view text) {
    PairWalk walk(text);
    SectionTracker sections;
    std::string_view variable;
    bool inHeader = false;
    for (Pair p; walk.next(p);) {
        const std::string_view section = sections.take(p);
        // The header comes first: whatever follows it declares nothing.
        if (section != "HEADER") {
            // Any other section ends the search, so only a header that comes first is read.
            if (inHeader || !section.empty()) return std::nullopt;
            continue;
        }
        inHeader = true;
        // A code 9 pair names the variable whose values follow.
        if (p.code == 9)
            variable = p.value;
        else if (variable == "$INSUNITS" && p.code == 70)
            return unitCodeOf(p.value);
    }
    return std::nullopt;
}

std::optional<int> declaredUnitCodeOf(const std::string& path) {
    const FileRead read = loadFile(path);
    if (!read.content) return std::nullopt;
    return declaredUnitCode(*read.content);
}

}  // namespace arkivo
