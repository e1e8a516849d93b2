// A fresh folder under the system's temporary folder for one test, removed
// with it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "files.h"

namespace arkivo::test {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        // Two draws from the random device in the name make a clash with another test's folder
        // unlikely. create_directories throws if the folder cannot be made.
        path_ = std::filesystem::temp_directory_path() /
                ("arkivo-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Copying is deleted so that only one object removes the folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Returns the full path, so a test can pass the written file straight on.
    std::string write(const std::string& name, const std::string& content) const {
        writeFile(file(name), content);
        return file(name);
    }
    std::vector<std::string> names() const { return namesIn(path()); }

    // The sorted names in a folder.
    static std::vector<std::string> namesIn(const std::string& folder) {
        std::vector<std::string> out;
        // directory_iterator gives no set order, so the names are sorted below; each entry is the
        // bare name, without the folder.
        for (const auto& e : std::filesystem::directory_iterator(folder))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path path_;
};

}  // namespace arkivo::test
