/*
 * Builds the simulated ad SDK's profile by laying a JSON document over a complete base, so a
 * document need only name what it changes. Load reads a file and hands its text to Parse, which
 * lays it over the embedded profile; that one is read by the same code, over the struct's built-in
 * values, at first use. The first error found is kept with the path of its field, and one error
 * rejects the whole document. Lookups then pick either a country's complete set of formats or the
 * base set.
 */
#include "host/adnet/AdProfile.h"

#include <sstream>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/resources/FileText.h"

namespace host::adnet {

namespace {

// The embedded profile: a mid-tier country with AppLovin's own demand filling most often.
constexpr std::string_view kDefaultProfile = R"json({
  "country": "US",
  "init_ms": [800, 2500],
  "banner": {
    "fill": 0.95, "latency_ms": [300, 1500], "revenue": [0.0002, 0.0015], "refresh_s": 30,
    "sources": {"AppLovin": 5, "Google AdMob": 3, "Unity Ads": 1, "Mintegral": 1}
  },
  "interstitial": {
    "fill": 0.88, "latency_ms": [600, 3500], "revenue": [0.004, 0.025], "display_failure": 0.02,
    "click": 0.04, "countdown_s": 5, "view_s": [1, 4], "expire_s": 3600,
    "sources": {"AppLovin": 4, "Google AdMob": 3, "Facebook": 1, "Unity Ads": 1, "IronSource": 1,
                "Pangle": 1}
  },
  "rewarded": {
    "fill": 0.82, "latency_ms": [800, 4000], "revenue": [0.008, 0.04], "display_failure": 0.02,
    "click": 0.06, "reward_completion": 0.93, "countdown_s": 15, "view_s": [0.5, 2],
    "expire_s": 3600,
    "sources": {"AppLovin": 4, "Google AdMob": 3, "Unity Ads": 2, "Mintegral": 1}
  },
  "countries": {
    "VN": {"interstitial": {"fill": 0.75, "revenue": [0.0008, 0.004]},
           "rewarded": {"fill": 0.7, "revenue": [0.0015, 0.008]}},
    "IN": {"interstitial": {"fill": 0.8, "revenue": [0.0005, 0.003]},
           "rewarded": {"fill": 0.75, "revenue": [0.001, 0.006]}},
    "JP": {"interstitial": {"revenue": [0.008, 0.04]}, "rewarded": {"revenue": [0.015, 0.06]}}
  }
})json";

// Each value serves both as a JSON key, through FormatKey, and as an index into the three-element
// format arrays, so the enum values must stay 0 to 2.
constexpr AdFormat kFormats[] = {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded};

// Reads fields of one JSON object, collecting the first error.
class Reader {
public:
    // An empty string means no error so far, so the string must be empty when the reader is made
    // and must outlive it.
    explicit Reader(std::string& error) : error_(error) {}
    bool ok() const { return error_.empty(); }
    // Keeps the first error only. Reading may go on after it, but parseOver then discards the
    // result.
    void fail(const std::string& where, const std::string& what) {
        if (error_.empty()) error_ = where + ": " + what;
    }

    // A number in [lo, hi].
    void number(const engine::OrderedJson& obj, const char* key, const std::string& where, double lo,
                double hi, double& out) {
        auto it = obj.find(key);
        // A missing key leaves `out` untouched; this is how the base's values survive.
        if (it == obj.end()) return;
        if (!it->is_number()) return fail(where + "." + key, "must be a number");
        double v = it->get<double>();
        // Written as a negated test so that a NaN, which fails every comparison, is refused too.
        if (!(v >= lo && v <= hi))
            return fail(where + "." + key, "must be between " + num(lo) + " and " + num(hi));
        out = v;
    }
    // A pair [min, max] of numbers in [lo, hi] with min <= max.
    void range(const engine::OrderedJson& obj, const char* key, const std::string& where, double lo,
               double hi, double& min, double& max) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
            return fail(where + "." + key, "must be [min, max]");
        double a = (*it)[0].get<double>(), b = (*it)[1].get<double>();
        // Checking the low end of `a`, the high end of `b` and their order is enough to keep both
        // inside the limits. Equal ends are allowed and give a fixed value.
        if (!(a >= lo && b <= hi && a <= b))
            return fail(where + "." + key, "needs " + num(lo) + " <= min <= max <= " + num(hi));
        min = a;
        max = b;
    }
    void rangeMs(const engine::OrderedJson& obj, const char* key, const std::string& where, int& min,
                 int& max) {
        // Starts from the current values, so a missing or refused pair writes the same integers
        // back. Fractions are cut: [800.7, 2500.9] becomes 800 and 2500. The limit of 600000 ms,
        // ten minutes, fits an int.
        double a = min, b = max;
        range(obj, key, where, 0, 600000, a, b);
        min = static_cast<int>(a);
        max = static_cast<int>(b);
    }
    void flag(const engine::OrderedJson& obj, const char* key, const std::string& where, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_boolean()) return fail(where + "." + key, "must be true or false");
        out = it->get<bool>();
    }

