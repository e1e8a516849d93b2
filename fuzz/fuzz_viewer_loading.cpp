// The viewer's loading of a pair of files, the backup in red and the converted
// drawing in blue, then its drawing onto a recording canvas. The first byte
// chooses the LWPOLYLINE option and where the input splits into the two
// files. What went wrong comes back as notices for the window to show: here
// only the sanitizers judge.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fake_viewer_window.h"
#include "fuzz_folder.h"
#include "model/workspace.h"
#include "viewer/loading.h"
#include "viewer/viewer_state.h"

namespace {

using namespace arkivo;

struct State {
    fuzz::FuzzFolder folder;
    ConversionSession session;
    std::unique_ptr<ViewerState> vs = ViewerState::create(session);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static State s;
    const unsigned choice = fuzz::byteAt(data, size, 0);
    const std::size_t split = size == 0 ? 0 : (size * (choice >> 1)) / 128;
    s.folder.empty();
    s.folder.write("plan.bak", data, split);
    const std::string converted = s.folder.write("plan.dxf", data + split, size - split);
    s.session.options.lwpolylineToo = (choice & 1) != 0;
    test::FakeViewerWindow win;
    static_cast<void>(loadViewer(*s.vs, win, converted, ""));
    return 0;
}
