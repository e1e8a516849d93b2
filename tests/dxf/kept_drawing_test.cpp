// The drawing kept whole: which polylines are replaced, what is written in
// their place, and that every other line stays as it was.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "drawing_text.h"
#include "dxf/kept_drawing.h"

namespace arkivo {
namespace {

using test::crlf;

// Stands in for the smoothing: one LINE from the first vertex to the last,
// and a note of the maximum deviation it was asked to keep.
struct StubConversion {
    // The maxDeviation of each call to the converter, in call order, one entry per polyline
    // converted.
    std::vector<double> deviations;

    // The returned converter captures this, so the stub must outlive every conversion made through
    // it.
    PolylineConverter converter() {
        return [this](Workspace& ws) {
            deviations.push_back(ws.maxDeviation);
            const Vertex& a = ws.vertexList[0];
            // The last vertex is indexed by vertexCount, not by the size of vertexList.
            const Vertex& b = ws.vertexList[static_cast<std::size_t>(ws.vertexCount - 1)];
            // Every polyline becomes one Line shape, which is enough for the tests to find a LINE
            // where the polyline stood.
            ws.polylineOutput.push_back({Shape{Shape::Line, {a.x, a.y, b.x, b.y, 0}}, 0, 1});
        };
    }
};

// The result of one run of KeptDrawing: its output text, whether it was refused, the reasons
// reported for polylines kept as they were, and the count that convert returned.
struct Kept {
    std::string output;
    bool refused = false;  // no output: no room for the new handles
    std::vector<std::string> reasons;
    int paths = 0;
};

struct kept_drawing : ::testing::Test {
    // One Workspace serves the whole test, so settings such as lwpolylineToo and maxDeviation, and
    // results such as sourceCut and referenceCycle, carry from one call of keep to the next.
    std::unique_ptr<Workspace> ws = Workspace::create();
    StubConversion stub;

