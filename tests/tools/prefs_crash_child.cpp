// Child program of the preferences crash test: writes numbered values to the store in a folder and
// prints "ok N" on stdout after each write has returned (committed), until it is killed.
//
//   prefs_crash_child <folder> <round> <count>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/PreferencesStore.h"
#include "tests/support/ChildOutput.h"

using qvtest::say;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: prefs_crash_child <folder> <round> <count>\n");
        return 2;
    }
    engine::log::set_min_level(engine::log::Level::Warning);
    const std::string round = argv[2];
    const int count = std::atoi(argv[3]);
    engine::PreferencesOptions options;
    // Checkpoint often, so that kills also land in the middle of checkpoints.
    options.checkpoint_period = std::chrono::milliseconds(5);
    options.wal_pages_wake = 8;
    auto store = engine::PreferencesStore::open(argv[1], options);
    if (!store->persistent()) return 4;
    say("ready\n");
    for (int i = 0; i < count; ++i) {
        const std::string key = "r" + round + "_" + std::to_string(i);
        switch (i % 3) {
            case 0:
                store->SetInt(key, i);
                break;
            case 1:
                store->SetFloat(key, static_cast<float>(i) * 0.5f);
                break;
            default:
                store->SetString(key, "v" + std::to_string(i));
                break;
        }
        store->SetInt("last_" + round, i);
        if (store->failed_writes() != 0) return 5;
        say("ok " + std::to_string(i) + "\n");
    }
    say("done\n");
    return 0;
}
