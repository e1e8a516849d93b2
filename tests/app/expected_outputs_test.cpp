// The regression net: every fixture drawing of the repo, converted under four
// condition sets, must give the stored bytes and messages; the shared real
// drawings must give the stored digests. After a change that is meant to
// change outputs, scripts/regenerate-expected rewrites what is stored (it runs
// these tests with ARKIVO_REGENERATE_EXPECTED set), and its commit says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/conversion_run.h"
#include "fake_settings.h"
#include "fake_toolkit.h"
#include "files.h"
#include "recording_view.h"
#include "sha256.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;

// The boxes, and the maximum deviation with the fewest-elements choice: 0,
// off, for the sets that hold the documented conversion.
struct ConditionSet {
    const char* name;
    ConditionTexts boxes;
    double maxDeviation = 0;
    bool fewest = false;
};

const ConditionSet kSets[] = {
    {"defaults", {"20", "50", "1000", "3"}},
    {"strict", {"1", "1", "1000", "3"}},
    {"small-line", {"20", "50", "10", "3"}},
    {"target-0", {"20", "50", "1000", "0"}},
    {"guard-1mm", {"20", "50", "1000", "3"}, 1},
    {"fewest-0.05mm", {"20", "50", "1000", "3"}, 0.05, true},
};

const std::string kRunsFile = "runs.txt";
const std::string kSamplesFile = "samples.txt";

std::string expectedFolder() { return test::testDataPath("expected"); }

bool regenerating() {
    const char* v = std::getenv("ARKIVO_REGENERATE_EXPECTED");
    return v && *v;
}

const char* outcomeName(RunOutcome o) {
    switch (o) {
        case RunOutcome::Written: return "written";
        case RunOutcome::NoSource: return "no source";
        case RunOutcome::NoPolyline: return "no polyline";
        case RunOutcome::BadCondition: return "bad condition";
        case RunOutcome::ReadFailed: return "read failed";
        case RunOutcome::WriteFailed: return "write failed";
        case RunOutcome::SourceCut: return "source cut";
        case RunOutcome::TooManyReferences: return "too many references";
        case RunOutcome::ReferenceCycle: return "reference cycle";
        case RunOutcome::TooLarge: return "too large";
        case RunOutcome::NoHandleLeft: return "no handle left";
    }
    return "?";
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at = s.find(from); !from.empty() && at != std::string::npos;
         at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

struct Converted {
    std::string record;  // outcome, final lim, and one indented line per message
    std::optional<std::string> output;
};

// One run as the window makes it, writing beside the test instead of over the drawing.
Converted convert(const std::string& drawing, const ConditionSet& set) {
    const ConditionTexts& boxes = set.boxes;
    test::FakeToolkit tk;
    ConversionSession session;
    session.options.maxDeviation = set.maxDeviation;
    session.options.fewest = set.fewest;
    test::FakeSettingsStore store;
    test::RecordingView view;
    test::TempDir dir;
    const std::string out = dir.file("out.dxf");
    Converted c;
    try {
        const RunResult r = runConversion(session, tk, store, view, drawing, boxes,
            {.storeConditions = false, .outPathOverride = out, .showCompletion = false});
        c.record = std::string(outcomeName(r.outcome)) + ", lim " + std::to_string(r.finalLim) + "\n";
        if (r.outcome == RunOutcome::Written) c.output = test::readFile(out);
    } catch (const test::ProgramEnded&) {
        c.record = "program ended\n";
    }
    // Repeats in a row are counted, so a drawing that shows a message for every
    // vertex keeps a short record.
    for (std::size_t i = 0; i < tk.messages.size();) {
        std::size_t j = i;
        while (j < tk.messages.size() && tk.messages[j].text == tk.messages[i].text &&
               tk.messages[j].title == tk.messages[i].title)
            ++j;
        std::string text = replaced(replaced(tk.messages[i].text, drawing, "DRAWING"), out, "OUT");
        c.record += "  " + tk.messages[i].title + ": " + replaced(text, "\n", "\\n");
        if (j - i > 1) c.record += " (" + std::to_string(j - i) + " times)";
        c.record += "\n";
        i = j;
    }
    return c;
}

struct Drawing {
    std::string name;  // as the stored records show it
    std::string path;
};

// The input drawings of tests/data (not the *_expected.dxf files) and the sample of the repo.
std::vector<Drawing> fixtureDrawings() {
    std::vector<Drawing> out;
    for (const auto& e : fs::directory_iterator(ARKIVO_TEST_DATA)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && e.path().extension() == ".dxf" &&
            !name.ends_with("_expected.dxf"))
            out.push_back({"tests/data/" + name, e.path().string()});
    }
    out.push_back({"samples/plate.dxf", std::string(ARKIVO_SOURCE_DIR) + "/samples/plate.dxf"});
    std::sort(out.begin(), out.end(), [](const Drawing& a, const Drawing& b) { return a.name < b.name; });
    return out;
}

