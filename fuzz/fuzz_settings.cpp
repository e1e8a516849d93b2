// The settings file as another program or a damaged disk may leave it: the
// conversion conditions read through the Qt settings store, shown in the
// boxes and taken from them as a run takes them; "最大偏差" as the window reads
// it, which must come out a value the dialog would take again.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/condition_texts.h"
#include "app/max_deviation.h"
#include "fuzz_folder.h"
#include "platform/qt/qt_settings_store.h"

namespace {

using namespace arkivo;

struct State {
    fuzz::FuzzFolder folder;
    std::string ini;
    State() {
        // Read by the store before its first file is opened.
        ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
        std::filesystem::create_directories(folder.file("Arkivo"));
        ini = folder.file("Arkivo/Kurvane.ini");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static State s;
    static long stamp = 0;
    s.folder.write("Arkivo/Kurvane.ini", data, size);
    // Qt keeps a parsed file while its size and time are unchanged: every
    // input gets a time of its own, so that it is read afresh.
    const timespec times[2] = {{++stamp, 0}, {stamp, 0}};
    ::utimensat(AT_FDCWD, s.ini.c_str(), times, 0);

    QtSettingsStore store;
    const ConditionTexts texts = storedConditionTexts(store);
    conditionTextsFault(texts);
    conditionsFromTexts(texts);
    const double mm = readMaxDeviation(store);
    if (!(mm >= 0) || !maxDeviationFromText(maxDeviationText(mm))) std::abort();
    return 0;
}
