// The stored outputs of the fixture drawings (which the regression net keeps
// equal to what the conversion writes now) as an independent DXF reader reads
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "files.h"
#include "independent_reader.h"
#include "output_drawing.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> storedOutputs() {
    std::vector<std::string> paths;
    for (const auto& e : fs::directory_iterator(test::testDataPath("expected")))
        if (e.path().extension() == ".dxf") paths.push_back(e.path().string());
    for (const auto& e : fs::directory_iterator(ARKIVO_TEST_DATA))
        if (e.path().filename().string().ends_with("_expected.dxf")) paths.push_back(e.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(independent_reader, reads_every_fixture_output_as_written) {
    const auto paths = storedOutputs();
    ASSERT_FALSE(paths.empty());
    const auto read = test::readWithEzdxf(paths);
    for (const std::string& path : paths) {
        SCOPED_TRACE(fs::path(path).filename().string());
        const test::OutputDrawing written = test::readOutputDrawing(test::readFile(path));
        EXPECT_EQ(written.faults, std::vector<std::string>{});
        ASSERT_EQ(read.count(path), 1u);
        test::expectReadAsWritten(read.at(path), written);
    }
}

}  // namespace
}  // namespace arkivo
