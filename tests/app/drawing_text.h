// Small drawings written out as text, temporary folders to convert them in,
// and a window stand-in that remembers what it was shown.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/main_view.h"

namespace arkivo::test {

// Group code and value lines, each ended by CR LF.
inline std::string dxfLines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

inline std::string lineEntity(const std::string& x1, const std::string& y1, const std::string& x2,
                              const std::string& y2) {
    return dxfLines({"  0", "LINE", "  8", "0", " 10", x1, " 20", y1, " 11", x2, " 21", y2});
}

inline std::string polylineEntity(const std::vector<std::pair<std::string, std::string>>& points,
                                  const std::string& flags = "0") {
    std::string out = dxfLines({"  0", "POLYLINE", "  8", "0", " 66", "1", " 70", flags});
    for (const auto& [x, y] : points) out += dxfLines({"  0", "VERTEX", "  8", "0", " 10", x, " 20", y});
    return out + dxfLines({"  0", "SEQEND"});
}

inline std::string drawing(const std::string& entities) {
    return dxfLines({"  0", "SECTION", "  2", "ENTITIES"}) + entities +
           dxfLines({"  0", "ENDSEC", "  0", "EOF"});
}

// A gentle curve of five vertices: converts without any coincident points.
inline std::string curve() {
    return polylineEntity({{"10", "1"}, {"20", "3"}, {"30", "6"}, {"40", "10"}, {"50", "15"}});
}

// Runs straight back to the vertex it came from, so every conversion of it
// meets two equal points in a three-point circle.
inline std::string retrace() { return polylineEntity({{"1", "1"}, {"10", "1"}, {"1", "1"}}); }

inline std::string manyLines(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += lineEntity(std::to_string(i), "0", std::to_string(i), "5");
    return out;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("arkivo-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::string& content) const {
        writeFile(file(name), content);
        return file(name);
    }
    std::vector<std::string> names() const { return namesIn(path()); }

    // The sorted names in a folder.
    static std::vector<std::string> namesIn(const std::string& folder) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path path_;
};

class RecordingView : public MainView {
public:
    void setTitle(const std::string& title) override { titles.push_back(title); }
    void showPath(const std::string& path) override { paths.push_back(path); }
    void showLim(const std::string& text) override { lims.push_back(text); }
    std::optional<std::pair<float, float>> windowTopLeftTwips() override { return topLeft; }
    void hideViewer() override { ++viewerHidden; }

    std::optional<std::pair<float, float>> topLeft;
    std::vector<std::string> titles;
    std::vector<std::string> paths;
    std::vector<std::string> lims;
    int viewerHidden = 0;
};

}  // namespace arkivo::test
