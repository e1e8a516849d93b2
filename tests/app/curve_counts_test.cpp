// How many entities the curves of a few shared drawings become at 0.05 mm:
// every curve the yardstick sees is converted, into no more entities than a
// plain greedy fitter fed ezdxf's flattening of the same curves needs
// (scripts/curve-yardstick, written apart from the conversion).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

struct curveCounts : test::AppFixture {
    ReportTotals converted(const std::string& sample) {
        const std::string copy = dir.file(std::filesystem::path(sample).filename().string());
        std::filesystem::copy_file(sample, copy, std::filesystem::copy_options::overwrite_existing);
        ws = Workspace::create();
        session.options.maxDeviation = 0.05;
        session.options.curves = true;
        return reportedTotals(copy);
    }

    struct Counted {
        long entities = 0;
        int curves = 0;
    };
    // The yardstick's counts for each drawing at 0.05 mm, in one run; none when it fails.
    std::map<std::string, Counted> yardstick(const std::vector<std::string>& drawings) {
        const std::string out = dir.file("yardstick.txt");
        std::string cmd = "/usr/bin/python3 " + test::shellQuoted(std::string(ARKIVO_SOURCE_DIR) + "/scripts/curve-yardstick");
        for (const std::string& d : drawings) cmd += " " + test::shellQuoted(d);
        std::map<std::string, Counted> counts;
        if (std::system((cmd + " 0.05 >" + test::shellQuoted(out)).c_str()) != 0) return counts;
        std::istringstream lines(test::readFile(out));
        Counted c;
        std::string drawing;
        while (lines >> c.entities >> c.curves && std::getline(lines >> std::ws, drawing)) counts[drawing] = c;
        return counts;
    }
};

TEST_F(curveCounts, curves_need_no_more_entities_than_the_greedy_yardstick) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "/usr/bin/python3 cannot import ezdxf (Debian package python3-ezdxf)";
    // A spiral spline; ellipse arcs; ellipse arcs placed by rotated block references.
    std::vector<std::string> drawings;
    for (const char* name : {"Spriale14.dxf", "Ellipsenboegen_einfach.dxf", "Ellipsenboegen_Block_gedreht.dxf"})
        drawings.push_back(test::samplePath(std::string("gh-workflo-dxf2gcode/") + name));
    std::map<std::string, Counted> counts = yardstick(drawings);
    ASSERT_EQ(counts.size(), drawings.size());
    for (const std::string& drawing : drawings) {
        SCOPED_TRACE(drawing);
        const ReportTotals t = converted(drawing);
        EXPECT_EQ(t.splines.curves + t.ellipses.curves, counts[drawing].curves);
        EXPECT_LE(t.fromCurves(), counts[drawing].entities);
    }
}

}  // namespace
}  // namespace arkivo
