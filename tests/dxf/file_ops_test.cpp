#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dxf/file_ops.h"
#include "files.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;

using test::readFile;
using Names = std::vector<std::string>;

TEST(file_ops, replacing_a_file_keeps_its_permission_bits) {
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0755)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        test::TempDir dir;
        const std::string path = dir.write("plan.dxf", "old");
        fs::permissions(path, mode);

        ASSERT_TRUE(replaceFile(path, "new"));
        EXPECT_EQ(readFile(path), "new");
        EXPECT_EQ(fs::status(path).permissions(), mode);
    }
}

TEST(file_ops, writing_through_a_link_replaces_its_target_and_keeps_the_link) {
    test::TempDir dir;
    fs::create_directory(dir.file("drawings"));
    const std::string target = dir.write("drawings/plan.dxf", "old");
    fs::permissions(target, fs::perms(0600));
    const std::string link = dir.file("plan.dxf");
    fs::create_symlink("drawings/plan.dxf", link);

    ASSERT_TRUE(replaceFile(link, "new"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), "drawings/plan.dxf");
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0600));
    // Nothing left beside the link or the target.
    EXPECT_EQ(dir.names(), (Names{"drawings", "plan.dxf"}));
    EXPECT_EQ(test::TempDir::namesIn(dir.file("drawings")), (Names{"plan.dxf"}));
}

TEST(file_ops, a_dangling_link_gets_the_file_it_names_and_stays) {
    test::TempDir dir;
    fs::create_directory(dir.file("drawings"));
    fs::create_symlink("drawings/plan.dxf", dir.file("plan.dxf"));

    const FileWrite w = writeFile(dir.file("plan.dxf"), "new");
    EXPECT_EQ(w.error, 0);
    EXPECT_EQ(fs::read_symlink(dir.file("plan.dxf")), "drawings/plan.dxf");
    EXPECT_EQ(readFile(dir.file("drawings/plan.dxf")), "new");
    ASSERT_TRUE(w.stamp);
    EXPECT_EQ(w.stamp->path, fs::canonical(dir.file("drawings/plan.dxf")).string());
    EXPECT_EQ(w.stamp->size, 3u);
}

TEST(file_ops, a_folder_is_neither_read_nor_written_and_says_so) {
    test::TempDir dir;
    fs::create_directory(dir.file("folder.dxf"));
    EXPECT_EQ(loadFile(dir.file("folder.dxf")).error, EISDIR);
    EXPECT_EQ(writeFile(dir.file("folder.dxf"), "x").error, EISDIR);
    EXPECT_EQ(dir.names(), (Names{"folder.dxf"}));
}

TEST(file_ops, only_a_readable_file_is_read) {
    test::TempDir dir;
    const std::string file = dir.write("plan.dxf", "  0\r\nEOF\r\n");
    fs::create_directory(dir.file("folder.dxf"));

    EXPECT_EQ(readWholeFile(file), "  0\r\nEOF\r\n");
    EXPECT_EQ(readWholeFile(dir.file("folder.dxf")), std::nullopt);
    EXPECT_EQ(readWholeFile(dir.file("missing.dxf")), std::nullopt);
}

TEST(file_ops, any_name_that_is_taken_exists_even_a_dangling_link) {
    test::TempDir dir;
    dir.write("file.bak", "");
    fs::create_directory(dir.file("folder.bak"));
    fs::create_symlink("file.bak", dir.file("link.bak"));
    fs::create_symlink("nowhere.bak", dir.file("dangling.bak"));

    for (const char* name : {"file.bak", "folder.bak", "link.bak", "dangling.bak"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(pathExists(dir.file(name)));
    }
    EXPECT_FALSE(pathExists(dir.file("nowhere.bak")));
}

TEST(file_ops, a_copy_appears_complete_or_not_at_all) {
    test::TempDir dir;
    const std::string from = dir.write("plan.dxf", "drawing");

    ASSERT_EQ(copyToNewFile(from, dir.file("plan.bak")).outcome, NewFile::Made);
    EXPECT_EQ(readFile(dir.file("plan.bak")), "drawing");

    EXPECT_EQ(copyToNewFile(dir.file("missing.dxf"), dir.file("other.bak")).outcome, NewFile::Failed);
    EXPECT_EQ(dir.names(), (Names{"plan.bak", "plan.dxf"}));
}

}  // namespace
}  // namespace arkivo
