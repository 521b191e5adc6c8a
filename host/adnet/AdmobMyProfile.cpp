/*
 * Turns JSON text into a plugin profile by laying it over a base, so a document need only name
 * what it changes. Default() lays the embedded text over the struct's own initial values; Parse()
 * lays the caller's text over Default(), and Load() reads a file and passes it to Parse(). All
 * three meet in parseOver(), which edits a copy of the base and returns it only when no check
 * failed, so a caller never gets a half-read profile. The Reader shares the caller's error string,
 * and an empty string there means that nothing has failed so far.
 */
#include "host/adnet/AdmobMyProfile.h"


#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/resources/FileText.h"

namespace host::adnet {

namespace {

// Floor units fill less the higher their floor; the plain units fill most of the time.
constexpr std::string_view kDefaultProfile = R"json({
  "currency": "USD",
  "precision_type": 1,
  "banner": {"fill": 0.9, "latency_ms": [250, 1200], "revenue": [0.0002, 0.0012], "refresh_s": 60},
  "interstitial": {"fill": 0.85, "latency_ms": [500, 3000], "revenue": [0.003, 0.02],
                   "display_failure": 0.02, "countdown_s": 5, "view_s": [1, 4], "expire_s": 3600},
  "rewarded": {"fill": 0.8, "latency_ms": [700, 3500], "revenue": [0.006, 0.035],
               "display_failure": 0.02, "reward_completion": 0.93, "countdown_s": 15,
               "view_s": [0.5, 2], "expire_s": 3600},
  "units": {}
})json";

// Checked access to JSON fields. A missing key leaves the output as it was, which is how base
// values survive; a bad value is reported and also leaves the output alone.
class Reader {
public:
    // The string must be empty when it is bound here, since ok() reads any text in it as a
    // failure.
    explicit Reader(std::string& error) : error_(error) {}
    bool ok() const { return error_.empty(); }
    // Keeps the first failure only; later ones are dropped, so the message names the first bad
    // field in reading order.
    void fail(const std::string& where, const std::string& what) {
        if (error_.empty()) error_ = where + ": " + what;
    }
    void number(const engine::Json& obj, const char* key, const std::string& where, double lo, double hi,
                double& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_number()) return fail(where + "." + key, "must be a number");
        const double v = it->get<double>();
        // Written as a negated "inside" test so that a NaN, for which both comparisons are false,
        // is refused too.
        if (!(v >= lo && v <= hi)) return fail(where + "." + key, "is out of range");
        out = v;
    }
    void range(const engine::Json& obj, const char* key, const std::string& where, double lo, double hi,
               double& min, double& max) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            return fail(where + "." + key, "must be [min, max]");
        const double a = (*it)[0].get<double>(), b = (*it)[1].get<double>();
        // Both ends are checked before either is stored, so min and max change together or not at
        // all. With limits 0 and 600, [1, 4] passes and [4, 1] fails.
        if (!(a >= lo && b <= hi && a <= b)) return fail(where + "." + key, "needs lo <= min <= max <= hi");
        min = a;
        max = b;
    }
    void flag(const engine::Json& obj, const char* key, const std::string& where, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_boolean()) return fail(where + "." + key, "must be true or false");
        out = it->get<bool>();
    }

private:
    std::string& error_;
};

// Overlays one ad kind. Reading goes on after a bad field, since parseOver() looks at the error
// once at the end.
void readFormat(Reader& r, const engine::Json& obj, const std::string& where, FormatProfile& f) {
    if (!obj.is_object()) return r.fail(where, "must be an object");
    r.number(obj, "fill", where, 0, 1, f.fill);
    // The reader works in doubles and the profile keeps whole milliseconds, so the range passes
    // through locals that start at the current values. The upper limit of 600000 keeps the cast
    // within int, and a fraction is cut off: 250.7 becomes 250.
    double lo = f.latencyMinMs, hi = f.latencyMaxMs;
    r.range(obj, "latency_ms", where, 0, 600000, lo, hi);
    f.latencyMinMs = static_cast<int>(lo);
    f.latencyMaxMs = static_cast<int>(hi);
    r.range(obj, "revenue", where, 0, 1000, f.revenueMin, f.revenueMax);
    r.number(obj, "display_failure", where, 0, 1, f.displayFailure);
    r.number(obj, "click", where, 0, 1, f.clickRate);
    r.number(obj, "reward_completion", where, 0, 1, f.rewardCompletion);
    r.number(obj, "countdown_s", where, 0, 600, f.countdownSeconds);
    r.range(obj, "view_s", where, 0, 600, f.viewMinSeconds, f.viewMaxSeconds);
    r.number(obj, "expire_s", where, 1, 86400 * 7, f.expireSeconds);
    r.number(obj, "refresh_s", where, 1, 3600, f.refreshSeconds);
}

