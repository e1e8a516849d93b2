/*
 * Tests the file operations that load, read, write and copy drawing files. Each test works in a
 * real temporary folder that test::TempDir makes. replaceFile, writeFile, resolveLinks and
 * writeRefusal report an errno-style error, 0 on success, and writeFile also returns a stamp with
 * the final path and size. A write through links reaches their final target and replaces it in
 * place, while every link stays as it was. Each test then lists the folders to show that no
 * temporary or stray files are left beside the result.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/file_ops.h"
#include "files/links.h"
#include "files.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;

using test::readFile;
using Names = std::vector<std::string>;

TEST(file_ops, replacing_a_file_keeps_its_permission_bits) {
    // A private mode and a widely readable mode are both tried, so a replacement that fell back to
    // one default mode would fail at least one of them.
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0755)}) {
        // The mode is traced as its integer, so 0600 shows as 384 and 0755 as 493.
        SCOPED_TRACE(static_cast<int>(mode));
        test::TempDir dir;
        const std::string path = dir.write("plan.dxf", "old");
        // The mode is set after the write, so the mode tested is the one the file has when
        // replaceFile runs, not one the umask gave.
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
    // The link text is relative, so it is taken from the link's own folder and names
    // dir/drawings/plan.dxf.
    fs::create_symlink("drawings/plan.dxf", link);

    ASSERT_TRUE(replaceFile(link, "new"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    // The link's text is unchanged, so the write did not put a regular file in the link's place.
    EXPECT_EQ(fs::read_symlink(link), "drawings/plan.dxf");
    EXPECT_EQ(readFile(target), "new");
    // The target keeps the 0600 it had before the write.
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0600));
    // Nothing left beside the link or the target.
    EXPECT_EQ(dir.names(), (Names{"drawings", "plan.dxf"}));
    // The target's folder holds only plan.dxf, so whatever the replacement made on its way was
    // renamed into place or removed.
    EXPECT_EQ(test::TempDir::namesIn(dir.file("drawings")), (Names{"plan.dxf"}));
}

TEST(file_ops, a_dangling_link_gets_the_file_it_names_and_stays) {
    test::TempDir dir;
    fs::create_directory(dir.file("drawings"));
    fs::create_symlink("drawings/plan.dxf", dir.file("plan.dxf"));

    // The link names a file that does not exist yet; the write creates that file and leaves the
    // link where it is.
    const FileWrite w = writeFile(dir.file("plan.dxf"), "new");
    EXPECT_EQ(w.error, 0);
    EXPECT_EQ(fs::read_symlink(dir.file("plan.dxf")), "drawings/plan.dxf");
    EXPECT_EQ(readFile(dir.file("drawings/plan.dxf")), "new");
    ASSERT_TRUE(w.stamp);
    // The stamp records the canonical path of the file actually written, not the link's path, and
    // its size: 3 bytes for "new".
    EXPECT_EQ(w.stamp->path, fs::canonical(dir.file("drawings/plan.dxf")).string());
    EXPECT_EQ(w.stamp->size, 3u);
}

// A link's text is taken from the real folder that holds it: through the
// folder link "current", "../shared" is releases/shared, not ./shared.
TEST(file_ops, links_are_followed_as_the_system_follows_them) {
    test::TempDir dir;
    fs::create_directories(dir.file("releases/v3"));
    fs::create_directories(dir.file("releases/shared"));
    fs::create_directories(dir.file("shared"));
    dir.write("releases/shared/plan.dxf", "old");
    dir.write("shared/plan.dxf", "unrelated");
    fs::create_symlink("releases/v3", dir.file("current"));
    fs::create_symlink("../shared/plan.dxf", dir.file("releases/v3/plan.dxf"));
    // This link dangles, so the write must create new.dxf where the link text leads, in
    // releases/shared.
    fs::create_symlink("../shared/new.dxf", dir.file("releases/v3/new.dxf"));

    // The path goes through current, whose text names releases/v3, so ".." in the next link is
    // releases, not dir.
    EXPECT_EQ(resolveLinks(dir.file("current/plan.dxf")).path,
              fs::canonical(dir.file("releases/shared/plan.dxf")).string());
    EXPECT_EQ(writeFile(dir.file("current/plan.dxf"), "new").error, 0);
    EXPECT_EQ(writeFile(dir.file("current/new.dxf"), "made").error, 0);

    EXPECT_EQ(readFile(dir.file("releases/shared/plan.dxf")), "new");
    EXPECT_EQ(readFile(dir.file("releases/shared/new.dxf")), "made");
    // ./shared still holds only its own file, so resolving ".." against the path as written never
    // touched it.
    EXPECT_EQ(test::TempDir::namesIn(dir.file("shared")), (Names{"plan.dxf"}));
    EXPECT_EQ(readFile(dir.file("shared/plan.dxf")), "unrelated");
    EXPECT_EQ(fs::read_symlink(dir.file("releases/v3/plan.dxf")), "../shared/plan.dxf");
}

TEST(file_ops, a_loop_of_links_is_never_written) {
    test::TempDir dir;
    fs::create_symlink("self.dxf", dir.file("self.dxf"));
    fs::create_symlink("b.dxf", dir.file("a.dxf"));
    fs::create_symlink("a.dxf", dir.file("b.dxf"));
    fs::create_symlink("a.dxf", dir.file("loop"));  // a loop on the way to a file

    // For each looping name, all three calls report ELOOP alike: resolving, writing, and asking
    // whether a write would be refused.
    for (const char* name : {"self.dxf", "a.dxf", "loop/plan.dxf"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(resolveLinks(dir.file(name)).error, ELOOP);
        EXPECT_EQ(writeFile(dir.file(name), "new").error, ELOOP);
        EXPECT_EQ(writeRefusal(dir.file(name)), ELOOP);
    }
    // Nothing was created at any end of a loop.
    EXPECT_EQ(dir.names(), (Names{"a.dxf", "b.dxf", "loop", "self.dxf"}));
    EXPECT_EQ(fs::read_symlink(dir.file("self.dxf")), "self.dxf");
}

// In a sticky folder anyone may write to (as /tmp), another user's link is
// followed only where the system's protection of such folders would follow
// it: the link is the caller's, or the folder's owner made it.
TEST(file_ops, a_link_planted_in_a_shared_folder_is_not_followed) {
    // Only root may chown or lchown a file to another uid.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give links to another user";
    // A uid other than root's 0, used wherever a case needs the folder or the link to belong to
    // the other user.
    constexpr uid_t kNobody = 65534;
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner, linkOwner;
        bool followed;
    } cases[] = {
        {"another_users_link_in_a_sticky_shared_folder", 01777, 0, kNobody, false},
        {"the_callers_own_link", 01777, 0, 0, true},
        {"the_folder_owners_link", 01777, kNobody, kNobody, true},
        {"a_shared_folder_without_the_sticky_bit", 0777, 0, kNobody, true},
        {"a_sticky_folder_only_its_owner_writes", 01755, 0, kNobody, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair of folders for each case: victim holds the target outside dir, and dir is
        // the folder under test.
        test::TempDir victim, dir;
        const std::string target = victim.write("victim.dxf", "victim");
        // 01777 is writable by all and sticky, 0777 is writable by all but not sticky, and 01755
        // is sticky but writable only by its owner.
        ASSERT_EQ(::chmod(dir.path().c_str(), c.folderMode), 0);
        ASSERT_EQ(::chown(dir.path().c_str(), c.folderOwner, c.folderOwner), 0);
        fs::create_symlink(target, dir.file("plan.dxf"));
        // lchown changes the owner of the link itself, not of the file it points to.
        ASSERT_EQ(::lchown(dir.file("plan.dxf").c_str(), c.linkOwner, c.linkOwner), 0);
        // Reached through a link of a folder on the way, the same.
        fs::create_symlink(dir.path(), victim.file("via"));

        // The second path reaches the same link through the folder link via, so the rule holds
        // however the path walks to the link.
        for (const std::string& path : {dir.file("plan.dxf"), victim.file("via/plan.dxf")}) {
            // writeRefusal answers without writing and must agree with what writeFile then does:
            // EACCES where the link is not followed, 0 where it is.
            EXPECT_EQ(writeRefusal(path), c.followed ? 0 : EACCES);
            EXPECT_EQ(writeFile(path, "new").error, c.followed ? 0 : EACCES);
        }
        // The target's content changes only in the cases where the link was followed.
        EXPECT_EQ(readFile(target), c.followed ? "new" : "victim");
        // The link is never replaced by a file, whether or not the write went through.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.file("plan.dxf"))));
    }
}

TEST(file_ops, a_folder_is_neither_read_nor_written_and_says_so) {
    test::TempDir dir;
    fs::create_directory(dir.file("folder.dxf"));
    // Reading and writing both report EISDIR rather than a generic failure, and the write leaves
    // no file beside the folder.
    EXPECT_EQ(loadFile(dir.file("folder.dxf")).error, EISDIR);
    EXPECT_EQ(writeFile(dir.file("folder.dxf"), "x").error, EISDIR);
    EXPECT_EQ(dir.names(), (Names{"folder.dxf"}));
}

TEST(file_ops, only_a_readable_file_is_read) {
    test::TempDir dir;
    // The CR LF endings must come back byte for byte, so no newline translation may happen on
    // reading.
    const std::string file = dir.write("plan.dxf", "  0\r\nEOF\r\n");
    fs::create_directory(dir.file("folder.dxf"));

    EXPECT_EQ(readWholeFile(file), "  0\r\nEOF\r\n");
    // A folder and a missing file both give nullopt; readWholeFile reports no error code.
    EXPECT_EQ(readWholeFile(dir.file("folder.dxf")), std::nullopt);
    EXPECT_EQ(readWholeFile(dir.file("missing.dxf")), std::nullopt);
}

TEST(file_ops, any_name_that_is_taken_exists_even_a_dangling_link) {
    test::TempDir dir;
    dir.write("file.bak", "");
    fs::create_directory(dir.file("folder.bak"));
    fs::create_symlink("file.bak", dir.file("link.bak"));
    fs::create_symlink("nowhere.bak", dir.file("dangling.bak"));

    // dangling.bak names nothing, yet the name is taken, so pathExists must look at the link
    // itself and not at what it points to.
    for (const char* name : {"file.bak", "folder.bak", "link.bak", "dangling.bak"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(pathExists(dir.file(name)));
    }
    EXPECT_FALSE(pathExists(dir.file("nowhere.bak")));
}

TEST(file_ops, a_copy_appears_complete_or_not_at_all) {
    test::TempDir dir;
    const std::string from = dir.write("plan.dxf", "drawing");

    // Made is reported only once the copy holds every byte of the source.
    ASSERT_EQ(copyToNewFile(from, dir.file("plan.bak")).outcome, NewFile::Made);
    EXPECT_EQ(readFile(dir.file("plan.bak")), "drawing");

    // A missing source gives Failed and leaves no other.bak behind, whether partial or empty.
    EXPECT_EQ(copyToNewFile(dir.file("missing.dxf"), dir.file("other.bak")).outcome, NewFile::Failed);
    EXPECT_EQ(dir.names(), (Names{"plan.bak", "plan.dxf"}));
}

}  // namespace
}  // namespace arkivo
