// The source drawing in red shows its block references drawn where they are
// placed, as the conversion reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing_text.h"
#include "fake_toolkit.h"
#include "temp_dir.h"
#include "viewer/loading.h"
#include "viewer/window_logic.h"

namespace arkivo {
namespace {

using test::blockDefinition;
using test::drawingWithBlocks;
using test::insertEntity;
using Pt = test::VertexText;

// Each test gets a toolkit that collects notices, one conversion session and a scratch folder.
// Every call to rows() builds a fresh viewer state, so the results of one call cannot carry into
// the next.
struct viewer_blocks : ::testing::Test {
    test::FakeToolkit tk;
    ConversionSession session;
    test::TempDir dir;

    // The rows one file gives, loaded into a fresh table in red.
    std::vector<ViewRow> rows(const std::string& text) {
        auto vs = ViewerState::create(session);
        // Loading in the backup colour marks the rows as the source drawing's, the red side of the
        // view.
        vs->loadColour = kBackupColour;
        Notices notices;
        // Every call writes over one.dxf, so two drawings compared in one test are read one after
        // the other from the same path.
        loadDrawing(*vs, dir.write("one.dxf", text), notices);
        showNotices(tk, notices);
        // Once loading ends, no placements are left in the reading state.
        EXPECT_TRUE(vs->reading.placements.empty());
        // Only the first rowCount rows of the table are filled, so only those are copied.
        return {vs->viewTable.begin(), vs->viewTable.begin() + vs->rowCount};
    }
};

void expectNear(const std::vector<ViewRow>& a, const std::vector<ViewRow>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t r = 0; r < a.size(); ++r)
        for (std::size_t c = 0; c < a[r].size(); ++c) {
            SCOPED_TRACE("row " + std::to_string(r) + ", column " + std::to_string(c));
            // Placed coordinates pass through sines and cosines, so each cell is compared within
            // 1e-9 and not for exact equality.
            EXPECT_NEAR(a[r][c], b[r][c], 1e-9);
        }
}

// The polyline repeats (2, 0) and gives (2, 3) a third value, while the hand-placed polylines
// below list each corner once with no third value.
const std::string kEntities = test::lineEntity("1", "2", "3", "4") + test::arcEntity("1", "0", "1", "-90", "45") +
                              test::circleEntity("5", "5", "2") +
                              test::polylineEntity({Pt(0, 0), Pt(2, 0), Pt(2, 0), Pt(2, 3, 0.5), Pt(0, 3)});

TEST_F(viewer_blocks, a_reference_at_the_origin_shows_the_blocks_entities_as_they_stand) {
    const auto flat = rows(test::drawing(kEntities));
    const auto placed =
        rows(drawingWithBlocks(blockDefinition("B", "0", "0", kEntities), insertEntity("B", "0", "0")));
    expectNear(placed, flat);
}

TEST_F(viewer_blocks, a_placed_block_shows_what_its_placement_makes_of_it) {
    const struct {
        const char* name;
        std::vector<std::string_view> groups;
        std::string expected;  // the same drawing, placed by hand
    } cases[] = {
        {"moved and turned a quarter", {" 50", "90"},
         test::lineEntity("8", "1", "6", "3") + test::arcEntity("10", "1", "1", "0", "135") +
             test::circleEntity("5", "5", "2") +
             test::polylineEntity({Pt(10, 0), Pt(10, 2), Pt(7, 2), Pt(7, 0)})},
        {"mirrored in x", {" 41", "-1"},
         test::lineEntity("9", "2", "7", "4") + test::arcEntity("9", "0", "1", "135", "270") +
             test::circleEntity("5", "5", "2") +
             test::polylineEntity({Pt(10, 0), Pt(8, 0), Pt(8, 3), Pt(10, 3)})},
        {"scaled unevenly: no arcs or circles", {" 41", "1", " 42", "2"},
         test::lineEntity("11", "4", "13", "8")},
    };
    // Each case places the block at (10, 0) with extra insert groups: 50 is the rotation in
    // degrees, and 41 and 42 are the x and y scales. For example, the line (1, 2)-(3, 4) turned 90
    // degrees gives (-2, 1)-(-4, 3), then moved by 10 it gives (8, 1)-(6, 3). With scales 1 and 2
    // it gives (11, 4)-(13, 8).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placed =
            rows(drawingWithBlocks(blockDefinition("B", "0", "0", kEntities), insertEntity("B", "10", "0", c.groups)));
        expectNear(placed, rows(test::drawing(c.expected)));
    }
}

TEST_F(viewer_blocks, a_block_is_found_by_its_name_in_any_capitals) {
    // The block is defined as "Part" and placed as "PART".
    const auto placed = rows(drawingWithBlocks(blockDefinition("Part", "0", "0", kEntities), insertEntity("PART", "0", "0")));
    expectNear(placed, rows(test::drawing(kEntities)));
}

TEST_F(viewer_blocks, a_block_drawn_inside_itself_is_named_in_a_notice) {
    // The block places itself as "SELF", so the loop is found only because lookup ignores case.
    const std::string blocks = blockDefinition("Self", "0", "0", kEntities + insertEntity("SELF", "5", "0"));
    rows(drawingWithBlocks(blocks, insertEntity("Self", "0", "0")));
    ASSERT_EQ(tk.messages.size(), 1u);
    // The notice gives the block's name as it was defined, then the file path on the next line.
    EXPECT_EQ(tk.messages[0].text, "ブロック「Self」の参照が循環しています。\n" + dir.file("one.dxf"));
    EXPECT_EQ(tk.messages[0].title, "読み込みエラー");
}

}  // namespace
}  // namespace arkivo
