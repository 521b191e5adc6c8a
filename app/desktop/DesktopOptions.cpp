/*
 * Turns the command line into a DesktopOptions value and holds the usage text that describes it.
 * parse_desktop_options walks the arguments once from left to right, and options with a value draw
 * it from the next argument through a local lambda. Numbers go through two strict helpers that
 * accept a string only if all of it is a number. The first problem ends the parse with a message
 * in the caller's error string and no options, so the caller gets a complete set or none. Files
 * named by options are not opened here; DesktopGame::start reads the script and the ad files
 * later.
 */
#include "app/desktop/DesktopOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "host/services/PlatformStandIns.h"

namespace qvapp {

namespace {

// Accepts finite decimal numbers and writes out only on success. The empty string needs its own
// test: strtod would stop where it began, which is also the end of the string, and the result
// would pass as 0.
bool parse_double(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The end pointer must reach the end of the string, so "1.5s" fails because strtod stops
    // before the "s". The finite test turns away "inf", "nan" and overflows such as "1e999".
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// from_chars skips no leading spaces and takes no plus sign, and a value too large for T comes
// back as an error. A string such as "12ab" still leaves 12 in out although the result is false,
// so callers must drop out on failure.
template <class T>
bool parse_int(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// The defaults, ranges and exit codes are plain text here, so a change elsewhere has to be
// repeated by hand: the 64 to 4096 limits are tested in the --size branch, and codes 0, 1, 3 and 4
// come from DesktopGame::run.
std::string desktop_usage() {
    return "usage: quelvane [--data-dir DIR] [--seed N] [--size WxH] [--fullscreen] [--script FILE]\n"
           "                [--screenshot PATH [--screenshot-at SECONDS]] [--quit-after SECONDS]\n"
           "                [--no-pause-on-focus-loss] [--no-splash] [--demo] [--backend URL]\n"
           "                [--country CC] [--language LL] [--ads-id ID] [--remote-config URL]\n"
           "                [--ads-profile FILE] [--admob-profile FILE] [--ads-config FILE]\n"
           "                [--ads-trace FILE]\n"
           "                [--test-store [--test-store-profile FILE]]\n"
           "  --data-dir DIR            folder of the stored progress (default $XDG_DATA_HOME/quelvane)\n"
           "  --seed N                  whole number of at least 0 for the game's random numbers\n"
           "  --size WxH                window size in pixels, each side 64 to 4096 (default 540x960)\n"
           "  --fullscreen              starts fullscreen (F11 toggles)\n"
           "  --script FILE             plays a script of commands (press, wait, until, tap, clock, key,\n"
           "                            screenshot, dump, settle, focus), then quits\n"
           "  --screenshot PATH         writes a PNG of the picture after --screenshot-at game seconds\n"
           "                            (without a display the game then quits, unless a script or\n"
           "                            --quit-after keeps it going)\n"
           "  --screenshot-at SECONDS   game seconds of play, at least 0 (default 1); needs --screenshot\n"
           "  --quit-after SECONDS      quits after that many game seconds of play, at least 0\n"
           "  --no-pause-on-focus-loss  a run goes on when the window loses focus\n"
           "  --no-splash               skips the 3 s splash at start\n"
           "  --demo                    the renderer's demo arena instead of the game\n"
           "  --backend URL             base of the backend event log, http(s), for example\n"
           "                            http://127.0.0.1:PORT/api (default none: events stay queued)\n"
           "  --remote-config URL       address of the remote configuration document (https, or http\n"
           "                            on this machine; default none: the built-in values)\n"
           "  --country CC              country code the device reports (default none: the game asks\n"
           "                            and none comes); only a fresh data folder takes it\n"
           "  --language LL             the device's language (default the locale's)\n"
           "  --ads-id ID               the device's advertising identifier (default a random one)\n"
           "  --ads-profile FILE        profile of the simulated mediation SDK (JSON; default built\n"
           "                            in); it reports --country as its country when that is given\n"
           "  --admob-profile FILE      profile of the simulated in-house AdMob plugin (JSON; default\n"
           "                            built in)\n"
           "  --ads-config FILE         the three remote advertising keys as one JSON document\n"
           "  --ads-trace FILE          writes one JSON line per ad request (place, verdict, rule)\n"
           "  --test-store              connects the host test store to the purchase manager\n"
           "  --test-store-profile FILE its profile (JSON) instead of the built-in one\n"
           "Without a display the game refuses to start unless --screenshot or --script is given or\n"
           "SDL_VIDEODRIVER names the driver to use (SDL_VIDEODRIVER=dummy runs without a display).\n"
           "exit codes: 0 done, 1 could not start, 2 a bad option, 3 a script command failed,\n"
           "            4 the --screenshot picture was not written\n";
}

// Expects args without the program name, since index 0 is already read as an option. When an
// option is repeated, the later value wins.
std::optional<DesktopOptions> parse_desktop_options(const std::vector<std::string>& args,
                                                    std::string& error) {
    DesktopOptions o;
    // Records that the option was really typed, because a typed value equal to the default could
    // not be told from the default afterwards.
    bool screenshotAtGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        // Moves i onto the value, so the loop's own increment then passes to the next option. The
        // next argument is taken whatever it looks like: "--script --demo" makes "--demo" the
        // script path.
        auto value = [&]() {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line still fails.
            o.help = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--no-splash") {
            o.splash = false;
        } else if (a == "--test-store") {
            o.testStore = true;
        } else if (a == "--test-store-profile") {
            if (!value()) return std::nullopt;
            o.testStoreProfile = v;
            // Giving a profile is enough to turn the store on; --test-store need not be given too.
            o.testStore = true;
        } else if (a == "--no-pause-on-focus-loss") {
            o.pauseOnFocusLoss = false;
        } else if (a == "--data-dir") {
            if (!value()) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--script") {
            if (!value()) return std::nullopt;
            o.script = v;
        } else if (a == "--backend") {
            if (!value()) return std::nullopt;
            // rfind with position 0 can match only at the start, which makes it a prefix test. It
            // is case-sensitive, and the rest of the address is not looked at.
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
                error = "--backend wants an http:// or https:// address, not '" + v + "'";
                return std::nullopt;
            }
            o.backendUrl = v;
        } else if (a == "--country" || a == "--language" || a == "--ads-id" || a == "--remote-config") {
            if (!value()) return std::nullopt;
            // The option name goes along because one checker serves all four options; it also
            // receives the error string to fill.
            if (!host::services::PlatformStandIns::CheckOption(a, v, error)) return std::nullopt;
            (a == "--country"    ? o.country
             : a == "--language" ? o.language
             : a == "--ads-id"   ? o.adsId
                                 : o.remoteConfigUrl) = v;
        } else if (a == "--ads-profile" || a == "--ads-config" || a == "--ads-trace") {
            if (!value()) return std::nullopt;
            (a == "--ads-profile" ? o.adsProfile : a == "--ads-config" ? o.adsConfig : o.adsTrace) = v;
        } else if (a == "--admob-profile") {
            if (!value()) return std::nullopt;
            o.admobProfile = v;
        } else if (a == "--screenshot") {
            if (!value()) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--seed") {
            if (!value()) return std::nullopt;
            if (!parse_int(v, o.seed)) {
                error = "--seed wants a whole number, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--size") {
            if (!value()) return std::nullopt;
            // Splits at the first lowercase x: "540x960" gives "540" and "960", while "540x960x2"
            // fails on "960x2". The npos test must come first, as the substr calls rely on a real
            // position.
            size_t x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !parse_int(v.substr(0, x), w) || !parse_int(v.substr(x + 1), h) ||
                w < 64 || h < 64 || w > 4096 || h > 4096) {
                error = "--size wants WxH between 64 and 4096, not '" + v + "'";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--screenshot-at" || a == "--quit-after") {
            if (!value()) return std::nullopt;
            double d = 0;
            // Negative numbers are refused because DesktopGame reads a quitAfter below 0 as no end
            // time. Zero is valid and ends the game after its first step.
            if (!parse_double(v, d) || d < 0) {
                error = a + " wants a number of seconds, not '" + v + "'";
                return std::nullopt;
            }
            (a == "--screenshot-at" ? o.screenshotAt : o.quitAfter) = d;
            if (a == "--screenshot-at") screenshotAtGiven = true;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // Tested after the loop so that the two options may come in either order. A request for help
    // skips it.
    if (screenshotAtGiven && o.screenshot.empty() && !o.help) {
        error = "--screenshot-at needs --screenshot PATH (the picture it would time)";
        return std::nullopt;
    }
    return o;
}

}  // namespace qvapp
