// The README's conversion of a folder tree on one machine, run as written:
// every drawing converted in parallel, each with its backup and its report;
// a drawing without polylines is left as it was, without a backup.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "drawing_text.h"
#include "files.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;

TEST(archive, a_folder_tree_converts_in_parallel_with_a_backup_and_a_report_each) {
    test::TempDir dir;
    std::map<std::string, std::string> originals;
    for (int i = 0; i < 200; ++i) {
        const std::string folder = "plans/site" + std::to_string(i % 7) + "/floor " + std::to_string(i % 3);
        fs::create_directories(dir.file(folder));
        const std::string name = folder + "/part" + std::to_string(i) + ".dxf";
        // Every tenth drawing holds no polyline: it is left as it was.
        const std::string content = i % 10 == 9 ? test::drawing(test::lineEntity("0", "0", std::to_string(i), "1"))
                                                : test::drawing(test::curve() + test::manyLines(i % 5));
        test::writeFile(dir.file(name), content);
        originals["./" + name] = content;
    }
    const std::string command =
        "cd " + test::shellQuoted(dir.path()) + " && PATH=" + test::shellQuoted(ARKIVO_BUILD_DIR) +
        ":\"$PATH\" XDG_CONFIG_HOME=" + test::shellQuoted(dir.file("config")) +
        " && find ./plans -name '*.dxf' -print0 |"
        "  xargs -0 -P 2 -I{} sh -c"
        "    'arkivo-convert --report-json \"$1.report.json\" \"$1\" >/dev/null 2>&1; echo \"$? $1\"' _ {}"
        "  > statuses.txt";
    ASSERT_EQ(std::system(("/bin/sh -c " + test::shellQuoted(command)).c_str()), 0);

    std::istringstream statuses(test::readFile(dir.file("statuses.txt")));
    std::map<std::string, int> status;
    std::string line;
    while (std::getline(statuses, line)) status[line.substr(line.find(' ') + 1)] = std::stoi(line);
    ASSERT_EQ(status.size(), originals.size());
    for (const auto& [name, content] : originals) {
        SCOPED_TRACE(name);
        const bool hasPolyline = content.find("POLYLINE") != std::string::npos;
        EXPECT_EQ(status[name], hasPolyline ? 0 : 1);
        const std::string path = dir.file(name);
        const std::string backup = path.substr(0, path.size() - 3) + "bak";
        if (hasPolyline) {
            EXPECT_EQ(test::readFile(backup), content);
            EXPECT_NE(test::readFile(path), content);
        } else {
            EXPECT_FALSE(fs::exists(backup));
            EXPECT_EQ(test::readFile(path), content);
        }
        EXPECT_TRUE(fs::exists(path + ".report.json"));
    }
}

}  // namespace
}  // namespace arkivo
