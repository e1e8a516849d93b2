/*
 * Builds the result viewer window and passes its events on to free functions that work on the
 * shared ViewerState, with this window as their NavigationWindow. Clicks, scroll moves, slider
 * changes and canvas mouse events all take that path. openViewerWindow reads the window's place
 * and size from the settings in twips and converts them through the screen's logical DPI;
 * closeViewerWindow writes them back the same way. `open_` is set only between those two calls,
 * and resize and activation handling do nothing outside it. The summary label sits under the
 * bottom buttons, so the window is kSummaryHeight taller than the stored height.
 */
#include "viewer/qt/Form5.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/number_text.h"
#include "model/settings_names.h"
#include "viewer/drawing.h"
#include "viewer/picking.h"
#include "viewer/window_logic.h"
#include "viewer/qt/viewer_canvas.h"

namespace arkivo {

namespace {

// The controls above the viewport take this many pixels, those below it
// (the horizontal scroll bar aside) the rest of kBelowViewport.
constexpr int kViewportTop = 70;
// placeControls subtracts this and the scroll bar extent from the inner height: an inner height of
// 500 with 16-pixel bars leaves a viewport 386 high.
constexpr int kBelowViewport = 98;
// The bottom buttons' top edge is this many pixels above the summary line's top (innerH).
constexpr int kButtonRowFromBottom = 25;
// The summary line below the bottom buttons: the window is this much taller
// than its stored height, so the viewport keeps its size.
constexpr int kSummaryHeight = 22;

// The navigation buttons along the bottom, left to right, at their design
// places in twips.
struct BottomButton {
    const char* name;
    const char* caption;
    int leftTwips;
};
// The order here must match `operations` in connectNavigation, since button i is wired to
// operation i; the buttons sit 960 twips apart.
constexpr BottomButton kBottomButtons[6] = {
    {"Command1", "領域拡大", 0},  {"Command2", "領域縮小", 960}, {"Command3", "フィット", 1920},
    {"Command5", "枠拡大", 2880}, {"Command7", "拡大", 3840},     {"Command8", "縮小", 4800},
};
// At 96 dpi a twip is 1/15 pixel, so a button is 65 by 25 pixels.
constexpr int kButtonWidthTwips = 975;
constexpr int kButtonHeightTwips = 375;

// Keeps viewport sizes stored in ViewerState from wrapping when narrowed to 16 bits.
std::int16_t toInt16(int v) {
    return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

// A stored twips value in pixels, kept within what a window can take.
int toPixels(double twips, double pixelsPerTwip) {
    const double px = twips * pixelsPerTwip;
    if (!(px > -32768)) return -32768;
    if (!(px < 32767)) return 32767;
    return static_cast<int>(std::lround(px));
}

// The box is parented, so Qt deletes it with `parent`; `place` is in pixels relative to the
// parent.
QGroupBox* frame(QWidget* parent, const char* name, const char* title, QRect place) {
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    return box;
}

// Returns the control so that creating, naming and placing fit in one expression.
template <typename Control>
Control* placed(Control* control, const char* name, QRect place) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    return control;
}

}  // namespace

// No parent, so the viewer is a top-level window of its own; the three references must outlive it.
Form5::Form5(Toolkit& tk, SettingsStore& store, ViewerState& vs, QWidget* mainWindow)
    : QWidget(nullptr), tk_(tk), store_(store), vs_(vs), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("Form5"));
    buildWindow();
}

