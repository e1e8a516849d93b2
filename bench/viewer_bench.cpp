// The viewer on realistic pairs of drawings: plates with rounded outlines,
// round holes and a few carried LINEs, drawn as polylines and converted by
// the real run. Two sizes: about 20,000 rows and about 1,000,000 rows (the
// argument of each benchmark is the number of plates). Each figure is set
// against a floor measured in the same run:
// - loading both files against merely reading them and splitting them into
//   lines;
// - in an image: a full redraw (drawRows into the retained list, then the
//   list painted) against drawRows painting the same primitives straight
//   into the image with QPainter; repainting a canvas zoomed to 15 times the
//   viewport against repainting the unzoomed one;
// - in the viewer window itself (offscreen, 1280 x 900), fitted and zoomed to
//   3.375 times the viewport: the documented redraw (nothing kept from
//   before, the canvas cleared, every row drawn, the viewport painted)
//   against drawRows painting straight with QPainter only the primitives
//   that reach the viewport; one mouse move during a rectangle drag, one
//   small step of either scroll bar, and one pick, each against that redraw.
// Times are the processor time of the thread that runs the viewer.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <string>

#include "app/conversion_run.h"
#include "files/file_ops.h"
#include "dxf/line_reader.h"
#include "platform/settings_store.h"
#include "platform/toolkit.h"
#include "viewer/drawing.h"
#include "viewer/drawing_list.h"
#include "viewer/loading.h"
#include "viewer/picking.h"
#include "bench_support.h"
#include "viewer/navigation.h"
#include "viewer/qt/Form5.h"
#include "viewer/qt/viewer_canvas.h"
#include "viewer/qt/canvas_painting.h"

namespace arkivo::bench {
namespace {

class ListWindow : public ViewerWindow {
public:
    void showViewer() override {}
    void hideViewer() override {}
    Canvas& canvas() override { return list; }
    std::string gridWidthText() override { return "1"; }
    void setGridWidthText(const std::string&) override {}
    std::string gridButtonCaption() override { return kGridShow; }
    void setGridButtonCaption(const std::string&) override {}
    int canvasLeft() override { return 0; }
    int canvasTop() override { return 0; }
    DrawingList list;
};

// The documented direct drawing: every primitive straight onto the picture.
class DirectCanvas : public Canvas {
public:
    explicit DirectCanvas(QPainter& p) : p_(p) {
        p_.setRenderHint(QPainter::Antialiasing, false);
        p_.setBrush(Qt::NoBrush);
        pen_.setCosmetic(true);
        p_.setPen(pen_);
    }
    void clear() override {}
    void setPixel(float x, float y, Rgb c) override {
        use(c);
        p_.drawPoint(QPointF(x, y));
    }
    void line(float x1, float y1, float x2, float y2, Rgb c) override {
        use(c);
        p_.drawLine(QLineF(x1, y1, x2, y2));
    }
    void circle(float cx, float cy, float r, Rgb c) override {
        use(c);
        p_.drawEllipse(QRectF(cx - r, cy - r, 2.0 * r, 2.0 * r));
    }
    void arc(float cx, float cy, float r, double sa, double ea, Rgb c) override {
        use(c);
        double sweep = ea - sa;
        if (sweep <= 0) sweep += 2 * std::numbers::pi;
        const double sixteenths = 180 * 16 / std::numbers::pi;
        p_.drawArc(QRectF(cx - r, cy - r, 2.0 * r, 2.0 * r), static_cast<int>(std::lround(sa * sixteenths)),
                   static_cast<int>(std::lround(sweep * sixteenths)));
    }

private:
    void use(Rgb c) {
        if (c == current_) return;
        current_ = c;
        pen_.setColor(QColor(c.red, c.green, c.blue));
        p_.setPen(pen_);
    }
    QPainter& p_;
    QPen pen_{Qt::black, 1};
    Rgb current_{0, 0, 0};
};

void put(std::string& out, const std::string& line) {
    out += line;
    out += "\r\n";
}

void putPolyline(std::string& out, const std::vector<std::pair<double, double>>& points, bool closed) {
    for (const char* l : {"  0", "POLYLINE", "  8", "0", " 66", "1", " 70"}) put(out, l);
    put(out, closed ? "1" : "0");
    char buf[64];
    for (const auto& [x, y] : points) {
        for (const char* l : {"  0", "VERTEX", "  8", "0", " 10"}) put(out, l);
        std::snprintf(buf, sizeof buf, "%.6f", x);
        put(out, buf);
        put(out, " 20");
        std::snprintf(buf, sizeof buf, "%.6f", y);
        put(out, buf);
    }
    for (const char* l : {"  0", "SEQEND", "  8", "0"}) put(out, l);
}

// One plate: a rounded rectangle of 200 x 120 with corner radius 15 (each
// corner 12 chords), and four holes of radius 8 in 24 chords.
void addPlate(std::string& out, double x0, double y0) {
    constexpr double pi = std::numbers::pi;
    const double w = 200, h = 120, r = 15;
    const double corners[4][3] = {{x0 + w - r, y0 + r, -pi / 2},
                                  {x0 + w - r, y0 + h - r, 0},
                                  {x0 + r, y0 + h - r, pi / 2},
                                  {x0 + r, y0 + r, pi}};
    std::vector<std::pair<double, double>> outline;
    for (const auto& c : corners)
        for (int k = 0; k <= 12; ++k) {
            const double a = c[2] + pi / 2 * k / 12;
            outline.emplace_back(c[0] + r * std::cos(a), c[1] + r * std::sin(a));
        }
    putPolyline(out, outline, true);
    const double holes[4][2] = {{30, 30}, {170, 30}, {170, 90}, {30, 90}};
    for (const auto& hole : holes) {
        std::vector<std::pair<double, double>> circle;
        for (int k = 0; k < 24; ++k) {
            const double a = 2 * pi * k / 24;
            circle.emplace_back(x0 + hole[0] + 8 * std::cos(a), y0 + hole[1] + 8 * std::sin(a));
        }
        putPolyline(out, circle, true);
    }
}

// Plates of 148 red and 12 blue rows: 125 give 20,000 rows, 6250 give
// 1,000,000.
constexpr int kSmallPair = 125;
constexpr int kLargePair = 6250;

// The source drawing as its backup, converted by the run into the ".dxf".
struct Pair {
    std::filesystem::path folder;
    std::string backup, converted;
    BenchToolkit tk;
    ConversionSession session;
    std::unique_ptr<ViewerState> vs = ViewerState::create(session);
    ListWindow window;

