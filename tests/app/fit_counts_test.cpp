// How many entities the polylines of the shared drawings become at 0.05 mm:
// the guard, fitting straying stretches again, makes fewer than writing
// their raw segments did; the fewest-elements fit stays at or under what a
// plain greedy fitter of lines and arcs held to the same limit needs
// (scripts/greedy-yardstick, written apart from the fit).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/conversion_run.h"
#include "app_fixture.h"
#include "files.h"
#include "report/conversion_report.h"
#include "run_program.h"

namespace arkivo {
namespace {

struct fitCounts : test::AppFixture {
    ReportTotals converted(const std::string& drawing, double maxDeviation, bool fewest) {
        ws = Workspace::create();
        session.options.maxDeviation = maxDeviation;
        session.options.fewest = fewest;
        // The yardstick and the earlier counts hold the limit in drawing
        // units; Kurve_Polylinien declares inches.
        session.options.units = 0;
        return reportedTotals(drawing);
    }

    // The yardstick's count for each drawing at 0.05 mm, in one run; none when it fails.
    std::map<std::string, long> greedyCounts(const std::vector<std::string>& drawings) {
        const std::string out = dir.file("greedy.txt");
        std::string cmd = "/usr/bin/python3 " + test::shellQuoted(std::string(ARKIVO_SOURCE_DIR) + "/scripts/greedy-yardstick");
        for (const std::string& d : drawings) cmd += " " + test::shellQuoted(d);
        std::map<std::string, long> counts;
        if (std::system((cmd + " 0.05 >" + test::shellQuoted(out)).c_str()) != 0) return counts;
        std::istringstream lines(test::readFile(out));
        long count = 0;
        std::string drawing;
        while (lines >> count && std::getline(lines >> std::ws, drawing)) counts[drawing] = count;
        return counts;
    }
};

bool ezdxfPresent() { return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0; }

TEST_F(fitCounts, the_guard_and_the_fewest_fit_beat_the_earlier_counts) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    const struct {
        const char* sample;
        long rawSegmentGuard;  // the guard writing straying stretches as their segments; 0 when not known
        long greedy;           // the yardstick's count; UAP_212718's an earlier greedy fitter's, which was lower
    } cases[] = {
        {"gh-joco-nz-dxf2gcode-plasma/ADLER.DXF", 256, 76},
        {"gh-joco-nz-dxf2gcode-plasma/SchlittenBack.dxf", 266, 24},
        {"gh-joco-nz-dxf2gcode-plasma/Kurve_Polylinien.dxf", 594, 318},
        {"gh-joco-nz-dxf2gcode-plasma/UAP_212718.dxf", 1187, 278},
        // Two of its polylines, of 448 and 512 vertices, are one arc each.
        {"gh-joco-nz-dxf2gcode-plasma/FLH-001.dxf", 236, 46},
        {"gh-joco-nz-dxf2gcode-plasma/fraesen_test_02_2004.dxf", 132, 21},
        {"gh-skymakerolof-dxf/issue29.dxf", 344, 324},
        {"gh-workflo-dxf2gcode/1997.DXF", 0, 95},
        {"gh-workflo-dxf2gcode/Kurven1-14.dxf", 0, 91},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        const long guard = converted(test::samplePath(c.sample), 0.05, false).fromPolylines();
        if (c.rawSegmentGuard > 0) EXPECT_LT(guard, c.rawSegmentGuard);
        const long fewest = converted(test::samplePath(c.sample), 0.05, true).fromPolylines();
        EXPECT_LE(fewest, guard);
        EXPECT_LE(fewest, c.greedy);
    }
}

// One element wherever one keeps within the limit: an arc of more segments
// than a piece used to reach, a bow past the line radius that its chord
// holds, and one that an arc just under the line radius holds (the
// yardstick, using no arc at or past it, writes that one as two lines).
TEST_F(fitCounts, the_fewest_fit_takes_one_element_where_one_holds) {
    const struct {
        const char* fixture;
        long lines, arcs;
        long greedy;
    } cases[] = {
        {"long_arc.dxf", 0, 1, 1},
        {"large_radius_bows.dxf", 1, 1, 3},
    };
    std::map<std::string, long> greedy;
    if (ezdxfPresent()) greedy = greedyCounts({test::testDataPath(cases[0].fixture), test::testDataPath(cases[1].fixture)});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const ReportTotals t = converted(test::testDataPath(c.fixture), 0.05, true);
        EXPECT_EQ(t.lines, c.lines);
        EXPECT_EQ(t.arcs, c.arcs);
        EXPECT_EQ(t.circles, 0);
        if (!greedy.empty()) EXPECT_EQ(greedy[test::testDataPath(c.fixture)], c.greedy);
    }
}

TEST_F(fitCounts, the_fewest_fit_needs_no_more_than_the_greedy_yardstick) {
    if (!ezdxfPresent()) GTEST_SKIP() << "/usr/bin/python3 cannot import ezdxf (Debian package python3-ezdxf)";
    const std::vector<std::string> drawings = test::inputDrawings();
    std::map<std::string, long> greedy = greedyCounts(drawings);
    ASSERT_EQ(greedy.size(), drawings.size());
    for (const std::string& drawing : drawings) {
        SCOPED_TRACE(drawing);
        if (greedy[drawing] == 0) continue;  // no polyline: nothing converted
        EXPECT_LE(converted(drawing, 0.05, true).fromPolylines(), greedy[drawing]);
    }
}

}  // namespace
}  // namespace arkivo
