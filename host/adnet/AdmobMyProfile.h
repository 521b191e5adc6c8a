#pragma once
// How the simulated in-house AdMob plugin behaves: for each ad kind the fill rate, load latency,
// revenue per impression, display-failure and reward-completion rates, countdown and view time;
// fill rates per ad-unit id (so price-floor units can fill less than the plain unit); the currency
// and precision of its revenue reports; and fault switches. Read from JSON; Default() is embedded.
// The per-kind fields and their JSON keys are those of the mediation SDK's profile.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/adnet/AdProfile.h"

namespace host::adnet {

// Switches that make the plugin misbehave on purpose.
struct AdmobMyFaults {
    bool hangOnLoad = false;    // loads never answer
    bool noFill = false;        // every load fails with no fill
    bool displayFails = false;  // every show of a loaded ad fails to show
};

// The whole profile.
struct AdmobMyProfile {
    // Banner, interstitial, rewarded (indexed by AdFormat); `sources` is not read.
    std::array<FormatProfile, 3> formats;
    // Fill rate of single ad units, over their kind's rate.
    std::map<std::string, double> unitFill;
    std::string currencyCode = "USD";
    // Precision of the revenue reports (0 unknown, 1 estimated, 2 publisher provided, 3 precise).
    int precisionType = 1;
    AdmobMyFaults faults;

    // The fill rate of `adUnitId` as a unit of `format`.
    double fillOf(AdFormat format, const std::string& adUnitId) const;

    // The embedded profile the programs use unless given a file.
    static const AdmobMyProfile& Default();
    // Reads a profile from JSON text over the embedded default; on a bad document answers nothing
    // and fills `error`.
    static std::optional<AdmobMyProfile> Parse(std::string_view text, std::string& error);
    // Reads a profile file (answers nothing, with `error` filled, when unreadable or bad).
    static std::optional<AdmobMyProfile> Load(const std::string& path, std::string& error);
};

}  // namespace host::adnet