    explicit Pair(int plates) {
        folder = std::filesystem::temp_directory_path() /
                 ("arkivo-viewer-bench-" + std::to_string(plates));
        std::filesystem::create_directories(folder);
        backup = (folder / "plates.bak").string();
        converted = (folder / "plates.dxf").string();
        const int perRow = static_cast<int>(std::ceil(std::sqrt(plates * 150.0 / 230.0)));
        std::string text;
        for (const char* l : {"  0", "SECTION", "  2", "ENTITIES"}) put(text, l);
        for (int i = 0; i < plates; ++i) addPlate(text, 230.0 * (i % perRow), 150.0 * (i / perRow));
        for (const char* l : {"  0", "ENDSEC", "  0", "EOF"}) put(text, l);
        std::ofstream(backup, std::ios::binary) << text;
        DefaultSettings store;
        HeadlessView view;
        RunOptions options;
        options.storeConditions = false;
        options.showCompletion = false;
        if (runConversion(session, tk, store, view, backup, {"20", "50", "1000", "3"}, options).outcome !=
            RunOutcome::Written)
            std::abort();
        if (!loadViewer(*vs, window, backup, "").empty()) std::abort();
    }
    ~Pair() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Pair& pair(std::int64_t plates) {
    static std::map<std::int64_t, std::unique_ptr<Pair>> pairs;
    auto& p = pairs[plates];
    if (!p) p = std::make_unique<Pair>(static_cast<int>(plates));
    return *p;
}


// The processor time of this thread: two cores shared with other work make
// elapsed times swing, and every step measured here runs on this thread.
template <typename F>
double timeOf(F&& f) {
    return timed(std::forward<F>(f)).cpu;
}

// The times of one step over the iterations; figures are set from medians,
// which a burst of other work on the machine moves least.
struct Times {
    std::vector<double> all;
    double add(double t) {
        all.push_back(t);
        return t;
    }
    double ms() const { return median(all) * 1e3; }
    double operator/(const Times& floor) const { return median(all) / median(floor.all); }
};

constexpr int kImageW = 1000;
constexpr int kImageH = 800;

void mapTo(ViewerState& vs, int w, int h) {
    vs.viewW = static_cast<std::int16_t>(w);
    vs.viewH = static_cast<std::int16_t>(h);
    updateMapping(vs);
}

void fullRedraw(benchmark::State& state) {
    Pair& p = pair(state.range(0));
    ViewerState& vs = *p.vs;
    mapTo(vs, kImageW, kImageH);
    QImage image(kImageW, kImageH, QImage::Format_RGB32);
    DrawingList list;
    const QRect all(0, 0, kImageW, kImageH);
    Times retained, direct, alone;
    for (auto _ : state) {
        direct.add(timeOf([&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            DirectCanvas canvas(painter);
            drawRows(vs, canvas);
        }));
        double built = 0;
        const double whole = timeOf([&] {
            built = timeOf([&] {
                list.clear();
                drawRows(vs, list);
            });
            image.fill(Qt::white);
            QPainter painter(&image);
            paintDrawOps(painter, list.ops(), all);
        });
        alone.add(built);
        retained.add(whole);
        state.SetIterationTime(whole);
    }
    state.counters["rows"] = static_cast<double>(vs.rowCount);
    state.counters["ratio_to_direct"] = retained / direct;
    state.counters["direct_ms"] = direct.ms();
    state.counters["syuturyoku_ms"] = alone.ms();
    state.counters["syuturyoku_to_direct"] = alone / direct;
}

void zoomedRepaint(benchmark::State& state) {
    Pair& p = pair(state.range(0));
    ViewerState& vs = *p.vs;
    DrawingList unzoomed, zoomed;
    mapTo(vs, kImageW, kImageH);
    drawRows(vs, unzoomed);
    mapTo(vs, 15 * kImageW, 15 * kImageH);
    drawRows(vs, zoomed);
    mapTo(vs, kImageW, kImageH);
    // The viewport in the middle of the zoomed canvas.
    const QRect middle(7 * kImageW, 7 * kImageH, kImageW, kImageH);
    const QRect all(0, 0, kImageW, kImageH);
    QImage image(kImageW, kImageH, QImage::Format_RGB32);
    Times plain, large;
    for (auto _ : state) {
        plain.add(timeOf([&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            paintDrawOps(painter, unzoomed.ops(), all);
        }));
        const double t = timeOf([&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.translate(-middle.topLeft());
            paintDrawOps(painter, zoomed.ops(), middle);
        });
        state.SetIterationTime(large.add(t));
    }
    state.counters["ratio_to_unzoomed"] = large / plain;
    state.counters["unzoomed_ms"] = plain.ms();
}

std::size_t splitLines(const std::string& path) {
    LineReader in(*readWholeFile(path));
    std::size_t n = 0;
    std::string_view line;
    while (in.next(line)) n += line.size();
    return n;
}

void loadPair(benchmark::State& state) {
    Pair& p = pair(state.range(0));
    BenchToolkit tk;
    ConversionSession session;
    auto vs = ViewerState::create(session);
    ListWindow window;
    // The first load into a fresh state also grows the tables; later ones
    // find them grown, as the window's state does from its second drawing on.
    const double firstRead =
        timeOf([&] { benchmark::DoNotOptimize(splitLines(p.backup) + splitLines(p.converted)); });
    const double firstLoad = timeOf([&] { benchmark::DoNotOptimize(loadViewer(*vs, window, p.backup, "")); });
    state.counters["first_load_to_reading"] = firstLoad / firstRead;
    Times load, read;
    for (auto _ : state) {
        read.add(timeOf([&] { benchmark::DoNotOptimize(splitLines(p.backup) + splitLines(p.converted)); }));
        state.SetIterationTime(
            load.add(timeOf([&] { benchmark::DoNotOptimize(loadViewer(*vs, window, p.backup, "")); })));
    }
    state.counters["rows"] = static_cast<double>(vs->rowCount);
    state.counters["ratio_to_reading"] = load / read;
    state.counters["load_ms"] = load.ms();
    state.counters["reading_ms"] = read.ms();
}

// drawRows painting straight into an image of the viewport: every row
// mapped and recorded as documented, and only the primitives that reach the
// viewport handed to QPainter.
class CulledDirectCanvas : public DirectCanvas {
public:
    CulledDirectCanvas(QPainter& p, const QRect& visible) : DirectCanvas(p), box_(visible) {}
    void setPixel(float x, float y, Rgb c) override {
        if (reaches(x - 1, y - 1, x + 2, y + 2)) DirectCanvas::setPixel(x, y, c);
    }
    void line(float x1, float y1, float x2, float y2, Rgb c) override {
        if (reaches(std::min(x1, x2) - 1, std::min(y1, y2) - 1, std::max(x1, x2) + 2, std::max(y1, y2) + 2))
            DirectCanvas::line(x1, y1, x2, y2, c);
    }
    void circle(float cx, float cy, float r, Rgb c) override {
        if (reaches(cx - r - 1, cy - r - 1, cx + r + 2, cy + r + 2)) DirectCanvas::circle(cx, cy, r, c);
    }
    void arc(float cx, float cy, float r, double sa, double ea, Rgb c) override {
        if (reaches(cx - r - 1, cy - r - 1, cx + r + 2, cy + r + 2)) DirectCanvas::arc(cx, cy, r, sa, ea, c);
    }

private:
    bool reaches(float l, float t, float r, float b) const {
        return !(r < box_.left() || l > box_.right() + 1 || b < box_.top() || t > box_.bottom() + 1);
    }
    QRect box_;
};

// The viewer window on a pair, shown on the offscreen screen, fitted or
// zoomed three steps (3.375 times the viewport) about the middle.
struct Viewer {
    BenchToolkit tk;
    DefaultSettings store;
    ViewerState& vs;
    Form5 form;
    Viewer(ViewerState& state, bool zoomed) : vs(state), form(tk, store, state) {
        form.showViewer();
        form.resize(1280, 900);
        QApplication::processEvents();
        if (zoomed)
            for (int i = 0; i < 3; ++i) zoomIn(vs, form);
        QApplication::processEvents();
    }
    ~Viewer() { fitView(vs, form); }

