// The source selection ("参照") of an arbitrary file: its POLYLINE scan with
// the carried entities, the backup copy and the ENTITIES check with its
// bare-LF repair. The first byte chooses the file's name and whether a plain
// backup exists already; the bytes stay part of the file. Besides the
// sanitizers' findings, any file that changed other than as the selection may
// change it (a backup copy of the drawing, the CR LF repair of a file without
// CR) ends the run as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/source_selection.h"
#include "fake_settings.h"
#include "fake_toolkit.h"
#include "fuzz_folder.h"
#include "model/workspace.h"
#include "recording_view.h"

namespace {

using namespace arkivo;

const char* const kNames[] = {"drawing.dxf", "drawing.bak", "drawing.DXF", "drawing.BAK",
                              "drawing.Dxf", "drawing.bAk", "drawing.txt", "x.dxf"};

struct State {
    fuzz::FuzzFolder folder;
    test::FakeToolkit tk;
};

// The file as the bare-LF repair writes it.
std::string withCrLf(const std::string& content) {
    std::string out;
    for (char ch : content) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out + "\r\n";
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static State s;
    const unsigned choice = fuzz::byteAt(data, size, 0);
    const std::string name = kNames[choice % 8];
    s.folder.empty();
    const std::string chosen = s.folder.write(name, data, size);
    const std::string olderBackup = name.substr(0, name.size() - 3) + "bak";
    const bool withOlderBackup = (choice & 8) != 0 && olderBackup != name;
    if (withOlderBackup) s.folder.write(olderBackup, nullptr, 0);

    test::FakeSettingsStore store;
    test::RecordingView view;
    std::string srcPath;
    s.tk.messages.clear();
    try {
        selectSource(ConversionOptions{}, s.tk, store, view, srcPath, chosen);
    } catch (const test::ProgramEnded&) {
    }

    const std::string input(reinterpret_cast<const char*>(data), size);
    for (const auto& e : std::filesystem::directory_iterator(s.folder.path())) {
        const std::string file = e.path().filename().string();
        const std::string content = fuzz::readAll(e.path().string());
        if (file == name) {
            const bool repaired = input.find('\r') == std::string::npos && content == withCrLf(input);
            if (content != input && !repaired) fail("the chosen file changed: " + file);
        } else if (withOlderBackup && file == olderBackup) {
            if (!content.empty()) fail("an existing backup changed: " + file);
        } else if (content != input) {
            fail("a file that is not a copy of the drawing: " + file);
        }
    }
    return 0;
}
