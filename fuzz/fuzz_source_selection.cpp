// The source selection ("参照") of an arbitrary file: its POLYLINE scan with
// the carried entities, the backup copy and the ENTITIES check with its
// bare-LF repair. The first byte chooses the file's name and whether a plain
// backup exists already; the bytes stay part of the file.
#include <cstddef>
#include <cstdint>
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
    std::unique_ptr<Workspace> ws = Workspace::create(tk);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static State s;
    const unsigned choice = fuzz::byteAt(data, size, 0);
    const std::string name = kNames[choice % 8];
    s.folder.empty();
    const std::string chosen = s.folder.write(name, data, size);
    if (choice & 8) s.folder.write(name.substr(0, name.size() - 3) + "bak", nullptr, 0);

    test::FakeSettingsStore store;
    test::RecordingView view;
    std::string srcPath;
    s.tk.messages.clear();
    try {
        selectSource(*s.ws, store, view, srcPath, chosen);
    } catch (const test::ProgramEnded&) {
        s.ws = Workspace::create(s.tk);
    }
    return 0;
}
