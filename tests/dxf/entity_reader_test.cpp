#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "drawing_text.h"
#include "dxf/entity_reader.h"
#include "files/file_ops.h"
#include "model/number_text.h"
#include "dxf/writer.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

// What the polyline handler hands to its conversion step.
struct SeenPolyline {
    std::vector<Vertex> vertices;
    std::int64_t vertexCount = 0;
    std::int16_t polyFlags = 0;
    std::int16_t bulgeCount = 0;
    double lastX = 0;
    double lastY = 0;
};

struct Recorder {
    std::vector<SeenPolyline> seen;
    PolylineConverter converter() {
        return [this](Workspace& ws) {
            SeenPolyline p;
            p.vertices.assign(ws.vertexList.begin(), ws.vertexList.begin() + ws.vertexCount);
            p.vertexCount = ws.vertexCount;
            p.polyFlags = ws.polyFlags;
            p.bulgeCount = ws.bulgeCount;
            p.lastX = ws.lastX;
            p.lastY = ws.lastY;
            seen.push_back(p);
        };
    }
};

struct Fixture {
    std::unique_ptr<Workspace> ws = Workspace::create();
    Recorder recorder;

    int scan(std::string text) {
        LineReader in(std::move(text));
        return scanDrawing(*ws, in, recorder.converter());
    }
};

using Pt = test::VertexText;
using test::drawing;

std::string vertices(const std::vector<Pt>& points) { return test::vertexEntities(points); }

std::string polyline(const std::vector<Pt>& points, const char* flags = "0") {
    return test::polylineEntity(points, flags);
}

// The start of an ENTITIES section, for texts that end without its ENDSEC.
const std::string kSection = test::crlf({"  0", "SECTION", "  2", "ENTITIES"});

const std::string kLine = test::crlf({"  0", "LINE", "  8", "0", " 10", "1", " 20", "2", " 11", "3", " 21", "4"});

std::vector<std::pair<double, double>> xy(const std::vector<Vertex>& vs) {
    std::vector<std::pair<double, double>> out;
    for (const auto& v : vs) out.emplace_back(v.x, v.y);
    return out;
}

TEST(entity_reader, carried_entities_are_written_on_baselayer_with_colour_1) {
    Fixture f;
    const std::string source = test::testData("dxf_carried.dxf");
    EXPECT_EQ(f.scan(source), 0);
    EXPECT_EQ(f.ws->outLines.size(), 6);

    EXPECT_EQ(outputDrawing(*f.ws), test::testData("dxf_carried_expected.dxf"));
}

