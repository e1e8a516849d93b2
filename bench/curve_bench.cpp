// The conversion of a drawing of splines against the independent reader:
// `arkivo-convert --curves --max-deviation 0.05 -o` (read, fit, write) on a
// generated drawing of 1,000 and of 100,000 cubic splines, and ezdxf loading
// the same file and flattening every curve within the same 0.05 mm, its
// time taken inside its script so that the interpreter's start is left out.
//
// ezdxf_to_arkivo_* is how many times faster the whole conversion is;
// per_curve_ratio_100k_to_1k sets the time per curve at 100,000 against that
// at 1,000. The conversions are medians of the iterations; ezdxf, which takes
// minutes at 100,000 curves, runs once for each drawing. Without ezdxf (or
// with ARKIVO_BENCH_SKIP_EZDXF set) its figures are left out with a message.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "curve_drawings.h"

namespace arkivo::bench {
namespace {

namespace fs = std::filesystem;

constexpr double kLimit = 0.05;
constexpr const char* kLimitText = "0.05";

struct Prepared {
    std::string path;
    int curves = 0;
};

Prepared prepare(const fs::path& folder, int count) {
    const CurveDrawing d = dragonSplines(count);
    Prepared p{(folder / (std::to_string(count) + ".dxf")).string(), d.splines};
    std::ofstream(p.path, std::ios::binary) << d.text;
    return p;
}

double convertSeconds(const Prepared& p, const std::string& out) {
    HeadlessConversion convert(out);
    convert.session.options.maxDeviation = kLimit;
    convert.session.options.curves = true;
    fs::remove(out);
    bool written = false;
    const Spent s = timed([&] { written = convert(p.path); });
    if (!written) std::abort();
    return s.wall;
}

// ezdxf's seconds for the drawing, or why there are none.
struct Independent {
    double seconds = 0;
    std::string missing;
};

Independent ezdxfSeconds(const Prepared& p) {
    if (std::getenv("ARKIVO_BENCH_SKIP_EZDXF")) return {0, "ARKIVO_BENCH_SKIP_EZDXF is set"};
    const std::string command = "/usr/bin/python3 '" ARKIVO_EZDXF_FLATTEN "' '" + p.path + "' " + kLimitText;
    FILE* child = popen(command.c_str(), "r");
    if (!child) return {0, "/usr/bin/python3 cannot be started"};
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, child) != nullptr;
    const int status = pclose(child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return {0, "ezdxf is missing"};
    int curves = 0;
    Independent r;
    if (!read || status != 0 || std::sscanf(line, "%lf %d", &r.seconds, &curves) != 2 || curves != p.curves)
        return {0, "the ezdxf script failed"};
    return r;
}

void addIndependent(benchmark::State& state, const Prepared& p, double arkivo, const std::string& suffix) {
    const Independent e = ezdxfSeconds(p);
    if (!e.missing.empty()) {
        std::fprintf(stderr, "arkivo benchmark: ezdxf's figures left out (%s)\n", e.missing.c_str());
        state.SetLabel("ezdxf left out: " + e.missing);
        return;
    }
    state.counters["ezdxf_s_" + suffix] = e.seconds;
    state.counters["ezdxf_to_arkivo_" + suffix] = e.seconds / arkivo;
}

void curvesAgainstEzdxf(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "arkivo-curve-bench";
    fs::create_directories(folder);
    const Prepared small = prepare(folder, 1000);
    const Prepared large = prepare(folder, 100000);
    const std::string out = (folder / "out.dxf").string();
    std::vector<double> smallSeconds, largeSeconds;
    for (auto _ : state) {
        smallSeconds.push_back(convertSeconds(small, out));
        largeSeconds.push_back(convertSeconds(large, out));
        state.SetIterationTime(largeSeconds.back());
    }
    const double s = median(smallSeconds), l = median(largeSeconds);
    state.counters["arkivo_s_1k"] = s;
    state.counters["arkivo_s_100k"] = l;
    state.counters["per_curve_ratio_100k_to_1k"] = (l / large.curves) / (s / small.curves);
    addIndependent(state, small, s, "1k");
    addIndependent(state, large, l, "100k");
    std::error_code ec;
    fs::remove_all(folder, ec);
}

BENCHMARK(curvesAgainstEzdxf)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace arkivo::bench
