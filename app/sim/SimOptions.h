#pragma once
// Command line of the headless simulator.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvapp {

struct SimOptions {
    uint64_t seed = 1;
    int runs = 1;
    std::string bot = "tapper";    // "tapper" or "idle"
    std::string dataDir;           // empty: the default data folder
    double maxMinutes = 30.0;      // game minutes per run before the bot gives up
    std::string script;            // script file run instead of the bot, empty for none
    bool showStore = false;        // print the stored resources and levels and stop
    std::string catalogue;         // print the product list chosen for this country code and stop
    bool testStore = false;        // connect the host test store to the purchase manager
    std::string testStoreProfile;  // its profile file (JSON); empty for the built-in profile
    std::vector<std::string> buy;  // with testStore: catalogue ids to buy, then print what they gave
    int days = 0;                  // local days to let pass after buying
    // Base of the backend event log (http(s)), e.g. http://127.0.0.1:PORT/api; empty: offline.
    std::string backendUrl;
    // The device's country, language and advertising identifier as the Android side reports them
    // (empty: no country, so the game asks and none comes; the locale's language; a random id).
    std::string country;
    std::string language;
    std::string adsId;
    // Address of the remote configuration document (https, or http on loopback); empty: none.
    std::string remoteConfigUrl;
    std::string adsProfile;     // profile of the simulated ad SDK (JSON); empty: the embedded one
    std::string admobProfile;   // profile of the simulated in-house AdMob plugin; empty: embedded
    std::string adsTrace;       // file for one JSON line per ad request; empty: no trace
    std::string adsConfig;      // the remote advertising keys as a JSON document; empty: none
    bool skipRewarded = false;  // the bot closes rewarded ads early instead of watching them
    bool splash = true;         // the 3 s splash at start (--no-splash skips it)
    bool help = false;
};

// Parses argv; on a bad argument answers nothing and fills `error`.
std::optional<SimOptions> parse_sim_options(const std::vector<std::string>& args, std::string& error);
// The usage text.
std::string sim_usage();

}  // namespace qvapp