private:
    // Stream output keeps limits short in messages, "0" and "604800" rather than the "0.000000" of
    // std::to_string.
    static std::string num(double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    }
    std::string& error_;
};

void readFormat(Reader& r, const engine::OrderedJson& obj, const std::string& where, FormatProfile& f) {
    if (!obj.is_object()) return r.fail(where, "must be an object");
    static const char* const kKnown[] = {"fill",     "latency_ms",        "revenue",     "display_failure",
                                         "click",    "reward_completion", "countdown_s", "view_s",
                                         "expire_s", "refresh_s",         "sources"};
    // An unknown key is only logged, so a misspelled field leaves the base's value in force and
    // the document is still accepted.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (const char* k : kKnown) known = known || it.key() == k;
        if (!known)
            engine::log::warning("ad profile: " + where + "." + it.key() + " is not a known field; ignored");
    }
    r.number(obj, "fill", where, 0, 1, f.fill);
    r.rangeMs(obj, "latency_ms", where, f.latencyMinMs, f.latencyMaxMs);
    r.range(obj, "revenue", where, 0, 1000, f.revenueMin, f.revenueMax);
    r.number(obj, "display_failure", where, 0, 1, f.displayFailure);
    r.number(obj, "click", where, 0, 1, f.clickRate);
    r.number(obj, "reward_completion", where, 0, 1, f.rewardCompletion);
    r.number(obj, "countdown_s", where, 0, 600, f.countdownSeconds);
    r.range(obj, "view_s", where, 0, 600, f.viewMinSeconds, f.viewMaxSeconds);
    r.number(obj, "expire_s", where, 1, 86400 * 7, f.expireSeconds);
    r.number(obj, "refresh_s", where, 1, 3600, f.refreshSeconds);
    auto it = obj.find("sources");
    if (it == obj.end()) return;
    if (!it->is_object() || it->empty())
        return r.fail(where + ".sources", "must be an object of demand-source names and weights");
    // Collected apart and moved in after the last check. The list replaces the base's list rather
    // than merging with it: a document that names only "Unity Ads" leaves that as the single
    // source.
    std::vector<std::pair<std::string, double>> sources;
    double total = 0;
    for (auto s = it->begin(); s != it->end(); ++s) {
        if (!s->is_number() || s->get<double>() < 0)
            return r.fail(where + ".sources." + s.key(), "weight must be a number >= 0");
        if (s.key().empty()) return r.fail(where + ".sources", "a demand source needs a name");
        sources.emplace_back(s.key(), s->get<double>());
        total += s->get<double>();
    }
    // Single weights may be 0, but a weighted choice needs a positive total.
    if (!(total > 0)) return r.fail(where + ".sources", "weights must not all be 0");
    f.sources = std::move(sources);
}

