#pragma once
// How the simulated mediation SDK behaves: initialisation delay and country, and for each ad
// format the fill rate, load latency, demand-source mix, revenue per impression, display-failure,
// click and reward-completion rates, countdowns and view times, with overrides per country and
// fault switches for tests. Read from JSON; Default() is the embedded profile.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host::adnet {

// The ad formats the SDK serves.
enum class AdFormat : int { Banner = 0, Interstitial = 1, Rewarded = 2 };

// The SDK's name of a format ("BANNER", "INTER", "REWARDED").
std::string_view FormatName(AdFormat format);
// The profile's key of a format ("banner", "interstitial", "rewarded").
std::string_view FormatKey(AdFormat format);

// Behaviour of one format (in one country).
struct FormatProfile {
    double fill = 0.9;       // share of loads that fill
    int latencyMinMs = 300;  // load latency, uniform in [min, max]
    int latencyMaxMs = 2000;
    double revenueMin = 0.001;  // dollars per impression, uniform in [min, max]
    double revenueMax = 0.01;
    double displayFailure = 0.0;    // share of shows of a ready ad that fail to display
    double clickRate = 0.0;         // share of shown ads the headless viewer clicks
    double rewardCompletion = 1.0;  // share of rewarded ads the headless viewer watches to the end
    double countdownSeconds = 5.0;  // interstitial: until it may be closed; rewarded: until it earns
    double viewMinSeconds = 0.5;    // headless: time the viewer stays after the countdown, uniform
    double viewMaxSeconds = 2.0;
    double expireSeconds = 3600.0;  // a loaded ad stops being ready after this long
    double refreshSeconds = 30.0;   // banner: a shown banner loads a new ad this often
    // Demand sources that fill, with their weights, in profile order.
    std::vector<std::pair<std::string, double>> sources = {{"AppLovin", 1.0}};
};

// Switches that make the SDK misbehave on purpose.
struct AdFaults {
    bool neverInitialize = false;  // initialize() never completes
    bool hangOnLoad = false;       // loads never answer (the unit stays loading)
    bool noFill = false;           // every load fails with no fill
    bool displayFails = false;     // every show of a ready ad fails to display
};

// The whole profile.
struct AdProfile {
    int initMinMs = 800;  // initialisation delay, uniform in [min, max]
    int initMaxMs = 2500;
    std::string country = "US";  // the country the SDK reports
    std::array<FormatProfile, 3> formats;
    // Per-country formats (complete records: the base with the country's fields over it). A
    // profile document brings its own table; one without "countries" has no overrides.
    std::map<std::string, std::array<FormatProfile, 3>> countries;
    AdFaults faults;

    // The format's behaviour in `country` (the base formats when the country has no entry).
    const FormatProfile& format(AdFormat format, const std::string& country) const;

    // The embedded profile the programs use unless given a file.
    static const AdProfile& Default();
    // Reads a profile from JSON text; fields left out keep the embedded default's values (its
    // country table excepted). On a
    // bad document answers nothing and fills `error` with what is wrong.
    static std::optional<AdProfile> Parse(std::string_view text, std::string& error);
    // Reads a profile file (logs and answers nothing when it cannot be read or parsed).
    static std::optional<AdProfile> Load(const std::string& path, std::string& error);
};

}  // namespace host::adnet