std::optional<AdmobMyProfile> parseOver(const AdmobMyProfile& base, std::string_view text,
                                        std::string& error) {
    // Text left by an earlier call would make the Reader count this document as failed from the
    // start.
    error.clear();
    std::optional<engine::Json> doc = engine::parse_json(text, "admob plugin profile");
    if (!doc) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc->is_object()) {
        error = "the profile must be a JSON object";
        return std::nullopt;
    }
    // All edits go to this copy; the base may be the shared default profile.
    AdmobMyProfile p = base;
    Reader r(error);
    static constexpr std::pair<const char*, AdFormat> kKinds[] = {{"banner", AdFormat::Banner},
                                                                  {"interstitial", AdFormat::Interstitial},
                                                                  {"rewarded", AdFormat::Rewarded}};
    for (const auto& [key, format] : kKinds) {
        auto it = doc->find(key);
        if (it != doc->end()) readFormat(r, *it, key, p.formats[static_cast<size_t>(format)]);
    }
    if (auto it = doc->find("currency"); it != doc->end()) {
        if (!it->is_string() || it->get<std::string>().size() != 3)
            r.fail("currency", "must be a 3-letter currency code");
        else
            p.currencyCode = it->get<std::string>();
    }
    // Starts from the base value so that an absent key casts back to the same number.
    double precision = p.precisionType;
    r.number(*doc, "precision_type", "profile", 0, 3, precision);
    p.precisionType = static_cast<int>(precision);
    if (auto it = doc->find("units"); it != doc->end()) {
        if (!it->is_object()) {
            r.fail("units", "must be an object of ad-unit ids and fill rates");
        } else {
            // A "units" object replaces the base's whole table instead of merging with it, so
            // units it leaves out fall back to their kind's rate.
            p.unitFill.clear();
            for (auto u = it->begin(); u != it->end(); ++u) {
                if (!u->is_number() || !(u->get<double>() >= 0 && u->get<double>() <= 1)) {
                    r.fail("units." + u.key(), "fill must be a number in [0, 1]");
                    break;
                }
                p.unitFill[u.key()] = u->get<double>();
            }
        }
    }
    if (auto it = doc->find("faults"); it != doc->end()) {
        if (!it->is_object()) {
            r.fail("faults", "must be an object");
        } else {
            r.flag(*it, "hang_on_load", "faults", p.faults.hangOnLoad);
            r.flag(*it, "no_fill", "faults", p.faults.noFill);
            r.flag(*it, "display_fails", "faults", p.faults.displayFails);
        }
    }
    if (!r.ok()) return std::nullopt;
    return p;
}

}  // namespace

double AdmobMyProfile::fillOf(AdFormat format, const std::string& adUnitId) const {
    auto it = unitFill.find(adUnitId);
    return it != unitFill.end() ? it->second : formats[static_cast<size_t>(format)].fill;
}

const AdmobMyProfile& AdmobMyProfile::Default() {
    // Built once, on first use. It calls parseOver() directly because Parse() needs Default(),
    // which would enter this initialiser again while it is still running.
    static const AdmobMyProfile profile = [] {
        std::string error;
        std::optional<AdmobMyProfile> p = parseOver(AdmobMyProfile{}, kDefaultProfile, error);
        if (!p) engine::log::error("admob plugin: embedded profile is bad: " + error);
        // If the embedded text is refused, the struct's initial values serve instead, so callers
        // get a usable reference either way.
        return p.value_or(AdmobMyProfile{});
    }();
    return profile;
}

std::optional<AdmobMyProfile> AdmobMyProfile::Parse(std::string_view text, std::string& error) {
    return parseOver(Default(), text, error);
}

// Logs a failure as well as returning it in `error`, while Parse() only fills `error`.
std::optional<AdmobMyProfile> AdmobMyProfile::Load(const std::string& path, std::string& error) {
    std::optional<std::string> text = engine::FileText::read(path, error);
    if (!text) {
        engine::log::error("admob plugin: " + error);
        return std::nullopt;
    }
    std::optional<AdmobMyProfile> p = Parse(*text, error);
    if (!p) engine::log::error("admob plugin: profile " + path + ": " + error);
    return p;
}

}  // namespace host::adnet