    QRect visible() const {
        return QRect(-form.canvasWidget()->pos(), form.viewport()->size());
    }

    // The documented redraw, painted, with nothing kept from before: the
    // mapping area is one pixel smaller and larger in turn, so that every
    // row lands elsewhere, as after a new mapping area or a margin step.
    double redraw() {
        const int by = smaller_ ? 1 : -1;
        smaller_ = !smaller_;
        vs.viewW = static_cast<std::int16_t>(vs.viewW + by);
        vs.viewH = static_cast<std::int16_t>(vs.viewH + by);
        return timeOf([&] {
            form.canvas().clear();
            refreshView(vs, form);
            QApplication::processEvents();
        });
    }
    bool smaller_ = false;

    // The floor: the same rows painted straight into an image of the viewport.
    double floor(QImage& image) {
        const QRect v = visible();
        return timeOf([&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.translate(-v.topLeft());
            CulledDirectCanvas canvas(painter, v);
            drawRows(vs, canvas);
        });
    }
};

// Ratios of one step against the redraw and of the redraw against its floor.
struct WindowFigures {
    Times redraw, floor, step;
    void report(benchmark::State& state, const char* stepName) const {
        state.counters["redraw_ms"] = redraw.ms();
        state.counters["floor_ms"] = floor.ms();
        state.counters["redraw_to_floor"] = redraw / floor;
        state.counters[std::string(stepName) + "_ms"] = step.ms();
        state.counters[std::string(stepName) + "_to_redraw"] = step / redraw;
    }
};

void dragMove(benchmark::State& state) {
    Pair& p = pair(state.range(0));
    ViewerState& vs = *p.vs;
    Viewer viewer(vs, state.range(1) != 0);
    Form5& form = viewer.form;
    QImage image(viewer.visible().size(), QImage::Format_RGB32);
    WindowFigures f;
    int k = 0;
    for (auto _ : state) {
        f.floor.add(viewer.floor(image));
        f.redraw.add(viewer.redraw());
        armRectangleZoom(vs, form);
        const QRect v = viewer.visible();
        canvasPressed(vs, form, true, static_cast<float>(v.left() + 100), static_cast<float>(v.top() + 100));
        QApplication::processEvents();
        double moves = 0;
        for (int i = 0; i < 10; ++i, ++k)
            moves += timeOf([&] {
                canvasMoved(vs, form, static_cast<float>(v.left() + 300 + k % 400),
                            static_cast<float>(v.top() + 250 + k % 300));
                QApplication::processEvents();
            });
        state.SetIterationTime(f.step.add(moves / 10));
        hideBand(form);
        vs.frameZoomArmed = 0;
        vs.startX = vs.startY = 0;
    }
    state.counters["rows"] = static_cast<double>(vs.rowCount);
    f.report(state, "move");
}

void scrollStep(benchmark::State& state) {
    Pair& p = pair(state.range(0));
    ViewerState& vs = *p.vs;
    Viewer viewer(vs, true);
    Form5& form = viewer.form;
    auto* hBar = form.findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    auto* vBar = form.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    QImage image(viewer.visible().size(), QImage::Format_RGB32);
    WindowFigures f;
    Times vertical, horizontal;
    int k = 0;
    const auto step = [&](QScrollBar* bar) {
        const int next = bar->value() + (k % 40 < 20 ? 1 : -1) * bar->singleStep();
        return timeOf([&] {
            bar->setValue(next);
            QApplication::processEvents();
        });
    };
    for (auto _ : state) {
        f.floor.add(viewer.floor(image));
        f.redraw.add(viewer.redraw());
        ++k;
        const double v = vertical.add(step(vBar));
        const double h = horizontal.add(step(hBar));
        state.SetIterationTime(f.step.add(std::max(v, h)));
    }
    state.counters["rows"] = static_cast<double>(vs.rowCount);
    f.report(state, "slower_step");
    state.counters["vertical_ms"] = vertical.ms();
    state.counters["horizontal_ms"] = horizontal.ms();
    state.counters["vertical_to_redraw"] = vertical / f.redraw;
    state.counters["horizontal_to_redraw"] = horizontal / f.redraw;
}

// A pixel on the outline of the blue circle nearest the middle of the
// viewport, and its row.
std::pair<std::int64_t, QPointF> blueCircleNear(const ViewerState& vs, QPointF middle) {
    std::int64_t best = 0;
    double bestDistance = 0;
    for (std::int64_t i = 1; i < vs.rowCount; ++i) {
        const ViewRow& r = vs.row(i);
        if (r[col::kKind] != kCircleRow || r[col::kFromBackup] == 1) continue;
        const ScreenRow& s = vs.screen(i);
        const double d = std::hypot(s[5] - middle.x(), s[6] - middle.y());
        if (best == 0 || d < bestDistance) best = i, bestDistance = d;
    }
    const ScreenRow& s = vs.screen(best);
    return {best, QPointF(s[5] + s[7], s[6])};
}

void pick(benchmark::State& state) {
    Pair& p = pair(state.range(0));
    ViewerState& vs = *p.vs;
    Viewer viewer(vs, state.range(1) != 0);
    Form5& form = viewer.form;
    QImage image(viewer.visible().size(), QImage::Format_RGB32);
    viewer.redraw();
    // Two circles in turn, so that every pick moves the highlight.
    const QRectF v = viewer.visible();
    const QPointF atFirst = blueCircleNear(vs, v.center()).second;
    const QPointF atSecond = blueCircleNear(vs, v.center() + QPointF(v.width() / 4, 0)).second;
    WindowFigures f;
    bool hits = true;
    int k = 0;
    // The first pick after a redraw may build what the later ones use.
    Times first;
    for (auto _ : state) {
        f.floor.add(viewer.floor(image));
        f.redraw.add(viewer.redraw());
        double picks = 0;
        for (int i = 0; i < 4; ++i, ++k) {
            const QPointF at = k % 2 ? atSecond : atFirst;
            const double t = timeOf([&] {
                leftClickPick(vs, form, at.x(), at.y());
                QApplication::processEvents();
            });
            if (i == 0)
                first.add(t);
            else
                picks += t;
            // Another row under the mouse may come first in the table; some row is hit.
            hits = hits &&
                   std::any_of(vs.viewTable.begin() + 1, vs.viewTable.begin() + vs.rowCount,
                               [](const ViewRow& r) { return r[col::kColour] == 3; });
        }
        state.SetIterationTime(f.step.add(picks / 3));
    }
    if (!hits) state.SkipWithError("a pick hit nothing");
    state.counters["rows"] = static_cast<double>(vs.rowCount);
    f.report(state, "pick");
    state.counters["first_pick_to_redraw"] = first / f.redraw;
}

// Plates, and for the window: fitted (0) or zoomed (1).
void sizes(benchmark::internal::Benchmark* b) {
    for (const int plates : {kSmallPair, kLargePair}) b->Arg(plates);
}
void sizesAndViews(benchmark::internal::Benchmark* b) {
    for (const int plates : {kSmallPair, kLargePair})
        for (const int zoomed : {0, 1}) b->Args({plates, zoomed});
}

BENCHMARK(loadPair)->Apply(sizes)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(fullRedraw)->Apply(sizes)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(zoomedRepaint)->Apply(sizes)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(dragMove)->Apply(sizesAndViews)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(scrollStep)->Apply(sizes)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(pick)->Apply(sizesAndViews)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace arkivo::bench

int main(int argc, char** argv) {
    // Painting into images and the offscreen window need no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
