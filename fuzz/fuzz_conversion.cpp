// The conversion run ("変換") of an arbitrary drawing. The first four bytes
// choose the four condition boxes, so that every condition is explored along
// with the drawing, the fifth the viewer, the report, the shape guard and
// the output that keeps the rest of the drawing, and for that output whether
// the drawing's $HANDSEED is set next to the last 64-bit handle (by as much
// as the sixth byte says) and whether its SEQENDs are left out; the sixth also
// sets the small table limit of a run that is refused. The bytes stay part of
// the drawing. Besides the sanitizers' findings, a written output that
// departs from the documented form (a number that is not a plain decimal, a
// broken row), a kept output whose new handles are not new or not below its
// $HANDSEED, a source that changed, or a refused run that changes what the
// next run writes, ends the run as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/condition_texts.h"
#include "app/conversion_run.h"
#include "fake_settings.h"
#include "fake_toolkit.h"
#include "fuzz_folder.h"
#include "kept_variants.h"
#include "model/workspace.h"
#include "output_drawing.h"
#include "recording_view.h"
#include "report/conversion_report.h"

namespace {

using namespace arkivo;

// Box texts as a user may type them: the defaults, strict and loose values,
// numbers at and beyond the ranges, and texts that are not numbers.
const char* const kPercent[] = {"20", "50", "1", "0", "100", "5", "-20", "0.0001",
                                "1e300", "1e400", "abc", "", "99999", "2.5", ".5", "-0"};
const char* const kLine[] = {"1000", "10", "0", "1", "-5", "100000", "3.4e38", "3.5e38",
                             "1e-30", "x", "", "0.5", "50", "1e400", "250", "2"};
// A large target repeats the whole scan up to that many times; a few suffice.
const char* const kTarget[] = {"3", "0", "1", "2", "-1", "4", "5", "2.5",
                               "3.5", "-32768", "40000", "8", "", "abc", "10", "-0.5"};

// A byte below 16 takes a text of the table, any other one a plain number
// spread over the useful range, so that the values between are met too.
std::string boxText(const char* const (&table)[16], unsigned byte, double step) {
    if (byte < 16) return table[byte];
    return std::to_string((byte - 16) * step);
}

std::string targetText(unsigned byte) {
    if (byte < 16) return kTarget[byte];
    return std::to_string((byte - 16) % 12);
}

struct State {
    fuzz::FuzzFolder folder;
    test::FakeToolkit tk;
    ConversionSession session;
};

struct Converted {
    RunOutcome outcome = RunOutcome::NoSource;
    std::string bytes;  // the output, when one was written
};

// One run in `session`, written to `outPath`; nullopt when it ended the program.
std::optional<Converted> convert(ConversionSession& session, test::FakeSettingsStore& store,
                                 const std::string& drawing, const ConditionTexts& boxes, RunOptions options,
                                 const std::string& outPath) {
    std::error_code ec;
    std::filesystem::remove(outPath, ec);
    options.outPathOverride = outPath;
    ConversionReport report;
    if (options.report) options.report = &report;
    test::FakeToolkit tk;
    test::RecordingView view;
    try {
        Converted c{runConversion(session, tk, store, view, drawing, boxes, options).outcome, {}};
        if (c.outcome == RunOutcome::Written) c.bytes = fuzz::readAll(outPath);
        return c;
    } catch (const test::ProgramEnded&) {
        return std::nullopt;
    }
}

// A run refused as too large leaves nothing behind but the primitives' memory,
// which every run hands on: the same drawing, converted again in that session
// with its limit restored, gives what a fresh session with that memory gives.
void checkRunAfterRefusal(const fuzz::FuzzFolder& folder, const std::string& drawing, const ConditionTexts& boxes,
                          const ConversionOptions& chosen, const RunOptions& options, std::int64_t smallLimit) {
    ConversionSession session{chosen, {}};
    session.options.tableLimit = smallLimit;
    test::FakeSettingsStore store;
    const auto refused = convert(session, store, drawing, boxes, options, folder.file("refused.dxf"));
    if (!refused || refused->outcome != RunOutcome::TooLarge) return;
    session.options.tableLimit = chosen.tableLimit;

    ConversionSession fresh{chosen, session.primitives};
    test::FakeSettingsStore freshStore;
    const auto expected = convert(fresh, freshStore, drawing, boxes, options, folder.file("fresh.dxf"));
    const auto again = convert(session, store, drawing, boxes, options, folder.file("again.dxf"));
    if (!expected || !again) return;
    if (again->outcome != expected->outcome || again->bytes != expected->bytes) {
        std::fprintf(stderr, "a refused run changed the next one: outcome %d, not %d; %zu bytes, not %zu\n",
                     static_cast<int>(again->outcome), static_cast<int>(expected->outcome), again->bytes.size(),
                     expected->bytes.size());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One session for the process, as the window has; a fresh one only
    // after a table overflow, which would have ended the program.
    static State s;
    using fuzz::byteAt;

    const ConditionTexts boxes{boxText(kPercent, byteAt(data, size, 0), 0.5),
                               boxText(kPercent, byteAt(data, size, 1), 0.5),
                               boxText(kLine, byteAt(data, size, 2), 5), targetText(byteAt(data, size, 3))};
    const unsigned form = byteAt(data, size, 4);
    const bool kept = (form & 16) != 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (kept && (form & 32) != 0) text = fuzz::withSeedNearTheLast(text, byteAt(data, size, 5) & 31);
    if (kept && (form & 64) != 0) text = fuzz::withoutSequenceEnds(text);
    const std::string drawing =
        s.folder.write("drawing.bak", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    RunOptions options;
    options.outPathOverride = s.folder.file("out.dxf");
    options.viewerAfter = (form & 1) != 0;
    // The report and the shape guard measure every polyline: both are fed too.
    ConversionReport report;
    if ((form & 2) != 0) options.report = &report;
    static constexpr double kGuards[] = {0, 0.05, 1e-9, 10};
    s.session.options.maxDeviation = kGuards[(form >> 2) & 3];
    s.session.options.keepDrawing = kept;

    test::FakeSettingsStore store;
    test::RecordingView view;
    s.tk.messages.clear();
    RunResult result;
    try {
        result = runConversion(s.session, s.tk, store, view, drawing, boxes, options);
    } catch (const test::ProgramEnded&) {
        s.session = ConversionSession{};
    }

    if (fuzz::readAll(drawing) != text) {
        std::fprintf(stderr, "the source drawing changed\n");
        std::abort();
    }
    // The kept form copies the source's lines: it has no form of its own to
    // check, but its new handles must be new.
    if (result.outcome == RunOutcome::Written && kept) {
        const std::string fault = fuzz::handleFault(text, fuzz::readAll(options.outPathOverride));
        if (!fault.empty()) {
            std::fprintf(stderr, "kept output: %s\n", fault.c_str());
            std::abort();
        }
    }
    if (result.outcome == RunOutcome::Written && !kept) {
        const test::OutputDrawing out = test::readOutputDrawing(fuzz::readAll(options.outPathOverride));
        if (!out.faults.empty()) {
            std::fprintf(stderr, "output not in the documented form: %s\n", out.faults.front().c_str());
            std::abort();
        }
    }
    checkRunAfterRefusal(s.folder, drawing, boxes, s.session.options, options, byteAt(data, size, 5) & 63);
    return 0;
}
