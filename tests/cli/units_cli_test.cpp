// The maximum deviation is millimetres whatever unit the drawing declares: an
// inch and a metre drawing converted at 1 mm keep within 1/25.4 in and
// 0.001 m, measured both ways by ezdxf (tests/support/two_way_check.py for
// the documented form, scripts/deviation-both-ways for the kept one), in
// every mode; --units overrides the declaration for one run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "curve_kinds.h"
#include "curve_text.h"
#include "drawing_text.h"
#include "files.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

using test::shellQuoted;

// A wavy open outline about 4 units across, and an ellipse, at `scale`;
// the header declares `units` unless it is nullopt.
std::string wavyDrawing(std::optional<int> units, double scale) {
    std::vector<test::VertexText> points;
    for (int i = 0; i <= 60; ++i) {
        const double t = i / 60.0 * 2 * M_PI * 0.9;
        const double r = 2 + 0.3 * std::sin(3 * t);
        points.emplace_back(r * std::cos(t) * scale, r * std::sin(t) * scale);
    }
    std::vector<std::string_view> header = {"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1015"};
    const std::string code = units ? std::to_string(*units) : "";
    if (units) header.insert(header.end(), {"  9", "$INSUNITS", " 70", code});
    std::string text;
    for (std::string_view l : header) text += std::string(l) + "\r\n";
    const EllipseCurve oval = test::ellipseOf({6 * scale, 0, 0}, {1.5 * scale, 0, 0}, 0.5, 0, 2 * M_PI);
    return text + test::crlf({"  0", "ENDSEC"}) +
           test::drawing(test::polylineEntity(points) + test::ellipseEntity(oval));
}

// Runs a script of the repository; its lines, and its status in `status`.
std::vector<std::string> script(const std::string& command, int& status) {
    test::TempDir scratch;
    const int raw = std::system((command + " >" + shellQuoted(scratch.file("out")) + " 2>&1").c_str());
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::vector<std::string> lines;
    std::istringstream in(test::readFile(scratch.file("out")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string repoFile(const std::string& path) { return shellQuoted(std::string(ARKIVO_SOURCE_DIR) + "/" + path); }

// The farthest the documented output strays from the source, either way.
void expectDocumentedWithin(const test::TempDir& dir, double limit) {
    int status = 0;
    const auto said = script("/usr/bin/python3 " + repoFile("tests/support/two_way_check.py") + " " +
                                 shellQuoted(dir.file("drawing.dxf")) + " " + shellQuoted(dir.file("out.dxf")) +
                                 " " + shellQuoted(dir.file("report.json")) + " " + test::num(limit) + " " +
                                 test::num(limit / 10),
                             status);
    if (status == 3) GTEST_SKIP() << "/usr/bin/python3 cannot import ezdxf (Debian package python3-ezdxf)";
    std::string all;
    for (const std::string& l : said) all += l + "\n";
    EXPECT_EQ(status, 0) << all;
    EXPECT_EQ(all.rfind("polylines 1 matched 1 largest ", 0), 0u) << all;
}

// The same of the kept form, over the whole drawing.
void expectKeptWithin(const test::TempDir& dir, double limit) {
    int status = 0;
    const auto said = script("/usr/bin/python3 " + repoFile("scripts/deviation-both-ways") + " " +
                                 shellQuoted(dir.file("drawing.dxf")) + " " + shellQuoted(dir.file("out.dxf")) +
                                 " " + test::num(limit / 10),
                             status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(said.size(), 2u);
    for (const std::string& line : said) {
        std::istringstream in(line);
        std::string way;
        double distance = 0;
        ASSERT_TRUE(in >> way >> distance) << line;
        EXPECT_LE(distance, limit) << line;
    }
}

struct UnitCase {
    const char* name;
    int units;
    double scale;
    double limit;  // 1 mm in the drawing's unit
};

struct Mode {
    const char* name;
    std::vector<std::string> options;
    bool kept;
};

TEST(units_cli, an_inch_and_a_metre_drawing_keep_within_1_mm_in_every_mode) {
    const UnitCase units[] = {{"inch", 1, 1, 1 / 25.4}, {"metre", 6, 0.05, 0.001}};
    const std::vector<Mode> modes = {
        {"default", {}, false},
        {"fewest", {"--fewest"}, false},
        {"curves", {"--curves"}, false},
        {"kept", {"--keep-drawing"}, true},
        {"kept_fewest_curves", {"--keep-drawing", "--fewest", "--curves"}, true},
    };
    for (const UnitCase& u : units)
        for (const Mode& m : modes) {
            SCOPED_TRACE(std::string(u.name) + " " + m.name);
            test::TempDir dir;
            dir.write("drawing.dxf", wavyDrawing(u.units, u.scale));
            std::vector<std::string> args = m.options;
            args.insert(args.end(), {"--report-json", "report.json", "-o", "out.dxf", "drawing.dxf"});
            const test::ProgramRun run = test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), args);
            ASSERT_EQ(run.status, 0) << run.err;
            // The report gives the unit and the limit in it.
            const std::string json = test::readFile(dir.file("report.json"));
            EXPECT_NE(json.find("\"symbol\": \"" + std::string(u.units == 1 ? "in" : "m") + "\""), std::string::npos)
                << json;
            EXPECT_NE(json.find("\"drawingUnits\": " + test::num(u.limit)), std::string::npos) << json;
            if (m.kept)
                expectKeptWithin(dir, u.limit);
            else
                expectDocumentedWithin(dir, u.limit);
        }
}

// --units drawing gives what the conversion gave before units were read;
// another unit stands for the one the drawing declares.
TEST(units_cli, the_units_option_overrides_the_declaration_for_one_run) {
    test::TempDir dir;
    dir.write("inch.dxf", wavyDrawing(1, 1));
    dir.write("none.dxf", wavyDrawing(std::nullopt, 1));
    auto convert = [&](const std::string& drawing, std::vector<std::string> args) {
        args.insert(args.end(), {"-o", "out.dxf", drawing});
        const test::ProgramRun run = test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), args);
        EXPECT_EQ(run.status, 0) << run.err;
        return test::readFile(dir.file("out.dxf"));
    };
    const std::string unitless = convert("none.dxf", {});
    const std::string inches = convert("inch.dxf", {});
    EXPECT_NE(inches, unitless);
    EXPECT_EQ(convert("inch.dxf", {"--units", "drawing"}), unitless);
    EXPECT_EQ(convert("inch.dxf", {"--units", "mm"}), unitless);
    EXPECT_EQ(convert("none.dxf", {"--units", "inch"}), inches);

    const test::ProgramRun bad =
        test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), {"--units", "furlong", "inch.dxf"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--units takes one of inch, foot, mile, mm"), std::string::npos) << bad.err;
    EXPECT_EQ(test::readFile(dir.file("inch.dxf")), wavyDrawing(1, 1));
    const test::ProgramRun help = test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), {"--help"});
    EXPECT_NE(help.out.find("--units <UNIT>"), std::string::npos);
}

}  // namespace
}  // namespace arkivo
