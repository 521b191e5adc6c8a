/*
 * Turns the three remote advertising texts into per-country records and adapter ids.
 * readDocument() cuts one JSON document into the three texts and hands them to readRemote(), which
 * builds a working map with parseRegions() and parseFloors(), then gives out the ids, then swaps
 * the map into the orchestrator and lets it choose its record again. The ids come after both maps
 * because the adapter setters act at once, while a working map can simply be dropped. Inside the
 * parsers a bad field throws a Fault, which the public method catches, logs and answers with
 * false.
 */
#include "sdk/ads/AdsConfigReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "progression/PlayerPrefsBase.h"
#include "sdk/ads/AdsBase.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/AdsText.h"

namespace zephra::sdk {

namespace {

using engine::OrderedJson;

// A fault that stops the reader; carries the text of the log line.
struct Fault {
    std::string what;
};

// Parses with exceptions switched off, so broken JSON comes back as a discarded value instead of a
// throw. Valid JSON of another kind, such as an array or a bare number, is refused the same way,
// because the callers walk the result as members with keys.
std::optional<OrderedJson> parseObject(std::string_view text, const char* key) {
    OrderedJson doc = OrderedJson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::log::error(std::string("quillo: parserConfig ") + key + " is not a JSON object");
        return std::nullopt;
    }
    return doc;
}

// A number field: a JSON integer or numeric text, in 32 bits.
std::optional<int> readInt(const OrderedJson& obj, const char* name) {
    // An absent field and an unusable one are different outcomes: absent answers nullopt and the
    // caller keeps its old value, while a present value that does not fit falls through to the
    // throw at the end. A JSON null counts as present and therefore throws.
    auto it = obj.find(name);
    if (it == obj.end()) return std::nullopt;
    const OrderedJson& v = *it;
    if (v.is_number_integer()) {
        // Unsigned values are compared in their own type. Read as int64_t, 18446744073709551615
        // would become -1 and pass the range test below.
        if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            if (u <= static_cast<uint64_t>(INT32_MAX)) return static_cast<int>(u);
        } else {
            const auto s = v.get<int64_t>();
            if (s >= INT32_MIN && s <= INT32_MAX) return static_cast<int>(s);
        }
    } else if (v.is_number_float()) {
        // A float is taken only when it is whole and in range: 30.0 gives 30, while 30.5 falls
        // through to the throw. The finite test comes first, so the later comparisons and the cast
        // see an ordinary number.
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::floor(d) && d >= INT32_MIN && d <= INT32_MAX)
            return static_cast<int>(d);
    } else if (v.is_string()) {
        if (auto parsed = adstext::parseInt(v.get_ref<const std::string&>())) return parsed;
    }
    throw Fault{std::string("field ") + name + " is not a 32-bit integer"};
}

std::optional<std::string> readText(const OrderedJson& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end()) return std::nullopt;
    if (!it->is_string()) throw Fault{std::string("field ") + name + " is not a string"};
    return it->get<std::string>();
}

// Multiplies in 64 bits and clamps, so a large remote value cannot overflow: 30 becomes 30000, and
// 3000000 would be 3000000000 and is cut to 2147483647.
int secondsToMs(int seconds) {
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(seconds) * 1000, INT32_MIN, INT32_MAX));
}

// Leaves the field alone when the member is absent, so the value inherited from the base record or
// the store stays in force.
void setInt(const OrderedJson& o, const char* name, int& field) {
    if (auto v = readInt(o, name)) field = *v;
}

void setMs(const OrderedJson& o, const char* name, int& field) {
    if (auto v = readInt(o, name)) field = secondsToMs(*v);
}

// Turns the false answer of a step-list parser into a Fault, so that it ends the country loop in
// the same way as a field of the wrong type.
void step(bool ok, const char* name) {
    if (!ok) throw Fault{std::string("field ") + name + " has an item that is not an integer"};
}

