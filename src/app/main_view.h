// What the selection and the conversion run need of the main window. The Qt
// window implements it; the headless converter and the tests use small stand-ins.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace arkivo {

class MainView {
public:
    virtual ~MainView() = default;

    virtual void setTitle(const std::string& title) = 0;
    virtual void showPath(const std::string& path) = 0;      // the path box
    virtual void showLim(const std::string& text) = 0;       // the "収束目標" box
    // Top and left of the window in twips; nullopt when there is no window.
    virtual std::optional<std::pair<float, float>> windowTopLeftTwips() = 0;
    virtual void hideViewer() = 0;
};

// No window at all: the headless converter and the benchmarks.
class HeadlessView : public MainView {
public:
    void setTitle(const std::string&) override {}
    void showPath(const std::string&) override {}
    void showLim(const std::string&) override {}
    std::optional<std::pair<float, float>> windowTopLeftTwips() override { return std::nullopt; }
    void hideViewer() override {}
};

}  // namespace arkivo
