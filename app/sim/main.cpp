// quelvane-sim: the headless program. A bot plays seeded runs through the game's own buttons and
// one JSON line is printed per run; --show-store prints the stored resources and levels instead.

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/sim/SimOptions.h"
#include "engine/device/DataFolder.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "host/services/PlatformStandIns.h"
#include "host/services/TestStore.h"
#include "progression/GameRes.h"
#include "progression/ResTypes.h"
#include "sdk/purchase/CatalogueJson.h"
#include "sdk/purchase/InappHelper.h"
#include "sdk/purchase/TestPurchaseRun.h"
#include "sim/SimRunner.h"

namespace {

// Reads the values through GameRes, so the preferences must be open before the call. The ordered
// JSON type keeps the keys in the order they are set here.
engine::OrderedJson store_summary() {
    using zephra::sdk::GameRes;
    using zephra::sdk::Level_type;
    using zephra::sdk::RES_type;
    engine::OrderedJson res = engine::OrderedJson::object();
    const RES_type kinds[] = {RES_type::GOLD,       RES_type::GEM,       RES_type::HEART,
                              RES_type::EAR_INGAME, RES_type::CHEST_BIG, RES_type::CHEST_ROYAL};
    // Each key is the type's storage name, so reporting another resource takes only a new entry in
    // `kinds`.
    for (RES_type k : kinds) res[zephra::sdk::StorageName(k)] = GameRes::getRes(k, 0);
    engine::OrderedJson out;
    out["data_dir"] = engine::data_folder().string();
    out["resources"] = res;
    out["level_common"] = GameRes::GetLevel(Level_type::Common);
    out["level_normal"] = GameRes::GetLevel(Level_type::Normal);
    return out;
}

}  // namespace

