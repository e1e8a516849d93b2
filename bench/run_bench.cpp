// A whole conversion run of the window (read, convert, write the file) on a
// drawing of hundreds of polylines with carried LINE, ARC and CIRCLE
// entities, set against the one second a user may wait for it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/conversion_run.h"
#include "app/main_view.h"
#include "bench_support.h"
#include "model/workspace.h"
#include "platform/settings_store.h"
#include "platform/toolkit.h"

namespace arkivo::bench {
namespace {

std::string lines(std::initializer_list<std::string> ls) {
    std::string out;
    for (const auto& l : ls) out += l + "\r\n";
    return out;
}

// 300 polylines of 20 vertices on arcs of growing radius, each with a LINE,
// an ARC and a CIRCLE.
std::string hundredsOfPolylines() {
    std::string text = lines({"  0", "SECTION", "  2", "ENTITIES"});
    for (int i = 0; i < 300; ++i) {
        text += lines({"  0", "POLYLINE", "  8", "0", " 66", "1", " 70", i % 2 ? "1" : "0"});
        const double r = 10 + i;
        for (int k = 0; k < 20; ++k)
            text += lines({"  0", "VERTEX", "  8", "0", " 10", std::to_string(1000 + r * std::cos(k * 0.15)),
                           " 20", std::to_string(1000 + r * std::sin(k * 0.15))});
        text += lines({"  0", "SEQEND"});
        const std::string x = std::to_string(i);
        text += lines({"  0", "LINE", " 10", x, " 20", "0", " 11", x, " 21", "7"});
        text += lines({"  0", "ARC", " 10", x, " 20", "0", " 40", "3", " 50", "10", " 51", "200"});
        text += lines({"  0", "CIRCLE", " 10", x, " 20", "0", " 40", "2"});
    }
    return text + lines({"  0", "ENDSEC", "  0", "EOF"});
}

void wholeRun(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "arkivo-run-bench";
    std::filesystem::create_directories(folder);
    const std::string src = (folder / "many.bak").string();
    std::ofstream(src, std::ios::binary) << hundredsOfPolylines();
    BenchToolkit tk;
    DefaultSettings store;
    HeadlessView view;
    ConversionSession session;
    double spent = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const RunResult r = runConversion(session, tk, store, view, src, {"20", "50", "1000", "3"}, {});
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (r.outcome != RunOutcome::Written) state.SkipWithError("the run wrote nothing");
    }
    state.counters["ratio_to_1s_budget"] = spent / static_cast<double>(state.iterations());
    std::filesystem::remove_all(folder);
}

BENCHMARK(wholeRun)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace arkivo::bench
