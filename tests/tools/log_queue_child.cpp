// Child program of the event-queue crash test: opens the event log client over a data folder,
// drains what an earlier run left, logs new events numbered from <first> and prints
// "created N" on stdout once each has been handed over (queued), then waits until nothing is on
// its way. With <crash-at> >= 0 it kills itself at that write step of the queue file.
//
//   log_queue_child <folder> <backend-url> <first> <count> <crash-at>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/device/DataFolder.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "sdk/platform/ApiManager.h"
#include "sdk/platform/LogEventApi.h"
#include "sdk/platform/LogQueueFile.h"
#include "sdk/platform/MainThreadDispatcher.h"
#include "tests/support/ChildOutput.h"

using qvtest::say;

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: log_queue_child <folder> <backend-url> <first> <count> <crash-at>\n");
        return 2;
    }
    engine::log::set_min_level(engine::log::Level::Warning);
    const std::string folder = argv[1];
    const int first = std::atoi(argv[3]);
    const int count = std::atoi(argv[4]);
    int crashAt = std::atoi(argv[5]);
    if (!engine::set_data_folder(folder) || !engine::open_prefs(folder)) return 4;
    engine::prefs().SetString("mem_url_log", argv[2]);
    if (crashAt >= 0) {
        Myapi::LogQueueFile::WriteHook = [&crashAt](Myapi::LogQueueFile::Step) {
            if (crashAt-- == 0) ::kill(::getpid(), SIGKILL);
        };
    }

    engine::SystemClock clock;
    engine::SceneOptions so;
    so.clock = &clock;
    engine::Scene scene(so);
    engine::GameObject* sdk = scene.CreateObject("SDK");
    sdk->AddComponent<zephra::sdk::MainThreadDispatcher>();
    auto* api = sdk->AddComponent<Myapi::ApiManager>();
    api->requestOptions.connect_timeout = std::chrono::milliseconds(1000);
    api->requestOptions.total_timeout = std::chrono::milliseconds(1500);
    scene.Step();

    auto& log = Myapi::LogEventApi::Instance();
    log.pushMemLog();
    for (int i = 0; i < count; ++i) {
        const int seq = first + i;
        log.LogEvent(Myapi::MyEventLog::logResource, "{\"seq\":" + std::to_string(seq) + "}");
        say("created " + std::to_string(seq) + "\n");
        scene.Step();
    }
    // Until nothing is on its way (each answer may start the next drain step), at most 20 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((log.sending() || api->inFlight() > 0) && std::chrono::steady_clock::now() < deadline) {
        scene.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    say("left " + std::to_string(log.listQueueLog.size()) + "\n");
    Myapi::LogEventApi::ResetForTests();
    return 0;
}
