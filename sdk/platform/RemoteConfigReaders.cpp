/*
 * Copies remote configuration values into the local preferences or hands them to the reader that
 * owns them. The Getter supplies the text of a key, and an empty text counts as no value, so what
 * was stored before stays. Numbers pass through parseInt, and a value of the wrong form is logged
 * and left out. The general and advertising readers judge their own keys one by one, while the
 * update announcement is stored whole or not at all.
 */
#include "sdk/platform/RemoteConfigReaders.h"

#include <charconv>
#include <limits>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "sdk/ads/AdsConfigReader.h"
#include "sdk/ads/openads/MyOpenAdsManager.h"
#include "sdk/platform/CrossPromo.h"

namespace zephra::sdk {

namespace {

// Longest text value copied into the store.
constexpr size_t kMaxTextValue = 4096;

// Selects how a value is checked and stored: Text goes in as received up to the length limit, Int
// must pass parseInt.
enum class As { Text, Int };

struct GeneralKey {
    const char* remote;
    const char* stored;
    As as;
};

// Remote name, preference name and kind. For example, "1" received for cf_flag_mylog is stored as
// the integer 1 under mem_flag_log. Where the two names differ, code reading the preference must
// use the second.
constexpr GeneralKey kGeneralKeys[] = {
    {"LvShowRate", "mem_lv_showrate", As::Text},
    {"cf_flag_mylog", "mem_flag_log", As::Int},
    {"cf_url_mylog", "mem_url_log", As::Text},
    {"cf_count_open_checkcon", "cf_count_open_checkcon", As::Int},
    {"cf_lv_checkcon", "cf_lv_checkcon", As::Int},
    {"cf_adcanvas_CMP", "cf_adcanvas_CMP", As::Int},
    {"cf_adcanvas_enable", "cf_adcanvas_enable", As::Int},
    {"cf_adcanvas_alshow", "cf_adcanvas_alshow", As::Int},
    {"cf_adcanvas_click", "cf_adcanvas_click", As::Int},
    {"is_unload_when_lowmem", "is_unload_when_lowmem", As::Int},
    {"cf_ver_os_show_idfa", "cf_ver_os_show_idfa", As::Int},
    {"cf_ver_game_show_idfa", "cf_ver_game_show_idfa", As::Int},
};

void badValue(std::string_view key) {
    engine::log::warning("quillo: remote value of " + std::string(key) + " ignored: not the expected type");
}

}  // namespace

// Accepts a whole decimal int with an optional sign and leaves out untouched on failure. "+7"
// gives 7, while "", "+", "12a" and " 5" are refused.
bool RemoteConfigReaders::parseInt(std::string_view text, int& out) {
    std::string_view digits = text;
    // from_chars understands a minus but not a plus, so the plus is removed here. The second check
    // stops "+-5" from being read as -5.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') return false;
    }
    if (digits.empty()) return false;
    long long v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || end != digits.data() + digits.size()) return false;
    // The value is parsed as long long, so 2147483648 is read without error and has to be refused
    // here, before the cast.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

// Returns how many values were stored. A missing or bad value is passed over and does not stop the
// keys after it.
int RemoteConfigReaders::readGeneralKeys(const Getter& get) {
    engine::Prefs& prefs = engine::prefs();
    int stored = 0;
    for (const GeneralKey& k : kGeneralKeys) {
        std::string text = get(k.remote);
        if (text.empty()) continue;
        if (k.as == As::Text) {
            if (text.size() > kMaxTextValue) {
                badValue(k.remote);
                continue;
            }
            prefs.SetString(k.stored, text);
        } else {
            int v = 0;
            if (!parseInt(text, v)) {
                badValue(k.remote);
                continue;
            }
            prefs.SetInt(k.stored, v);
        }
        ++stored;
    }
    // The tracking prompt's level is taken only while the stored one is still at least 1.
    std::string idfa = get("level_show_request_IDFA_iOS");
    // With nothing stored the default of 2 lets the remote value in. Once a value of 0 or less has
    // been stored, later remote values are ignored.
    if (!idfa.empty() && prefs.GetInt("lv_show_request_idfa", 2) >= 1) {
        int v = 0;
        if (parseInt(idfa, v)) {
            prefs.SetInt("lv_show_request_idfa", v);
            ++stored;
        } else {
            badValue("level_show_request_IDFA_iOS");
        }
    }
    return stored;
}

