// What the report and the shape guard cost on top of a conversion, measured
// in the same run over the same drawings: one pass as the converter makes
// it, one that measures every polyline for the report, one where the guard
// measures every element and replaces none, and one with the guard at 0.05 mm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "bench_support.h"
#include "drawings.h"
#include "dxf/entity_reader.h"
#include "dxf/line_reader.h"
#include "model/workspace.h"
#include "report/conversion_report.h"
#include "smoothing/convert_polyline.h"

namespace arkivo::bench {
namespace {

enum class Pass { Plain, Report, GuardCheck, Guard };

// The guard measures every element; far out it replaces none, so the
// output stays as it was and only the measuring is paid for.
double guardFor(Pass pass) {
    if (pass == Pass::GuardCheck) return 1e9;
    return pass == Pass::Guard ? 0.05 : 0;
}

double timedPass(Workspace& ws, const Drawing& drawing, Pass pass, long& rows) {
    ConversionReport report;
    ReportCollector collector(report);
    ws.maxDeviation = guardFor(pass);
    startPass(ws);
    LineReader in = LineReader::borrowing(drawing.text);
    const auto t0 = std::chrono::steady_clock::now();
    if (pass == Pass::Report) {
        collector.beginPass();
        scanDrawing(ws, in, collector.converter(), collector.leftOut());
        collector.endPass(ws);
    } else {
        scanDrawing(ws, in, convertPolyline);
    }
    const auto t1 = std::chrono::steady_clock::now();
    rows = ws.outLines.size();
    return std::chrono::duration<double>(t1 - t0).count();
}

void measuredConversion(benchmark::State& state, const std::function<Drawing()>& make) {
    const Drawing drawing = make();
    BenchToolkit toolkit;
    auto ws = Workspace::create();
    double time[4] = {};
    long rows[4] = {};
    for (auto _ : state) {
        for (Pass pass : {Pass::Plain, Pass::Report, Pass::GuardCheck, Pass::Guard}) {
            const auto p = static_cast<int>(pass);
            const double t = timedPass(*ws, drawing, pass, rows[p]);
            time[p] += t;
            if (pass == Pass::Plain) state.SetIterationTime(t);
        }
    }
    const auto at = [](Pass pass) { return static_cast<int>(pass); };
    if (rows[at(Pass::Report)] != rows[at(Pass::Plain)] || rows[at(Pass::GuardCheck)] != rows[at(Pass::Plain)])
        state.SkipWithError("the report or the guard's measuring changed the output");
    const double plain = time[at(Pass::Plain)];
    state.counters["vertices"] = static_cast<double>(drawing.vertices);
    state.counters["report_cost"] = time[at(Pass::Report)] / plain - 1;
    state.counters["guard_check_cost"] = time[at(Pass::GuardCheck)] / plain - 1;
    state.counters["guard_cost"] = time[at(Pass::Guard)] / plain - 1;
    state.counters["rows"] = static_cast<double>(rows[at(Pass::Plain)]);
    state.counters["guarded_rows"] = static_cast<double>(rows[at(Pass::Guard)]);
}

// One polyline of 3000 vertices each (the mixed drawing a few smaller ones):
// at 0.05 mm the guard may write a polyline segment by segment, and a
// drawing's output rows must hold that.
constexpr long kDrawingVertices = 3000;

BENCHMARK_CAPTURE(measuredConversion, mixed_3000, [] { return mixed(kDrawingVertices); })
    ->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measuredConversion, circle_3000, [] { return circles(kDrawingVertices); })
    ->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measuredConversion, spiral_3000, [] { return spirals(kDrawingVertices); })
    ->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measuredConversion, bulge_wave_3000, [] { return bulgeWaves(kDrawingVertices); })
    ->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(measuredConversion, zigzag_3000, [] { return zigzag(3000); })
    ->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace arkivo::bench
