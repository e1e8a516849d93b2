// A drawing's text as group pairs that know where they stand in it: what a
// copy of the drawing needs to replace some entities and keep every other
// line as it was.
#pragma once

#include <cstddef>
#include <string_view>

#include "dxf/line_reader.h"
#include "model/number_text.h"

namespace arkivo {

struct Pair {
    double code = 0;
    std::string_view value;
    std::size_t start = 0;       // offset of the code line
    std::size_t valueStart = 0;  // offset of the value line
    std::size_t end = 0;         // offset just after the value line's end
};

// The pairs of text[from, to). A lone code line at the end is no pair.
class PairWalk {
public:
    explicit PairWalk(std::string_view text, std::size_t from = 0, std::size_t to = std::string_view::npos)
        : base_(from), in_(LineReader::borrowing(text.substr(from, to == std::string_view::npos ? to : to - from))) {}

    bool next(Pair& p) {
        std::string_view codeLine;
        p.start = base_ + in_.position();
        if (!in_.next(codeLine)) return false;
        p.valueStart = base_ + in_.position();
        if (!in_.next(p.value)) return false;
        p.code = readNumber(codeLine);
        p.end = base_ + in_.position();
        return true;
    }

    // Offset of the next code line.
    std::size_t position() const { return base_ + in_.position(); }

private:
    std::size_t base_;
    LineReader in_;
};

// The 0/SECTION, 2/name pairs that open a section and the 0/ENDSEC that
// closes it, followed pair by pair.
class SectionTracker {
public:
    // The section the pair stands in, after taking it into account; empty
    // outside every section.
    std::string_view take(const Pair& p) {
        if (opened_) {
            opened_ = false;
            if (p.code == 2) {
                section_ = p.value;
                return section_;
            }
        }
        if (p.code == 0 && p.value == "SECTION") {
            opened_ = true;
            section_ = {};
        } else if (p.code == 0 && p.value == "ENDSEC") {
            section_ = {};
        }
        return section_;
    }

private:
    std::string_view section_;
    bool opened_ = false;
};

}  // namespace arkivo