// The top frames get fixed pixel places here, while the viewport, scroll bars, bottom buttons and
// summary get theirs in placeControls.
void Form5::buildWindow() {
    setWindowTitle(QStringLiteral("ビューア"));
    // Resizable, without minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Room for the top frames and a viewport of some size.
    setMinimumSize(360, 200);

    QGroupBox* correction = frame(this, "Frame4", "修正", {4, 0, 72, 66});
    outputButton_ =
        placed(new QPushButton(QStringLiteral("出力"), correction), "Command6", {8, 28, 56, 28});
    connect(outputButton_, &QPushButton::clicked, this, &Form5::outputClicked);

    QGroupBox* graph = frame(this, "Frame2", "Graph", {80, 0, 244, 66});
    gridButton_ = placed(new QPushButton(QString::fromUtf8(kGridShow), graph), "Command4",
                         {8, 28, 56, 28});
    placed(new QLabel(QStringLiteral("方眼巾"), graph), "Label2", {72, 30, 52, 24});
    gridBox_ = placed(new QLineEdit(graph), "Text1", {126, 30, 64, 24});
    gridBox_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placed(new QLabel(QStringLiteral("ミリ"), graph), "Label3", {196, 30, 40, 24});
    connect(gridButton_, &QPushButton::clicked, this, &Form5::gridClicked);
    connect(gridBox_, &QLineEdit::returnPressed, this, &Form5::gridClicked);

    QGroupBox* adjuster = frame(this, "Frame3", "ARC_ajuster", {328, 0, 260, 66});
    slider_ = placed(new QSlider(Qt::Horizontal, adjuster), "Slider1", {8, 22, 244, 40});
    // The slider value is the percentage handed on to sliderMoved, from -10 to +10.
    slider_->setRange(-10, 10);
    slider_->setSingleStep(1);
    slider_->setPageStep(5);
    slider_->setTickInterval(1);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setValue(0);
    // Connected after the initial value is set, so building sends no change.
    connect(slider_, &QSlider::valueChanged, this, [this](int v) { sliderMoved(tk_, vs_, *this, v); });

    viewport_ = new QWidget(this);
    viewport_->setObjectName(QStringLiteral("Picture1"));
    canvas_ = new ViewerCanvas(viewport_);
    canvas_->installEventFilter(this);

    hScroll_ = new QScrollBar(Qt::Horizontal, this);
    hScroll_->setObjectName(QStringLiteral("HScroll1"));
    vScroll_ = new QScrollBar(Qt::Vertical, this);
    vScroll_->setObjectName(QStringLiteral("VScroll1"));
    // Both bars stay at 0..0 until placeControls or setScrollMaxima give them a range.
    for (QScrollBar* bar : {hScroll_, vScroll_}) bar->setRange(0, 0);
    connect(vScroll_, &QScrollBar::valueChanged, this, &Form5::verticalScrolled);
    connect(hScroll_, &QScrollBar::valueChanged, this, &Form5::horizontalScrolled);

    // Captions only; the buttons' sizes and places come from placeControls.
    for (int i = 0; i < 6; ++i) {
        auto* button = new QPushButton(QString::fromUtf8(kBottomButtons[i].caption), this);
        button->setObjectName(QString::fromLatin1(kBottomButtons[i].name));
        bottomButtons_[i] = button;
    }
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Label4"));
    connectNavigation();
}

void Form5::connectNavigation() {
    using Operation = void (*)(ViewerState&, NavigationWindow&);
    const Operation operations[6] = {growMargin, shrinkMargin, fitView, armRectangleZoom, zoomIn, zoomOut};
    for (int i = 0; i < 6; ++i)
        connect(bottomButtons_[i], &QPushButton::clicked, this,
                [this, op = operations[i]] { op(vs_, *this); });
    // The rectangle follows the mouse with or without a button held.
    canvas_->setMouseTracking(true);
    canvas_->installEventFilter(this);
}

// 1440 twips make an inch, and 96 dpi is assumed when the widget has no screen.
double Form5::pixelsPerTwip(Qt::Orientation o) const {
    const QScreen* s = screen();
    const double dpi = !s ? 96.0
                       : o == Qt::Horizontal ? s->logicalDotsPerInchX()
                                             : s->logicalDotsPerInchY();
    return dpi / 1440.0;
}

// The slider reset below emits valueChanged when the slider was not already at 0, so sliderMoved
// runs with 0 before the new drawings load.
void Form5::showAfterRun(const std::string& srcPath, const std::string& madeBackup,
                         const std::string& summary) {
    summary_->setText(QString::fromStdString(summary));
    showViewer();
    raise();
    activateWindow();
    // The selection ends with the drawing it was made in.
    slider_->setValue(0);
    openDrawings(tk_, vs_, *this, srcPath, madeBackup);
}

