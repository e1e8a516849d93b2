#include "dxf/block_scales.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace arkivo {

namespace {

struct Edge {
    std::size_t to;
    double scale;
};

// The blocks as nodes, each with the references of its definition in file
// order; the references of the ENTITIES section are the roots.
struct Graph {
    std::vector<std::string> names;
    std::vector<std::vector<Edge>> out;
    std::vector<Edge> roots;

    explicit Graph(const std::vector<BlockReference>& refs) {
        std::map<std::string_view, std::size_t, BlockNameLess> index;
        const auto node = [&](const std::string& name) {
            const auto [it, made] = index.try_emplace(name, names.size());
            if (made) {
                names.push_back(name);
                out.emplace_back();
            }
            return it->second;
        };
        for (const BlockReference& r : refs) {
            const Edge e{node(r.block), r.scale};
            (r.container.empty() ? roots : out[node(r.container)]).push_back(e);
        }
    }
};

// The blocks the roots draw, each after every block that draws it; stops at
// the first block met inside itself, which `cycle` then names.
std::vector<std::size_t> drawingOrder(const Graph& g, std::string& cycle) {
    enum class Mark { New, Open, Done };
    std::vector<Mark> mark(g.names.size(), Mark::New);
    std::vector<std::size_t> finished;
    std::vector<std::pair<std::size_t, std::size_t>> stack;  // node, next edge
    for (const Edge& root : g.roots) {
        if (mark[root.to] != Mark::New) continue;
        mark[root.to] = Mark::Open;
        stack.emplace_back(root.to, 0);
        while (!stack.empty()) {
            auto& [at, next] = stack.back();
            if (next == g.out[at].size()) {
                mark[at] = Mark::Done;
                finished.push_back(at);
                stack.pop_back();
                continue;
            }
            const std::size_t to = g.out[at][next++].to;
            if (mark[to] == Mark::Open) {
                cycle = g.names[to];
                return {};
            }
            if (mark[to] == Mark::New) {
                mark[to] = Mark::Open;
                stack.emplace_back(to, 0);
            }
        }
    }
    std::reverse(finished.begin(), finished.end());
    return finished;
}

}  // namespace

BlockNesting nestBlocks(const std::vector<BlockReference>& references) {
    BlockNesting nesting;
    const Graph g(references);
    const std::vector<std::size_t> order = drawingOrder(g, nesting.cycle);
    if (!nesting.cycle.empty()) return nesting;
    // A block drawn inside another is drawn at the product of both scales;
    // the largest over every way it is drawn.
    std::vector<double> scale(g.names.size(), 0);
    std::vector<bool> drawn(g.names.size(), false);
    const auto reach = [&](const Edge& e, double outer) {
        const double s = e.scale * outer;
        if (!drawn[e.to] || s > scale[e.to]) scale[e.to] = s;
        drawn[e.to] = true;
    };
    for (const Edge& e : g.roots) reach(e, 1);
    for (const std::size_t at : order)
        for (const Edge& e : g.out[at]) reach(e, scale[at]);
    for (const std::size_t at : order) nesting.largestScale.emplace(g.names[at], scale[at]);
    return nesting;
}

}  // namespace arkivo