// Works through the modes in a fixed order, and the first one asked for ends the program: help,
// catalogue, test purchases, stored values, script, and last the bot. With both --catalogue and
// --show-store, only the catalogue is printed. Results go to stdout and complaints to stderr, so
// the JSON output can be piped.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto opts = qvapp::parse_sim_options(args, error);
    if (!opts) {
        std::fprintf(stderr, "quelvane-sim: %s\n%s", error.c_str(), qvapp::sim_usage().c_str());
        return 2;
    }
    if (opts->help) {
        std::printf("%s", qvapp::sim_usage().c_str());
        return 0;
    }
    if (!opts->dataDir.empty() && !engine::set_data_folder(opts->dataDir)) {
        std::fprintf(stderr, "quelvane-sim: cannot use data folder %s\n", opts->dataDir.c_str());
        return 1;
    }
    if (opts->dataDir.empty()) engine::set_data_folder(engine::data_folder());  // create the default folder
    // Has to follow the folder choice above; opened earlier, the preferences would come from the
    // default folder despite --data-dir.
    engine::open_prefs(engine::data_folder());
    if (!opts->catalogue.empty()) {
        std::map<std::string, zephra::sdk::InappCountryOb> all;
        zephra::sdk::InappHelper::ReadCatalogue(all);
        std::printf("%s\n", zephra::sdk::CatalogueJson(all, opts->catalogue).dump(2).c_str());
        // The JSON is printed either way; the exit code tells a caller that no catalogue could be
        // read.
        return all.empty() ? 1 : 0;
    }
    // Only on request: purchases then reach the host's test store instead of going nowhere.
    std::shared_ptr<host::TestStore> testStore;
    if (opts->testStore) {
        host::TestStoreProfile profile;
        if (!opts->testStoreProfile.empty()) {
            auto read = host::TestStoreProfile::FromFile(opts->testStoreProfile);
            if (!read) {
                std::fprintf(stderr, "quelvane-sim: unusable test store profile %s\n",
                             opts->testStoreProfile.c_str());
                return 2;
            }
            profile = *read;
        }
        testStore = std::make_shared<host::TestStore>(profile);
        // Not tied to --buy: with --test-store alone, the script and bot modes below also run with
        // this store set.
        zephra::sdk::InappHelper::UseStoreForNewScenes(testStore);
    }
    if (!opts->buy.empty() || opts->days > 0) {
        // testStore cannot be null here, since parse_sim_options refuses --buy and --days without
        // it. The start time is SimConfig's default, which the bot run below leaves unchanged too.
        auto report = zephra::sdk::RunTestPurchases(opts->buy, opts->days, *testStore,
                                                    Quelvane::SimConfig{}.clockStartMs);
        std::printf("%s\n", report.dump().c_str());
        zephra::sdk::InappHelper::UseStoreForNewScenes(nullptr);
        engine::prefs().checkpoint();
        return 0;
    }
    if (opts->showStore) {
        // Comes before store_summary, which reads the levels this call converts.
        zephra::sdk::GameRes::transLevelOld2New();
        std::printf("%s\n", store_summary().dump().c_str());
        engine::prefs().checkpoint();
        return 0;
    }
    // Flushes after every line, so a reader on a pipe gets each result at once and finished runs
    // are not lost if a later one crashes.
    auto print = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    Quelvane::SimAdSettings adSettings;
    // Both ad readers fill the same settings object, and a failure in either counts as a bad
    // option (exit 2), before any run has started.
    if (!Quelvane::ReadAdFiles(opts->adsProfile, opts->adsConfig, adSettings, error)) {
        std::fprintf(stderr, "quelvane-sim: %s\n", error.c_str());
        return 2;
    }
    if (!Quelvane::ReadAdmobProfile(opts->admobProfile, adSettings, error)) {
        std::fprintf(stderr, "quelvane-sim: %s\n", error.c_str());
        return 2;
    }
    // Set after the two reads, so the command line's values are the ones that stay.
    adSettings.skipRewarded = opts->skipRewarded;
    adSettings.country = opts->country;
    // Lives in main's scope because the traceLine callback holds a reference to it: it must
    // outlast the script and bot runs that receive the settings.
    std::ofstream trace;
    if (!opts->adsTrace.empty()) {
        // Truncates, so each start replaces the trace of the one before.
        trace.open(opts->adsTrace, std::ios::binary | std::ios::trunc);
        if (!trace) {
            std::fprintf(stderr, "quelvane-sim: cannot write the ads trace %s\n", opts->adsTrace.c_str());
            return 1;
        }
        // Ends lines with '\n' and does not flush; the last lines may reach the file only when the
        // stream closes as main returns.
        adSettings.traceLine = [&trace](const std::string& line) { trace << line << '\n'; };
    }
    // The phone's platform services (links are only logged here); they outlive every scene below.
    host::services::PlatformStandIns platform({.country = opts->country,
                                               .language = opts->language,
                                               .adsId = opts->adsId,
                                               .dataFolder = engine::data_folder(),
                                               .openLinks = false});
    // Shared by the script and bot modes so both get the same services. The pointers lead into
    // `platform`, which keeps ownership; backendUrl is left to the caller.
    auto platformServices = [&](Quelvane::HostServices& services) {
        services.android = &platform.android();
        services.analytics = &platform.analytics();
        services.messaging = &platform.messaging();
        services.dependencies = &platform.dependencies();
        services.remoteConfigUrl = opts->remoteConfigUrl;
        services.showSplash = opts->splash;
        // A loopback address is the development backend: no minimum interval between fetches.
        if (opts->remoteConfigUrl.rfind("http://", 0) == 0) services.remoteConfigIntervalSeconds = 0;
    };
    if (!opts->script.empty()) {
        Quelvane::HostServices services;
        services.backendUrl = opts->backendUrl;
        platformServices(services);
        // A script takes the seed, but --runs, --bot and --max-minutes have no effect on it.
        bool ok = Quelvane::RunScriptFile(opts->script, opts->seed, print, services, adSettings);
        engine::prefs().checkpoint();
        return ok ? 0 : 1;
    }
    Quelvane::SimConfig config;
    config.seed = opts->seed;
    config.runs = opts->runs;
    config.bot = opts->bot;
    config.maxMinutes = opts->maxMinutes;
    config.services.backendUrl = opts->backendUrl;
    platformServices(config.services);
    // Copies the settings, so every change to adSettings has to be made before this line.
    config.ads = adSettings;
    bool ok = Quelvane::RunSimulation(config, print);
    // Runs before the exit code is chosen, so the preferences are checkpointed after a failed
    // simulation too.
    engine::prefs().checkpoint();
    return ok ? 0 : 1;
}
