#include "model/workspace.h"

#include <algorithm>
#include <bit>

namespace arkivo {

namespace {
template <typename Table>
void clearFront(Table& table, std::int64_t upTo) {
    const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(upTo, 0, static_cast<std::int64_t>(table.size())));
    std::fill(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(n), typename Table::value_type{});
}

// Past the last index a stage reads: the closing segment and the cleared
// entry after the last element.
constexpr std::int64_t kSpareEntries = 8;
constexpr std::int64_t kStartingRoom = 5000;
// A run makes its tables afresh: room for a short polyline, so that a run
// over a small drawing does not clear megabytes first.
constexpr std::int64_t kRunStartingRoom = 256;

bool isZero(double d) { return std::bit_cast<std::uint64_t>(d) == 0; }

bool isClear(const Vertex& v) { return isZero(v.x) && isZero(v.y) && isZero(v.bulge); }

bool isClear(const Element& e) {
    const ArcGeom& a = e.arc;
    return e.kind == 0 && isZero(e.stX) && isZero(e.stY) && isZero(e.midX) && isZero(e.midY) &&
           isZero(e.enX) && isZero(e.enY) && isZero(a.cx) && isZero(a.cy) && isZero(a.sa) &&
           isZero(a.ea) && isZero(a.ra) && isZero(a.bulge) && isZero(a.arcLen) && e.firstSeg == 0 &&
           e.segSpan == 0;
}

// How far a table must be cleared to look fully cleared: at least to `bound`,
// and on over any entries written beyond it (a stage that shrank its count).
template <typename Table>
std::int64_t writtenExtent(const Table& table, std::int64_t bound) {
    const auto size = static_cast<std::int64_t>(table.size());
    std::int64_t n = std::clamp<std::int64_t>(bound, 0, size);
    while (n < size && !isClear(table[static_cast<std::size_t>(n)])) ++n;
    return n;
}
}  // namespace

std::unique_ptr<Workspace> Workspace::create() {
    auto ws = std::make_unique<Workspace>();
    // Room for the polylines of most drawings from the start; a longer one grows them.
    ws->makeRoomFor(kStartingRoom);
    return ws;
}

std::unique_ptr<Workspace> Workspace::forRun(const ConversionOptions& options) {
    auto ws = std::make_unique<Workspace>();
    ws->makeRoomFor(kRunStartingRoom);
    ws->lwpolylineToo = options.lwpolylineToo;
    ws->keepDrawing = options.keepDrawing;
    ws->maxDeviation = options.maxDeviation;
    ws->fewest = options.fewest;
    ws->curves = options.curves;
    ws->asPolylines = options.asPolylines;
    ws->tableLimit = options.tableLimit;
    return ws;
}

void Workspace::makeRoomFor(std::int64_t vertices) {
    grownTo(vertexList, std::max<std::int64_t>(vertices, 0) + kSpareEntries);
    SmoothingTables::makeRoomFor(vertices);
}

void SmoothingTables::makeRoomFor(std::int64_t vertices) {
    const std::int64_t last = std::max<std::int64_t>(vertices, 0) + kSpareEntries;
    grownTo(chordList, last);
    grownTo(segList, last);
    grownTo(mergedList, last);
    grownTo(finalList, last);
    // Three points an element.
    grownTo(runPoints, 3 * last);
}

void SmoothingTables::startPolyline(std::int64_t vertices) {
    const std::int64_t bound = std::max({convertedVertices_, segCount, mergedCount, finalCount}) + 2;
    clearMergedList(writtenExtent(mergedList, bound));
    clearFinalList(writtenExtent(finalList, bound));
    segCount = 0;
    mergedCount = 0;
    finalCount = 0;
    convertedVertices_ = vertices;
}

void SmoothingTables::clearMergedList(std::int64_t upTo) { clearFront(mergedList, upTo); }
void SmoothingTables::clearFinalList(std::int64_t upTo) { clearFront(finalList, upTo); }

void PolylineReading::clearVertexList(std::int64_t upTo) { clearFront(vertexList, upTo); }

void PolylineReading::clearVertices() {
    clearVertexList(writtenExtent(vertexList, vertexCount + 2));
    polylineCurved = false;
}

void PolylineReading::endPolyline() {
    clearVertices();
    vertexCount = 0;
    polyFlags = 0;
    seqEndRead = false;
    lastX = 0;
    lastY = 0;
    polylineMirrored = false;
}

void OutputRows::clear() {
    text_.clear();
    ends_.clear();
}

void OutputRows::add(std::initializer_list<std::string_view> cells) {
    for (std::string_view cell : cells) {
        if (cell.empty()) continue;
        text_ += cell;
        text_ += "\r\n";
    }
    ends_.push_back(text_.size());
}

std::vector<std::string_view> OutputRows::cells(std::int64_t r) const {
    std::vector<std::string_view> lines;
    if (r < 0 || r >= size()) return lines;
    const std::size_t begin = r == 0 ? 0 : ends_[static_cast<std::size_t>(r - 1)];
    const std::size_t end = ends_[static_cast<std::size_t>(r)];
    std::string_view row(text_.data() + begin, end - begin);
    while (!row.empty()) {
        const std::size_t eol = row.find("\r\n");
        lines.push_back(row.substr(0, eol));
        row.remove_prefix(eol + 2);
    }
    return lines;
}

}  // namespace arkivo
