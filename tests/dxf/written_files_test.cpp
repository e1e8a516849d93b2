/*
 * Tests the list of written files kept in a settings store. rememberWritten puts a stamp of path,
 * size and modification time at the front, and writtenFiles reads the list back. writtenUntouched
 * compares a file's current stamp, taken as stampOf takes it, with the remembered one. The tests
 * use a fake store and a temporary directory, so no real settings or files are touched.
 */
#include <gtest/gtest.h>

#include <string>

#include "dxf/written_files.h"
#include "fake_settings.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

// By default, stamps differ only in their path.
FileStamp stamp(const std::string& path, std::uint64_t size = 10, std::int64_t mtime = 20) {
    return {path, size, mtime};
}

// Of 120 paths, the oldest 20 fall off. Remembering 110 again moves it to the front with its new
// size and time, and it takes no second slot.
TEST(written_files, keeps_the_last_hundred_newest_first_each_path_once) {
    test::FakeSettingsStore store;
    for (int i = 0; i < 120; ++i) rememberWritten(store, stamp("/d/" + std::to_string(i) + ".dxf"));
    rememberWritten(store, stamp("/d/110.dxf", 11, 21));

    const auto files = writtenFiles(store);
    ASSERT_EQ(files.size(), 100u);
    EXPECT_EQ(files[0], stamp("/d/110.dxf", 11, 21));
    EXPECT_EQ(files[1], stamp("/d/119.dxf"));
    EXPECT_EQ(files[99].path, "/d/20.dxf");  // 110 moved up: no room taken
}

TEST(written_files, a_damaged_list_loses_only_its_damaged_lines) {
    test::FakeSettingsStore store;
    // Each line holds a size, a time and a path, and the path may contain spaces. Only the two
    // well-formed lines survive. Dropped are a non-numeric size, a line with no path, an empty
    // line and a size past 64 bits.
    store.values[{"Written", "Files", "recent"}] =
        "12 34 /a b/plan.dxf\nx 1 /bad.dxf\n5 -7\n\n1 2 /c.dxf\n99999999999999999999 1 /big.dxf";
    EXPECT_EQ(writtenFiles(store), (std::vector<FileStamp>{stamp("/a b/plan.dxf", 12, 34), stamp("/c.dxf", 1, 2)}));
    // A path with a line end cannot be kept: it is left out, not mangled.
    rememberWritten(store, stamp("/new\nline.dxf"));
    EXPECT_EQ(writtenFiles(store).size(), 2u);
}

// A remembered file stays untouched only while its current stamp matches the stored one. A missing
// file never counts.
TEST(written_files, a_file_counts_as_the_programs_own_until_it_changes) {
    test::TempDir dir;
    test::FakeSettingsStore store;
    const std::string plan = dir.write("plan.dxf", "written");
    EXPECT_FALSE(writtenUntouched(store, plan));
    rememberWritten(store, *stampOf(plan));
    EXPECT_TRUE(writtenUntouched(store, plan));

    dir.write("plan.dxf", "edited!");  // same size, a later time
    EXPECT_FALSE(writtenUntouched(store, plan));
    EXPECT_FALSE(writtenUntouched(store, dir.file("missing.dxf")));
}

}  // namespace
}  // namespace arkivo
