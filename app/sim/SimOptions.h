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
    std::string bot = "tapper";
    std::string dataDir;       // empty: the default data folder
    double maxMinutes = 30.0;  // game minutes per run before the bot gives up
    std::string script;        // menu script file (later)
    bool showStore = false;    // print the stored resources and levels and stop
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
