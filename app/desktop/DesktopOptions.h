#pragma once
// Command line of the desktop game.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qvapp {

struct DesktopOptions {
    std::string dataDir;  // empty: the default data folder
    uint64_t seed = 0x5eed;
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    std::string script;         // script file, empty for none
    std::string screenshot;     // PNG written at screenshotAt seconds, empty for none
    double screenshotAt = 1.0;  // game seconds of play
    double quitAfter = -1.0;    // game seconds of play before quitting; below 0 never
    bool pauseOnFocusLoss = true;
    bool splash = true;  // the 3 s splash at start (--no-splash skips it)
    bool demo = false;  // the renderer's demo arena instead of the game
    // Base of the backend event log (http(s)), e.g. http://127.0.0.1:PORT/api; empty: offline.
    std::string backendUrl;
    // The device's country, language and advertising identifier as the Android side reports them
    // (empty: no country, so the game asks and none comes; the locale's language; a random id).
    std::string country;
    std::string language;
    std::string adsId;
    // Address of the remote configuration document (https, or http on loopback); empty: none.
    std::string remoteConfigUrl;
    // Ads: profile of the simulated mediation SDK (JSON, empty: the embedded one), the remote
    // advertising keys as one JSON document (empty: none), a file for one line per ad request.
    std::string adsProfile;
    std::string admobProfile;  // profile of the simulated in-house AdMob plugin; empty: embedded
    std::string adsConfig;
    std::string adsTrace;
    bool testStore = false;  // purchases go to the host's test store
    std::string testStoreProfile;  // its profile file (JSON); empty for the built-in profile
    bool help = false;
};

// Parses argv (without the program name); on a bad argument answers nothing and fills `error`.
std::optional<DesktopOptions> parse_desktop_options(const std::vector<std::string>& args, std::string& error);
// The usage text.
std::string desktop_usage();

}  // namespace qvapp