// Applies the remote fields of one country object, in the documented order.
void applyCountry(const OrderedJson& o, ObjectAdsCf& cf) {
    setInt(o, "fullTotalOfday", cf.fullTotalOfday);
    setInt(o, "fullLevelStart", cf.fullLevelStart);
    // The fields read with setMs() arrive in seconds and are held in milliseconds, the unit that
    // AdsHelper compares with now(). The fields read with setInt() are stored exactly as they
    // arrive.
    setMs(o, "fullTimeStart", cf.fullTimeStart);
    setInt(o, "defaultFullNumover", cf.fullDefaultNumover);
    setInt(o, "fullLoadAdsMobStatic", cf.fullLoadAdsMobStatic);
    setInt(o, "fullShowPlaying", cf.fullShowPlaying);
    // The text is kept next to the list parsed from it; the two must change together. The same
    // holds for the interval text and for the banner, interstitial and rewarded step texts below.
    if (auto t = readText(o, "fullExcluseRun")) {
        cf.excluseFullrunning = *t;
        cf.parSerExcluseFull(*t);
    }
    setMs(o, "fullDeltatime", cf.fullDeltatime);
    setInt(o, "loadMaxLow", cf.isLoadMaxLow);
    setInt(o, "giftTotalOfday", cf.giftTotalOfday);
    setMs(o, "giftDeltatime", cf.giftDeltatime);
    setInt(o, "Sdk_version_show_banner", cf.verShowBanner);
    if (auto t = readText(o, "interval_showfull")) {
        cf.intervalnumoverfull = *t;
        cf.parserIntervalnumoverfull(*t);
    }
    setInt(o, "bn_change_static", cf.isChangeBNStatic);
    if (auto t = readText(o, "step_show_banner")) {
        cf.stepShowBanner = *t;
        step(cf.parSerStepBN(*t, false), "step_show_banner");
    }
    if (auto t = readText(o, "step_show_native")) cf.parSerStepNative(*t);
    if (auto t = readText(o, "step_show_full")) {
        cf.stepShowFull = *t;
        step(cf.parSerStepFull(*t, false), "step_show_full");
    }
    if (auto t = readText(o, "step_show_gift")) {
        cf.stepShowGift = *t;
        step(cf.parSerStepGift(*t, false), "step_show_gift");
    }
    setInt(o, "cf_state_show_applovin", cf.stateShowAppLlovin);
    setInt(o, "lv_show_apploovin", cf.levelShowAppLovin);
    setInt(o, "cf_try_reload_applovin", cf.tryloadApplovin);
    setInt(o, "cf_load_other_max_loaded", cf.loadOtherWhenLoadedApplovinButNotReady);
    setInt(o, "cf_open_ad_typen", cf.OpenAdShowtype);
    setInt(o, "cf_open_ad_showat", cf.OpenAdShowat);
    setInt(o, "cf_open_ad_show_firstopen", cf.OpenAdIsShowFirstOpen);
    setInt(o, "cf_open_ad_deltime", cf.OpenAdDelTimeOpen);
    setInt(o, "cf_open_ad_level_show", cf.OpenadLvshow);
    setInt(o, "cf_open_ad_wait_first", cf.OpenAdTimeWaitShowFirst);
    setInt(o, "cf_lv_static_ads", cf.cfLvStaticAds);
}

// A new record for `code`, from the base record when there is one, else from the store.
std::shared_ptr<ObjectAdsCf> newRecord(const std::string& code, const ObjectAdsCf* base) {
    // The record starts complete and the remote fields are laid over it, so a country object needs
    // to list only what differs from its base.
    auto cf = std::make_shared<ObjectAdsCf>(code);
    if (base)
        cf->coppyFromOther(base);
    else
        cf->loadFromPlayerPrefs();
    return cf;
}

// The answer is a borrowed pointer into a record owned by the map. It stays valid while that entry
// keeps its record; adding other codes does not move it.
const ObjectAdsCf* baseOf(const AdsConfigMap& map) {
    auto it = map.find("default");
    return it == map.end() ? nullptr : it->second.get();
}

}  // namespace