TEST(entity_reader, arc_angles_below_0_are_written_a_turn_up) {
    const struct {
        const char* start;
        const char* end;
        const char* startOut;
        const char* endOut;
    } cases[] = {
        {"-90", "0", "270.000000", "0.000000"},
        {"10", "-10", "10.000000", "350.000000"},
        {"-30", "-10.5", "330.000000", "349.500000"},
        {"-400", "-360", "-40.000000", "0.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.end);
        Fixture f;
        f.scan(drawing(test::arcEntity("5", "5", "2.5", c.start, c.end)));
        ASSERT_EQ(f.ws->outLines.size(), 1);
        const auto row = f.ws->outLines.cells(0);
        ASSERT_EQ(row.size(), 18u);
        EXPECT_EQ(row[0], "ARC");
        EXPECT_EQ(row[13], " 50");
        EXPECT_EQ(row[14], c.startOut);
        EXPECT_EQ(row[15], " 51");
        EXPECT_EQ(row[16], c.endOut);
    }
}

TEST(entity_reader, each_reader_stops_after_the_code_0_that_ends_its_entity) {
    Fixture f;
    LineReader in(test::crlf({" 10", "1", " 40", "2", "  0", "NEXT"}));
    readCarriedEntity(*f.ws, in, "CIRCLE");
    std::string_view line;
    ASSERT_TRUE(in.next(line));
    EXPECT_EQ(line, "NEXT");
    EXPECT_FALSE(readCarriedEntity(*f.ws, in, "POINT"));
    EXPECT_EQ(f.ws->outLines.size(), 1);
}

TEST(entity_reader, only_exact_entity_names_of_the_entities_section_are_read) {
    const std::string block = test::crlf({"  0", "SECTION", "  2", "BLOCKS", "  0", "BLOCK", "  2", "PART"}) +
                              test::lineEntity("7", "7", "8", "8") + test::curve() +
                              test::crlf({"  0", "ENDBLK", "  0", "ENDSEC"});
    const std::string names = test::crlf({"  0", "polyline", "  0", " POLYLINE", "  0", "POLYLINE ", "  0", "Line",
                                          "  0", "LINES", "  0", " ARC", "  0", "CIRCLE\t"});
    // A value that reads like an entity name is no entity.
    const std::string values = test::crlf({"  0", "TEXT", "  8", "LINE", "  1", "CIRCLE", "  7", "ARC",
                                           "  0", "LAYER", "  2", "POLYLINE"});
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"names in other spellings", drawing(names + test::crlf({"  0", "LINE", " 10", "5"}))},
        {"values that read like names", drawing(values + test::crlf({"  0", "LINE", " 10", "5"}))},
        {"a block defined, never placed", block + drawing(test::crlf({"  0", "LINE", " 10", "5"}))},
        {"entities outside any section", test::lineEntity("1", "1", "2", "2") + drawing(test::crlf({"  0", "LINE", " 10", "5"}))},
        {"entities after the section's end", drawing(test::crlf({"  0", "LINE", " 10", "5"})) + test::curve()},
        {"lines without their group codes", drawing(test::crlf({"  0", "LINE", " 10", "5"})) +
                                                 test::crlf({"POLYLINE", "LINE", "ARC"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        EXPECT_EQ(f.scan(c.text), 0);
        EXPECT_EQ(f.ws->outLines.size(), 1);
        EXPECT_EQ(f.ws->outLines.cells(0)[8], "5.000000");
    }
}

TEST(entity_reader, duplicate_vertices_follow_the_vertex_before) {
    const struct {
        const char* name;
        std::string entities;
        std::vector<std::pair<double, double>> kept;
    } cases[] = {
        {"identical neighbours count once", polyline({{1, 1}, {1, 1}, {2, 2}}), {{1, 1}, {2, 2}}},
        {"same x with another y counts twice", polyline({{1, 1}, {1, 2}}), {{1, 1}, {1, 2}}},
        {"a repeat further on counts", polyline({{1, 1}, {2, 2}, {1, 1}}), {{1, 1}, {2, 2}, {1, 1}}},
        {"a first vertex at the origin counts", polyline({{0, 0}, {1, 1}}), {{0, 0}, {1, 1}}},
        {"a later vertex at the origin after the first is a duplicate",
         polyline({{0, 0}, {0, 0}, {1, 1}}), {{0, 0}, {1, 1}}},
        {"y before x is never a duplicate",
         test::crlf({"  0", "POLYLINE", " 70", "0", "  0", "VERTEX", " 20", "1", " 10", "1", "  0", "VERTEX",
                     " 20", "1", " 10", "1", "  0", "SEQEND"}),
         {{1, 1}, {1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        EXPECT_EQ(f.scan(drawing(c.entities)), 1);
        ASSERT_EQ(f.recorder.seen.size(), 1u);
        EXPECT_EQ(xy(f.recorder.seen[0].vertices), c.kept);
    }
}

TEST(entity_reader, bulge_count_is_that_of_the_last_vertex) {
    const struct {
        const char* name;
        std::vector<Pt> points;
        int bulgeCount;
    } cases[] = {
        {"inner bulges, plain last vertex", {{1, 1, 0.5}, {2, 2, -1}, {3, 1}}, 0},
        {"bulge on the last vertex", {{1, 1}, {2, 2}, {3, 1, 0.0}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.scan(drawing(polyline(c.points)));
        ASSERT_EQ(f.recorder.seen.size(), 1u);
        const auto& seen = f.recorder.seen[0];
        EXPECT_EQ(seen.bulgeCount, c.bulgeCount);
        ASSERT_EQ(seen.vertices.size(), c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i)
            EXPECT_EQ(seen.vertices[i].bulge, readNumber(c.points[i].bulge));
    }

    Fixture f;  // two group 42 lines in one vertex count twice; the later value stays
    f.scan(kSection + test::crlf({"  0", "POLYLINE", "  0", "VERTEX", " 10", "1", " 20", "1", " 42", "0.25",
                                  " 42", "-0.75", "  0", "SEQEND"}));
    ASSERT_EQ(f.recorder.seen.size(), 1u);
    EXPECT_EQ(f.recorder.seen[0].bulgeCount, 2);
    EXPECT_EQ(f.recorder.seen[0].vertices[0].bulge, -0.75);
}

// Closed means bit 1 alone: linetype generation, curve and spline fit, 3D
// leave a polyline open or closed as it is. The value is rounded half to even.
TEST(entity_reader, polyline_flags_close_by_bit_1_alone) {
    const struct {
        const char* text;
        int flags;
    } cases[] = {{"1", 1},   {"     9", 1}, {"129", 1}, {"131", 1}, {"133", 1}, {"128", 0}, {"2", 0},
                 {"4", 0},   {"8", 0},      {"1.5", 0}, {"2.5", 0}, {"0.5", 0},  {"abc", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Fixture f;
        f.scan(drawing(polyline({{1, 1}, {2, 2}}, c.text)));
        ASSERT_EQ(f.recorder.seen.size(), 1u);
        EXPECT_EQ(f.recorder.seen[0].polyFlags, c.flags);
        EXPECT_EQ(f.ws->polyFlags, 0);
    }
}

TEST(entity_reader, a_polyline_of_any_length_is_read_whole) {
    std::vector<Pt> pts;
    for (int i = 1; i <= 20000; ++i) pts.push_back({static_cast<double>(i), static_cast<double>(i % 7)});
    // A skipped duplicate is not counted.
    pts.insert(pts.begin() + 3000, pts[2999]);
    Fixture f;
    f.scan(drawing(polyline(pts) + kLine));
    ASSERT_EQ(f.recorder.seen.size(), 1u);
    EXPECT_EQ(f.recorder.seen[0].vertexCount, 20000);
    EXPECT_EQ(f.recorder.seen[0].vertices.back().x, 20000);
    EXPECT_EQ(f.ws->outLines.size(), 1);
    EXPECT_FALSE(f.ws->sourceCut);
}

// Reading first, writing only once the whole drawing has been read, as a
// conversion run does it.
bool convertToFile(Fixture& f, std::string source, const std::string& path) {
    f.scan(std::move(source));
    return replaceFile(path, outputDrawing(*f.ws));
}

std::string repeated(const std::string& entity, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += entity;
    return text;
}

TEST(entity_reader, a_drawing_past_the_table_limit_is_refused_before_anything_is_written) {
    std::vector<Pt> points;
    for (int i = 1; i <= 11; ++i) points.push_back({static_cast<double>(i), 0.0});
    const std::vector<Pt> atLimit(points.begin(), points.end() - 1);
    const std::string circle = test::crlf({"  0", "CIRCLE", " 10", "1", " 20", "2", " 40", "3"});
    const struct {
        const char* name;
        std::string source;
        bool refused;
    } cases[] = {
        {"10 vertices", drawing(polyline(atLimit)), false},
        {"11 vertices", drawing(polyline(points)), true},
        {"10 lines", drawing(repeated(kLine, 10)), false},
        {"11 lines", drawing(repeated(kLine, 11)), true},
        {"11 circles", drawing(repeated(circle, 11)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.file("out.dxf");
        Fixture f;
        f.ws->tableLimit = 10;
        if (!c.refused) {
            EXPECT_TRUE(convertToFile(f, c.source, path));
            EXPECT_TRUE(std::filesystem::exists(path));
        } else {
            EXPECT_THROW(convertToFile(f, c.source, path), DrawingTooLarge);
            EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
}

TEST(entity_reader, an_unfinished_polyline_is_not_converted_and_swallows_the_rest) {
    const struct {
        const char* name;
        std::string text;
        int rows;  // the LINE before the polyline is carried over, none after it
    } cases[] = {
        {"end of section before SEQEND",
         kSection + test::crlf({"  0", "POLYLINE", " 70", "1"}) + vertices({{1, 1}, {2, 2}}) +
             test::crlf({"  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES"}) + kLine + polyline({{5, 5}, {6, 6}}) +
             test::crlf({"  0", "ENDSEC", "  0", "EOF"}),
         0},
        {"end of section before the first vertex",
         kSection + test::crlf({"  0", "POLYLINE", " 70", "1", "  0", "ENDSEC"}) + kLine + polyline({{5, 5}, {6, 6}}),
         0},
        {"end of file before SEQEND",
         kSection + kLine + test::crlf({"  0", "POLYLINE", " 70", "1"}) + vertices({{1, 1}, {2, 2}}), 1},
        {"end of file inside a vertex",
         kSection + kLine + test::crlf({"  0", "POLYLINE", "  0", "VERTEX", " 10", "1", " 20"}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // None of the drawing's polylines, as the kept form counts it too.
        EXPECT_EQ(f.scan(c.text), 0);
        EXPECT_TRUE(f.recorder.seen.empty());
        EXPECT_EQ(f.ws->outLines.size(), c.rows);
        // Nothing of the broken polyline is left for the next run.
        EXPECT_EQ(f.ws->vertexCount, 0);
        EXPECT_EQ(f.ws->polyFlags, 0);
        EXPECT_EQ(f.ws->lastX, 0);
        EXPECT_EQ(f.ws->lastY, 0);
        EXPECT_EQ(f.ws->vertexList[0].x, 0);
        EXPECT_EQ(f.ws->vertexList[1].x, 0);
    }
}

// Another entity where a VERTEX or the SEQEND should be ends the polyline,
// unfinished, as the end of its section does; that entity and all after it
// are read as they stand, in a block as in the ENTITIES section.
TEST(entity_reader, a_polyline_without_seqend_ends_where_another_entity_starts) {
    const std::string own = test::crlf({"  0", "POLYLINE", "  8", "A", " 66", "1", " 70", "1"});
    const std::string next = kLine + polyline({{5, 5}, {6, 6}});
    const struct {
        const char* name;
        std::string text;
        std::vector<std::pair<double, double>> converted;
        const char* row;  // the LINE's first x
    } cases[] = {
        {"after its vertices", drawing(own + vertices({{1, 1}, {2, 2}}) + next), {{5, 5}, {6, 6}}, "1.000000"},
        {"before its first vertex", drawing(own + next), {{5, 5}, {6, 6}}, "1.000000"},
        {"in a block", test::drawingWithBlocks(test::blockDefinition("B", "0", "0", own + vertices({{1, 1}}) + next),
                                               test::insertEntity("B", "10", "0")),
         {{15, 5}, {16, 6}}, "11.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        std::vector<std::string> leftOut;
        LineReader in{std::string(c.text)};
        EXPECT_EQ(scanDrawing(*f.ws, in, f.recorder.converter(),
                              [&](std::string_view name, bool) { leftOut.emplace_back(name); }),
                  1);
        ASSERT_EQ(f.recorder.seen.size(), 1u);
        EXPECT_EQ(xy(f.recorder.seen[0].vertices), c.converted);
        EXPECT_EQ(f.recorder.seen[0].polyFlags, 0);
        ASSERT_EQ(f.ws->outLines.size(), 1);
        EXPECT_EQ(f.ws->outLines.cells(0)[8], c.row);
        // The report names what the output does not carry.
        EXPECT_EQ(leftOut, std::vector<std::string>{"POLYLINE"});
        EXPECT_FALSE(f.ws->sourceCut);
    }
}

// The segment between two copies of a vertex has no length: the bulge read
// with the second copy is the one that shapes the path on from there.
TEST(entity_reader, a_repeated_vertex_hands_its_bulge_to_the_one_kept) {
    const std::vector<Pt> secondBulges = {Pt(0, 0), Pt(10, 0), Pt(10, 0, 0.5), Pt(20, 0)};
    const std::vector<Pt> firstBulges = {Pt(0, 0), Pt(10, 0, 0.5), Pt(10, 0), Pt(20, 0)};
    const struct {
        const char* name;
        std::string entities;
        double bulge;  // of (10, 0)
    } cases[] = {
        {"POLYLINE, the second copy bulging", polyline(secondBulges), 0.5},
        {"LWPOLYLINE, the second copy bulging", test::lwpolylineEntity(secondBulges), 0.5},
        {"the first copy bulging, the second straight", polyline(firstBulges), 0},
        {"three copies, the last bulging", polyline({Pt(0, 0), Pt(10, 0), Pt(10, 0), Pt(10, 0, -1), Pt(20, 0)}), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.ws->lwpolylineToo = true;
        EXPECT_EQ(f.scan(drawing(c.entities)), 1);
        ASSERT_EQ(f.recorder.seen.size(), 1u);
        const auto& seen = f.recorder.seen[0].vertices;
        EXPECT_EQ(xy(seen), (std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {20, 0}}));
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0].bulge, 0);
        EXPECT_EQ(seen[1].bulge, c.bulge);
        EXPECT_EQ(seen[2].bulge, 0);
    }
}

TEST(entity_reader, a_polyline_without_vertices_ends_at_its_seqend) {
    Fixture f;
    const std::string empty = test::crlf({"  0", "POLYLINE", "  8", "0", " 70", "1", "  0", "SEQEND", "  8", "0"});
    EXPECT_EQ(f.scan(drawing(empty + kLine + polyline({{5, 5}, {6, 6}}, "0"))), 2);
    EXPECT_EQ(f.ws->outLines.size(), 1);
    ASSERT_EQ(f.recorder.seen.size(), 1u);
    EXPECT_EQ(f.recorder.seen[0].polyFlags, 0);
    EXPECT_EQ(xy(f.recorder.seen[0].vertices), (std::vector<std::pair<double, double>>{{5, 5}, {6, 6}}));
}

TEST(entity_reader, every_polyline_starts_from_a_clean_state) {
    Fixture f;
    // Left over from an earlier use of the vertex table.
    for (int i = 0; i < 50; ++i) f.ws->vertexList[static_cast<std::size_t>(i)] = {9, 9, 9};
    int calls = 0;
    const PolylineConverter convert = [&](Workspace& ws) {
        ++calls;
        if (calls == 2) {
            EXPECT_EQ(ws.vertexCount, 2);  // (2, 2) again is not a duplicate across polylines
            EXPECT_EQ(ws.vertexList[0].x, 2);
            EXPECT_EQ(ws.vertexList[2].x, 0);
        }
    };
    LineReader in(drawing(polyline({{1, 1}, {2, 2}}, "1") + polyline({{2, 2}, {3, 3}})));
    EXPECT_EQ(scanDrawing(*f.ws, in, convert), 2);
    EXPECT_EQ(calls, 2);

    for (std::size_t i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.ws->vertexList[i].x, 0);
        EXPECT_EQ(f.ws->vertexList[i].bulge, 0);
    }
    EXPECT_EQ(f.ws->vertexCount, 0);
    EXPECT_EQ(f.ws->polyFlags, 0);
    EXPECT_EQ(f.ws->lastX, 0);
    EXPECT_EQ(f.ws->lastY, 0);
}

TEST(entity_reader, bad_input_never_breaks_a_reader) {
    const std::string huge(1 << 20, '7');
    const struct {
        const char* name;
        std::string text;
        int polylines;
        int rows;
        std::vector<std::string> firstRowNumbers;  // cells 8, 10, 12, 14
        bool cut = false;                          // ends inside a polyline
    } cases[] = {
        {"empty file", "", 0, 0, {}},
        {"truncated line", kSection + test::crlf({"  0", "LINE", " 10"}) + "5", 0, 1,
         {"5.000000", "0.000000", "0.000000", "0.000000"}},
        {"truncated arc", kSection + "  0\r\nARC\r\n 40", 0, 1, {"0.000000", "0.000000", "0.000000", "0.000000"}},
        {"non-numeric value",
         kSection + test::crlf({"  0", "LINE", " 10", "abc", " 20", "-", " 11", "1e999", " 21", "nan", "  0"}), 0, 1,
         {"0.000000", "0.000000", "0.000000", "0.000000"}},
        {"non-numeric code ends the entity", kSection + test::crlf({"  0", "CIRCLE", " 10", "2", "x", "40", " 40", "3"}),
         0, 1, {"2.000000", "0.000000", "0.000000"}},
        {"a line of a megabyte", kSection + test::crlf({"  0", "LINE", " 10", huge, " 20"}) + huge, 0, 1,
         {"0.000000", "0.000000", "0.000000", "0.000000"}},
        {"bytes that are not ascii",
         kSection + test::crlf({"  0", "LINE", "  8", "\x83\x8c\x83\x43\x83\x84\xff", " 10", "\xef\xbc\x91", " 20",
                                "1\xff", "  0", "\x80\x81", "  0", "POLYLINE", "  0", "VERTEX", " 10", "\xfe", "  0",
                                "SEQEND"}),
         1, 1, {"0.000000", "1.000000", "0.000000", "0.000000"}},
        {"truncated polyline", kSection + "  0\r\nPOLYLINE\r\n  0\r\nVERTEX\r\n 10", 0, 0, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        EXPECT_EQ(f.scan(c.text), c.polylines);
        EXPECT_EQ(f.ws->outLines.size(), c.rows);
        EXPECT_EQ(f.ws->sourceCut, c.cut);
        for (std::size_t i = 0; i < c.firstRowNumbers.size(); ++i) EXPECT_EQ(f.ws->outLines.cells(0)[8 + 2 * i], c.firstRowNumbers[i]);
        for (const auto& p : f.recorder.seen)
            for (const auto& v : p.vertices) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    }
}

TEST(entity_reader, real_drawings_are_read_whole) {
    const struct {
        const char* file;
        int polylines;
        int vertices;  // counted, duplicates skipped
        int rows;
    } cases[] = {
        // Only the ENTITIES section counts: the rows are the LINE, ARC and
        // CIRCLE entities an independent reader finds in the model space,
        // with those its block references draw.
        {"gh-bert-libdxf/all_R10_entities.dxf", 1, 6, 7},
        {"gh-joco-nz-dxf2gcode-plasma/ADLER.DXF", 10, 461, 0},
        {"gh-joco-nz-dxf2gcode-plasma/DEMO.DXF", 1, 5, 85},
        {"gh-joco-nz-dxf2gcode-plasma/FLH-001.dxf", 12, 1518, 1},
        {"gh-joco-nz-dxf2gcode-plasma/SchlittenBack.dxf", 1, 266, 0},
        {"gh-joco-nz-dxf2gcode-plasma/Stir_1.dxf", 0, 0, 73},
        {"gh-joco-nz-dxf2gcode-plasma/UAP_212718.dxf", 47, 3553, 1681},  // frame points left out
        {"gh-skymakerolof-dxf/issue29.dxf", 29, 373, 0},
        {"gh-skymakerolof-dxf/issue42.dxf", 1, 4, 27},
    };
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    const std::filesystem::path samples(ARKIVO_SAMPLES);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Fixture f;
        auto in = LineReader::open((samples / c.file).string());
        ASSERT_TRUE(in.has_value());
        int vertices = 0;
        int converted = 0;
        EXPECT_EQ(scanDrawing(*f.ws, *in, [&](Workspace& ws) {
                      ++converted;
                      vertices += ws.vertexCount;
                  }),
                  c.polylines);
        EXPECT_EQ(converted, c.polylines);
        EXPECT_EQ(vertices, c.vertices);
        EXPECT_EQ(f.ws->outLines.size(), c.rows);
        EXPECT_FALSE(f.ws->sourceCut);
        EXPECT_FALSE(f.ws->tooManyReferences);
    }
}

}  // namespace
}  // namespace arkivo