// Only showViewer calls this when the window is not already open, so the settings are read once
// per opening.
void Form5::openViewerWindow() {
    open_ = true;
    using namespace settings;
    auto twips = [&](const char* section, const char* key, const char* fallback) {
        // The fallbacks are twips: 9105 by 7275 opens about 607 by 485 pixels at 96 dpi.
        return readNumber(store_.readSetting(kConditionsApp, section, key, fallback));
    };
    const double perTwipX = pixelsPerTwip(Qt::Horizontal);
    const double perTwipY = pixelsPerTwip(Qt::Vertical);
    QRect place(toPixels(twips(kViewerPositionSection, kViewerLeft, "3180"), perTwipX),
                toPixels(twips(kViewerPositionSection, kViewerTop, "3540"), perTwipY),
                toPixels(twips(kViewerFormSection, kViewerWidth, "9105"), perTwipX),
                toPixels(twips(kViewerFormSection, kViewerHeight, "7275"), perTwipY));
    // A place stored on a screen that is no longer there would open the
    // window where nobody can see it.
    const auto screens = QGuiApplication::screens();
    const bool seen = std::any_of(screens.begin(), screens.end(), [&](const QScreen* s) {
        return s->availableGeometry().intersects(place);
    });
    // Only the top-left moves to the primary screen's top-left; the stored size is kept.
    if (!seen && QGuiApplication::primaryScreen())
        place.moveTopLeft(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    move(place.topLeft());
    resize(place.width(), place.height() + kSummaryHeight);
    gridBox_->setText(
        QString::fromStdString(store_.readSetting(kConditionsApp, kViewerSetSection, kGridWidth, "1")));
    canvas_->hideBand();

    placeControls();
    hScroll_->show();
    vScroll_->show();

    // Copies the viewport size that placeControls just set, then sizes the canvas to it. This
    // shrinks any larger canvas left from an earlier opening, which placeControls alone only ever
    // grows.
    hScroll_->setMaximum(0);
    vScroll_->setMaximum(0);
    vs_.viewH = toInt16(viewport_->height());
    vs_.viewW = toInt16(viewport_->width());
    canvas_->setGeometry(0, 0, viewport_->width(), viewport_->height());
    canvas_->clear();
    canvas_->hideBand();

    // refreshView still sees the previous zoom state; the reset after it applies to later events.
    refreshView(vs_, *this);
    vs_.frameZoomArmed = 0;
    vs_.startX = vs_.startY = 0;
    vs_.zoomFactor = 1;
}

// The canvas only grows here, so each scroll maximum is the canvas's overhang past the viewport,
// which is 0 when the two are the same size.
void Form5::placeControls() {
    const int innerW = width(), innerH = height() - kSummaryHeight;
    summary_->setGeometry(4, innerH, std::max(1, innerW - 8), kSummaryHeight);
    const int barExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int viewW = std::max(1, innerW - barExtent);
    const int viewH = std::max(1, innerH - barExtent - kBelowViewport);
    viewport_->setGeometry(0, kViewportTop, viewW, viewH);
    canvas_->move(0, 0);
    canvas_->resize(std::max(canvas_->width(), viewW), std::max(canvas_->height(), viewH));
    vs_.viewW = toInt16(viewW);
    vs_.viewH = toInt16(viewH);

    // The horizontal bar lies directly below the viewport and the vertical bar directly to its
    // right, each as thick as the style's bar extent.
    hScroll_->setGeometry(0, viewH + kViewportTop, viewW, barExtent);
    vScroll_->setGeometry(viewW, kViewportTop, barExtent, viewH);
    hScroll_->setMaximum(canvas_->width() - viewW);
    vScroll_->setMaximum(canvas_->height() - viewH);

    const double perTwipX = pixelsPerTwip(Qt::Horizontal);
    const double perTwipY = pixelsPerTwip(Qt::Vertical);
    // Button sizes are recomputed from twips on every layout, so they follow the current screen's
    // DPI.
    const QSize buttonSize(toPixels(kButtonWidthTwips, perTwipX), toPixels(kButtonHeightTwips, perTwipY));
    for (int i = 0; i < 6; ++i)
        bottomButtons_[i]->setGeometry(QRect(
            QPoint(toPixels(kBottomButtons[i].leftTwips, perTwipX), innerH - kButtonRowFromBottom),
            buttonSize));
}

// Called on every resize while the window is open; it clears the canvas and redraws for the new
// viewport.
void Form5::layoutViewer() {
    placeControls();
    hScroll_->show();
    vScroll_->show();
    canvas_->clear();
    refreshView(vs_, *this);
}

// Does the inverse of openViewerWindow: it takes kSummaryHeight off the height so the stored value
// matches what was read, and stores the grid width text as typed.
void Form5::closeViewerWindow() {
    using namespace settings;
    const double perTwipX = pixelsPerTwip(Qt::Horizontal);
    const double perTwipY = pixelsPerTwip(Qt::Vertical);
    auto store = [&](const char* section, const char* key, int pixels, double perTwip) {
        // 212 pixels at 96 dpi is stored as 3180.
        store_.storeSetting(kConditionsApp, section, key, generalText(pixels / perTwip));
    };
    store(kViewerPositionSection, kViewerLeft, x(), perTwipX);
    store(kViewerPositionSection, kViewerTop, y(), perTwipY);
    store(kViewerFormSection, kViewerWidth, width(), perTwipX);
    store(kViewerFormSection, kViewerHeight, height() - kSummaryHeight, perTwipY);
    store_.storeSetting(kConditionsApp, kViewerSetSection, kGridWidth, gridBox_->text().toStdString());
    hide();
    // Cleared before the main window comes back, so later resizes of this hidden window skip
    // layout.
    open_ = false;
    if (mainWindow_) {
        mainWindow_->show();
        mainWindow_->raise();
        mainWindow_->activateWindow();
    }
}

void Form5::gridClicked() { gridRequested(tk_, vs_, *this); }

void Form5::verticalScrolled(int value) { arkivo::verticalScrolled(vs_, *this, value); }

void Form5::horizontalScrolled(int value) { arkivo::horizontalScrolled(vs_, *this, value); }

// Acts only when an open viewer becomes active; losing activation is ignored.
void Form5::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && open_ && isActiveWindow())
        windowActivated(vs_, *this);
}