// Checks the entire document before the first write, so a false result leaves the earlier
// announcement as it was.
bool RemoteConfigReaders::readUpdateAnnouncement(std::string_view text) {
    if (text.empty()) return false;
    std::optional<engine::Json> doc = engine::parse_json(text, "quillo: cf_game_update_android");
    if (!doc || !doc->is_object()) {
        engine::log::warning("quillo: cf_game_update_android ignored: not an object");
        return false;
    }
    int ints[3] = {0, 0, 0};
    const char* intNames[3] = {"status", "version", "day"};
    for (int i = 0; i < 3; ++i) {
        auto it = doc->find(intNames[i]);
        // The three numbers are required. The range is compared on the JSON value itself, because
        // get<int> would narrow a larger number without an error.
        if (it == doc->end() || !it->is_number_integer() || *it < std::numeric_limits<int>::min() ||
            *it > std::numeric_limits<int>::max()) {
            engine::log::warning(std::string("quillo: cf_game_update_android ignored: bad ") + intNames[i]);
            return false;
        }
        ints[i] = it->get<int>();
    }
    std::string texts[4];
    const char* textNames[4] = {"gameid", "title", "des", "link"};
    for (int i = 0; i < 4; ++i) {
        auto it = doc->find(textNames[i]);
        // A missing text is allowed and stays empty; it is still written below, so it replaces the
        // text of an earlier announcement.
        if (it == doc->end()) continue;
        if (!it->is_string() || it->get_ref<const std::string&>().size() > kMaxTextValue) {
            engine::log::warning(std::string("quillo: cf_game_update_android ignored: bad ") + textNames[i]);
            return false;
        }
        texts[i] = it->get<std::string>();
    }
    engine::Prefs& prefs = engine::prefs();
    prefs.SetInt("update_status", ints[0]);
    prefs.SetInt("update_ver", ints[1]);
    prefs.SetInt("update_day_cf", ints[2]);
    prefs.SetString("update_gameid", texts[0]);
    prefs.SetString("update_title", texts[1]);
    prefs.SetString("update_des", texts[2]);
    prefs.SetString("update_link", texts[3]);
    return true;
}

// True when no value present was refused. A bad value clears ok but does not keep the remaining
// keys from being read.
bool RemoteConfigReaders::readAdvertisingKeys(const Getter& get) {
    engine::Prefs& prefs = engine::prefs();
    bool ok = true;
    // Revenue settings of the ad reports.
    std::string divide = get("ad_va_divide");
    if (!divide.empty()) {
        int v = 0;
        // Zero and negative values are refused as well as text that is not a number.
        if (parseInt(divide, v) && v > 0) {
            prefs.SetInt("ad_va_divide", v);
        } else {
            badValue("ad_va_divide");
            ok = false;
        }
    }
    std::string va2af = get("is_log_admob_va2af");
    if (!va2af.empty()) {
        int v = 0;
        if (parseInt(va2af, v)) {
            prefs.SetInt("is_log_admob_va2af", v);
        } else {
            badValue("is_log_admob_va2af");
            ok = false;
        }
    }
    std::string region = get("ads_region_android");
    std::string ids = get("admob_defaultid_android");
    std::string floors = get("admob_floor_cpm_android");
    // The three ad texts are handed over together, even if just one is present. With none of them
    // the ads reader is not called.
    if (region.empty() && ids.empty() && floors.empty()) return ok;
    // readRemote stands before ok so that it runs even when an earlier key was bad; the other
    // order would skip it.
    return AdsConfigReader::readRemote(region, ids, floors) && ok;
}

bool RemoteConfigReaders::readPromotionLists(const Getter& get) {
    const std::string promo = get("cf_game_promo_android");
    // An empty list does not reach the parser and counts as not applied.
    const bool applied = !promo.empty() && CrossPromo::parserPromo(promo);
    // The more-games list of the start-up screen is not part of this build yet: nothing is applied.
    return applied;
}

bool RemoteConfigReaders::readOwnOpenAds(const Getter& get) {
    // A bad campaign answers false here and never stops the readers that run after this one.
    return MyOpenAdsManager::parserOpenAds(get("cf_my_open_ads_android"));
}

}  // namespace zephra::sdk
