// How many entities the polylines of the shared drawings become at 0.05 mm:
// the guard, fitting straying stretches again, makes fewer than writing
// their raw segments did; the fewest-elements fit stays at or under what a
// plain greedy fitter of lines and arcs held to the same limit needs.
#include <gtest/gtest.h>

#include "app/conversion_run.h"
#include "app_fixture.h"
#include "files.h"
#include "report/conversion_report.h"

namespace arkivo {
namespace {

struct fitCounts : test::AppFixture {
    long fromPolylines(const std::string& sample, double maxDeviation, bool fewest) {
        ws = Workspace::create();
        session.options.maxDeviation = maxDeviation;
        session.options.fewest = fewest;
        ConversionReport report;
        RunOptions options;
        options.report = &report;
        options.outPathOverride = dir.file("out.dxf");
        options.storeConditions = false;
        options.showCompletion = false;
        const RunResult r = runConversion(session, tk, store, view, test::samplePath(sample), {"20", "50", "1000", "3"}, options);
        EXPECT_EQ(r.outcome, RunOutcome::Written);
        return report.totals().fromPolylines();
    }
};

TEST_F(fitCounts, the_guard_and_the_fewest_fit_beat_the_earlier_counts) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    const struct {
        const char* sample;
        long rawSegmentGuard;  // the guard writing straying stretches as their segments
        long greedy;           // a greedy fitter's count, where known; 0 when not
    } cases[] = {
        {"gh-joco-nz-dxf2gcode-plasma/ADLER.DXF", 256, 76},
        {"gh-joco-nz-dxf2gcode-plasma/SchlittenBack.dxf", 266, 26},
        {"gh-joco-nz-dxf2gcode-plasma/Kurve_Polylinien.dxf", 594, 336},
        {"gh-joco-nz-dxf2gcode-plasma/UAP_212718.dxf", 1187, 278},
        {"gh-joco-nz-dxf2gcode-plasma/FLH-001.dxf", 236, 0},
        {"gh-joco-nz-dxf2gcode-plasma/fraesen_test_02_2004.dxf", 132, 0},
        {"gh-skymakerolof-dxf/issue29.dxf", 344, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const long guard = fromPolylines(c.sample, 0.05, false);
        EXPECT_LT(guard, c.rawSegmentGuard);
        const long fewest = fromPolylines(c.sample, 0.05, true);
        EXPECT_LE(fewest, guard);
        if (c.greedy > 0) EXPECT_LE(fewest, c.greedy);
    }
}

}  // namespace
}  // namespace arkivo