// Reads the document over `base` (the default's values stand where a field is left out).
std::optional<AdProfile> parseOver(const AdProfile& base, std::string_view text, std::string& error) {
    // Text left over from an earlier call would make the reader count a good document as failed.
    error.clear();
    auto doc = engine::parse_ordered_json(text, "ad profile");
    if (!doc) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc->is_object()) {
        error = "the profile must be a JSON object";
        return std::nullopt;
    }
    Reader r(error);
    AdProfile p = base;
    // Only the document's own country overrides apply (built over its base formats below).
    p.countries.clear();
    auto c = doc->find("country");
    if (c != doc->end()) {
        // Only the length is checked, 1 to 3 bytes; the case is kept as written.
        if (!c->is_string() || c->get<std::string>().empty() || c->get<std::string>().size() > 3)
            r.fail("country", "must be a country code such as \"US\"");
        else
            p.country = c->get<std::string>();
    }
    r.rangeMs(*doc, "init_ms", "init_ms", p.initMinMs, p.initMaxMs);
    // The base formats must be read before the countries, which start from copies of them.
    for (AdFormat f : kFormats) {
        auto it = doc->find(std::string(FormatKey(f)));
        if (it != doc->end()) readFormat(r, *it, std::string(FormatKey(f)), p.formats[static_cast<int>(f)]);
    }
    auto countries = doc->find("countries");
    if (countries != doc->end()) {
        if (!countries->is_object()) {
            r.fail("countries", "must be an object of country codes");
        } else {
            // Stops at the first error, since the result is dropped anyway.
            for (auto it = countries->begin(); it != countries->end() && r.ok(); ++it) {
                const std::string where = "countries." + it.key();
                if (!it->is_object()) {
                    r.fail(where, "must be an object of formats");
                    break;
                }
                // Starts from this document's finished base formats. In the embedded profile "VN"
                // sets the interstitial fill to 0.75 and its own revenue, yet keeps the base
                // latency of 600 to 3500 ms and the whole banner record.
                std::array<FormatProfile, 3> formats = p.formats;
                for (AdFormat f : kFormats) {
                    auto fit = it->find(std::string(FormatKey(f)));
                    if (fit != it->end())
                        readFormat(r, *fit, where + "." + std::string(FormatKey(f)),
                                   formats[static_cast<int>(f)]);
                }
                p.countries[it.key()] = formats;
            }
        }
    }
    auto faults = doc->find("faults");
    if (faults != doc->end()) {
        if (!faults->is_object()) {
            r.fail("faults", "must be an object of switches");
        } else {
            // Switches left out keep the base's setting.
            r.flag(*faults, "never_initialize", "faults", p.faults.neverInitialize);
            r.flag(*faults, "hang_on_load", "faults", p.faults.hangOnLoad);
            r.flag(*faults, "no_fill", "faults", p.faults.noFill);
            r.flag(*faults, "display_fails", "faults", p.faults.displayFails);
        }
    }
    if (!r.ok()) return std::nullopt;
    return p;
}

}  // namespace

std::string_view FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
    }
    // Reached only by a value cast from outside the enum. With no default case, compilers can warn
    // when a new format is not handled above.
    return "UNKNOWN";
}

std::string_view FormatKey(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    return "unknown";
}

// The code must match the table's key exactly, case included. Country sets are complete, so no
// field needs a second lookup in the base. The reference points into this profile and is good only
// while the profile lives and its tables are unchanged.
const FormatProfile& AdProfile::format(AdFormat f, const std::string& countryCode) const {
    auto it = countries.find(countryCode);
    const auto& set = it == countries.end() ? formats : it->second;
    return set[static_cast<int>(f)];
}

const AdProfile& AdProfile::Default() {
    // Built once, on the first call, and kept for the rest of the program. It calls parseOver
    // directly because Parse asks for Default() and would re-enter this initialisation.
    static const AdProfile profile = [] {
        std::string error;
        // The built-in fields are the base; the embedded document fills in every value.
        static const AdProfile blank;
        auto p = parseOver(blank, kDefaultProfile, error);
        if (!p) {
            engine::log::error("ad profile: the embedded profile does not read (" + error + ")");
            // Falls back to the struct's built-in values, so callers get a usable profile in this
            // case too.
            return AdProfile{};
        }
        return *p;
    }();
    return profile;
}

std::optional<AdProfile> AdProfile::Parse(std::string_view text, std::string& error) {
    return parseOver(Default(), text, error);
}

// Parse names only the field, so the path is put in front of its error, as in "profile.json:
// banner.fill: must be between 0 and 1". A read failure passes on the reader's own text. Either
// way the error is both logged and left for the caller.
std::optional<AdProfile> AdProfile::Load(const std::string& path, std::string& error) {
    std::optional<std::string> text = engine::FileText::read(path, error);
    if (!text) {
        engine::log::error("ad profile: " + error);
        return std::nullopt;
    }
    auto p = Parse(*text, error);
    if (!p) {
        error = path + ": " + error;
        engine::log::error("ad profile: " + error);
    }
    return p;
}

}  // namespace host::adnet