bool AdsConfigReader::parseRegions(std::string_view text, AdsConfigMap& out) {
    out.clear();
    auto doc = parseObject(text, "ads_region_android");
    if (!doc) return false;
    // Stays null until "default" has been stored, so position matters. With the members visited as
    // "vn", "default", "us", the record for "vn" starts from the stored preferences, and "us"
    // starts from a copy of "default".
    const ObjectAdsCf* base = nullptr;
    try {
        for (auto it = doc->begin(); it != doc->end(); ++it) {
            if (!it->is_object()) throw Fault{"the value of \"" + it.key() + "\" is not an object"};
            // One member may serve several countries: "us,gb" yields two separate records, both
            // filled from the same object.
            for (std::string_view codeView : adstext::split(it.key(), ',', true)) {
                const std::string code(codeView);
                engine::log::info("quillo: parserConfig ads country=" + code);
                // Checked against the codes read so far, so a repeat is caught within one member
                // ("us,us") as well as across two members.
                if (out.count(code)) throw Fault{"country code \"" + code + "\" is listed twice"};
                auto cf = newRecord(code, base);
                applyCountry(*it, *cf);
                if (code == "default") {
                    auto& prefs = PlayerPrefsBase::Instance();
                    if (auto v = readInt(*it, "is_log_admob_va2af")) prefs.setInt("is_log_admob_va2af", *v);
                    if (auto v = readInt(*it, "ad_va_divide")) prefs.setInt("ad_va_divide", *v);
                }
                // The record enters the map only after its fields were applied without a fault, so
                // `out` never holds a half-filled country. Once found, the base stays the same for
                // the rest of the loop.
                out.emplace(code, std::move(cf));
                if (!base) base = baseOf(out);
            }
        }
    } catch (const Fault& f) {
        engine::log::error("quillo: parserConfig ads_region_android stopped: " + f.what);
        return false;
    } catch (const std::exception& e) {
        engine::log::error(std::string("quillo: parserConfig ads_region_android stopped: ") + e.what());
        return false;
    }
    return true;
}

// Writes into the records that the map points to, one country after another, so a fault halfway
// leaves the earlier ones changed. The caller must pass records it can throw away, as readRemote()
// does with its working map.
bool AdsConfigReader::parseFloors(std::string_view text, AdsConfigMap& map) {
    auto doc = parseObject(text, "admob_floor_cpm_android");
    if (!doc) return false;
    try {
        for (auto it = doc->begin(); it != doc->end(); ++it) {
            if (!it->is_object()) throw Fault{"the value of \"" + it.key() + "\" is not an object"};
            for (std::string_view codeView : adstext::split(it.key(), ',', true)) {
                const std::string code(codeView);
                engine::log::info("quillo: parserConfig ecpm floor country=" + code);
                auto found = map.find(code);
                // A country known only from the floor text gets a full record, taken from
                // "default" when the map has it and otherwise from the stored preferences.
                if (found == map.end()) found = map.emplace(code, newRecord(code, baseOf(map))).first;
                ObjectAdsCf& cf = *found->second;
                if (auto t = readText(*it, "cf_banner")) cf.stepFloorECPMBanner = *t;
                if (auto t = readText(*it, "cf_full")) cf.stepFloorECPMFull = *t;
                if (auto t = readText(*it, "cf_gift")) cf.stepFloorECPMGift = *t;
            }
        }
    } catch (const Fault& f) {
        engine::log::error("quillo: parserConfig admob_floor_cpm_android stopped: " + f.what);
        return false;
    } catch (const std::exception& e) {
        engine::log::error(std::string("quillo: parserConfig admob_floor_cpm_android stopped: ") + e.what());
        return false;
    }
    return true;
}

