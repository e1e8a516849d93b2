// The viewer on a realistic pair of about 20000 rows: plates with rounded
// outlines and round holes, drawn as polylines and converted by the real run.
// Each figure is set against a floor measured in the same run:
// - a full redraw (Syuturyoku into the retained list, then painting the list
//   into a 1000 x 800 image) against Syuturyoku painting the same primitives
//   straight into the image with QPainter;
// - Syuturyoku alone, against that same floor;
// - repainting a canvas zoomed to 15 times the viewport against repainting
//   the unzoomed one;
// - loading both files against merely reading them and splitting them into lines;
// - in the viewer window itself (offscreen, 1280 x 900): one mouse move during
//   a rectangle drag, and one small step of either scroll bar on a zoomed
//   canvas, each against the documented full redraw (canvas cleared, every
//   row drawn, the viewport painted) of the same run.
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
#include <numbers>
#include <string>

#include "app/conversion_run.h"
#include "dxf/file_ops.h"
#include "dxf/line_reader.h"
#include "platform/settings_store.h"
#include "platform/toolkit.h"
#include "viewer/drawing.h"
#include "viewer/drawing_list.h"
#include "viewer/loading.h"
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

// 125 plates of 148 red and 12 blue rows: 20000 rows.
constexpr int kPlates = 125;

// The source drawing as its backup, converted by the run into the ".dxf".
struct Pair {
    std::filesystem::path folder;
    std::string backup, converted;
    BenchToolkit tk;
    std::unique_ptr<Workspace> ws = Workspace::create(tk);
    std::unique_ptr<ViewerState> vs = ViewerState::create(*ws);
    ListWindow window;

    Pair() {
        folder = std::filesystem::temp_directory_path() / "arkivo-viewer-bench";
        std::filesystem::create_directories(folder);
        backup = (folder / "plates.bak").string();
        converted = (folder / "plates.dxf").string();
        std::string text;
        for (const char* l : {"  0", "SECTION", "  2", "ENTITIES"}) put(text, l);
        for (int i = 0; i < kPlates; ++i) addPlate(text, 230.0 * (i % 14), 150.0 * (i / 14));
        for (const char* l : {"  0", "ENDSEC", "  0", "EOF"}) put(text, l);
        std::ofstream(backup, std::ios::binary) << text;
        DefaultSettings store;
        HeadlessView view;
        RunOptions options;
        options.storeConditions = false;
        options.showCompletion = false;
        if (runConversion(*ws, store, view, backup, {"20", "50", "1000", "3"}, options).outcome !=
            RunOutcome::Written)
            std::abort();
        loadViewer(*vs, window, backup, "");
    }
    ~Pair() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Pair& pair() {
    static Pair p;
    return p;
}

using Clock = std::chrono::steady_clock;
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

constexpr int kImageW = 1000;
constexpr int kImageH = 800;

void mapTo(ViewerState& vs, int w, int h) {
    vs.viewW = static_cast<std::int16_t>(w);
    vs.viewH = static_cast<std::int16_t>(h);
    updateMapping(vs);
}

void fullRedraw(benchmark::State& state) {
    Pair& p = pair();
    ViewerState& vs = *p.vs;
    mapTo(vs, kImageW, kImageH);
    QImage image(kImageW, kImageH, QImage::Format_RGB32);
    DrawingList list;
    const QRect all(0, 0, kImageW, kImageH);
    double retained = 0, direct = 0, alone = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            DirectCanvas canvas(painter);
            Syuturyoku(vs, canvas);
        }
        auto t1 = Clock::now();
        direct += seconds(t1 - t0);

        t0 = Clock::now();
        list.clear();
        Syuturyoku(vs, list);
        const auto t2 = Clock::now();
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paintDrawOps(painter, list.ops(), all);
        }
        t1 = Clock::now();
        alone += seconds(t2 - t0);
        retained += seconds(t1 - t0);
        state.SetIterationTime(seconds(t1 - t0));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = vs.rowCount;
    state.counters["ratio_to_direct"] = retained / direct;
    state.counters["direct_ms"] = direct / n * 1e3;
    state.counters["syuturyoku_ms"] = alone / n * 1e3;
    state.counters["syuturyoku_to_direct"] = alone / direct;
}

void zoomedRepaint(benchmark::State& state) {
    Pair& p = pair();
    ViewerState& vs = *p.vs;
    DrawingList unzoomed, zoomed;
    mapTo(vs, kImageW, kImageH);
    Syuturyoku(vs, unzoomed);
    mapTo(vs, 15 * kImageW, 15 * kImageH);
    Syuturyoku(vs, zoomed);
    mapTo(vs, kImageW, kImageH);
    // The viewport in the middle of the zoomed canvas.
    const QRect middle(7 * kImageW, 7 * kImageH, kImageW, kImageH);
    const QRect all(0, 0, kImageW, kImageH);
    QImage image(kImageW, kImageH, QImage::Format_RGB32);
    double plain = 0, large = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paintDrawOps(painter, unzoomed.ops(), all);
        }
        auto t1 = Clock::now();
        plain += seconds(t1 - t0);
        t0 = Clock::now();
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.translate(-middle.topLeft());
            paintDrawOps(painter, zoomed.ops(), middle);
        }
        t1 = Clock::now();
        large += seconds(t1 - t0);
        state.SetIterationTime(seconds(t1 - t0));
    }
    state.counters["ratio_to_unzoomed"] = large / plain;
    state.counters["unzoomed_ms"] = plain / static_cast<double>(state.iterations()) * 1e3;
}

