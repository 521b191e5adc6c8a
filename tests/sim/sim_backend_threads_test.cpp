// A headless script pointed at the development backend: the start-up login reaches the server,
// and settle holds the script until it has.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/device/DataFolder.h"
#include "engine/json/Json.h"
#include "engine/prefs/Prefs.h"
#include "progression/GameRes.h"
#include "sdk/platform/LogEventApi.h"
#include "sim/SimRunner.h"
#include "tests/sdk/platform/DevServerProcess.h"
#include "tests/support/SceneFixture.h"

namespace {

TEST(SimBackendTest, AScriptSettlesUntilTheLoginHasReachedTheBackend) {
    qvtest::TempDir dir;
    const std::filesystem::path previous = engine::data_folder();
    engine::set_data_folder(dir.path());
    engine::open_prefs(dir.path());
    zephra::sdk::GameRes::ResetForTests();
    Myapi::LogEventApi::ResetForTests();
    qvtest::DevServerProcess server(QV_DEVSERVER_BIN,
                                    {"--port", "0", "--db", (dir.path() / "events.db").string()});
    ASSERT_GT(server.port(), 0);
    const auto script = dir.path() / "login.txt";
    // The login leaves 2.05 s after start: the script waits past it, then settles.
    std::ofstream(script) << "wait 2.2\nsettle 20\n";
    Quelvane::HostServices services;
    services.backendUrl = server.origin() + "/api";
    EXPECT_TRUE(Quelvane::RunScriptFile(
        script.string(), 3, [](const std::string&) {}, services));

    const auto events = engine::parse_json(qvtest::LoopbackHttp(server.port(), "GET", "/events"), "events");
    ASSERT_TRUE(events && events->is_array());
    ASSERT_GE(events->size(), 1u) << events->dump();
    EXPECT_EQ((*events)[0]["kind"], "login");
    EXPECT_EQ((*events)[0]["query"].get<std::string>().rfind("gameid=0&deviceid=", 0), 0u);
    EXPECT_TRUE(Myapi::LogEventApi::Instance().listQueueLog.empty());
    Myapi::LogEventApi::ResetForTests();
    engine::install_prefs(nullptr);
    engine::set_data_folder(previous);
}

}  // namespace
