// How much of the zig-zag's conversion time the trigonometry takes, which
// has to stay as it is: its results must not change by a bit.
//
// The program is linked with the math functions the conversion calls
// wrapped (-Wl,--wrap), so that one conversion of the drawing records every
// call and its argument. The calls are then made again on their own, in the
// same order, with nothing else between them; they do not wait for each
// other's results as the conversion's do, so this is the least time that
// trigonometry can take. Set against the floor's parsing of the same text,
// in memory, with the conversion's scan and a scan that only reads the
// polylines beside it, all in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "drawings.h"
#include "model/workspace.h"
#include "reading_floor.h"
#include "smoothing/convert_polyline.h"

namespace {

enum class Fn : unsigned char { Atan, Tan, Sin, Cos, SinCos, Asin, Acos };

struct Call {
    Fn fn;
    double x;
};

bool recording = false;
std::vector<Call> calls;

void record(Fn fn, double x) {
    if (recording) calls.push_back({fn, x});
}

}  // namespace

// Each wrapper records its call and hands it on to the real function.
#define ARKIVO_WRAP(name, kind)                 \
    double __real_##name(double);               \
    double __wrap_##name(double x) {            \
        record(Fn::kind, x);                    \
        return __real_##name(x);                \
    }

extern "C" {
ARKIVO_WRAP(atan, Atan)
ARKIVO_WRAP(tan, Tan)
ARKIVO_WRAP(sin, Sin)
ARKIVO_WRAP(cos, Cos)
ARKIVO_WRAP(asin, Asin)
ARKIVO_WRAP(acos, Acos)

void __real_sincos(double, double*, double*);
void __wrap_sincos(double x, double* s, double* c) {
    record(Fn::SinCos, x);
    __real_sincos(x, s, c);
}
}

#undef ARKIVO_WRAP

namespace arkivo::bench {
namespace {

double replay(const std::vector<Call>& list) {
    double sum = 0;
    for (const Call& c : list) {
        switch (c.fn) {
            case Fn::Atan: sum += __real_atan(c.x); break;
            case Fn::Tan: sum += __real_tan(c.x); break;
            case Fn::Sin: sum += __real_sin(c.x); break;
            case Fn::Cos: sum += __real_cos(c.x); break;
            case Fn::SinCos: {
                double s = 0;
                double co = 0;
                __real_sincos(c.x, &s, &co);
                sum += s + co;
                break;
            }
            case Fn::Asin: sum += __real_asin(c.x); break;
            case Fn::Acos: sum += __real_acos(c.x); break;
        }
    }
    return sum;
}

void trigShare(benchmark::State& state, const Drawing& drawing) {
    BenchToolkit toolkit;
    auto ws = Workspace::create();
    calls.clear();
    recording = true;
    scanPass(*ws, drawing.text, convertPolyline);
    recording = false;
    const std::vector<Call> list = calls;

    const char* const text = drawing.text.data();
    std::vector<double> parse, converting, reading, trig;
    for (auto _ : state) {
        parse.push_back(
            timed([&] { benchmark::DoNotOptimize(parseFloor(text, text + drawing.text.size())); }).wall);
        converting.push_back(
            timed([&] { benchmark::DoNotOptimize(scanPass(*ws, drawing.text, convertPolyline)); }).wall);
        reading.push_back(
            timed([&] { benchmark::DoNotOptimize(scanPass(*ws, drawing.text, {})); }).wall);
        trig.push_back(timed([&] { benchmark::DoNotOptimize(replay(list)); }).wall);
        state.SetIterationTime(trig.back());
    }
    const double p = median(parse);
    state.counters["calls_per_vertex"] =
        static_cast<double>(list.size()) / static_cast<double>(drawing.vertices);
    state.counters["parse_ms"] = p * 1e3;
    state.counters["scan_ratio_to_parse"] = median(converting) / p;
    state.counters["read_ratio_to_parse"] = median(reading) / p;
    state.counters["trig_ratio_to_parse"] = median(trig) / p;
    state.counters["read_and_trig_ratio_to_parse"] = (median(reading) + median(trig)) / p;
}

BENCHMARK_CAPTURE(trigShare, zigzag_3000, zigzag(3000))
    ->UseManualTime()->Iterations(301)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(trigShare, spirals_30k, spirals(30000))
    ->UseManualTime()->Iterations(31)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace arkivo::bench

BENCHMARK_MAIN();
