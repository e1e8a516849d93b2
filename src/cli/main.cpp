// arkivo-convert: the source selection and the conversion run of the main
// window, without a window, for scripts and batch work.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/condition_texts.h"
#include "app/conversion_run.h"
#include "app/main_view.h"
#include "app/max_deviation.h"
#include "app/source_selection.h"
#include "dxf/drawing_names.h"
#include "files/file_ops.h"
#include "files/links.h"
#include "model/messages.h"
#include "model/length_units.h"
#include "model/settings_names.h"
#include "model/workspace.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/toolkit.h"
#include "report/conversion_report.h"
#include "report/qt/report_json.h"

namespace {

using namespace arkivo;

// Exit statuses, for scripts; with several drawings the worst counts.
constexpr int kWritten = 0;
constexpr int kNothingWritten = 1;  // a message of the system: no polyline, no file
constexpr int kBadUsageOrFile = 2;  // bad usage, or a file that cannot be read or written
constexpr int kProgramEnded = 3;    // backups exhausted

struct ProgramEnd {};

// Messages become lines on standard error as "title: text", each after the
// drawing's name when several drawings are converted.
class ConsoleToolkit : public Toolkit {
public:
    std::string prefix;

    MessageResult messageBox(const std::string& text, const std::string& title,
                             MessageButtons) override {
        std::cerr << prefix << title << ": " << text << '\n';
        return MessageResult::Ok;
    }
    [[noreturn]] void endProgram() override { throw ProgramEnd{}; }
    void beep() override {}
    std::optional<std::string> openFileDialog(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    bool htmlHelp(const std::string&, int) override { return false; }
};

// The window's settings as defaults; the converter leaves them alone, but
// for the list of the files the program wrote, which both keep.
class ConverterSettings : public SettingsStore {
public:
    std::string readSetting(const std::string& application, const std::string& section,
                            const std::string& key, const std::string& defaultValue) override {
        return store_.readSetting(application, section, key, defaultValue);
    }
    void storeSetting(const std::string& application, const std::string& section,
                      const std::string& key, const std::string& value) override {
        if (application == settings::kWrittenApp && section == settings::kWrittenSection &&
            key == settings::kWrittenFiles)
            store_.storeSetting(application, section, key, value);
    }

private:
    QtSettingsStore store_;
};

struct Arguments {
    std::vector<std::string> drawings;
    std::optional<std::string> output;
    std::optional<std::string> rad, offset, line, lim, maxDeviation;
    std::optional<std::string> units;  // --units: the drawings' unit for this run
    // Given on the command line: the option on, off, or (nullopt) as stored.
    std::optional<bool> lwpolyline, fewest, curves, asPolylines;
    // --keep-drawing or --no-keep-drawing; neither: as stored.
    bool keepDrawing = false;
    bool noKeepDrawing = false;
    bool report = false;
    std::optional<std::string> reportJson;
    // -o or --report-json name standard output (as /dev/stdout does): written
    // there as it stands, appending or into a pipe, and never replaced.
    bool outputIsStandardOutput = false;
    bool reportIsStandardOutput = false;
    // Standard output carries a file: the lines for the user go to standard error.
    bool dataOnStandardOutput = false;
    bool bothLwpolyline = false, bothFewest = false, bothCurves = false, bothAsPolylines = false;
};

// A backup the run made of a drawing it then did not write holds what the
// drawing still holds: it goes, so that the next run's backup takes its name.
struct OwnBackup {
    std::string path;
    std::string drawing;
    bool keep = false;
    ~OwnBackup() {
        if (!keep && !path.empty()) removeDuplicateCopy(path, drawing);
    }
};

// True when `path` names what standard output writes to, a terminal too.
bool isStandardOutput(const std::string& path) {
    struct stat out {}, named {};
    return ::fstat(STDOUT_FILENO, &out) == 0 && ::stat(path.c_str(), &named) == 0 && out.st_dev == named.st_dev &&
           out.st_ino == named.st_ino;
}

// True when `path` names the file or pipe standard output writes to (as
// /dev/stdout does). A terminal or /dev/null is written through as any device.
bool namesStandardOutput(const std::string& path) {
    struct stat out {};
    return ::fstat(STDOUT_FILENO, &out) == 0 && !S_ISCHR(out.st_mode) && isStandardOutput(path);
}

// True when the report, written at `json`, would take the place of a
// drawing, the output or a backup: judged by its name and by where its links
// lead, so that a link to the backup a run is about to make counts too. A
// device or a FIFO is written through, replacing nothing.
bool reportWouldReplace(const std::string& json, const Arguments& args) {
    if (hasDxfEnding(json) || hasBakEnding(json)) return true;
    const ResolvedPath target = resolveLinks(json);
    if (target.error != 0) return false;  // the write fails and says why
    struct stat st {};
    if (::stat(target.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    if (hasDxfEnding(target.path) || hasBakEnding(target.path)) return true;
    std::vector<std::string> kept = args.drawings;
    if (args.output) kept.push_back(*args.output);
    return std::any_of(kept.begin(), kept.end(), [&](const std::string& file) {
        return sameFile(json, file) || resolveLinks(file).path == target.path;
    });
}

int exitStatusOf(SelectionOutcome outcome) {
    switch (outcome) {
        case SelectionOutcome::Selected:
        case SelectionOutcome::NumberedBackup: return kWritten;
        case SelectionOutcome::FileFault: return kBadUsageOrFile;
        default: return kNothingWritten;
    }
}

int exitStatusOf(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Written: return kWritten;
        case RunOutcome::NoSource:
        case RunOutcome::NoPolyline: return kNothingWritten;
        default: return kBadUsageOrFile;
    }
}

void printReport(std::ostream& to, const ConversionReport& report, const std::string& prefix) {
    const std::string table = reportTable(report);
    std::size_t from = 0;
    while (from < table.size()) {
        const std::size_t end = table.find('\n', from);
        to << prefix << table.substr(from, end - from) << '\n';
        from = end + 1;
    }
}

double effectiveMaxDeviation(const Arguments& args, SettingsStore& store) {
    return args.maxDeviation ? *maxDeviationFromText(*args.maxDeviation) : readMaxDeviation(store);
}

// One drawing, as if it alone had been chosen and converted.
int convertOne(const Arguments& args, const std::string& drawing, const ConditionTexts& boxes,
               ConsoleToolkit& tk, SettingsStore& store, const std::string& prefix,
               ConversionReport& report) {
    tk.prefix = prefix;
    HeadlessView view;
    ConversionSession session;
    ConversionOptions& o = session.options;
    o.lwpolylineToo = args.lwpolyline.value_or(readOptionFlag(store, settings::kLwpolylineOption));
    o.keepDrawing = args.keepDrawing || (!args.noKeepDrawing && readOptionFlag(store, settings::kKeepDrawingOption));
    o.maxDeviation = effectiveMaxDeviation(args, store);
    o.fewest = args.fewest.value_or(readFewest(store));
    o.curves = args.curves.value_or(readCurves(store));
    if (args.units) o.units = unitCodeNamed(*args.units);
    o.asPolylines = args.asPolylines.value_or(readOptionFlag(store, settings::kAsPolylinesOption));
    std::string srcPath;
    RunOptions options;
    options.storeConditions = false;
    options.showCompletion = false;
    // Measuring costs a tenth of the conversion: only when it is asked for.
    if (args.report || args.reportJson) options.report = &report;
    OwnBackup backup;
    if (args.output) {
        srcPath = drawing;
        options.outPathOverride = *args.output;
        if (args.outputIsStandardOutput) options.outputDescriptor = STDOUT_FILENO;
    } else if (!drawing.empty()) {
        backup.drawing = drawing;
        const int status = exitStatusOf(selectSource(o, tk, store, view, srcPath, drawing, backup.path));
        if (status != kWritten) return status;
    }
    const RunResult r = runConversion(session, tk, store, view, srcPath, boxes, options);
    backup.keep = r.outcome == RunOutcome::Written;
    std::ostream& info = args.dataOnStandardOutput ? std::cerr : std::cout;
    if (r.outcome == RunOutcome::Written) info << prefix << completionText(r.outPath) << '\n';
    if (args.report && (r.outcome == RunOutcome::Written || r.outcome == RunOutcome::NoPolyline))
        printReport(info, report, prefix);
    return exitStatusOf(r.outcome);
}

// The report of every drawing, as JSON where --report-json says.
int writeReport(const Arguments& args, const std::vector<ConversionReport>& reports, ConsoleToolkit& tk) {
    tk.prefix.clear();
    const QByteArray json = reportsJson(reports);
    const std::string_view text(json.constData(), static_cast<std::size_t>(json.size()));
    const std::string& name = *args.reportJson;
    std::string fault;
    if (args.reportIsStandardOutput) {
        std::cout.flush();
        if (const int error = writeOpenFile(STDOUT_FILENO, text).error) fault = messages::cannotWrite(name, error);
    } else if (reportWouldReplace(name, args)) {
        // Looked at again now: the run has made its backups, and a link may
        // have been made meanwhile.
        fault = messages::wouldReplaceDrawing(name);
    } else if (const int error = writeFile(name, text).error) {
        fault = messages::cannotWrite(name, error);
    }
    if (fault.empty()) return kWritten;
    tk.messageBox(fault, messages::kWriteFaultTitle, MessageButtons::Ok);
    return kBadUsageOrFile;
}

int convertAll(const Arguments& args) {
    ConsoleToolkit tk;
    ConverterSettings store;
    ConditionTexts boxes = storedConditionTexts(store);
    if (args.rad) boxes.rad = *args.rad;
    if (args.offset) boxes.offset = *args.offset;
    if (args.line) boxes.line = *args.line;
    if (args.lim) boxes.lim = *args.lim;
    // Refused before any selection, so that a slip in a condition makes no backup.
    if (const std::string fault = conditionTextsFault(boxes); !fault.empty()) {
        tk.messageBox(fault, kConditionFaultTitle, MessageButtons::Ok);
        return kBadUsageOrFile;
    }
    if (const std::string fault = args.maxDeviation ? maxDeviationFault(*args.maxDeviation) : "";
        !fault.empty()) {
        tk.messageBox(fault, kConditionFaultTitle, MessageButtons::Ok);
        return kBadUsageOrFile;
    }
    if (args.units && !unitCodeNamed(*args.units)) {
        std::cerr << "arkivo-convert: --units takes one of " << unitWordList() << ", not \"" << *args.units
                  << "\"\n";
        return kBadUsageOrFile;
    }
    // Asked for outright, the fit needs a limit to keep; a stored choice
    // without one stays unused, as in the window.
    for (const auto& [asked, name] : {std::pair{args.fewest, "--fewest"}, std::pair{args.curves, "--curves"}})
        if (asked.value_or(false) && !(effectiveMaxDeviation(args, store) > 0)) {
            std::cerr << "arkivo-convert: " << name << " needs a maximum deviation above 0\n";
            return kBadUsageOrFile;
        }

    const bool several = args.drawings.size() > 1;
    int worst = kWritten;
    std::vector<ConversionReport> reports;
    for (const std::string& drawing : args.drawings) {
        int status;
        ConversionReport& report = reports.emplace_back();
        report.drawing = drawing;
        try {
            status = convertOne(args, drawing, boxes, tk, store, several ? drawing + ": " : "", report);
        } catch (const ProgramEnd&) {
            status = kProgramEnded;
        } catch (const std::bad_alloc&) {
            // Out of memory outside the run (the selection's copy, the
            // report): this drawing is refused, its backup removed on the way
            // out, and the next one goes on.
            tk.messageBox(messages::tooLarge(drawing), messages::kReadFaultTitle, MessageButtons::Ok);
            status = kBadUsageOrFile;
        }
        worst = std::max(worst, status);
    }
    if (args.reportJson) worst = std::max(worst, writeReport(args, reports, tk));
    return worst;
}

std::optional<std::string> valueOf(const QCommandLineParser& p, const QCommandLineOption& o) {
    if (!p.isSet(o)) return std::nullopt;
    return p.value(o).toLocal8Bit().toStdString();
}

}  // namespace

namespace {

// The options of the command line, with their help texts.
struct OptionSet {
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Read DRAWING only and write the result to FILE; no backup is made. "
                       "One DRAWING only."),
        QStringLiteral("FILE")};
    QCommandLineOption rad{QStringLiteral("radius-tolerance"),
        QStringLiteral("As the \"半径許容範囲\" box (stored: 20)."), QStringLiteral("PERCENT")};
    QCommandLineOption offset{QStringLiteral("centre-tolerance"),
        QStringLiteral("As the \"中心誤差\" box (stored: 50)."), QStringLiteral("PERCENT")};
    QCommandLineOption line{QStringLiteral("line-radius"),
        QStringLiteral("As the \"R 以上は線分にする\" box (stored: 1000)."), QStringLiteral("R")};
    QCommandLineOption lim{QStringLiteral("target"),
        QStringLiteral("As the \"収束目標\" box (stored: 3)."), QStringLiteral("MM")};
    QCommandLineOption lwpolyline{QStringLiteral("lwpolyline"),
        QStringLiteral("Smooth LWPOLYLINE entities too, as \"LWPOLYLINE も変換する\" does.")};
    QCommandLineOption noLwpolyline{QStringLiteral("no-lwpolyline"),
        QStringLiteral("Leave LWPOLYLINE entities out for this run, whatever the window stored.")};
    QCommandLineOption maxDeviation{QStringLiteral("max-deviation"),
        QStringLiteral("As the \"形状を保つ...\" item: the largest distance, measured both ways, between "
                       "a polyline and what it becomes. An element that strays farther is fitted again "
                       "by the fewest lines and arcs that keep within MM millimetres, taken into the unit "
                       "the drawing declares (see --units); 0 is off and gives the plain conversion "
                       "(stored: 1)."),
        QStringLiteral("MM")};
    QCommandLineOption units{QStringLiteral("units"),
        QStringLiteral("The maximum deviation is millimetres: a drawing that declares its unit ($INSUNITS: "
                       "inch, foot, metre, ...) has it taken into that unit; one that declares none is taken "
                       "as millimetres. UNIT overrides the declaration for this run: mm, cm, m, inch, foot, "
                       "yard, mil, micron and the rest of the header's table, or drawing for the limit in "
                       "drawing units whatever the drawing declares."),
        QStringLiteral("UNIT")};
    QCommandLineOption fewest{QStringLiteral("fewest"),
        QStringLiteral("As \"最少要素で近似する\": fit every polyline from its vertices with the fewest "
                       "lines, arcs and circles that keep within the maximum deviation, instead of the "
                       "conversion's stages. Needs a maximum deviation above 0.")};
    QCommandLineOption noFewest{QStringLiteral("no-fewest"),
        QStringLiteral("Use the conversion's stages for this run, whatever the window stored.")};
    QCommandLineOption curves{QStringLiteral("curves"),
        QStringLiteral("As \"スプラインと楕円も変換する\": SPLINE and ELLIPSE entities, in the drawing and in "
                       "its blocks, become the fewest lines, arcs and circles that keep within the maximum "
                       "deviation of the exact curve, both ways, written in their places. A curve that "
                       "cannot be drawn (a tilted plane, bad values) is left out and reported with its "
                       "reason. Needs a maximum deviation above 0.")};
    QCommandLineOption noCurves{QStringLiteral("no-curves"),
        QStringLiteral("Leave SPLINE and ELLIPSE entities out for this run, whatever the window stored.")};
    QCommandLineOption asPolylines{QStringLiteral("as-polylines"),
        QStringLiteral("As \"経路をポリラインで書く\": each converted path becomes one polyline, its "
                       "vertices the ends of its lines and arcs in the path's order and direction, each arc a "
                       "bulge, a circle two half circles, closed. Documented form: POLYLINE, VERTEX and SEQEND. "
                       "With --keep-drawing a POLYLINE or LWPOLYLINE keeps its entity (handle, layer, extended "
                       "data, what points to it, a constant width) and only its vertices change; one bounding "
                       "an associative hatch, or whose widths vary, stays as it was and is reported; a curve "
                       "becomes a new LWPOLYLINE (a POLYLINE before AC1012).")};
    QCommandLineOption noAsPolylines{QStringLiteral("no-as-polylines"),
        QStringLiteral("Write each path as separate LINE, ARC and CIRCLE entities, whatever the window stored.")};
    QCommandLineOption keepDrawing{QStringLiteral("keep-drawing"),
        QStringLiteral("Keep the rest of the drawing, as \"元の図面の他の要素を残す\" does: only the "
                       "polylines are replaced, in their places, with their layers and colours.")};
    QCommandLineOption noKeepDrawing{QStringLiteral("no-keep-drawing"),
        QStringLiteral("Write the documented form (LINE, ARC and CIRCLE only), whatever the window stored.")};
    QCommandLineOption report{QStringLiteral("report"),
        QStringLiteral("After each drawing, print what the conversion did: polylines, vertices in, "
                       "entities out, the largest distance between the source path and the output "
                       "(measured both ways) with its place and the side it lies on, the stretches fitted "
                       "again and what they became, the five polylines that deviate most, and the "
                       "entities the output does not carry; with --curves, per kind of curve the curves "
                       "in, the entities out and the largest distance to the exact curve with its place, "
                       "and the curves left out by reason. Lengths are in the drawing's unit, named with the "
                       "maximum deviation in it when it is not mm.")};
    QCommandLineOption reportJson{QStringLiteral("report-json"),
        QStringLiteral("Write the whole report of every drawing to FILE as JSON; - writes it to standard "
                       "output, and the other lines then go to standard error."),
        QStringLiteral("FILE")};
};

Arguments argumentsOf(const QCommandLineParser& parser, const OptionSet& o) {
    Arguments args;
    for (const QString& d : parser.positionalArguments()) args.drawings.push_back(d.toLocal8Bit().toStdString());
    args.output = valueOf(parser, o.output);
    args.rad = valueOf(parser, o.rad);
    args.offset = valueOf(parser, o.offset);
    args.line = valueOf(parser, o.line);
    args.lim = valueOf(parser, o.lim);
    if (parser.isSet(o.lwpolyline) || parser.isSet(o.noLwpolyline)) args.lwpolyline = parser.isSet(o.lwpolyline);
    if (parser.isSet(o.fewest) || parser.isSet(o.noFewest)) args.fewest = parser.isSet(o.fewest);
    if (parser.isSet(o.curves) || parser.isSet(o.noCurves)) args.curves = parser.isSet(o.curves);
    if (parser.isSet(o.asPolylines) || parser.isSet(o.noAsPolylines)) args.asPolylines = parser.isSet(o.asPolylines);
    args.bothAsPolylines = parser.isSet(o.asPolylines) && parser.isSet(o.noAsPolylines);
    args.maxDeviation = valueOf(parser, o.maxDeviation);
    args.units = valueOf(parser, o.units);
    args.bothLwpolyline = parser.isSet(o.lwpolyline) && parser.isSet(o.noLwpolyline);
    args.bothFewest = parser.isSet(o.fewest) && parser.isSet(o.noFewest);
    args.bothCurves = parser.isSet(o.curves) && parser.isSet(o.noCurves);
    args.keepDrawing = parser.isSet(o.keepDrawing);
    args.noKeepDrawing = parser.isSet(o.noKeepDrawing);
    args.report = parser.isSet(o.report);
    args.reportJson = valueOf(parser, o.reportJson);
    args.outputIsStandardOutput = args.output && namesStandardOutput(*args.output);
    args.reportIsStandardOutput =
        args.reportJson && (*args.reportJson == "-" || namesStandardOutput(*args.reportJson));
    args.dataOnStandardOutput = args.outputIsStandardOutput || args.reportIsStandardOutput;
    return args;
}

// Why the arguments cannot be run, or empty when they can.
QString argumentsFault(const Arguments& args) {
    if (args.drawings.empty()) return QStringLiteral("no DRAWING given");
    if (args.output && args.drawings.size() > 1) return QStringLiteral("-o takes one DRAWING only");
    if (args.output && args.output->empty()) return QStringLiteral("empty output file name");
    if (args.bothLwpolyline) return QStringLiteral("--lwpolyline and --no-lwpolyline together");
    if (args.bothFewest) return QStringLiteral("--fewest and --no-fewest together");
    if (args.bothCurves) return QStringLiteral("--curves and --no-curves together");
    if (args.bothAsPolylines) return QStringLiteral("--as-polylines and --no-as-polylines together");
    if (args.keepDrawing && args.noKeepDrawing)
        return QStringLiteral("--keep-drawing and --no-keep-drawing exclude each other");
    // Written over with -o, the drawing would be gone without a backup.
    if (args.output && sameFile(*args.output, args.drawings.front()))
        return QStringLiteral("the output is the drawing itself; leave out -o to convert it in place with a backup");
    if (!args.reportJson) return {};
    if (args.reportJson->empty()) return QStringLiteral("empty report file name");
    // One stream cannot carry both: the drawing would run on into the JSON.
    if (args.reportIsStandardOutput && args.output && isStandardOutput(*args.output))
        return QStringLiteral("the output and the report would both go to standard output");
    // Written last, the report must not take the place of a drawing, the
    // output or a backup the run has just made.
    if (*args.reportJson != "-" && reportWouldReplace(*args.reportJson, args))
        return QStringLiteral("the report file would replace a drawing, the output or a backup; name it .json");
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit a write then fails and is reported, instead of
    // the signal ending the program with a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // A pipe whose reader went away fails the write with EPIPE, reported as
    // any other fault of writing, instead of ending the program unheard.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("arkivo-convert"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ARKIVO_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Smooths the polylines of each DRAWING into arcs, circles and lines (with --curves its\n"
        "splines and ellipses too). Each drawing is kept as a .bak backup and replaced by the\n"
        "result, as the window's \"変換\" does.\n"
        "Conditions not given are those stored by the window."));
    const OptionSet o;
    parser.addOptions({o.output, o.rad, o.offset, o.line, o.lim, o.lwpolyline, o.noLwpolyline, o.maxDeviation, o.units,
                       o.fewest, o.noFewest, o.curves, o.noCurves, o.asPolylines, o.noAsPolylines,
                       o.keepDrawing, o.noKeepDrawing, o.report, o.reportJson});
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("DRAWING"), QStringLiteral("Drawings to convert."),
                                 QStringLiteral("DRAWING..."));

    auto usageFault = [&](const QString& why) {
        std::cerr << "arkivo-convert: " << why.toStdString() << '\n' << parser.helpText().toStdString();
        return kBadUsageOrFile;
    };
    if (!parser.parse(QCoreApplication::arguments())) return usageFault(parser.errorText());
    if (parser.isSet(help)) {
        std::cout << parser.helpText().toStdString();
        return kWritten;
    }
    if (parser.isSet(version)) {
        std::cout << "arkivo-convert " << ARKIVO_VERSION << '\n';
        return kWritten;
    }
    const Arguments args = argumentsOf(parser, o);
    if (const QString fault = argumentsFault(args); !fault.isEmpty()) return usageFault(fault);
    const int status = convertAll(args);
    std::cout.flush();
    std::cerr.flush();
    return status;
}
