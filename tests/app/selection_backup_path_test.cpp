/*
 * Checks the backup path that selectSource and browseForSource report back. The first selection of
 * a drawing gives the plain .bak it made, and a later one gives the numbered backup. Selecting a
 * .bak itself clears the path, and a cancelled browse leaves the earlier value unchanged.
 */
#include <gtest/gtest.h>

#include "app/source_selection.h"
#include "drawing_text.h"
#include "fake_settings.h"
#include "fake_toolkit.h"
#include "recording_view.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

// The viewer shows in red the backup the last selection made.
TEST(selection_backup_path, names_the_backup_the_selection_made_or_none) {
    test::FakeToolkit tk;
    ConversionSession session;
    test::FakeSettingsStore store;
    test::RecordingView view;
    test::TempDir dir;
    std::string srcPath;
    // It starts non-empty so each call is seen to overwrite it.
    std::string backupPath = "earlier.bak";
    const std::string plan = dir.write("plan.dxf", test::drawing(test::curve()));

    EXPECT_EQ(selectSource(session.options, tk, store, view, srcPath, plan, backupPath), SelectionOutcome::Selected);
    EXPECT_EQ(backupPath, dir.file("plan.bak"));
    EXPECT_EQ(selectSource(session.options, tk, store, view, srcPath, plan, backupPath),
              SelectionOutcome::NumberedBackup);
    EXPECT_EQ(backupPath, dir.file("plan_0.bak"));
    EXPECT_EQ(selectSource(session.options, tk, store, view, srcPath, dir.file("plan.bak"), backupPath),
              SelectionOutcome::Selected);
    EXPECT_EQ(backupPath, "");

    backupPath = "kept.bak";
    EXPECT_EQ(browseForSource(session.options, tk, store, view, srcPath, backupPath), SelectionOutcome::Cancelled);
    EXPECT_EQ(backupPath, "kept.bak");
}

}  // namespace
}  // namespace arkivo
