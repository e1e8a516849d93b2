/*
 * Tests the row writer. addLineRow and addArcRow each append one row to the workspace's outLines,
 * and a row's cells are the code and value lines of one entity on BASELAYER. outputDrawing wraps
 * the rows in a header and trailer, which are compared with a stored file. tableLimit caps the row
 * count by throwing DrawingTooLarge. putLineEntity, putCircleEntity and putArcEntity write
 * corrected entities straight into a string on layer 1.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drawing_text.h"
#include "files.h"
#include "dxf/writer.h"
#include "model/angles.h"

namespace arkivo {
namespace {

using Cells = std::vector<std::string>;

// Copies row r's cells into strings, so a whole row compares with EXPECT_EQ and a mismatch prints
// every cell.
Cells cellsOf(const Workspace& ws, std::int64_t r) {
    const auto lines = ws.outLines.cells(r);
    return Cells(lines.begin(), lines.end());
}

// The layer, linetype and colour cells that each row carries right after its name.
const Cells kLayer = {"  8", "BASELAYER", "  6", "CONTINUOUS", " 62", "1"};

// Builds an expected row: the name, the layer cells, the given code and value pairs, and a closing
// "  0" code line.
Cells row(std::string name, Cells numbers) {
    Cells cells{std::move(name)};
    cells.insert(cells.end(), kLayer.begin(), kLayer.end());
    cells.insert(cells.end(), numbers.begin(), numbers.end());
    cells.push_back("  0");
    return cells;
}

TEST(writer, line_rows_hold_start_and_end) {
    auto ws = Workspace::create();
    addLineRow(*ws, 1.5, -0.5, 0.25, 1234.5678919);
    EXPECT_EQ(ws->outLines.size(), 1);
    // The expected text pins each number exactly as written. For example, -0.5 becomes "-.500000"
    // and 1234.5678919 becomes "1234.567891", where the sixth decimal is cut rather than rounded.
    EXPECT_EQ(cellsOf(*ws, 0),
              row("LINE", {" 10", "1.500000", " 20", "-.500000", " 11", "0.25", " 21", "1234.567891"}));
}

// Only exactly 0 to 360 or 360 to 0 becomes a CIRCLE. An end of 359.9999999 stays an ARC, written
// as 359.999999, and 0 to 0 is an ARC of zero span.
TEST(writer, arc_rows_become_circles_only_for_the_exact_full_turn) {
    const struct {
        const char* name;
        double sa, ea;
        Cells cells;
    } cases[] = {
        {"0 to 360", 0, 360, row("CIRCLE", {" 10", "3.000000", " 20", "4.000000", " 40", "2.000000"})},
        {"360 to 0", 360, 0, row("CIRCLE", {" 10", "3.000000", " 20", "4.000000", " 40", "2.000000"})},
        {"270 to 0", 270, 0,
         row("ARC", {" 10", "3.000000", " 20", "4.000000", " 40", "2.000000", " 50", "270.000000", " 51", "0.000000"})},
        {"0 to just under 360", 0, 359.9999999,
         row("ARC", {" 10", "3.000000", " 20", "4.000000", " 40", "2.000000", " 50", "0.000000", " 51", "359.999999"})},
        {"0 to 0", 0, 0,
         row("ARC", {" 10", "3.000000", " 20", "4.000000", " 40", "2.000000", " 50", "0.000000", " 51", "0.000000"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ws = Workspace::create();
        addArcRow(*ws, 3, 4, 2, c.sa, c.ea);
        EXPECT_EQ(cellsOf(*ws, 0), c.cells);
    }
}

TEST(writer, a_file_without_rows_is_the_header_and_the_trailer) {
    auto ws = Workspace::create();
    // With no rows, the whole output must equal the stored file byte for byte.
    EXPECT_EQ(outputDrawing(*ws), test::testData("dxf_no_rows_expected.dxf"));
}

TEST(writer, rows_grow_with_the_drawing_up_to_the_table_limit) {
    const struct {
        const char* name;
        void (*add)(Workspace&);
        const char* lastRowName;
    } cases[] = {
        {"line", [](Workspace& ws) { addLineRow(ws, 1, 2, 3, 4); }, "LINE"},
        {"arc", [](Workspace& ws) { addArcRow(ws, 1, 2, 3, 10, 20); }, "ARC"},
        {"circle", [](Workspace& ws) { addArcRow(ws, 1, 2, 3, 0, 360); }, "CIRCLE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ws = Workspace::create();
        // 5001 rows are accepted while tableLimit keeps its default value.
        for (int i = 0; i < 5001; ++i) c.add(*ws);
        EXPECT_EQ(ws->outLines.size(), 5001);
        EXPECT_EQ(ws->outLines.cells(5000)[0], c.lastRowName);

        // With a limit of 5002, one more row fits. The next add must throw and leave the count at
        // 5002, so a rejected add leaves no partial row.
        ws->tableLimit = 5002;
        c.add(*ws);
        EXPECT_THROW(c.add(*ws), DrawingTooLarge);
        EXPECT_EQ(ws->outLines.size(), 5002);
    }
}

// Corrected entities use layer "1" and a colour padded to six characters. Values are rounded to
// four decimals and then printed with six. For example, -3.14159265 becomes -3.141600 and
// 123.45678912 becomes 123.456800. Arc angles are given in radians, so kPi / 2 prints as
// 90.000000.
TEST(writer, corrected_entities_use_layer_1_and_six_decimals) {
    std::string out;
    putLineEntity(out, 0, 0, 0.25, -0.5);
    putCircleEntity(out, 12, -3.14159265, 0.5);
    putArcEntity(out, 1, 2, 123.45678912, kPi / 2, kPi);
    const std::string head[] = {"  8", "1", "  6", "CONTINUOUS", " 62", "     1"};
    // Assembles one expected entity: its name, the fixed head lines, then the remaining lines,
    // each ended by CR LF.
    const auto entity = [&](const char* name, std::initializer_list<std::string_view> rest) {
        std::string text = test::crlf({name});
        for (const auto& h : head) text += h + "\r\n";
        return text + test::crlf(rest);
    };
    EXPECT_EQ(out,
              entity("LINE", {" 10", "0.000000", " 20", "0.000000", " 11", "0.250000", " 21", "-0.500000", "  0"}) +
                  entity("CIRCLE", {" 10", "12.000000", " 20", "-3.141600", " 40", "0.500000", "  0"}) +
                  entity("ARC", {" 10", "1.000000", " 20", "2.000000", " 40", "123.456800", " 50", "90.000000",
                                 " 51", "180.000000", "  0"}));
}

}  // namespace
}  // namespace arkivo
