// Reading and writing whole files in tests, the repo's fixtures, and the
// shared real drawings (which live outside the repo and may be absent).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace arkivo::test {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A file of tests/data.
inline std::string testDataPath(const std::string& name) {
    return std::string(ARKIVO_TEST_DATA) + "/" + name;
}
inline std::string testData(const std::string& name) { return readFile(testDataPath(name)); }

// The input drawings of tests/data (not the *_expected.dxf files) and the
// sample of the repo, by path.
inline std::vector<std::string> inputDrawings() {
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::directory_iterator(ARKIVO_TEST_DATA)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && e.path().extension() == ".dxf" && !name.ends_with("_expected.dxf"))
            paths.push_back(e.path().string());
    }
    std::sort(paths.begin(), paths.end());
    paths.push_back(std::string(ARKIVO_SOURCE_DIR) + "/samples/plate.dxf");
    return paths;
}

// A drawing of the shared real samples, by its path below the samples folder.
inline std::string samplePath(const std::string& name) {
    return std::string(ARKIVO_SAMPLES) + "/" + name;
}
inline bool samplesPresent() { return std::filesystem::is_directory(ARKIVO_SAMPLES); }

// Every file of a folder tree with its content, to prove that nothing but the
// intended file changed.
inline std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files[e.path().string()] = readFile(e.path().string());
    return files;
}

}  // namespace arkivo::test

// The shared real drawings are licensed files kept outside the repo: a clone
// of the project alone skips the tests that read them.
#define ARKIVO_SKIP_WITHOUT_SAMPLES()                                                   \
    do {                                                                               \
        if (!::arkivo::test::samplesPresent())                                         \
            GTEST_SKIP() << "no shared sample drawings at " << ARKIVO_SAMPLES;         \
    } while (0)
