#include "dxf/kept_polyline.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "dxf/drawing_survey.h"
#include "dxf/pair_walk.h"
#include "model/number_text.h"

namespace arkivo {

namespace {

// Copied to every entity made for the polyline: layer, linetype, colour,
// true colour, transparency, lineweight, thickness, linetype scale,
// visibility and space.
constexpr int kCopied[] = {8, 6, 62, 420, 440, 370, 39, 48, 60, 67};

bool copied(double code) { return std::find(std::begin(kCopied), std::end(kCopied), code) != std::end(kCopied); }

// The widths each vertex is drawn with. A POLYLINE's vertex without its
// own takes the polyline's default; an LWPOLYLINE's row without its own
// takes the constant width (43).
class WidthTally {
public:
    void own(const Pair& p, bool lw) {
        if (p.code == 40 && !lw) start_ = readNumber(p.value);
        if (p.code == 41 && !lw) end_ = readNumber(p.value);
        if (p.code == 43 && lw) start_ = end_ = readNumber(p.value);
        if (lw && p.code == 10) row();
        if (lw && rowOpen_ && (p.code == 40 || p.code == 41)) vertex(p);
    }
    void vertex(const Pair& p) {
        if (p.code == 40) rowStart_ = {true, readNumber(p.value)};
        if (p.code == 41) rowEnd_ = {true, readNumber(p.value)};
    }
    void vertexStarts() {
        endRow();
        rowOpen_ = true;
    }
    void finish(PolylineFacts& f) {
        endRow();
        f.constantWidth = widths_ > 0 ? first_ : 0;
        f.widthsVary = differ_;
    }

private:
    void row() {
        endRow();
        rowOpen_ = true;
    }
    void endRow() {
        if (!rowOpen_) return;
        for (double w : {rowStart_.first ? rowStart_.second : start_, rowEnd_.first ? rowEnd_.second : end_}) {
            if (widths_++ == 0) first_ = w;
            else if (w != first_) differ_ = true;
        }
        rowOpen_ = false;
        rowStart_ = rowEnd_ = {false, 0.0};
    }

    double start_ = 0, end_ = 0;  // the defaults
    bool rowOpen_ = false;
    std::pair<bool, double> rowStart_{false, 0.0}, rowEnd_{false, 0.0};  // a width of its own
    long widths_ = 0;
    double first_ = 0;
    bool differ_ = false;
};

class FactsReader {
public:
    explicit FactsReader(PolylineFacts& f) : f_(f) {}

    // False once the polyline has ended.
    bool take(const Pair& p) {
        if (p.code == 0) {
            group_ = {};
            return name(p);
        }
        if (pointerCode(p.code)) pointers_.push_back(p.value);
        if (!f_.curve && (p.code == 40 || p.code == 41 || (f_.lw && p.code == 43)))
            f_.width = f_.width || readNumber(p.value) != 0;
        if (p.code == 1001) f_.extendedData = true;
        if (p.code == 1001 && at_ == At::Vertex) f_.vertexExtendedData = true;
        if (p.code == 102) group_ = p.value.starts_with('{') ? p.value : std::string_view();
        if (at_ == At::Own) own(p);
        if (at_ != At::Own && p.code == 360 && group_ == "{ACAD_XDICTIONARY") {
            f_.partDictionary = true;
            if (at_ == At::Vertex) f_.vertexDictionary = true;
        }
        if (at_ == At::Vertex && p.code == 30) height_ = readNumber(p.value);
        if (!f_.curve && at_ == At::Own) widths_.own(p, f_.lw);
        if (at_ == At::Vertex) widths_.vertex(p);
        return true;
    }

    // `stopped` when a code 0 ended it, else the text did at `end`.
    void finish(bool stopped, std::size_t end) {
        endVertex();
        widths_.finish(f_);
        // A 3D polyline's vertices are world points: its entities stand at
        // their height, in the world's plane.
        if ((f_.flags & 8) != 0 && !f_.lw) {
            if (heights_ > 0) f_.elevation = firstHeight_;
            f_.extrusion = Extrusion{};
            f_.level = !heightsDiffer_;
        }
        if (!stopped) {
            f_.end = f_.endName = end;
            // A sequence end needs nothing after it; an LWPOLYLINE needs the
            // code 0 that ends it.
            f_.finished = !f_.lw && !f_.curve && at_ == At::SeqEnd;
        }
        const std::string self = handleKey(f_.handle);
        if (self.empty()) return;
        // Its vertices name it as it names itself, as a rule.
        f_.selfPointers = std::count_if(pointers_.begin(), pointers_.end(), [&](std::string_view v) {
            return v == self || (!handleKeyAlready(v) && handleKey(v) == self);
        });
    }

private:
    enum class At { Own, Vertex, SeqEnd };

    bool name(const Pair& p) {
        if (f_.lw || f_.curve || at_ == At::SeqEnd) {
            f_.finished = true;
        } else if (p.value == "VERTEX" || p.value == "SEQEND") {
            endVertex();
            at_ = p.value == "VERTEX" ? At::Vertex : At::SeqEnd;
            if (at_ == At::Vertex && f_.firstVertex == 0) f_.firstVertex = p.start;
            if (at_ == At::Vertex) widths_.vertexStarts();
            if (at_ == At::SeqEnd) f_.seqEnd = p.start;
            return true;
        }
        // Else cut short, as the reader of polylines cuts it: its section or
        // block ends first, or another entity starts in its place.
        f_.end = p.start;
        f_.endName = p.valueStart;
        return false;
    }

