#include "model/workspace.h"

#include <algorithm>

namespace arkivo {

namespace {
template <typename Table>
void clearFront(Table& table, int upTo) {
    const auto n = static_cast<std::size_t>(std::clamp(upTo, 0, static_cast<int>(table.size())));
    std::fill(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(n), typename Table::value_type{});
}
}  // namespace

std::unique_ptr<Workspace> Workspace::create(Toolkit& toolkit) {
    return std::make_unique<Workspace>(toolkit);
}

void Workspace::clearVertexList(int upTo) { clearFront(vertexList, upTo); }
void Workspace::clearMergedList(int upTo) { clearFront(mergedList, upTo); }
void Workspace::clearFinalList(int upTo) { clearFront(finalList, upTo); }

void Workspace::clearOutLines(int upTo) {
    const int n = std::clamp(upTo, 0, kOutRowCapacity);
    for (int r = 0; r < n; ++r)
        for (auto& cell : outLines[static_cast<std::size_t>(r)]) cell.clear();
}

void Workspace::clearWrittenOutLines() {
    int n = std::clamp(static_cast<int>(outCount), 0, kOutRowCapacity);
    // Every written row names its entity in its first cell.
    while (n < kOutRowCapacity && !outLines[static_cast<std::size_t>(n)][0].empty()) ++n;
    clearOutLines(n);
}

}  // namespace arkivo
