#include "model/workspace.h"

#include <algorithm>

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
}  // namespace

std::unique_ptr<Workspace> Workspace::create() {
    auto ws = std::make_unique<Workspace>();
    // Room for the polylines of most drawings from the start; a longer one grows them.
    ws->makeRoomFor(kStartingRoom);
    return ws;
}

void Workspace::makeRoomFor(std::int64_t vertices) {
    const std::int64_t last = std::max<std::int64_t>(vertices, 0) + kSpareEntries;
    grownTo(vertexList, last);
    grownTo(chordList, last);
    grownTo(segList, last);
    grownTo(mergedList, last);
    grownTo(finalList, last);
    // Three points an element.
    grownTo(runPoints, 3 * last);
}

void Workspace::clearVertexList(std::int64_t upTo) { clearFront(vertexList, upTo); }
void Workspace::clearMergedList(std::int64_t upTo) { clearFront(mergedList, upTo); }
void Workspace::clearFinalList(std::int64_t upTo) { clearFront(finalList, upTo); }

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
