// Every entity the block references of the shared real drawings draw, as the
// readers produce it, against what an independent reader (Debian's
// python3-ezdxf) draws for the same references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dxf/blocks.h"
#include "dxf/entity_reader.h"
#include "files.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;

// One drawn entity, as a kind name and a flat list of numbers. From ours(), LINE carries 4
// numbers, ARC 5 and CIRCLE 3.
struct Drawn {
    std::string kind;
    std::vector<double> numbers;  // polyline: x, y, bulge per vertex
};

// The tolerance is relative, 1e-9 of the larger magnitude, with a floor of 1 so that it is
// absolute near zero. For example, 1000 and 1000.0000005 differ by 5e-7, which is within 1e-6.
bool near(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

bool nearAngle(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return near(0, std::min(d, 360 - d));
}

bool same(const Drawn& a, const Drawn& b) {
    if (a.kind != b.kind || a.numbers.size() != b.numbers.size()) return false;
    for (std::size_t i = 0; i < a.numbers.size(); ++i) {
        // For ARC, the numbers from index 3 on are compared as angles.
        const bool angle = a.kind == "ARC" && i >= 3;
        if (!(angle ? nearAngle(a.numbers[i], b.numbers[i]) : near(a.numbers[i], b.numbers[i]))) return false;
    }
    return true;
}

std::string text(const Drawn& d) {
    std::ostringstream out;
    // Precision 17 lets a failure message show each double with enough digits to tell close values
    // apart.
    out.precision(17);
    out << d.kind;
    for (double v : d.numbers) out << ' ' << v;
    return out.str();
}

// What the readers draw for the references of the ENTITIES section only.
std::vector<Drawn> ours(const std::string& path) {
    auto ws = Workspace::create();
    auto in = LineReader::open(path);
    EXPECT_TRUE(in.has_value());
    std::vector<Drawn> drawn;
    // readPolyline calls this with the workspace holding the polyline. It copies x, y and bulge of
    // the first vertexCount vertices.
    const PolylineConverter record = [&](Workspace& w) {
        Drawn d{"POLYLINE", {}};
        for (int i = 0; i < w.vertexCount; ++i) {
            const Vertex& v = w.vertexList[static_cast<std::size_t>(i)];
            d.numbers.insert(d.numbers.end(), {v.x, v.y, v.bulge});
        }
        drawn.push_back(d);
    };
    // drawInsert calls this for each entity of a block. POLYLINE ends AtCode, and LINE, ARC and
    // CIRCLE end AtName even when no values were read. Any other name gives nullopt and draws
    // nothing.
    const EntityReader read = [&](std::string_view name, LineReader& from) -> std::optional<ReaderEnd> {
        if (name == "POLYLINE") {
            readPolyline(*ws, from, record);
            return ReaderEnd::AtCode;
        }
        std::optional<Shape> e;
        if (name == "LINE")
            e = readLineValues(*ws, from);
        else if (name == "ARC")
            e = readArcValues(*ws, from);
        else if (name == "CIRCLE")
            e = readCircleValues(*ws, from);
        else
            return std::nullopt;
        if (e) {
            const double* v = e->values;
            if (e->kind == Shape::Line) drawn.push_back({"LINE", {v[0], v[1], v[2], v[3]}});
            if (e->kind == Shape::Arc) drawn.push_back({"ARC", {v[0], v[1], v[2], v[3], v[4]}});
            if (e->kind == Shape::Circle) drawn.push_back({"CIRCLE", {v[0], v[1], v[2]}});
        }
        return ReaderEnd::AtName;
    };
    // The block table is built from the whole text before the entities are walked, so an INSERT
    // can draw a block that is defined anywhere in the file.
    BlockTable blocks(in->text());
    // Only INSERT is handled, so top-level LINEs and the like are not recorded and only what
    // references draw is compared.
    forEachEntity(*in, [&](std::string_view name) -> std::optional<ReaderEnd> {
        if (name == "INSERT") return drawInsert(*ws, *in, blocks, read);
        return std::nullopt;
    });
    EXPECT_FALSE(ws->tooManyReferences);
    return drawn;
}

// Each nonempty line of the listing is a kind followed by numbers, separated by commas or spaces.
// For example, "LINE,0,0,1,1" becomes LINE with {0, 0, 1, 1}; stod throws on a word that is not a
// number.
std::vector<Drawn> parsed(const std::string& listing) {
    std::vector<Drawn> out;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        for (char& ch : line)
            if (ch == ',') ch = ' ';
        std::istringstream words(line);
        Drawn d;
        words >> d.kind;
        std::string w;
        while (words >> w) d.numbers.push_back(std::stod(w));
        out.push_back(d);
    }
    return out;
}

TEST(blocks_ezdxf, references_in_the_real_drawings_draw_what_ezdxf_draws) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    // The test is skipped, rather than failed, when the interpreter or ezdxf is absent.
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "/usr/bin/python3 cannot import ezdxf (Debian package python3-ezdxf)";
    const std::string script = std::string(ARKIVO_SOURCE_DIR) + "/tests/support/ezdxf_placed.py";
    test::TempDir tmp;
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(ARKIVO_SAMPLES)) {
        const std::string path = entry.path().string();
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (!entry.is_regular_file() || ext != ".dxf") continue;
        SCOPED_TRACE(path);
        const std::string listing = tmp.file("ezdxf.txt");
        const std::string cmd = "/usr/bin/python3 " + test::shellQuoted(script) + " " + test::shellQuoted(path) +
                                " >" + test::shellQuoted(listing);
        // The same listing file is overwritten for each drawing.
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::vector<Drawn> theirs = parsed(test::readFile(listing));
        const std::vector<Drawn> mine = ours(path);
        // The match ignores order but counts duplicates: each of ours removes one equal entry from
        // theirs, so two identical lines need two in ezdxf's list.
        EXPECT_EQ(mine.size(), theirs.size());
        for (const Drawn& d : mine) {
            const auto match = std::find_if(theirs.begin(), theirs.end(), [&](const Drawn& t) { return same(d, t); });
            if (match == theirs.end()) {
                ADD_FAILURE() << "not drawn by ezdxf: " << text(d);
                continue;
            }
            theirs.erase(match);
            ++compared;
        }
        // Whatever remains in theirs was drawn by ezdxf alone.
        for (const Drawn& t : theirs) ADD_FAILURE() << "drawn by ezdxf only: " << text(t);
    }
    // The shared drawings hold references that draw lines, arcs and circles.
    EXPECT_GT(compared, 0);
}

}  // namespace
}  // namespace arkivo
