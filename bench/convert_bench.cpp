// Scan-and-convert speed over generated drawings, set against the floor of
// any DXF reader measured in the same run on the same text: splitting it into
// lines and reading every group code and every real value as a number.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bench_support.h"
#include "drawings.h"
#include "dxf/entity_reader.h"
#include "dxf/line_reader.h"
#include "dxf/number_text.h"
#include "model/workspace.h"
#include "platform/toolkit.h"
#include "smoothing/pipeline.h"

namespace arkivo::bench {
namespace {

// Message boxes are counted; reaching the end of the program means a
// generated drawing overflowed a table, which would make the figures a lie.
double floorPass(LineReader& in) {
    double sum = 0;
    std::string_view line;
    while (in.next(line)) {
        const double code = readNumber(line);
        if (!in.next(line)) break;
        if (code >= 10 && code < 60) sum += readNumber(line);
    }
    return sum;
}

// One attempt of a conversion run, without the file output.
int convertPass(Workspace& ws, LineReader& in) {
    ws.clearOutLines(ws.outCount);
    ws.outCount = 0;
    ws.samePointFlag = 0;
    return scanDrawing(ws, in, convertPolyline);
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void scanAndConvert(benchmark::State& state, const std::function<Drawing()>& make) {
    const Drawing drawing = make();
    BenchToolkit toolkit;
    auto ws = Workspace::create(toolkit);
    double convertTime = 0;
    double floorTime = 0;
    int polylines = 0;
    for (auto _ : state) {
        // The copies into the readers stand for reading the file, which
        // both passes would need alike; they are left out of both times.
        LineReader floorIn(drawing.text);
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(floorPass(floorIn));
        auto t1 = std::chrono::steady_clock::now();
        floorTime += seconds(t1 - t0);

        LineReader in(drawing.text);
        t0 = std::chrono::steady_clock::now();
        polylines = convertPass(*ws, in);
        t1 = std::chrono::steady_clock::now();
        convertTime += seconds(t1 - t0);
        state.SetIterationTime(seconds(t1 - t0));
    }
    if (polylines != drawing.polylines) state.SkipWithError("not every polyline was read");
    const double runs = static_cast<double>(state.iterations());
    state.counters["vertices"] = static_cast<double>(drawing.vertices);
    state.counters["vertices_per_s"] = drawing.vertices * runs / convertTime;
    state.counters["floor_vertices_per_s"] = drawing.vertices * runs / floorTime;
    state.counters["ratio_to_floor"] = convertTime / floorTime;
    state.counters["rows"] = ws->outCount;
    state.counters["retry_flag"] = -ws->samePointFlag;
    state.counters["messages"] = static_cast<double>(toolkit.messages);
}

constexpr long kMillion = 1000000;

BENCHMARK_CAPTURE(scanAndConvert, mixed_1M, [] { return mixed(kMillion); })
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scanAndConvert, mixed_r14_1M, [] { return mixed(kMillion, VertexStyle::R14); })
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scanAndConvert, circles_1M, [] { return circles(kMillion); })
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scanAndConvert, spirals_1M, [] { return spirals(kMillion); })
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scanAndConvert, bulge_waves_1M, [] { return bulgeWaves(kMillion); })
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scanAndConvert, zigzag_3000, [] { return zigzag(3000); })
    ->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace arkivo::bench

BENCHMARK_MAIN();
