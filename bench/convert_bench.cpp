// Conversion speed over generated drawings, set against the floor of any DXF
// reader measured in the same run on the same file: one fread into
// a buffer of the file's size, the text split into lines, and every group
// code and every coordinate (the values of codes 10 to 59) read with
// std::from_chars.
//
// The conversion is what `arkivo-convert -o` does once its workspace exists:
// the run reads the file, scans and converts it and writes the result to
// another file. The program reads a large file into memory backed by 2 MB
// pages, which on a machine where every 4 KB page fault is dear costs a
// fraction of the floor's fread; ratio_to_own_read_floor therefore sets the
// conversion against the same floor reading the file as the program does.
// A last pair of figures leaves the files out: the scan and conversion of
// text already in memory (no output) against the floor's parsing of it.
//
// Iterations alternate the floor and the conversion; each ratio is of the
// medians, so that a neighbour's burst on a shared machine weighs little.
// ratio_to_floor is of elapsed times; cpu_ratio_to_floor of the thread's CPU
// times (the kernel's part included), which another program on the machine
// does not stretch.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/conversion_run.h"
#include "app/main_view.h"
#include "bench_support.h"
#include "drawings.h"
#include "files/file_ops.h"
#include "model/workspace.h"
#include "reading_floor.h"
#include "smoothing/convert_polyline.h"

