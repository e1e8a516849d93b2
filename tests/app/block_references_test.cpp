// Block references in the selection's polyline scan and in the conversion run.
#include <gtest/gtest.h>

#include "app/conversion_run.h"
#include "app/source_selection.h"
#include "app_fixture.h"
#include "drawing_text.h"

namespace arkivo {
namespace {

using test::blockDefinition;
using test::drawingWithBlocks;
using test::insertEntity;
using test::readFile;

const ConditionTexts kBoxes{"20", "50", "1000", "3"};

struct block_references : test::AppFixture {
    std::string srcPath;
};

TEST_F(block_references, the_selection_finds_a_polyline_that_a_reference_draws) {
    const struct {
        const char* name;
        std::string drawing;
        SelectionOutcome outcome;
    } cases[] = {
        {"referenced", drawingWithBlocks(blockDefinition("B", "0", "0", test::curve()), insertEntity("B", "5", "5")),
         SelectionOutcome::Selected},
        {"referenced through another block",
         drawingWithBlocks(blockDefinition("B", "0", "0", test::curve()) +
                               blockDefinition("C", "0", "0", insertEntity("B", "5", "5")),
                           insertEntity("C", "5", "5")),
         SelectionOutcome::Selected},
        {"defined, never inserted", drawingWithBlocks(blockDefinition("B", "0", "0", test::curve()), ""),
         SelectionOutcome::NoPolyline},
        {"referenced with scale 0",
         drawingWithBlocks(blockDefinition("B", "0", "0", test::curve()), insertEntity("B", "5", "5", {" 41", "0"})),
         SelectionOutcome::NoPolyline},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        const std::string plan = folder.write("plan.dxf", c.drawing);
        EXPECT_EQ(selectSource(session.options, tk, store, view, srcPath, plan), c.outcome);
        EXPECT_EQ(folder.names().size(), c.outcome == SelectionOutcome::Selected ? 2u : 1u);
    }
}

// 1000 x 1001 cells are more than a million: the drawing is refused, nothing
// is written and no backup is made. (Cells that draw entities would fill the
// output table first, which ends the program as it always has.)
const std::string kHugeArray =
    drawingWithBlocks(blockDefinition("E", "0", "0", test::crlf({"  0", "TEXT", "  1", "LINE"})),
                      test::curve() + insertEntity("E", "0", "0", {" 70", "1000", " 71", "1001"}));

TEST_F(block_references, too_many_cells_refuse_the_conversion) {
    const std::string plan = dir.write("plan.dxf", kHugeArray);
    const RunResult r = runConversion(session, tk, store, view, plan, kBoxes, {});
    EXPECT_EQ(r.outcome, RunOutcome::TooManyReferences);
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text, "ブロックの参照が多すぎます。\n" + plan);
    EXPECT_EQ(tk.messages[0].title, "読み込みエラー");
    EXPECT_EQ(readFile(plan), kHugeArray);
}

TEST_F(block_references, too_many_cells_refuse_the_selection_without_a_backup) {
    // The first cell's polyline would be found at once; the array comes first.
    const std::string text = drawingWithBlocks(
        blockDefinition("E", "0", "0", "") + blockDefinition("B", "0", "0", test::curve()),
        insertEntity("E", "0", "0", {" 70", "1000", " 71", "1001"}) + insertEntity("B", "0", "0"));
    const std::string plan = dir.write("plan.dxf", text);
    EXPECT_EQ(selectSource(session.options, tk, store, view, srcPath, plan), SelectionOutcome::FileFault);
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text, "ブロックの参照が多すぎます。\n" + plan);
    EXPECT_EQ(tk.messages[0].title, "読み込みエラー");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"plan.dxf"});
}

}  // namespace
}  // namespace arkivo
