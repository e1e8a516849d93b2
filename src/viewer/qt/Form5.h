// "ビューア": the result viewer window. The grid controls, the correction and
// arc adjuster frames, the viewport `Picture1` with the canvas `Picture2`,
// the two scroll bars and the navigation buttons along the bottom. Its place
// and size live in the settings, in twips.
#pragma once

#include <QWidget>

#include <string>

#include "platform/settings_store.h"
#include "platform/toolkit.h"
#include "viewer/viewer_state.h"
#include "viewer/navigation.h"
#include "viewer/viewer_window.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSlider;

namespace arkivo {

class ViewerCanvas;

class Form5 : public QWidget, public NavigationWindow {
    Q_OBJECT
public:
    // `mainWindow` is shown again when the viewer closes.
    Form5(Toolkit& tk, SettingsStore& store, ViewerState& vs, QWidget* mainWindow = nullptr);

    // The main window's timer after a run: show the viewer (opening it when it
    // is not open) and load the drawings named after `srcPath`; `summary` is
    // the line on what the conversion did, shown below the bottom buttons.
    void showAfterRun(const std::string& srcPath, const std::string& madeBackup,
                      const std::string& summary = {});
    std::string summaryText() const;

    // Event handlers; tests call them directly.
    void openViewerWindow();
    void layoutViewer();
    void closeViewerWindow();
    void gridClicked();
    // Pressing on the canvas, at a canvas pixel; "出力".
    void outputClicked();

    bool isOpen() const { return open_; }
    ViewerCanvas* canvasWidget() const { return canvas_; }
    QWidget* viewport() const { return viewport_; }

    void showViewer() override;
    void hideViewer() override;
    Canvas& canvas() override;
    std::string gridWidthText() override;
    void setGridWidthText(const std::string& text) override;
    std::string gridButtonCaption() override;
    void setGridButtonCaption(const std::string& caption) override;
    int sliderValue() override;
    void setSliderValue(int value) override;
    int canvasLeft() override;
    int canvasTop() override;

    int viewportWidth() override;
    int viewportHeight() override;
    int canvasWidth() override;
    int canvasHeight() override;
    bool setCanvasSize(int width, int height) override;
    void moveCanvas(int left, int top) override;
    void setScrollMaxima(int horizontal, int vertical) override;
    void setScrollSteps(int largeH, int smallH, int largeV, int smallV) override;
    void setScrollPositions(int horizontal, int vertical) override;
    void setBandLine(int index, int x1, int y1, int x2, int y2) override;
    void setBandVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void placeControls();
    void verticalScrolled(int value);
    void horizontalScrolled(int value);
    double pixelsPerTwip(Qt::Orientation o) const;
    void connectNavigation();
    // Where the picking takes over a click on the canvas.
    void pickRequested(const PickRequest& pick);

    Toolkit& tk_;
    SettingsStore& store_;
    ViewerState& vs_;
    QWidget* mainWindow_ = nullptr;
    bool open_ = false;

    QWidget* viewport_ = nullptr;
    ViewerCanvas* canvas_ = nullptr;
    QScrollBar *hScroll_ = nullptr, *vScroll_ = nullptr;
    QPushButton* gridButton_ = nullptr;
    QPushButton* outputButton_ = nullptr;
    QLineEdit* gridBox_ = nullptr;
    QSlider* slider_ = nullptr;
    QPushButton* bottomButtons_[6] = {};
    QLabel* summary_ = nullptr;
};

}  // namespace arkivo
