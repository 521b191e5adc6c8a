/*
 * Supplies simulated ad networks for a run of the game and adds up what they paid. The read
 * functions check the setting files and fill a `SimAdSettings`; the constructor builds one
 * mediation SDK and two plugins from it, all deterministic and on the caller's clock. `attach`
 * links them to a scene's ads helper for trace lines and counts, and `pump` drives all three.
 * `totals` is a running sum, so the figures of one stretch come from subtracting two snapshots.
 */
#include "sim/SimAds.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/resources/FileText.h"
#include "host/adnet/SimAdmobMyPlugin.h"
#include "host/adnet/SimMediationSdk.h"
#include "sdk/ads/AdsConfigReader.h"
#include "sdk/ads/AdsHelper.h"

namespace Quelvane {

namespace {

// Adapter names of the network ids the orchestrator uses.
const char* networkName(int id) {
    // Ids 6 and 11 share one name; the trace line also carries the number, which keeps them apart.
    switch (id) {
        case 0:
            return "admob";
        case 1:
            return "facebook";
        case 2:
            return "unity";
        case 3:
            return "ironsource";
        case 6:
        case 11:
            return "max";
        case 10:
            return "admobmy";
        default:
            return "other";
    }
}

// Nearest multiple of `unit`: 12.3456 with 0.01 becomes 1235 steps, about 12.35.
double rounded(double v, double unit) {
    return std::round(v / unit) * unit;
}

}  // namespace

// An empty path skips its file and leaves that setting as it was. The profile is stored before the
// configuration is read, so on failure `out` may already hold the new profile.
bool ReadAdFiles(const std::string& profilePath, const std::string& configPath, SimAdSettings& out,
                 std::string& error) {
    if (!profilePath.empty()) {
        auto p = host::adnet::AdProfile::Load(profilePath, error);
        if (!p) {
            error = "ads profile: " + error;
            return false;
        }
        out.profile = std::move(*p);
    }
    if (!configPath.empty()) {
        std::optional<std::string> text = engine::FileText::read(configPath, error);
        if (!text) {
            error = "ads config: " + error;
            return false;
        }
        // Parsed here only to refuse bad text early; the text itself is kept, because
        // `applyConfig` hands the document on as text.
        auto doc = engine::parse_json(*text, "ads config");
        if (!doc || !doc->is_object()) {
            error = "ads config: " + configPath + " is not a JSON object";
            return false;
        }
        out.configDocument = std::move(*text);
    }
    return true;
}

bool ReadAdmobProfile(const std::string& path, SimAdSettings& out, std::string& error) {
    if (path.empty()) return true;
    auto p = host::adnet::AdmobMyProfile::Load(path, error);
    if (!p) {
        // The path is put in front only when the loader's message does not already name it, so it
        // is not printed twice.
        error = "admob profile: " + (error.find(path) == std::string::npos ? path + ": " + error : error);
        return false;
    }
    out.admobProfile = std::move(*p);
    return true;
}

// One JSON object on one line. A shown ad carries its network and source where known, any other
// verdict the rule that decided it.
std::string AdTraceLine(const zephra::sdk::AdTraceRecord& r, int run, double gameSeconds) {
    engine::OrderedJson line;
    line["run"] = run;
    line["game_s"] = rounded(gameSeconds, 0.01);
    line["wall_ms"] = r.sdkTimeMs;
    line["place"] = std::string(r.place);
    line["level"] = r.level;
    line["kind"] = std::string(zephra::sdk::toString(r.kind));
    line["verdict"] = std::string(zephra::sdk::toString(r.verdict));
    if (r.verdict == zephra::sdk::AdTraceVerdict::Shown) {
        // A negative id means that no network is known, so both network members are left out.
        if (r.networkId >= 0) {
            line["network"] = networkName(r.networkId);
            line["network_id"] = r.networkId;
        }
        if (!r.demandSource.empty()) line["source"] = std::string(r.demandSource);
    } else {
        line["rule"] = std::string(zephra::sdk::toString(r.rule));
    }
    return line.dump();
}

SimAds::SimAds(const SimAdSettings& settings, uint64_t seed, const engine::Clock& clock)
    : settings_(settings) {
    host::adnet::SimMediationSdk::Options o;
    o.mode = host::adnet::SimMediationSdk::Mode::Deterministic;
    o.viewer = host::adnet::SimMediationSdk::Viewer::Auto;
    // Its own stream of chance, apart from the game's, but from the same seed.
    o.seed = seed ^ 0xad5eedad5eedULL;
    o.clock = &clock;
    if (settings_.profile) o.profile = *settings_.profile;
    // Comes after the profile is copied, so that an explicit country wins over the one in the
    // profile.
    if (!settings_.country.empty()) o.profile.country = settings_.country;
    sdk_ = std::make_unique<host::adnet::SimMediationSdk>(std::move(o));
    // Two plugins of the same kind with the same profile, the first for `admobMy_`, the second for
    // `admobMyLow_`. Each mixes a different constant into the seed, so they draw different chances
    // while the same seed still repeats the whole run.
    for (int i = 0; i < 2; ++i) {
        host::adnet::SimAdmobMyPlugin::Options po;
        po.mode = host::adnet::SimAdmobMyPlugin::Mode::Deterministic;
        po.viewer = host::adnet::SimAdmobMyPlugin::Viewer::Auto;
        po.seed = seed ^ (i == 0 ? 0xad0b0ad0b0ULL : 0xad0b10ad0b10ULL);
        po.clock = &clock;
        if (settings_.admobProfile) po.profile = *settings_.admobProfile;
        (i == 0 ? admobMy_ : admobMyLow_) = std::make_unique<host::adnet::SimAdmobMyPlugin>(std::move(po));
    }
}

// The scene (and its orchestrator with the sink) is gone before this: nothing to undo.
SimAds::~SimAds() = default;

// `ads` may be null; then there is no trace and `totals` has no places to count. The sink holds
// `this`, so this object must stay at its address while the helper can still report.
void SimAds::attach(engine::Scene& scene, zephra::sdk::AdsHelper* ads) {
    scene_ = &scene;
    ads_ = ads;
    if (!ads_ || !settings_.traceLine) return;
    ads_->setTraceSink([this](const zephra::sdk::AdTraceRecord& r) {
        settings_.traceLine(AdTraceLine(r, run_, scene_ ? scene_->time().time : 0.0));
    });
}

// Having no document counts as success and leaves the configuration alone.
bool SimAds::applyConfig() {
    if (settings_.configDocument.empty()) return true;
    if (!zephra::sdk::AdsConfigReader::readDocument(settings_.configDocument)) {
        engine::log::error("sim: the ads configuration document was refused (see the lines above)");
        return false;
    }
    return true;
}

void SimAds::pump() {
    sdk_->pump();
    admobMy_->pump();
    admobMyLow_->pump();
}

// True as soon as one of the three sources has a full-screen ad up.
bool SimAds::fullScreenUp() const {
    return sdk_->fullScreenAd().up || admobMy_->fullScreenAd().up || admobMyLow_->fullScreenAd().up;
}

SimAds::Totals SimAds::totals() const {
    Totals t;
    if (ads_) {
        // Full-screen and gift counts go into one table: a place with 3 in the first and 2 in the
        // second ends at 5.
        for (const auto& [k, v] : ads_->fullShown()) t.shownByPlace[k] += v;
        for (const auto& [k, v] : ads_->giftShown()) t.shownByPlace[k] += v;
    }
    const auto s = sdk_->stats();
    t.rewards = s.rewards;
    t.revenue = s.revenue;
    for (const auto* plugin : {admobMy_.get(), admobMyLow_.get()}) {
        const auto a = plugin->stats();
        t.rewards += a.rewards;
        // The plugins count revenue in millionths, the mediation SDK in whole units: 2500000 adds
        // 2.5.
        t.revenue += static_cast<double>(a.revenueMicros) / 1e6;
    }
    return t;
}

// What was added between two snapshots. Places without an increase are left out: {a: 5, b: 2} less
// {a: 3, b: 2} gives {a: 2}. A place new in `after` counts from 0.
SimAds::Totals operator-(const SimAds::Totals& after, const SimAds::Totals& before) {
    SimAds::Totals d;
    for (const auto& [k, v] : after.shownByPlace) {
        auto it = before.shownByPlace.find(k);
        const int n = v - (it == before.shownByPlace.end() ? 0 : it->second);
        if (n > 0) d.shownByPlace[k] = n;
    }
    d.rewards = after.rewards - before.rewards;
    d.revenue = after.revenue - before.revenue;
    return d;
}

}  // namespace Quelvane
