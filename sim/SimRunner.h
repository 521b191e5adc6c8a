#pragma once
// Plays seeded runs headless, at full speed with the fixed step, and reports one JSON line per run.

#include <cstdint>
#include <functional>
#include <string>

#include "scene/HostServices.h"
#include "sim/SimAds.h"

namespace Quelvane {

struct SimConfig {
    uint64_t seed = 1;
    int runs = 1;
    std::string bot = "tapper";
    // Game minutes after which the bot leaves a run through the pause panel.
    double maxMinutes = 30.0;
    // Wall-clock start of the simulated clock (UTC ms); the clock then moves with game frames.
    int64_t clockStartMs = 1767225600000LL;  // 2026-01-01 00:00 UTC
    // Services and settings handed to the game scene. Its mediation SDK, when left null, is a
    // deterministic simulated one made for the run from `ads` and the seed.
    HostServices services;
    // Ads: the simulated SDK's profile, the configuration document, the trace, the bot's choice.
    SimAdSettings ads;
};

// Runs `config.runs` runs in a fresh scene over the preferences store already opened, calling
// `emit` with one JSON line per finished run. Answers false (with a log line) when a run could
// not be started or ended through the screens.
bool RunSimulation(const SimConfig& config, const std::function<void(const std::string&)>& emit);

}  // namespace Quelvane

namespace Quelvane {

// Game seconds a script may run at most (one day).
inline constexpr double kScriptMaxGameSeconds = 24.0 * 60.0 * 60.0;

// Runs a script (the desktop program's format: press, wait, until, tap, clock +Nh, key, dump;
// screenshot is refused headless) in a fresh scene over the opened store. `emit` receives each
// dump line. Answers false when the script could not be read, a command failed, or the script
// had not finished after `maxGameSeconds` of game time (logged). Ads come from a deterministic
// simulated SDK made from `ads` (unless `services` brings an SDK).
bool RunScriptFile(const std::string& path, uint64_t seed,
                   const std::function<void(const std::string&)>& emit, const HostServices& services = {},
                   const SimAdSettings& ads = {}, double maxGameSeconds = kScriptMaxGameSeconds);

}  // namespace Quelvane