namespace arkivo::bench {
namespace {

namespace fs = std::filesystem;
// The floor's parsing after the program's own reading of the file.
double ownReadFloor(const std::string& path) {
    const auto text = readWholeFile(path);
    if (!text) std::abort();
    return parseFloor(text->data(), text->data() + text->size());
}

struct Figures {
    std::vector<double> floor, convert, floorCpu, convertCpu, ownFloor, parse, scan;
    void add(const Spent& f, const Spent& c, const Spent& o, const Spent& p, const Spent& s) {
        floor.push_back(f.wall);
        ownFloor.push_back(o.wall);
        floorCpu.push_back(f.cpu);
        convert.push_back(c.wall);
        convertCpu.push_back(c.cpu);
        parse.push_back(p.wall);
        scan.push_back(s.wall);
    }
};

void convertFile(benchmark::State& state, const std::function<Drawing()>& make) {
    const Drawing drawing = make();
    const fs::path folder = fs::temp_directory_path() / "arkivo-convert-bench";
    fs::create_directories(folder);
    const std::string src = (folder / "drawing.dxf").string();
    const std::string out = (folder / "out.dxf").string();
    std::ofstream(src, std::ios::binary) << drawing.text;

    HeadlessConversion run(out);
    // The scan floor reads with a workspace of its own, as a run makes one.
    auto ws = Workspace::forRun(run.session.options);

    Figures f;
    int polylines = 0;
    bool written = true;
    const char* const text = drawing.text.data();
    for (auto _ : state) {
        const Spent floor = timed([&] { benchmark::DoNotOptimize(readFloor(src)); });
        // Replacing the output written a moment before would wait for its
        // write-back on some file systems (ext4 flushes a file replaced by a
        // rename), which a conversion replacing yesterday's output never does.
        fs::remove(out);
        const Spent convert = timed([&] { written = run(src) && written; });
        state.SetIterationTime(convert.wall);
        const Spent ownFloor = timed([&] { benchmark::DoNotOptimize(ownReadFloor(src)); });
        const Spent parse =
            timed([&] { benchmark::DoNotOptimize(parseFloor(text, text + drawing.text.size())); });
        const Spent scan = timed([&] { polylines = scanPass(*ws, drawing.text, convertPolyline); });
        f.add(floor, convert, ownFloor, parse, scan);
    }
    if (!written) state.SkipWithError("the run wrote nothing");
    if (polylines != drawing.polylines) state.SkipWithError("not every polyline was read");
    state.counters["MB"] = static_cast<double>(drawing.text.size()) / 1e6;
    state.counters["vertices"] = static_cast<double>(drawing.vertices);
    state.counters["rows"] = ws->outLines.size();
    state.counters["messages"] = static_cast<double>(run.toolkit.messages);
    state.counters["floor_ms"] = median(f.floor) * 1e3;
    state.counters["ratio_to_floor"] = median(f.convert) / median(f.floor);
    state.counters["cpu_ratio_to_floor"] = median(f.convertCpu) / median(f.floorCpu);
    state.counters["ratio_to_own_read_floor"] = median(f.convert) / median(f.ownFloor);
    state.counters["scan_ratio_to_parse"] = median(f.scan) / median(f.parse);
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// The maximum deviation's cost: the same drawing converted as documented
// (0), with the guard at the default 1 mm, and fitted with the fewest
// elements within 1 mm, each a whole run as `arkivo-convert -o` makes it.
// Iterations alternate the three; ratios are of the medians.
void guardAndFewest(benchmark::State& state, const std::function<Drawing()>& make) {
    const Drawing drawing = make();
    const fs::path folder = fs::temp_directory_path() / "arkivo-guard-bench";
    fs::create_directories(folder);
    const std::string src = (folder / "drawing.dxf").string();
    const std::string out = (folder / "out.dxf").string();
    std::ofstream(src, std::ios::binary) << drawing.text;

    HeadlessConversion plain(out), guarded(out), fewest(out);
    guarded.session.options.maxDeviation = 1;
    fewest.session.options.maxDeviation = 1;
    fewest.session.options.fewest = true;
    std::vector<double> plainTimes, guardTimes, fewestTimes;
    bool written = true;
    for (auto _ : state) {
        for (auto [run, times] : {std::pair{&plain, &plainTimes}, {&guarded, &guardTimes}, {&fewest, &fewestTimes}}) {
            fs::remove(out);
            times->push_back(timed([&] { written = (*run)(src) && written; }).cpu);
        }
        state.SetIterationTime(plainTimes.back());
    }
    if (!written) state.SkipWithError("a run wrote nothing");
    state.counters["vertices"] = static_cast<double>(drawing.vertices);
    state.counters["guard_1mm_ratio"] = median(guardTimes) / median(plainTimes);
    state.counters["fewest_1mm_ratio"] = median(fewestTimes) / median(plainTimes);
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// Time per vertex of one long polyline at 100,000 vertices against the same
// kind at 10,000, for the guard at 1 mm and for the fewest elements within
// 1 mm: the fit's work per vertex must not grow with the polyline.
void perVertexGrowth(benchmark::State& state, const std::function<Drawing(int)>& make) {
    const Drawing small = make(10000), large = make(100000);
    std::vector<double> guardSmall, guardLarge, fewestSmall, fewestLarge;
    BenchToolkit toolkit;
    auto ws = Workspace::create();
    ws->maxDeviation = 1;
    auto perVertex = [&](const Drawing& d, bool fewest) {
        ws->fewest = fewest;
        return timed([&] { scanPass(*ws, d.text, convertPolyline); }).cpu / static_cast<double>(d.vertices);
    };
    for (auto _ : state) {
        guardSmall.push_back(perVertex(small, false));
        guardLarge.push_back(perVertex(large, false));
        fewestSmall.push_back(perVertex(small, true));
        fewestLarge.push_back(perVertex(large, true));
        state.SetIterationTime(guardLarge.back() * static_cast<double>(large.vertices));
    }
    state.counters["guard_per_vertex_100k_over_10k"] = median(guardLarge) / median(guardSmall);
    state.counters["fewest_per_vertex_100k_over_10k"] = median(fewestLarge) / median(fewestSmall);
    state.counters["fewest_us_per_vertex_100k"] = median(fewestLarge) * 1e6;
}

constexpr long kMillion = 1000000;

BENCHMARK_CAPTURE(convertFile, outlines_80MB, [] { return outlines(400, 2500); })
    ->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertFile, mixed_1M, [] { return mixed(kMillion); })
    ->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertFile, mixed_r14_1M, [] { return mixed(kMillion, VertexStyle::R14); })
    ->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertFile, circles_1M, [] { return circles(kMillion); })
    ->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertFile, spirals_1M, [] { return spirals(kMillion); })
    ->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertFile, bulge_waves_1M, [] { return bulgeWaves(kMillion); })
    ->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convertFile, zigzag_3000, [] { return zigzag(3000); })
    ->UseManualTime()->Iterations(301)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(guardAndFewest, outlines_80MB, [] { return outlines(400, 2500); })
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(guardAndFewest, mixed_1M, [] { return mixed(kMillion); })
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(guardAndFewest, mixed_r14_1M, [] { return mixed(kMillion, VertexStyle::R14); })
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(guardAndFewest, circles_1M, [] { return circles(kMillion); })
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(guardAndFewest, spirals_1M, [] { return spirals(kMillion); })
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(guardAndFewest, bulge_waves_1M, [] { return bulgeWaves(kMillion); })
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(guardAndFewest, zigzag_3000, [] { return zigzag(3000); })
    ->UseManualTime()->Iterations(101)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(perVertexGrowth, sampled_spiral, sampledSpiral)
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(perVertexGrowth, zigzag, zigzag)
    ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace arkivo::bench

BENCHMARK_MAIN();
