// The kept output against the documented one, on the same text in memory in
// the same run: one pass converting every polyline and the output's text made.
// The kept form reads the drawing twice more (the survey of handles and
// references, then the copy), so ratio_to_documented says what that costs.
// Iterations alternate the two forms; the ratio is of the medians.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "drawings.h"
#include "dxf/kept_drawing.h"
#include "dxf/writer.h"
#include "smoothing/convert_polyline.h"

namespace arkivo::bench {
namespace {

void keptAgainstDocumented(benchmark::State& state, const Drawing& drawing) {
    BenchToolkit toolkit;
    auto ws = Workspace::create();
    std::vector<double> documented, kept;
    std::size_t keptBytes = 0, documentedBytes = 0;
    for (auto _ : state) {
        documented.push_back(timed([&] {
                                 scanPass(*ws, drawing.text, convertPolyline);
                                 documentedBytes = outputDrawing(*ws).size();
                             }).wall);
        kept.push_back(timed([&] {
                           startPass(*ws);
                           KeptDrawing k;
                           k.convert(*ws, drawing.text, convertPolyline);
                           keptBytes = k.output().value_or(std::string()).size();
                       }).wall);
    }
    state.counters["MB"] = static_cast<double>(drawing.text.size()) / 1e6;
    state.counters["documented_ms"] = median(documented) * 1e3;
    state.counters["ratio_to_documented"] = median(kept) / median(documented);
    state.counters["kept_MB"] = static_cast<double>(keptBytes) / 1e6;
    state.counters["documented_MB"] = static_cast<double>(documentedBytes) / 1e6;
}

void BM_KeptMixed(benchmark::State& state) {
    static const Drawing drawing = mixed(200'000);
    keptAgainstDocumented(state, drawing);
}
BENCHMARK(BM_KeptMixed)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

// Vertices as newer programs write them, with handles and owners.
void BM_KeptMixedR14(benchmark::State& state) {
    static const Drawing drawing = mixed(200'000, VertexStyle::R14);
    keptAgainstDocumented(state, drawing);
}
BENCHMARK(BM_KeptMixedR14)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

void BM_KeptOutlines(benchmark::State& state) {
    static const Drawing drawing = outlines(40, 2500);
    keptAgainstDocumented(state, drawing);
}
BENCHMARK(BM_KeptOutlines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

}  // namespace
}  // namespace arkivo::bench