bool AdsConfigReader::applyDefaultIds(std::string_view text, const std::function<AdsBase*(int)>& adapterOf) {
    auto doc = parseObject(text, "admob_defaultid_android");
    if (!doc) return false;
    struct Change {
        int network;
        int kind;  // 0 banner, 1 open, 2 static interstitial, 3 interstitial, 4 rewarded
        std::string id;
    };
    // The changes are collected first and applied after the loop, so a fault in the last member
    // leaves the adapters and the stored open id untouched.
    std::vector<Change> changes;
    static constexpr std::pair<const char*, int> kMembers[] = {{"admob", 0}, {"iron", 3}, {"applovin", 6}};
    try {
        for (const auto& [member, network] : kMembers) {
            auto it = doc->find(member);
            if (it == doc->end()) continue;
            if (!it->is_object()) throw Fault{std::string("member ") + member + " is not an object"};
            for (auto f = it->begin(); f != it->end(); ++f) {
                const std::string& name = f.key();
                // Names are matched by substring, so the order of the tests decides. "cf_full_img"
                // also contains "cf_full" and must be tested before it, or a static interstitial
                // id would be filed as an ordinary interstitial id.
                int kind = -1;
                if (name.find("cf_banner") != std::string::npos)
                    kind = 0;
                else if (name.find("cf_open") != std::string::npos)
                    kind = 1;
                else if (name.find("cf_full_img") != std::string::npos)
                    kind = 2;
                else if (name.find("cf_full") != std::string::npos)
                    kind = 3;
                else if (name.find("cf_gift") != std::string::npos)
                    kind = 4;
                // A name that matches none of the patterns is passed over before its value is
                // looked at, so it may hold a value of another type without stopping the reader.
                if (kind < 0) continue;
                if (!f->is_string()) throw Fault{"field " + name + " of " + member + " is not a string"};
                changes.push_back({network, kind, f->get<std::string>()});
            }
        }
    } catch (const Fault& f) {
        engine::log::error("quillo: parserConfig admob_defaultid_android stopped: " + f.what);
        return false;
    }
    for (const Change& c : changes) {
        // The open-ad id goes to the preferences instead of an adapter. For network 0 the key is
        // "mem_df0_open_id", which AdsHelper::configWithRegion() reads when it sets up the
        // app-open ad.
        if (c.kind == 1) {
            PlayerPrefsBase::Instance().setString("mem_df" + std::to_string(c.network) + "_open_id", c.id);
            continue;
        }
        AdsBase* ads = adapterOf ? adapterOf(c.network) : nullptr;
        if (!ads) continue;
        switch (c.kind) {
            case 0:
                ads->setBannerId(c.id);
                break;
            case 2:
                ads->setSplashId(c.id);
                break;
            case 3:
                ads->setFullId(c.id);
                break;
            case 4:
                ads->setGiftId(c.id);
                break;
            default:
                break;
        }
    }
    return true;
}

bool AdsConfigReader::readRemote(std::string_view regionText, std::string_view defaultIdText,
                                 std::string_view floorText) {
    AdsHelper* helper = AdsHelper::Instance;
    if (!helper) {
        engine::log::error("quillo: parserConfig ads: no AdsHelper in the scene");
        return false;
    }
    // With three empty texts the answer is false and the orchestrator is not asked to choose its
    // record or rebuild its lists.
    if (regionText.empty() && defaultIdText.empty() && floorText.empty()) return false;
    AdsConfigMap working;
    if (!regionText.empty()) {
        if (!parseRegions(regionText, working)) return false;
    } else {
        // Floors alone change copies, so a bad floor text leaves the records in force untouched.
        for (const auto& [code, cf] : helper->adsConfigAllRegion)
            working.emplace(code, std::make_shared<ObjectAdsCf>(*cf));
    }
    if (!floorText.empty() && !parseFloors(floorText, working)) return false;
    if (!defaultIdText.empty()) {
        const bool ok = applyDefaultIds(defaultIdText, [helper](int network) -> AdsBase* {
            auto it = helper->listAds.find(network);
            return it == helper->listAds.end() ? nullptr : it->second.get();
        });
        if (!ok) return false;
    }
    // A region text replaces the whole map, so countries missing from it disappear. With ids alone
    // the working copies are dropped and the live map stays. After a swap the old records leave
    // with `working`, apart from those still shared elsewhere, such as the one in currConfig.
    if (!regionText.empty() || !floorText.empty()) helper->adsConfigAllRegion.swap(working);
    helper->configWithRegion();
    return true;
}

bool AdsConfigReader::readDocument(std::string_view json) {
    auto doc = parseObject(json, "ads configuration document");
    if (!doc) return false;
    // An absent or null member becomes an empty text, which readRemote() skips. An embedded object
    // is written back to text, so both spellings go through the same parsers.
    auto textOf = [&](const char* key) -> std::string {
        auto it = doc->find(key);
        if (it == doc->end() || it->is_null()) return {};
        if (it->is_string()) return it->get<std::string>();
        return it->dump();
    };
    return readRemote(textOf("ads_region_android"), textOf("admob_defaultid_android"),
                      textOf("admob_floor_cpm_android"));
}

}  // namespace zephra::sdk