std::vector<Drawing> sampleDrawings() {
    std::vector<Drawing> out;
    const fs::path root(ARKIVO_SAMPLES);
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return std::tolower(ch); });
        if (e.is_regular_file() && ext == ".dxf")
            out.push_back({fs::relative(e.path(), root).generic_string(), e.path().string()});
    }
    std::sort(out.begin(), out.end(), [](const Drawing& a, const Drawing& b) { return a.name < b.name; });
    return out;
}

// The stored name of an output: the drawing's file name without ".dxf", then the set.
std::string outputName(const Drawing& d, const ConditionSet& set) {
    return fs::path(d.name).stem().string() + "." + set.name + ".dxf";
}

// Where two texts first differ, by line, for a failure message that a reader can act on.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    const std::size_t line = static_cast<std::size_t>(std::count(expected.begin(), expected.begin() + at, '\n')) + 1;
    auto lineAround = [at](const std::string& s) {
        const std::size_t from = s.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t start = from == std::string::npos || at == 0 ? 0 : from + 1;
        return s.substr(start, std::min<std::size_t>(s.find('\r', start), s.find('\n', start)) - start);
    };
    return "first difference at line " + std::to_string(line) + ": stored \"" + lineAround(expected) +
           "\", now \"" + lineAround(actual) + "\"";
}

constexpr const char* kHowToRegenerate =
    "if the change is intended, run scripts/regenerate-expected and say why in the commit";

TEST(expected_outputs, fixture_drawings_give_the_stored_bytes_and_messages) {
    std::string runs;
    std::map<std::string, std::string> outputs;
    for (const Drawing& d : fixtureDrawings()) {
        for (const ConditionSet& set : kSets) {
            const Converted c = convert(d.path, set);
            runs += d.name + " " + set.name + ": " + c.record;
            if (c.output) outputs[outputName(d, set)] = *c.output;
        }
    }

    const std::string folder = expectedFolder();
    if (regenerating()) {
        fs::create_directories(folder);
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename() != kSamplesFile) fs::remove(e.path());
        test::writeFile(folder + "/" + kRunsFile, runs);
        for (const auto& [name, bytes] : outputs) test::writeFile(folder + "/" + name, bytes);
        std::cout << "wrote " << outputs.size() << " outputs and " << kRunsFile << " to " << folder << "\n";
        return;
    }

    EXPECT_EQ(test::readFile(folder + "/" + kRunsFile), runs) << kHowToRegenerate;
    for (const auto& [name, bytes] : outputs) {
        SCOPED_TRACE(name);
        const std::string path = folder + "/" + name;
        ASSERT_TRUE(fs::exists(path)) << "no stored output; " << kHowToRegenerate;
        const std::string stored = test::readFile(path);
        EXPECT_TRUE(stored == bytes) << firstDifference(stored, bytes) << "; " << kHowToRegenerate;
    }
    // A stored output that no run writes any more is a leftover of an old fixture.
    std::set<std::string> stored;
    for (const auto& e : fs::directory_iterator(folder)) stored.insert(e.path().filename().string());
    std::set<std::string> expected{kRunsFile, kSamplesFile};
    for (const auto& [name, bytes] : outputs) expected.insert(name);
    EXPECT_EQ(stored, expected) << kHowToRegenerate;
}

TEST(expected_outputs, shared_real_drawings_give_the_stored_digests) {
    if (regenerating() && !test::samplesPresent())
        GTEST_SKIP() << kSamplesFile << " left as it was: no shared sample drawings at " << ARKIVO_SAMPLES;
    ARKIVO_SKIP_WITHOUT_SAMPLES();

    std::string runs;
    for (const Drawing& d : sampleDrawings()) {
        for (const ConditionSet& set : kSets) {
            Converted c = convert(d.path, set);
            if (c.output) c.record.insert(c.record.find('\n'), ", sha256 " + test::sha256Hex(*c.output));
            runs += d.name + " " + set.name + ": " + c.record;
        }
    }

    const std::string path = expectedFolder() + "/" + kSamplesFile;
    if (regenerating()) {
        test::writeFile(path, runs);
        std::cout << "wrote " << path << "\n";
        return;
    }
    EXPECT_EQ(test::readFile(path), runs) << kHowToRegenerate;
}

}  // namespace
}  // namespace arkivo
