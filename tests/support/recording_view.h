// A main window stand-in that remembers what it was shown.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_view.h"

namespace arkivo::test {

// Each override keeps what it was given in a public vector, so a test can check everything shown,
// in the order it was shown.
class RecordingView : public MainView {
public:
    void setTitle(const std::string& title) override { titles.push_back(title); }
    void showPath(const std::string& path) override { paths.push_back(path); }
    void showLim(const std::string& text) override { lims.push_back(text); }
    // Returns whatever the test stored in topLeft, or no value if the test stored none.
    std::optional<std::pair<float, float>> windowTopLeftTwips() override { return topLeft; }
    // Counts the calls, since hiding takes no argument to record.
    void hideViewer() override { ++viewerHidden; }

    std::optional<std::pair<float, float>> topLeft;
    std::vector<std::string> titles;
    std::vector<std::string> paths;
    std::vector<std::string> lims;
    int viewerHidden = 0;
};

}  // namespace arkivo::test
