// What every benchmark runs the core with: a toolkit that counts messages and
// stops the program when a generated drawing would end it (the figures would
// be a lie), settings that always give the defaults, a pass over a drawing
// in memory, and the timing of a call.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/conversion_run.h"
#include "app/main_view.h"
#include "dxf/entity_reader.h"
#include "dxf/line_reader.h"
#include "model/workspace.h"
#include "platform/settings_store.h"
#include "platform/toolkit.h"

namespace arkivo::bench {

class BenchToolkit : public Toolkit {
public:
    MessageResult messageBox(const std::string& text, const std::string& title,
                             MessageButtons) override {
        ++messages;
        last = title + ": " + text;
        return MessageResult::Ok;
    }
    [[noreturn]] void endProgram() override {
        std::fprintf(stderr, "arkivo benchmark: the program would end here (%s)\n", last.c_str());
        std::abort();
    }
    void beep() override {}
    std::optional<std::string> openFileDialog(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    bool htmlHelp(const std::string&, int) override { return false; }

    long messages = 0;
    std::string last;
};

class DefaultSettings : public SettingsStore {
public:
    std::string readSetting(const std::string&, const std::string&, const std::string&,
                            const std::string& defaultValue) override {
        return defaultValue;
    }
    void storeSetting(const std::string&, const std::string&, const std::string&,
                      const std::string&) override {}
};

// Clears what the pass before wrote, as each attempt of a run starts.
inline void startPass(Workspace& ws) {
    ws.outLines.clear();
    ws.primitives.coincidentPoints = false;
}

// One attempt of the run's scan over text in memory, without the output.
inline int scanPass(Workspace& ws, std::string_view text, const PolylineConverter& convert,
                    const LeftOutEntity& leftOut = {}) {
    startPass(ws);
    LineReader in = LineReader::borrowing(text);
    return scanDrawing(ws, in, convert, leftOut);
}

inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Elapsed and CPU seconds of one call.
struct Spent {
    double wall = 0;
    double cpu = 0;
};

template <typename F>
Spent timed(F&& f) {
    using Clock = std::chrono::steady_clock;
    const double c0 = threadCpuSeconds();
    const auto t0 = Clock::now();
    f();
    const auto t1 = Clock::now();
    return {std::chrono::duration<double>(t1 - t0).count(), threadCpuSeconds() - c0};
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A run as `arkivo-convert -o OUT` makes it once its workspace exists: the
// default conditions, nothing stored, no completion shown.
struct HeadlessConversion {
    BenchToolkit toolkit;
    DefaultSettings store;
    HeadlessView view;
    ConversionSession session;
    RunOptions options;

    explicit HeadlessConversion(const std::string& out) {
        options.storeConditions = false;
        options.showCompletion = false;
        options.outPathOverride = out;
    }
    // True when the drawing was written.
    bool operator()(const std::string& src) {
        return runConversion(session, toolkit, store, view, src, {"20", "50", "1000", "3"}, options).outcome == RunOutcome::Written;
    }
};

}  // namespace arkivo::bench
