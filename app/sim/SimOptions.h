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
    bool help = false;
};

// Parses argv; on a bad argument answers nothing and fills `error`.
std::optional<SimOptions> parse_sim_options(const std::vector<std::string>& args, std::string& error);
// The usage text.
std::string sim_usage();

}  // namespace qvapp
