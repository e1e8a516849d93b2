// The conversion of a drawing of splines against the independent reader:
// `arkivo-convert --curves --max-deviation 0.05 -o` (read, fit, write) on a
// generated drawing of 1,000 and of 100,000 cubic splines, and ezdxf loading
// the same file and flattening every curve within the same 0.05 mm, its
// time taken inside its script so that the interpreter's start is left out.
// The conversion flattens within a tenth of the limit before it fits; ezdxf
// is given the whole limit, the coarser and quicker flattening.
//
// ezdxf_to_arkivo_* is how many times faster the whole conversion is;
// per_curve_ratio_100k_to_1k sets the time per curve at 100,000 against that
// at 1,000. Times are CPU seconds (the kernel's part included) on both sides,
// which a neighbour on a shared machine does not stretch. Both sides take
// minutes at 100,000 curves: that drawing is converted once, and ezdxf runs
// once for each drawing, beside the conversions; the small one is converted five times, its median
// taken. Without ezdxf (or with ARKIVO_BENCH_SKIP_EZDXF set) its figures are
// left out with a message.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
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
    return s.cpu;
}

// ezdxf flattening a drawing in a child of its own, started at once so that
// it runs beside the conversions: their CPU times do not stretch each other.
class Independent {
public:
    explicit Independent(const Prepared& p) : curves_(p.curves) {
        if (std::getenv("ARKIVO_BENCH_SKIP_EZDXF")) {
            missing_ = "ARKIVO_BENCH_SKIP_EZDXF is set";
            return;
        }
        const std::string command = "/usr/bin/python3 '" ARKIVO_EZDXF_FLATTEN "' '" + p.path + "' " + kLimitText;
        child_ = popen(command.c_str(), "r");
        if (!child_) missing_ = "/usr/bin/python3 cannot be started";
    }
    Independent(const Independent&) = delete;
    Independent& operator=(const Independent&) = delete;
    ~Independent() {
        if (child_) pclose(child_);
    }

    // Waits for the child: its CPU seconds, or 0 with why there are none.
    double seconds() {
        if (!child_) return 0;
        char line[256] = {};
        const bool read = std::fgets(line, sizeof line, child_) != nullptr;
        const int status = pclose(std::exchange(child_, nullptr));
        double s = 0;
        int curves = 0;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
            missing_ = "ezdxf is missing";
        else if (!read || status != 0 || std::sscanf(line, "%lf %d", &s, &curves) != 2 || curves != curves_)
            missing_ = "the ezdxf script failed";
        return missing_.empty() ? s : 0;
    }
    const std::string& missing() const { return missing_; }

private:
    FILE* child_ = nullptr;
    int curves_ = 0;
    std::string missing_;
};

void addIndependent(benchmark::State& state, Independent& e, double arkivo, const std::string& suffix) {
    const double seconds = e.seconds();
    if (!e.missing().empty()) {
        std::fprintf(stderr, "arkivo benchmark: ezdxf's figures left out (%s)\n", e.missing().c_str());
        state.SetLabel("ezdxf left out: " + e.missing());
        return;
    }
    state.counters["ezdxf_s_" + suffix] = seconds;
    state.counters["ezdxf_to_arkivo_" + suffix] = seconds / arkivo;
}

void curvesAgainstEzdxf(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "arkivo-curve-bench";
    fs::create_directories(folder);
    const Prepared small = prepare(folder, 1000);
    const Prepared large = prepare(folder, 100000);
    const std::string out = (folder / "out.dxf").string();
    Independent smallEzdxf(small), largeEzdxf(large);
    std::vector<double> smallSeconds, largeSeconds;
    for (auto _ : state) {
        for (int k = 0; k < 5; ++k) smallSeconds.push_back(convertSeconds(small, out));
        largeSeconds.push_back(convertSeconds(large, out));
        state.SetIterationTime(largeSeconds.back());
    }
    const double s = median(smallSeconds), l = median(largeSeconds);
    state.counters["arkivo_s_1k"] = s;
    state.counters["arkivo_s_100k"] = l;
    state.counters["per_curve_ratio_100k_to_1k"] = (l / large.curves) / (s / small.curves);
    addIndependent(state, smallEzdxf, s, "1k");
    addIndependent(state, largeEzdxf, l, "100k");
    std::error_code ec;
    fs::remove_all(folder, ec);
}

BENCHMARK(curvesAgainstEzdxf)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace arkivo::bench
