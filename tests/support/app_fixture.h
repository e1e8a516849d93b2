// What a test of the selection or the conversion run works with: the fakes,
// a workspace over them, a window stand-in and a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/conversion_run.h"
#include "fake_settings.h"
#include "fake_toolkit.h"
#include "model/workspace.h"
#include "recording_view.h"
#include "report/conversion_report.h"
#include "temp_dir.h"

namespace arkivo::test {

struct AppFixture : ::testing::Test {
    FakeToolkit tk;
    // What the window keeps between runs: the options and the primitives' memory.
    ConversionSession session;
    std::unique_ptr<Workspace> ws = Workspace::create();
    FakeSettingsStore store;
    RecordingView view;
    TempDir dir;

    // `drawing` converted into dir's out.dxf with the session's options, as the
    // converter runs it (nothing stored, no completion message): its report's totals.
    ReportTotals reportedTotals(const std::string& drawing) {
        ConversionReport report;
        RunOptions options;
        options.report = &report;
        options.outPathOverride = dir.file("out.dxf");
        options.storeConditions = false;
        options.showCompletion = false;
        const RunResult r = runConversion(session, tk, store, view, drawing, {"20", "50", "1000", "3"}, options);
        EXPECT_EQ(r.outcome, RunOutcome::Written);
        return report.totals();
    }
};

}  // namespace arkivo::test
