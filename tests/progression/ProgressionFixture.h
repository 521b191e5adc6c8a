#pragma once
// A scene with the SDK's main-thread dispatcher, a fresh preferences store in the test's data folder
// and the process-wide SDK state reset, as at the first launch of a fresh installation.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "progression/GameRes.h"
#include "sdk/platform/AdjustHelper.h"
#include "sdk/platform/LogEventApi.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "tests/support/SceneFixture.h"

namespace qvtest {

class ProgressionFixture : public SceneFixture {
protected:
    void SetUp() override {
        engine::install_prefs(engine::PreferencesStore::open(dir.path()));
        zephra::sdk::GameRes::ResetForTests();
        zephra::sdk::AdjustHelper::ClearRecordedEvents();
        Myapi::LogEventApi::ResetForTests();
        dispatcher =
            scene->CreateObject("MainThreadDispatcher")->AddComponent<zephra::sdk::MainThreadDispatcher>();
    }
    void TearDown() override {
        SceneFixture::TearDown();
        Myapi::LogEventApi::ResetForTests();
        zephra::sdk::AdjustHelper::ClearRecordedEvents();
        engine::install_prefs(nullptr);
    }
    engine::PreferencesStore& store() { return engine::prefs(); }

    zephra::sdk::MainThreadDispatcher* dispatcher = nullptr;
};

}  // namespace qvtest