void Form5::outputClicked() { outputRequested(tk_, vs_, *this, store_); }

bool Form5::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed only on the canvas, so anything else goes to the default handling.
    if (watched != canvas_) return QWidget::eventFilter(watched, event);
    // A quick second press comes as a double click: it is a press all the same.
    const auto type = event->type() == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    // Press, move and release are consumed (true is returned), so the canvas widget never handles
    // them itself.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF at = mouse->position();
    const float x = static_cast<float>(at.x()), y = static_cast<float>(at.y());
    if (type == QEvent::MouseButtonPress)
        pickRequested(canvasPressed(vs_, *this, mouse->button() == Qt::LeftButton, x, y));
    else if (type == QEvent::MouseMove)
        canvasMoved(vs_, *this, x, y);
    else
        pickRequested(canvasReleased(vs_, *this, x, y));
    return true;
}

// leftClickPick puts the slider back to 0 and drops the arc selection before it picks.
void Form5::pickRequested(const PickRequest& pick) {
    if (pick.wanted) leftClickPick(vs_, *this, pick.x, pick.y);
}

void Form5::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Resizes that come before openViewerWindow lay nothing out.
    if (open_) layoutViewer();
}

// A close from the title bar saves the settings and brings the main window back like any other
// close.
void Form5::closeEvent(QCloseEvent* event) {
    closeViewerWindow();
    event->accept();
}

// Opens at most once until the window is closed; later calls only show it.
void Form5::showViewer() {
    if (!open_) openViewerWindow();
    if (!isVisible()) show();
}

void Form5::hideViewer() { hide(); }

Canvas& Form5::canvas() { return *canvas_; }

std::string Form5::summaryText() const { return summary_->text().toStdString(); }

std::string Form5::gridWidthText() { return gridBox_->text().toStdString(); }

void Form5::setGridWidthText(const std::string& text) {
    gridBox_->setText(QString::fromStdString(text));
}

std::string Form5::gridButtonCaption() { return gridButton_->text().toStdString(); }

void Form5::setGridButtonCaption(const std::string& caption) {
    gridButton_->setText(QString::fromStdString(caption));
}

int Form5::sliderValue() { return slider_->value(); }

void Form5::setSliderValue(int value) { slider_->setValue(value); }

int Form5::canvasLeft() { return canvas_->x(); }

int Form5::canvasTop() { return canvas_->y(); }

int Form5::viewportWidth() { return viewport_->width(); }

int Form5::viewportHeight() { return viewport_->height(); }

int Form5::canvasWidth() { return canvas_->width(); }

int Form5::canvasHeight() { return canvas_->height(); }

// False when the widget did not take the asked size, for example because of its size limits.
bool Form5::setCanvasSize(int width, int height) {
    canvas_->resize(width, height);
    return canvas_->size() == QSize(width, height);
}

void Form5::moveCanvas(int left, int top) { canvas_->move(left, top); }

// When a new maximum is below the current value, QScrollBar moves the value and emits
// valueChanged, which reaches the scroll handlers.
void Form5::setScrollMaxima(int horizontal, int vertical) {
    hScroll_->setMaximum(horizontal);
    vScroll_->setMaximum(vertical);
}

void Form5::setScrollSteps(int largeH, int smallH, int largeV, int smallV) {
    // A step of 0 would leave the arrows and the trough dead.
    hScroll_->setPageStep(std::max(1, largeH));
    hScroll_->setSingleStep(std::max(1, smallH));
    vScroll_->setPageStep(std::max(1, largeV));
    vScroll_->setSingleStep(std::max(1, smallV));
}

// Horizontal first: each change in value emits valueChanged and so runs its scroll handler in that
// order.
void Form5::setScrollPositions(int horizontal, int vertical) {
    hScroll_->setValue(horizontal);
    vScroll_->setValue(vertical);
}

void Form5::setBandLine(int index, int x1, int y1, int x2, int y2) {
    canvas_->setBandLine(index, QLineF(x1, y1, x2, y2));
}

void Form5::setBandVisible(bool visible) { canvas_->setBandVisible(visible); }

}  // namespace arkivo
