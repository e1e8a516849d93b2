// The conversion at scale: time per vertex from a million vertices to four
// million (one polyline of 200,000 among them), and the peak memory of
// `arkivo-convert -o` against the size of the file it converts.
//
// Both drawings are converted as `arkivo-convert -o` converts them, in the
// same iteration, so that the ratio of their times per vertex is of one run.
// The memory is the converter program's own: run as a child, its peak
// resident set is what the kernel counted for it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/conversion_run.h"
#include "app/main_view.h"
#include "bench_support.h"
#include "drawings.h"
#include "model/workspace.h"

namespace arkivo::bench {
namespace {

namespace fs = std::filesystem;

constexpr long kMillion = 1000000;
constexpr int kLongPolyline = 200000;

struct Prepared {
    std::string path;
    long vertices = 0;
    std::size_t bytes = 0;
};

Prepared prepare(const fs::path& folder, const std::string& name, long vertices) {
    const Drawing d = scaled(vertices, kLongPolyline);
    Prepared p{(folder / name).string(), d.vertices, d.text.size()};
    std::ofstream(p.path, std::ios::binary) << d.text;
    return p;
}

double convertSeconds(const Prepared& p, const std::string& out) {
    HeadlessConversion convert(out);
    fs::remove(out);
    bool written = false;
    const Spent s = timed([&] { written = convert(p.path); });
    if (!written) std::abort();
    return s.wall;
}

void timePerVertexAtScale(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "arkivo-scale-bench";
    fs::create_directories(folder);
    const Prepared small = prepare(folder, "1M.dxf", kMillion);
    const Prepared large = prepare(folder, "4M.dxf", 4 * kMillion);
    const std::string out = (folder / "out.dxf").string();
    std::vector<double> perVertexSmall, perVertexLarge;
    for (auto _ : state) {
        perVertexSmall.push_back(convertSeconds(small, out) / static_cast<double>(small.vertices));
        const double t = convertSeconds(large, out);
        perVertexLarge.push_back(t / static_cast<double>(large.vertices));
        state.SetIterationTime(t);
    }
    state.counters["ns_per_vertex_1M"] = median(perVertexSmall) * 1e9;
    state.counters["ns_per_vertex_4M"] = median(perVertexLarge) * 1e9;
    state.counters["per_vertex_ratio_4M_to_1M"] = median(perVertexLarge) / median(perVertexSmall);
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// The peak resident memory of `arkivo-convert -o` on a drawing, in bytes.
long peakMemoryOfConverter(const std::string& drawing, const std::string& out) {
    const pid_t child = fork();
    if (child == 0) {
        execl(ARKIVO_CONVERT, ARKIVO_CONVERT, "-o", out.c_str(), drawing.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss * 1024L;
}

void converterPeakMemory(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "arkivo-memory-bench";
    fs::create_directories(folder);
    const Prepared p = prepare(folder, "drawing.dxf", state.range(0) * kMillion);
    const std::string out = (folder / "out.dxf").string();
    std::vector<double> ratios;
    for (auto _ : state) {
        fs::remove(out);
        const long peak = peakMemoryOfConverter(p.path, out);
        if (peak < 0) {
            state.SkipWithError("arkivo-convert failed");
            break;
        }
        ratios.push_back(static_cast<double>(peak) / static_cast<double>(p.bytes));
    }
    state.counters["MB"] = static_cast<double>(p.bytes) / 1e6;
    state.counters["peak_memory_to_file_size"] = median(ratios);
    std::error_code ec;
    fs::remove_all(folder, ec);
}

BENCHMARK(timePerVertexAtScale)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(converterPeakMemory)->Arg(1)->Arg(4)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace arkivo::bench
