// The converter program under conditions a user meets: links, file-size
// limits, special files, damaged drawings, and two conversions at once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "drawing_text.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;
using test::drawing;
using test::readFile;

test::ProgramRun convert(const test::TempDir& dir, const std::vector<std::string>& args,
                         const std::string& prefix = "") {
    return test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), args, prefix);
}

// The files of the folder, settings and program output aside.
std::map<std::string, std::string> drawings(const test::TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& [path, content] : test::snapshot(dir.path()))
        if (path.find("/.config") == std::string::npos) files[fs::path(path).filename()] = content;
    return files;
}

TEST(cli_safety, output_onto_the_drawing_itself_is_refused) {
    test::TempDir dir;
    const std::string original = drawing(test::curve());
    dir.write("plan.dxf", original);
    fs::create_symlink("plan.dxf", dir.file("link.dxf"));
    fs::create_hard_link(dir.file("plan.dxf"), dir.file("hard.dxf"));
    const auto before = drawings(dir);
    for (const char* out : {"plan.dxf", "./plan.dxf", "link.dxf", "hard.dxf"}) {
        SCOPED_TRACE(out);
        const auto r = convert(dir, {"-o", out, "plan.dxf"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("arkivo-convert: the output is the drawing itself;", 0), 0u);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(drawings(dir), before);
    }
}

TEST(cli_safety, a_file_size_limit_is_reported_and_leaves_no_temporary_file) {
    test::TempDir dir;
    const std::string small = drawing(test::curve());
    const std::string large = drawing(test::manyLines(40) + test::curve());
    ASSERT_LT(small.size(), 1024u);
    ASSERT_GT(large.size(), 1024u);
    dir.write("small.bak", small);
    dir.write("large.dxf", large);
    const auto before = drawings(dir);

    // The output of the small drawing is larger than the limit of 1 KiB.
    auto r = convert(dir, {"small.bak"}, "ulimit -f 1;");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "書き込みエラー: ファイルに書き込めません。\nsmall.dxf\n");
    // The backup copy of the large drawing does not fit either.
    r = convert(dir, {"large.dxf"}, "ulimit -f 1;");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "書き込みエラー: バックアップファイルを作成できません。\nlarge.bak\n");

    EXPECT_EQ(drawings(dir), before);
}

TEST(cli_safety, special_and_damaged_files_are_refused) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe.dxf").c_str(), 0644), 0);
    const std::string whole = drawing(test::curve());
    dir.write("cut.dxf", whole.substr(0, whole.find("SEQEND")));
    fs::create_directories(dir.file(".config/Arkivo"));
    ASSERT_EQ(::mkfifo(dir.file(".config/Arkivo/Kurvane.ini").c_str(), 0644), 0);
    const auto before = drawings(dir);

    auto r = convert(dir, {"pipe.dxf"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "読み込みエラー: ファイルを読み込めません。\npipe.dxf\n");
    r = convert(dir, {"-o", "out.dxf", "/dev/zero"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "読み込みエラー: ファイルを読み込めません。\n/dev/zero\n");
    r = convert(dir, {"-o", "out.dxf", "cut.dxf"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "読み込みエラー: 図面が途中で終わっています。\ncut.dxf\n");
    EXPECT_EQ(drawings(dir), before);
    EXPECT_TRUE(fs::is_fifo(dir.file(".config/Arkivo/Kurvane.ini")));
}

// Two conversions of one drawing at once: whichever makes its backup first,
// the original drawing always survives in one of them.
TEST(cli_safety, two_conversions_at_once_never_lose_the_original) {
    const std::string original = drawing(test::curve());
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        test::TempDir dir;
        dir.write("plan.dxf", original);
        test::ProgramRun a, b;
        std::thread first([&] { a = convert(dir, {"plan.dxf"}); });
        std::thread second([&] { b = convert(dir, {"plan.dxf"}); });
        first.join();
        second.join();
        EXPECT_EQ(a.status == 0 || b.status == 0, true) << a.err << b.err;
        bool kept = false;
        for (const auto& [name, content] : drawings(dir))
            if (name.size() > 4 && name.substr(name.size() - 4) == ".bak" && content == original) kept = true;
        EXPECT_TRUE(kept);
        EXPECT_EQ(readFile(dir.file("plan.bak")), original);
    }
}

}  // namespace
}  // namespace arkivo
