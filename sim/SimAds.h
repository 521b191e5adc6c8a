#pragma once
// The advertising side of a headless run: the simulated mediation SDK in deterministic mode (its
// events released as the simulation clock moves, so a seed gives the same bytes), the ad-request
// trace, the remote advertising keys given as a document, and the counts a run reports.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host/adnet/AdProfile.h"
#include "host/adnet/AdmobMyProfile.h"
#include "sdk/ads/AdTrace.h"

namespace engine {
class Clock;
class Scene;
}  // namespace engine

namespace host::adnet {
class SimMediationSdk;
class SimAdmobMyPlugin;
}  // namespace host::adnet

namespace zephra::sdk {
class AdsHelper;
}

namespace Quelvane {

// What the headless programs do with ads.
struct SimAdSettings {
    // Profile of the simulated SDK; none: the embedded default.
    std::optional<host::adnet::AdProfile> profile;
    // Profile of the simulated in-house AdMob plugins; none: their embedded default.
    std::optional<host::adnet::AdmobMyProfile> admobProfile;
    // The country the simulated SDK reports once initialised (the player's --country); empty: the
    // profile's.
    std::string country;
    // The three remote advertising keys as one JSON document, applied when loading ends; empty: none.
    std::string configDocument;
    // The bot closes every rewarded ad early (declining the reward) instead of watching it.
    bool skipRewarded = false;
    // Receives one JSON line per ad request; unset: no trace.
    std::function<void(const std::string&)> traceLine;
};

// Reads the ad profile and the configuration document named on a command line (empty: none) into
// `out`; false with `error` saying which file and what is wrong (the configuration is only
// checked to be a JSON object here; its keys are read when it is applied).
bool ReadAdFiles(const std::string& profilePath, const std::string& configPath, SimAdSettings& out,
                 std::string& error);

// Reads the in-house AdMob plugin's profile named on a command line (empty: none) into `out`;
// false with `error` naming the file and the fault.
bool ReadAdmobProfile(const std::string& path, SimAdSettings& out, std::string& error);

// One trace line of a request: game and SDK time, run, place, level, kind, verdict, and the rule
// that held it back or the network and demand source that served it.
std::string AdTraceLine(const zephra::sdk::AdTraceRecord& record, int run, double gameSeconds);

class SimAds {
public:
    // What the ads of a stretch of play came to.
    struct Totals {
        std::map<std::string, int> shownByPlace;  // interstitial and rewarded shows
        int rewards = 0;                          // rewards the SDK granted
        double revenue = 0;                       // revenue of every impression, dollars
    };

    // Make it before the scene and let the scene go first (the adapters leave the SDK as they go).
    SimAds(const SimAdSettings& settings, uint64_t seed, const engine::Clock& clock);
    ~SimAds();
    SimAds(const SimAds&) = delete;
    SimAds& operator=(const SimAds&) = delete;

    // The SDK, for the scene's services and the bot.
    host::adnet::SimMediationSdk& sdk() { return *sdk_; }
    // The in-house AdMob plugins of networks 0 and 10, for the scene's services.
    host::adnet::SimAdmobMyPlugin& admobMy() { return *admobMy_; }
    host::adnet::SimAdmobMyPlugin& admobMyLow() { return *admobMyLow_; }
    // After the scene was built: installs the trace on the orchestrator (game time from `scene`).
    void attach(engine::Scene& scene, zephra::sdk::AdsHelper* ads);
    // After loading ended: applies the configuration document; false when it was refused.
    bool applyConfig();
    // Releases the SDK's events due by now; call after every step.
    void pump();
    // The run number written on trace lines.
    void setRun(int run) { run_ = run; }
    // Totals so far (differences of two give a run's).
    Totals totals() const;
    bool skipRewarded() const { return settings_.skipRewarded; }
    // Whether one of the stand-ins has a full-screen ad up (the app is then out of the
    // foreground: its frames wait, as a phone's do while an ad's own screen is on top).
    bool fullScreenUp() const;

private:
    SimAdSettings settings_;
    std::unique_ptr<host::adnet::SimMediationSdk> sdk_;
    std::unique_ptr<host::adnet::SimAdmobMyPlugin> admobMy_, admobMyLow_;
    zephra::sdk::AdsHelper* ads_ = nullptr;
    engine::Scene* scene_ = nullptr;
    int run_ = 0;
};

// A run's totals: `after` minus `before`.
SimAds::Totals operator-(const SimAds::Totals& after, const SimAds::Totals& before);

}  // namespace Quelvane