    // convert runs first and its count becomes paths; output() is read afterwards, and an empty
    // optional marks a refused drawing, stored as an empty string.
    Kept keep(const std::string& text) {
        Kept k;
        KeptDrawing drawing;
        k.paths = drawing.convert(*ws, text, stub.converter(),
                                  [&](std::string_view reason) { k.reasons.emplace_back(reason); });
        const std::optional<std::string> output = drawing.output();
        k.refused = !output;
        k.output = output.value_or(std::string());
        return k;
    }
};

// A POLYLINE from (0, 0) to (10, 5) with `own` groups after its name and
// `vertex` groups in its second vertex.
std::string polyline(std::initializer_list<std::string_view> own, std::initializer_list<std::string_view> vertex = {}) {
    // Group 66 with 1 says vertices follow. The own groups come right after group 70, the vertex
    // groups after the second vertex's coordinates, and SEQEND closes the polyline.
    return crlf({"  0", "POLYLINE", " 66", "1", " 70", "0"}) + crlf(own) +
           crlf({"  0", "VERTEX", "  8", "0", " 10", "0", " 20", "0"}) +
           crlf({"  0", "VERTEX", "  8", "0", " 10", "10", " 20", "5"}) + crlf(vertex) +
           crlf({"  0", "SEQEND", "  8", "0"});
}

std::string objects(const std::string& body) {
    return crlf({"  0", "SECTION", "  2", "OBJECTS"}) + body + crlf({"  0", "ENDSEC"});
}

std::string entities(const std::string& body) {
    return crlf({"  0", "SECTION", "  2", "ENTITIES"}) + body + crlf({"  0", "ENDSEC"});
}

// Appended to most sources so that they end as a complete file rather than cut off.
const std::string kEof = crlf({"  0", "EOF"});

TEST_F(kept_drawing, polylines_lines_and_arcs_would_spoil_are_kept_as_they_were_and_named) {
    // A GROUP whose 340 pointer names handle A1, the handle that the referenced cases give their
    // polyline.
    const std::string group = objects(crlf({"  0", "GROUP", "  5", "B1", "330", "C", "340", "A1"}));
    // A DICTIONARY with handle D9 and owner A1, matching the 360 pointer in the extension
    // dictionary cases.
    const std::string ownDictionary = objects(crlf({"  0", "DICTIONARY", "  5", "D9", "330", "A1"}));
    // A block whose name *D1 starts with an asterisk, holding one plain polyline, so the anonymous
    // block case needs no entities of its own.
    const std::string anonymous = crlf({"  0", "SECTION", "  2", "BLOCKS"}) +
                                  test::blockDefinition("*D1", "0", "0", polyline({"  8", "0"})) +
                                  crlf({"  0", "ENDSEC"});
    const std::string lw = test::lwpolylineEntity({{0, 0}, {10, 5}});
    std::string wideLw = lw;
    // Swaps the constant width 0.0 in group 43 for 1.5; the 8 characters replaced are "
    // 43\r\n0.0".
    wideLw.replace(wideLw.find(" 43\r\n0.0"), 8, " 43\r\n1.5");
    // A null reason means the polyline is replaced. A pointer from the polyline's own vertex (330
    // A1) is no reference, while a group naming a1 in small letters still matches A1. Width and
    // heights count only where they are not zero or belong to a 3D polyline.
    const struct {
        const char* what;
        std::string text;
        bool lwpolylineToo;
        const char* reason;  // nullptr: replaced
    } cases[] = {
        {"width on the polyline", entities(polyline({"  8", "0", " 40", "0.5"})), false, kept::kWidth},
        {"width on a vertex", entities(polyline({"  8", "0"}, {" 41", "0.25"})), false, kept::kWidth},
        {"a width of 0 is none", entities(polyline({"  8", "0", " 40", "0.0"})), false, nullptr},
        {"LWPOLYLINE while that option is off", entities(lw), false, kept::kLwpolyline},
        {"LWPOLYLINE of constant width", entities(wideLw), true, kept::kWidth},
        {"LWPOLYLINE while that option is on", entities(lw), true, nullptr},
        {"a mesh", entities(polyline({"  8", "0", " 70", "16"})), false, kept::kNotFlat},
        {"named by a group", entities(polyline({"  5", "A1", "  8", "0"})) + group, false, kept::kReferenced},
        {"named by a group in small letters", entities(polyline({"  5", "a1", "  8", "0"})) + group, false,
         kept::kReferenced},
        {"named only by its own vertices", entities(polyline({"  5", "A1", "  8", "0"}, {"330", "A1"})), false,
         nullptr},
        {"an extension dictionary of its own",
         entities(polyline({"  5", "A1", "102", "{ACAD_XDICTIONARY", "360", "D9", "102", "}", "  8", "0"},
                           {"330", "A1"})) + ownDictionary,
         false, kept::kExtensionDictionary},
        {"an extension dictionary on a vertex",
         entities(polyline({"  8", "0"}, {"102", "{ACAD_XDICTIONARY", "360", "D9", "102", "}"})) + ownDictionary,
         false, kept::kExtensionDictionary},
        {"extended data", entities(polyline({"  8", "0", "1001", "APP", "1000", "kept"})), false,
         kept::kExtendedData},
        {"extended data on a vertex", entities(polyline({"  8", "0"}, {"1001", "APP", "1040", "2.5"})), false,
         kept::kExtendedData},
        {"a 3D polyline rising", entities(polyline({"  8", "0", " 70", "8"}, {" 30", "9.75"})), false,
         kept::kNotLevel},
        {"a 2D polyline's vertex heights are none", entities(polyline({"  8", "0"}, {" 30", "9.75"})), false,
         nullptr},
        {"in an anonymous block", anonymous + entities(""), false, kept::kAnonymousBlock},
        {"cut short by the end of its section",
         entities(crlf({"  0", "POLYLINE", "  8", "0", "  0", "VERTEX", " 10", "1", " 20", "1"})), false,
         kept::kUnfinished},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ws->lwpolylineToo = c.lwpolylineToo;
        // Each case is run alone with kEof appended. A kept case must come back byte for byte and
        // report exactly one reason.
        const Kept k = keep(c.text + kEof);
        if (c.reason) {
            EXPECT_EQ(k.output, c.text + kEof);
            EXPECT_EQ(k.reasons, std::vector<std::string>{c.reason});
        } else {
            // Replaced: no POLYLINE is left anywhere, and since LWPOLYLINE contains that word it
            // is ruled out too; the stub's LINE was written.
            EXPECT_EQ(k.output.find("POLYLINE"), std::string::npos) << k.output;
            EXPECT_NE(k.output.find("LINE\r\n"), std::string::npos);
            EXPECT_TRUE(k.reasons.empty());
        }
    }
}

// The same polyline in an R12 drawing with handles and in an AC1015 drawing:
// its properties, a handle from $HANDSEED, and for AC1015 its owner and the
// subclass markers.
TEST_F(kept_drawing, the_new_entity_takes_the_polylines_properties_and_the_next_handle) {
    // The header turns handles on and gives $HANDSEED in small letters as 3a.
    const auto header = [](std::string_view version) {
        return crlf({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", version, "  9", "$HANDLING",
                     " 70", "1", "  9", "$HANDSEED", "  5", "3a", "  0", "ENDSEC"});
    };
    // The polyline stands between a CIRCLE and a LINE, so the test also shows that its neighbours
    // are copied unchanged.
    const std::string source = entities(
        test::circleEntity("1", "2", "3") +
        polyline({"  5", "2F", "330", "1F", "100", "AcDbEntity", "  8", "CUT", "  6", "DASHED", " 62", "3", "370",
                  "50", " 39", "2.5", "100", "AcDb2dPolyline", " 30", "4.0"}, {"330", "2F"}) +
        test::lineEntity("7", "8", "9", "10"));
    const std::string before = test::circleEntity("1", "2", "3");
    const std::string after = test::lineEntity("7", "8", "9", "10");
    // Both ends take the polyline's group 30 elevation of 4.0 as their z, written with six
    // decimals.
    const std::string points = crlf({" 10", "0.000000", " 20", "0.000000", " 30", "4.000000", " 11", "10.000000",
                                     " 21", "5.000000", " 31", "4.000000"});
    // For AC1009 the LINE gets a handle and the polyline's properties, but no 330 owner and no 100
    // markers. For AC1015 it also takes the owner 1F and the AcDbEntity and AcDbLine markers, with
    // thickness 39 after AcDbLine.
    const struct {
        const char* version;
        std::string entity;
    } cases[] = {
        {"AC1009", crlf({"LINE", "  5", "3A", "  8", "CUT", "  6", "DASHED", " 62", "3", "370", "50", " 39", "2.5"}) +
                       points},
        {"AC1015", crlf({"LINE", "  5", "3A", "330", "1F", "100", "AcDbEntity", "  8", "CUT", "  6", "DASHED", " 62",
                         "3", "370", "50", "100", "AcDbLine", " 39", "2.5"}) +
                       points},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const Kept k = keep(header(c.version) + source + kEof);
        std::string expectedHeader = header(c.version);
        // The seed is written back in capitals as 3B, one past the handle 3A given to the new
        // LINE.
        expectedHeader.replace(expectedHeader.find("3a"), 2, "3B");
        // The new text starts after the "  0" line that began the POLYLINE, so the entity text
        // begins with LINE.
        EXPECT_EQ(k.output, expectedHeader + crlf({"  0", "SECTION", "  2", "ENTITIES"}) + before + "  0\r\n" +
                                c.entity + after + crlf({"  0", "ENDSEC"}) + kEof);
        EXPECT_EQ(k.paths, 1);
    }
}

// A 3D polyline's vertices are world points: at one height, its entities
// stand at that height, whatever its own group 30 and extrusion say.
TEST_F(kept_drawing, a_3d_polyline_at_one_height_is_written_at_that_height) {
    // Both vertices stand at z 7, written once as 7 and once as 7.0, with flag 32 on each.
    const std::string vertices = crlf({"  0", "VERTEX", "  8", "0", " 10", "0", " 20", "0", " 30", "7", " 70", "32",
                                       "  0", "VERTEX", "  8", "0", " 10", "10", " 20", "5", " 30", "7.0", " 70", "32",
                                       "  0", "SEQEND", "  8", "0"});
    // Neither extrusion direction moves the output off the vertices' height, nor does the
    // polyline's own group 30 of 4.0.
    for (const char* extrusion : {"1", "-1"}) {
        SCOPED_TRACE(extrusion);
        const Kept k = keep(entities(crlf({"  0", "POLYLINE", "  8", "0", " 66", "1", " 30", "4.0", " 70", "8", "230",
                                           extrusion}) +
                                     vertices) +
                            kEof);
        EXPECT_TRUE(k.reasons.empty());
        EXPECT_NE(k.output.find(crlf({" 10", "0.000000", " 20", "0.000000", " 30", "7.000000", " 11", "10.000000",
                                      " 21", "5.000000", " 31", "7.000000"})),
                  std::string::npos)
            << k.output;
    }
}

// New handles count on from $HANDSEED and past every handle in use; where
// they would run past the last 64-bit handle, wrapping round onto handles
// in use, the drawing has no output.
TEST_F(kept_drawing, new_handles_never_wrap_round_onto_handles_in_use) {
    const auto header = [](std::string_view version, std::string_view handling, std::string_view seed) {
        return crlf({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", version, "  9", "$HANDLING", " 70",
                     handling, "  9", "$HANDSEED", "  5", seed, "  0", "ENDSEC"});
    };
    // A CIRCLE and a polyline with chosen handles, optionally followed by text after the entities
    // section, such as an OBJECTS section.
    const auto body = [](std::string_view circleHandle, std::string_view polylineHandle,
                         const std::string& after = "") {
        return entities(crlf({"  0", "CIRCLE", "  5", circleHandle, "  8", "0", " 10", "1", " 20", "2", " 40", "3"}) +
                        polyline({"  5", polylineHandle, "  8", "0"})) +
               after + kEof;
    };
    // With seed FFFFFFFFFFFFFFFE the LINE takes that handle and the seed becomes FFFFFFFFFFFFFFFF,
    // and a handle in use at that last value refuses even from seed 3a. A handle written
    // 0000000000000000003A, or named by a GROUP's 340 pointer, still counts 3A as used, so the
    // LINE takes 3B. With $HANDLING 0 no handle is written and the seed is left as it was.
    const struct {
        const char* what;
        std::string text;
        const char* handle;  // of the new LINE; nullptr: none; "": no output
        const char* seed;    // $HANDSEED after
    } cases[] = {
        {"$HANDSEED at the last handle", header("AC1015", "1", "FFFFFFFFFFFFFFFF") + body("1F", "2F"), "", ""},
        {"R12 with handles", header("AC1009", "1", "FFFFFFFFFFFFFFFF") + body("1F", "2F"), "", ""},
        {"a handle in use at the last", header("AC1015", "1", "3a") + body("FFFFFFFFFFFFFFFF", "2F"), "", ""},
        {"a $HANDSEED past 64 bits", header("AC1015", "1", "10000000000000000") + body("1F", "2F"), "", ""},
        {"a handle in use past 64 bits", header("AC1015", "1", "3a") + body("1FFFFFFFFFFFFFFFF", "2F"), "", ""},
        {"room for just one", header("AC1015", "1", "FFFFFFFFFFFFFFFE") + body("1F", "2F"), "FFFFFFFFFFFFFFFE",
         "FFFFFFFFFFFFFFFF"},
        {"a handle in use with leading zeros", header("AC1015", "1", "3a") + body("0000000000000000003A", "2F"),
         "3B", "3C"},
        {"a handle a pointer names", header("AC1015", "1", "3a") +
                                         body("1F", "2F", objects(crlf({"  0", "GROUP", "  5", "30", "340", "3A"}))),
         "3B", "3C"},
        {"R12 without handles", header("AC1009", "0", "FFFFFFFFFFFFFFFF") + body("1F", "2F"), nullptr,
         "FFFFFFFFFFFFFFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Kept k = keep(c.text);
        // A drawing is refused exactly when the expected handle is the empty string.
        ASSERT_EQ(k.refused, c.handle && *c.handle == 0);
        if (k.refused) continue;
        EXPECT_NE(k.output.find(crlf({"$HANDSEED", "  5", c.seed})), std::string::npos) << k.output;
        // The first "LINE\r\n" is the new entity: the CIRCLE and the header names do not contain
        // it, and the polyline's text is gone.
        const std::string line = k.output.substr(k.output.find("LINE\r\n"));
        if (c.handle)
            EXPECT_EQ(line.find(crlf({"LINE", "  5", c.handle})), 0u) << line;
        else
            EXPECT_EQ(line.find(crlf({"LINE", "  8", "0"})), 0u) << line;
    }
}

TEST_F(kept_drawing, every_line_ends_with_cr_lf_and_an_end_of_file_mark_stays) {
    // The end-of-file mark \x1a after EOF must come through unchanged.
    std::string source = entities(test::lineEntity("1", "2", "3", "4")) + kEof + "\x1a";
    std::string mixed = source;
    // The first line ending becomes a bare LF and LINE's ending a bare CR; the output must restore
    // CR LF on both.
    mixed.replace(mixed.find("\r\n"), 2, "\n");
    mixed.replace(mixed.find("LINE\r\n"), 6, "LINE\r");
    EXPECT_EQ(keep(mixed).output, source);
}

// A block drawn at scale 2 inside a block drawn at scale 3 is drawn 6 times
// as large: its polylines keep a sixth of the deviation.
TEST_F(kept_drawing, a_blocks_polylines_keep_the_deviation_divided_by_the_largest_scale_they_are_drawn_at) {
    // 1.2 divides into the expected values 1.2 / 6 and 1.2 / 3.
    ws->maxDeviation = 1.2;
    // B draws A at x scale 2 and y scale -2; only the size of a scale counts, so A inside B is
    // drawn at 3 × 2 = 6.
    const std::string blocks =
        test::blockDefinition("A", "0", "0", polyline({"  8", "0"})) +
        test::blockDefinition("B", "0", "0", test::insertEntity("A", "0", "0", {" 41", "2", " 42", "-2"}) +
                                                 polyline({"  8", "0"})) +
        test::blockDefinition("Unused", "0", "0", polyline({"  8", "0"}));
    const std::string drawn = test::insertEntity("A", "5", "5", {" 41", "1.5", " 42", "-0.5"}) +
                              test::insertEntity("B", "5", "5", {" 41", "3", " 42", "3"}) + polyline({"  8", "0"});
    const Kept k = keep(test::drawingWithBlocks(blocks, drawn));
    // The order follows the text: A at its largest scale of 6, which beats the 1.5 of its direct
    // insert; B at 3; Unused, never drawn, at the full deviation; then the drawing's own polyline.
    EXPECT_EQ(stub.deviations, (std::vector<double>{1.2 / 6, 1.2 / 3, 1.2, 1.2}));
    // Each block is converted once, however often it is drawn.
    EXPECT_EQ(k.paths, 4);
}

// As the documented form reads it: another entity where a VERTEX or the
// SEQEND should be leaves the polyline unfinished, and is read as it stands.
TEST_F(kept_drawing, a_polyline_without_seqend_ends_where_another_entity_starts) {
    // A POLYLINE whose only VERTEX is followed directly by a LINE, with no SEQEND.
    const std::string cut = crlf({"  0", "POLYLINE", " 66", "1", " 70", "0", "  8", "0", "  0", "VERTEX", " 10", "1",
                                  " 20", "1"});
    const std::string line = test::lineEntity("1", "2", "3", "4");
    // A complete polyline follows the LINE and is still replaced, so paths is 1.
    const Kept k = keep(entities(cut + line + polyline({"  8", "0"})) + kEof);
    EXPECT_EQ(k.reasons, std::vector<std::string>{kept::kUnfinished});
    EXPECT_EQ(k.paths, 1);
    const std::string head = crlf({"  0", "SECTION", "  2", "ENTITIES"}) + cut + line;
    // The cut polyline and the LINE are copied as they stood, and the next entity is the stub's
    // LINE in place of the complete polyline.
    EXPECT_EQ(k.output.find(head + "  0\r\nLINE\r\n"), 0u) << k.output;
    // No VERTEX is left after head, so the complete polyline's vertices were dropped.
    EXPECT_EQ(k.output.find("VERTEX", head.size()), std::string::npos);
    // A polyline left unfinished inside its section does not mark the source as cut.
    EXPECT_FALSE(ws->sourceCut);
}

// Cut by the end of the file, the drawing is refused as the documented form
// refuses it; cut by the end of its section, it is kept as it was.
TEST_F(kept_drawing, a_drawing_that_ends_inside_a_polyline_is_cut) {
    const std::string cut = crlf({"  0", "POLYLINE", "  8", "0", "  0", "VERTEX", " 10", "1", " 20", "1"});
    // A complete section, then a second ENTITIES section that ends inside a polyline, with no
    // ENDSEC and no EOF.
    keep(entities(polyline({"  8", "0"})) + crlf({"  0", "SECTION", "  2", "ENTITIES"}) + cut);
    EXPECT_TRUE(ws->sourceCut);
    // The same cut polyline closed by ENDSEC and EOF clears sourceCut again on the shared
    // workspace.
    keep(entities(cut) + kEof);
    EXPECT_FALSE(ws->sourceCut);
}

TEST_F(kept_drawing, a_block_is_found_by_its_name_in_any_capitals_at_any_depth) {
    ws->maxDeviation = 1.2;
    // The block is defined as Part and drawn as PART.
    const Kept capitals = keep(test::drawingWithBlocks(test::blockDefinition("Part", "0", "0", polyline({"  8", "0"})),
                                                       test::insertEntity("PART", "5", "5", {" 41", "2", " 42", "2"})));
    EXPECT_EQ(capitals.paths, 1);
    // D1 draws D2 at scale 2, ... D19 draws D20; defined deepest first, so
    // that each pass over the references reaches one level more.
    std::string blocks = test::blockDefinition("D20", "0", "0", polyline({"  8", "0"}));
    // Each Dk inserts d(k+1), in small letters, at x scale 2; D1 itself is drawn at scale 1.
    for (int k = 19; k >= 1; --k)
        blocks += test::blockDefinition("D" + std::to_string(k), "0", "0",
                                        test::insertEntity("d" + std::to_string(k + 1), "0", "0", {" 41", "2"}));
    const Kept deep = keep(test::drawingWithBlocks(blocks, test::insertEntity("D1", "0", "0")));
    // Only D20 holds a polyline, so the single path comes from the deepest level.
    EXPECT_EQ(deep.paths, 1);
    // The list holds the calls of both drawings: Part at 1.2 / 2, then D20 at 1.2 divided by 2 to
    // the 19th, which is 524288, from the nineteen nested inserts.
    EXPECT_EQ(stub.deviations, (std::vector<double>{1.2 / 2, 1.2 / 524288}));
}

TEST_F(kept_drawing, a_block_drawn_inside_itself_refuses_the_drawing) {
    // Self draws T and T draws SELF, so through T, Self is drawn inside itself.
    const std::string blocks =
        test::blockDefinition("Self", "0", "0", polyline({"  8", "0"}) + test::insertEntity("T", "5", "0")) +
        test::blockDefinition("T", "0", "0", test::insertEntity("SELF", "5", "0"));
    const Kept k = keep(test::drawingWithBlocks(blocks, test::insertEntity("Self", "0", "0")));
    // The cycle is reported by the block name as it was defined, not as SELF.
    EXPECT_EQ(ws->referenceCycle, "Self");
    EXPECT_EQ(k.paths, 0);
    // Once the cycle is found, not even Self's own polyline is converted.
    EXPECT_TRUE(stub.deviations.empty());
    // The next drawing starts afresh.
    keep(entities(polyline({"  8", "0"})) + kEof);
    // referenceCycle lives in the shared workspace, so a clean drawing must clear it.
    EXPECT_EQ(ws->referenceCycle, "");
}

}  // namespace
}  // namespace arkivo