std::size_t splitLines(const std::string& path) {
    LineReader in(*readWholeFile(path));
    std::size_t n = 0;
    std::string_view line;
    while (in.next(line)) n += line.size();
    return n;
}

void loadPair(benchmark::State& state) {
    Pair& p = pair();
    BenchToolkit tk;
    auto ws = Workspace::create(tk);
    auto vs = ViewerState::create(*ws);
    ListWindow window;
    double load = 0, read = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(splitLines(p.backup) + splitLines(p.converted));
        auto t1 = Clock::now();
        read += seconds(t1 - t0);
        t0 = Clock::now();
        loadViewer(*vs, window, p.backup, "");
        t1 = Clock::now();
        load += seconds(t1 - t0);
        state.SetIterationTime(seconds(t1 - t0));
    }
    state.counters["rows"] = vs->rowCount;
    state.counters["ratio_to_reading"] = load / read;
    state.counters["load_ms"] = load / static_cast<double>(state.iterations()) * 1e3;
}

// The viewer window on the pair, shown on the offscreen screen.
struct Viewer {
    DefaultSettings store;
    Form5 form;
    explicit Viewer(ViewerState& vs) : form(store, vs) {
        form.showViewer();
        form.resize(1280, 900);
        QApplication::processEvents();
    }
};

// The documented redraw, painted.
double timedFullRedraw(Form5& form, ViewerState& vs) {
    const auto t0 = Clock::now();
    form.canvas().clear();
    refreshView(vs, form);
    QApplication::processEvents();
    return seconds(Clock::now() - t0);
}

void dragMove(benchmark::State& state) {
    ViewerState& vs = *pair().vs;
    Viewer viewer(vs);
    Form5& form = viewer.form;
    armRectangleZoom(vs, form);
    canvasPressed(vs, form, true, 100, 100);
    const int replaysBefore = form.canvasWidget()->replays();
    double redraw = 0, move = 0;
    int k = 0;
    for (auto _ : state) {
        redraw += timedFullRedraw(form, vs);
        ++k;
        const auto t0 = Clock::now();
        canvasMoved(vs, form, static_cast<float>(300 + k % 400), static_cast<float>(250 + k % 300));
        QApplication::processEvents();
        const auto t1 = Clock::now();
        move += seconds(t1 - t0);
        state.SetIterationTime(seconds(t1 - t0));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = vs.rowCount;
    state.counters["ratio_to_full_redraw"] = move / redraw;
    state.counters["move_ms"] = move / n * 1e3;
    state.counters["full_redraw_ms"] = redraw / n * 1e3;
    // One replay per full redraw and none per move: the moves paint from the cache.
    state.counters["replays_per_iteration"] = (form.canvasWidget()->replays() - replaysBefore) / n;
    clearBand(vs, form);
}

void scrollStep(benchmark::State& state) {
    ViewerState& vs = *pair().vs;
    Viewer viewer(vs);
    Form5& form = viewer.form;
    for (int i = 0; i < 3; ++i) zoomIn(vs, form);  // 3.375 times the viewport
    QApplication::processEvents();
    auto* hBar = form.findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    auto* vBar = form.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
    double redraw = 0, vertical = 0, horizontal = 0;
    int k = 0;
    const auto step = [&](QScrollBar* bar) {
        const int next = bar->value() + (k % 40 < 20 ? 1 : -1) * bar->singleStep();
        const auto t0 = Clock::now();
        bar->setValue(next);
        QApplication::processEvents();
        return seconds(Clock::now() - t0);
    };
    for (auto _ : state) {
        redraw += timedFullRedraw(form, vs);
        ++k;
        const double v = step(vBar);
        const double h = step(hBar);
        vertical += v;
        horizontal += h;
        state.SetIterationTime(std::max(v, h));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["vertical_ms"] = vertical / n * 1e3;
    state.counters["horizontal_ms"] = horizontal / n * 1e3;
    state.counters["full_redraw_ms"] = redraw / n * 1e3;
    state.counters["vertical_to_full_redraw"] = vertical / redraw;
    state.counters["horizontal_to_full_redraw"] = horizontal / redraw;
    fitView(vs, form);
}

BENCHMARK(fullRedraw)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(zoomedRepaint)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(loadPair)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(dragMove)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(scrollStep)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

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
