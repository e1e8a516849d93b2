// LWPOLYLINE smoothed by choice: the same outline as a POLYLINE gives the same
// bytes; without the choice it is passed over as before.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/conversion_run.h"
#include "app/source_selection.h"
#include "app_fixture.h"
#include "drawing_text.h"

namespace arkivo {
namespace {

using test::VertexText;

// output stays empty unless the run's outcome is Written.
struct Outcome {
    std::string output;  // empty when nothing was written
    std::vector<std::string> messages;
};

struct lwpolyline : test::AppFixture {
    // Each call resets the workspace and messages, writes plan.bak and runs with the same
    // condition texts. It removes plan.dxf afterwards, so the POLYLINE and LWPOLYLINE runs start
    // alike. Messages are joined as "title: text".
    Outcome convert(const std::string& entities, bool option) {
        ws = Workspace::create();
        session.options.lwpolylineToo = option;
        tk.messages.clear();
        const std::string src = dir.write("plan.bak", test::drawing(entities));
        Outcome o;
        RunResult r;
        try {
            r = runConversion(session, tk, store, view, src, {"20", "50", "1000", "3"}, {});
        } catch (const test::ProgramEnded&) {
        }
        if (r.outcome == RunOutcome::Written) o.output = test::readFile(r.outPath);
        std::filesystem::remove(dir.file("plan.dxf"));
        for (const auto& m : tk.messages) o.messages.push_back(m.title + ": " + m.text);
        return o;
    }
};

// Points lie on a radius-50 arc centred at (100, 100), 0.01 rad apart. 3000 points span 29.99 rad,
// so the arc winds round nearly five times.
std::vector<VertexText> sampledArc(int n) {
    std::vector<VertexText> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(100 + 50 * std::cos(i * 0.01), 100 + 50 * std::sin(i * 0.01));
    return points;
}

TEST_F(lwpolyline, converts_to_the_bytes_of_the_same_polyline) {
    // Flags 129 is 128 + 1, the closed bit with another bit also set. The bulges case gives some
    // vertices a third value, and duplicates repeat neighbouring vertices.
    const struct {
        const char* name;
        std::vector<VertexText> points;
        const char* flags;
    } cases[] = {
        {"open", {{0.0, 0.0}, {10.0, 1.0}, {20.0, 4.0}, {30.0, 9.0}, {40.0, 16.0}}, "0"},
        {"closed", {{0.0, 0.0}, {10.0, 0.0}, {12.0, 5.0}, {10.0, 10.0}, {0.0, 10.0}}, "1"},
        {"closed with other bits", {{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}}, "129"},
        {"bulges", {{0.0, 0.0, 0.5}, {10.0, 0.0, -1.5}, {20.0, 0.0}, {30.0, 5.0, 0.25}}, "0"},
        {"duplicates", {{1.0, 1.0}, {1.0, 1.0}, {5.0, 1.0}, {5.0, 7.0}, {5.0, 7.0}, {9.0, 9.0}}, "0"},
        {"3000 points", sampledArc(3000), "0"},
        {"3001 points", sampledArc(3001), "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A LINE before and after the polyline checks that the surrounding entities come through
        // alike in both forms.
        const std::string carried = test::lineEntity("1", "2", "3", "4");
        const Outcome heavy = convert(carried + test::polylineEntity(c.points, c.flags) + carried, true);
        const Outcome light = convert(carried + test::lwpolylineEntity(c.points, c.flags) + carried, true);
        EXPECT_EQ(light.output, heavy.output);
        EXPECT_EQ(light.messages, heavy.messages);
        EXPECT_FALSE(light.messages.empty());  // completion, or the vertex limit

        // With the choice off, a drawing whose only polyline is an LWPOLYLINE writes nothing and
        // shows only the no-polyline message.
        const Outcome off = convert(carried + test::lwpolylineEntity(c.points, c.flags), false);
        EXPECT_EQ(off.output, "");
        EXPECT_EQ(off.messages,
                  (std::vector<std::string>{"ポリラインがありません。: もう一度別ファイルを選択し直してください。"}));
    }
}

TEST_F(lwpolyline, is_a_polyline_to_the_selection_only_by_choice) {
    const std::string content = test::drawing(test::lwpolylineEntity({{0.0, 0.0}, {5.0, 5.0}, {9.0, 2.0}}));
    // The selection scan counts the LWPOLYLINE as a polyline only when lwpolylineToo is set.
    for (const bool option : {false, true}) {
        SCOPED_TRACE(option);
        test::TempDir d;
        const std::string plan = d.write("plan.dxf", content);
        session.options.lwpolylineToo = option;
        std::string srcPath;
        EXPECT_EQ(selectSource(session.options, tk, store, view, srcPath, plan),
                  option ? SelectionOutcome::Selected : SelectionOutcome::NoPolyline);
    }
}

}  // namespace
}  // namespace arkivo
