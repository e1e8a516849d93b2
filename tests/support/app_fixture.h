// What a test of the selection or the conversion run works with: the fakes,
// a workspace over them, a window stand-in and a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "fake_settings.h"
#include "fake_toolkit.h"
#include "model/workspace.h"
#include "recording_view.h"
#include "temp_dir.h"

namespace arkivo::test {

struct AppFixture : ::testing::Test {
    FakeToolkit tk;
    // What the window keeps between runs: the options and the primitives' memory.
    ConversionSession session;
    std::unique_ptr<Workspace> ws = Workspace::create();
    FakeSettingsStore store;
    RecordingView view;
    TempDir dir;
};

}  // namespace arkivo::test