    // A vertex without a group 30 lies at height 0.
    void endVertex() {
        if (at_ != At::Vertex) return;
        if (heights_++ == 0)
            firstHeight_ = height_;
        else if (height_ != firstHeight_)
            heightsDiffer_ = true;
        height_ = 0;
    }

    void own(const Pair& p) {
        if (p.code == 102) return;
        if (p.code == 360 && group_ == "{ACAD_XDICTIONARY") f_.dictionaries.push_back(handleKey(p.value));
        if (p.code == 5 && f_.handle.empty()) f_.handle = std::string(p.value);
        if (p.code == 330 && group_.empty() && f_.owner.empty()) f_.owner = std::string(p.value);
        // A curve's points are the world's: its new entities take the default plane.
        if (!f_.curve) {
            if (p.code == (f_.lw ? 38 : 30)) f_.elevation = readNumber(p.value);
            if (p.code == 70) f_.flags = readInt16(p.value);
            if (p.code >= 210 && p.code <= 230) f_.extrusion.take(p.code, readNumber(p.value));
        }
        if (!copied(p.code)) return;
        const int code = static_cast<int>(p.code);
        if (std::none_of(f_.properties.begin(), f_.properties.end(), [&](const auto& kept) { return kept.first == code; }))
            f_.properties.emplace_back(code, std::string(p.value));
    }

    PolylineFacts& f_;
    WidthTally widths_;
    At at_ = At::Own;
    std::string_view group_;  // the 102 group it stands in
    std::vector<std::string_view> pointers_;
    double height_ = 0;  // of the vertex being read
    double firstHeight_ = 0;
    long heights_ = 0;  // vertices read
    bool heightsDiffer_ = false;
};

void line(std::string& out, std::string_view text) {
    out += text;
    out += "\r\n";
}

// A group code line as the documented writer writes it: right-aligned in
// three characters.
void code(std::string& out, int c) {
    std::string text = std::to_string(c);
    if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
    line(out, text);
}

void pair(std::string& out, int c, std::string_view value) {
    code(out, c);
    line(out, value);
}

std::string_view property(const PolylineFacts& f, int c) {
    for (const auto& [k, v] : f.properties)
        if (k == c) return v;
    return {};
}

}  // namespace

// The polyline's own properties, in the order the entity subclass holds them.
void appendEntityPart(std::string& out, const PolylineFacts& f, std::optional<std::uint64_t> handle,
                      const EntityForm& form, std::string_view owner) {
    if (handle) pair(out, 5, handleText(*handle));
    if (form.subclassMarkers && !owner.empty()) pair(out, 330, owner);
    if (form.subclassMarkers) pair(out, 100, "AcDbEntity");
    for (int c : {67, 8, 6, 62, 370, 48, 60, 420, 440}) {
        const std::string_view v = property(f, c);
        // Every entity has a layer; a polyline without one is on "0".
        if (c == 8 && v.empty())
            pair(out, 8, "0");
        else if (!v.empty())
            pair(out, c, v);
    }
}

void appendPair(std::string& out, int c, std::string_view value) { pair(out, c, value); }

namespace {

PolylineFacts readFacts(std::string_view text, std::size_t afterName, bool lw, bool curve) {
    PolylineFacts f;
    f.lw = lw;
    f.curve = curve;
    FactsReader reader(f);
    PairWalk walk(text, afterName);
    Pair p;
    bool stopped = false;
    while (!stopped && walk.next(p)) stopped = !reader.take(p);
    reader.finish(stopped, text.size());
    return f;
}

}  // namespace

PolylineFacts readPolylineFacts(std::string_view text, std::size_t afterName, bool lw) {
    return readFacts(text, afterName, lw, false);
}

PolylineFacts readCurveFacts(std::string_view text, std::size_t afterName) {
    return readFacts(text, afterName, false, true);
}

void appendKeptEntity(std::string& out, const Shape& shape, const PolylineFacts& f,
                      std::optional<std::uint64_t> handle, const EntityForm& form) {
    const double(&v)[5] = shape.values;
    const bool fullTurn = (v[3] == 0 && v[4] == 360) || (v[3] == 360 && v[4] == 0);
    const bool circle = shape.kind == Shape::Circle || (shape.kind == Shape::Arc && fullTurn);
    const char* name = shape.kind == Shape::Line ? "LINE" : circle ? "CIRCLE" : "ARC";
    // Seen from below, the polyline's elevation lies below the world's origin.
    const double z = f.extrusion.plane() == Plane::Mirrored ? negated(f.elevation) : f.elevation;
    line(out, name);
    appendEntityPart(out, f, handle, form, f.owner);
    if (form.subclassMarkers) pair(out, 100, shape.kind == Shape::Line ? "AcDbLine" : "AcDbCircle");
    if (const std::string_view t = property(f, 39); !t.empty()) pair(out, 39, t);
    pair(out, 10, formatCoord(v[0]));
    pair(out, 20, formatCoord(v[1]));
    pair(out, 30, formatCoord(z));
    if (shape.kind == Shape::Line) {
        pair(out, 11, formatCoord(v[2]));
        pair(out, 21, formatCoord(v[3]));
        pair(out, 31, formatCoord(z));
        return;
    }
    pair(out, 40, formatCoord(v[2]));
    if (circle) return;
    if (form.subclassMarkers) pair(out, 100, "AcDbArc");
    pair(out, 50, formatCoord(v[3]));
    pair(out, 51, formatCoord(v[4]));
}

}  // namespace arkivo
