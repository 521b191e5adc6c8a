/*
 * Moves one ad configuration between the preferences store, another record and its own fields, and
 * turns the compact step, id and band texts into lists. Loading and copying set a text field first
 * and then parse it into its lists, so the order of lines matters where one value steers the
 * parsing of another. Step texts share one parser that changes its lists only when the whole text
 * is good. Saving writes the fields back in groups by ad kind, with the level bands taken from the
 * parsed list and not from their text.
 */
#include "sdk/ads/ObjectAdsCf.h"

#include <algorithm>
#include <cstdint>

#include "engine/log/Log.h"
#include "progression/PlayerPrefsBase.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/AdsText.h"

namespace zephra::sdk {

namespace {

PlayerPrefsBase& prefs() {
    return PlayerPrefsBase::Instance();
}

// Seconds to ms in 64 bits, clamped to the int range of the field.
int secondsToMs(int seconds) {
    // The product is widened before it is clamped: 3000000 seconds would be 3000000000 ms, which
    // ends as 2147483647 instead of overflowing.
    const int64_t ms = static_cast<int64_t>(seconds) * 1000;
    return static_cast<int>(std::clamp<int64_t>(ms, INT32_MIN, INT32_MAX));
}

// Shared tail of the three step parsers. The default goes in only when both lists are empty, so a
// list filled earlier survives an empty or bad text. With useDefault the answer is true even after
// a bad item, which is then only logged; without it the answer is false.
bool parseStepInto(std::string_view text, std::vector<int>& circle, std::vector<int>& re, bool useDefault,
                   std::string_view defaultText) {
    if (text.empty()) {
        if (useDefault && circle.empty() && re.empty()) ObjectAdsCf::parseStep(defaultText, circle, re);
        return true;
    }
    if (!ObjectAdsCf::parseStep(text, circle, re)) {
        engine::log::warning("quillo: step text has an item that is not an integer: " + std::string(text));
        if (!useDefault) return false;
    }
    if (useDefault && circle.empty() && re.empty()) ObjectAdsCf::parseStep(defaultText, circle, re);
    return true;
}

}  // namespace

// "cir:6#re:0,10" gives circle {6} and re {0,10}. The numbers are gathered in local lists first,
// so a bad item late in the text can't leave one list new and the other old.
bool ObjectAdsCf::parseStep(std::string_view text, std::vector<int>& circle, std::vector<int>& re) {
    std::vector<int> newCircle, newRe;
    bool hasCircle = false, hasRe = false;
    for (std::string_view part : adstext::split(text, '#', false)) {
        std::vector<int>* into = nullptr;
        std::string_view rest;
        if (part.starts_with("cir:")) {
            into = &newCircle;
            hasCircle = true;
            // A repeated part starts over, so the last one wins: "cir:1#cir:2" gives {2}.
            newCircle.clear();
            rest = part.substr(4);
        } else if (part.starts_with("re:")) {
            into = &newRe;
            hasRe = true;
            newRe.clear();
            rest = part.substr(3);
        } else {
            // A part with an unknown prefix is passed over and doesn't make the text bad.
            continue;
        }
        for (std::string_view item : adstext::split(rest, ',', false)) {
            const auto id = adstext::parseInt(item);
            if (!id) return false;
            into->push_back(*id);
        }
    }
    // The flags tell a missing part from an empty one: "re:0" keeps the old circle list, while
    // "cir:#re:0" empties it.
    if (hasCircle) circle = std::move(newCircle);
    if (hasRe) re = std::move(newRe);
    return true;
}

// An empty text keeps the old list, but a text without a single good item empties it. "0,x,10"
// gives {0,10}.
void ObjectAdsCf::parseIdList(std::string_view text, std::vector<int>& out) {
    if (text.empty()) return;
    out.clear();
    for (std::string_view item : adstext::split(text, ',', false)) {
        if (const auto id = adstext::parseInt(item)) out.push_back(*id);
    }
}

bool ObjectAdsCf::changeTypeBanner() const {
    if (isChangeBNStatic == 0) return false;
    const AdsHelper* helper = AdsHelper::Instance;
    // Without a helper both sizes read as 0, which would count as little memory. parSerStepBN
    // therefore asks only when the helper exists.
    const int sysMem = helper ? helper->systemMemorySize : 0;
    const int gfxMem = helper ? helper->graphicsMemorySize : 0;
    engine::log::info("quillo: systemMemorySize=" + std::to_string(sysMem));
    engine::log::info("quillo: graphicsMemorySize=" + std::to_string(gfxMem));
    // Only the system memory decides; the graphics memory is just logged. 1499 switches to the
    // static banner and 1500 does not.
    if (sysMem < 1500) {
        engine::log::info("quillo: Android changeTypeBanner to static banner");
        return true;
    }
    return false;
}

bool ObjectAdsCf::parSerStepBN(std::string_view text, bool useDefault) {
    if (text.empty()) return parseStepInto(text, bnStepShowCircle, bnStepShowRe, useDefault, kDefaultStepBN);
    std::string_view parsed = text;
    // Only the parsed text is replaced. stepShowBanner keeps the configured one, so saving doesn't
    // store the low-memory choice. "cir:0" has no "re:" part, so bnStepShowRe stays as it was.
    if (AdsHelper::Instance && changeTypeBanner()) parsed = "cir:0";
    engine::log::info("quillo: isChangeBNStatic=" + std::to_string(isChangeBNStatic) +
                      ", parSerStepBN=" + std::string(parsed));
    return parseStepInto(parsed, bnStepShowCircle, bnStepShowRe, useDefault, kDefaultStepBN);
}

bool ObjectAdsCf::parSerStepFull(std::string_view text, bool useDefault) {
    // An empty text skips the log line and can only bring in the default, when both lists are
    // empty.
    if (text.empty())
        return parseStepInto(text, fullStepShowCircle, fullStepShowRe, useDefault, kDefaultStepFull);
    engine::log::info("quillo: parSerStepFull=" + std::string(text));
    return parseStepInto(text, fullStepShowCircle, fullStepShowRe, useDefault, kDefaultStepFull);
}

bool ObjectAdsCf::parSerStepGift(std::string_view text, bool useDefault) {
    if (text.empty())
        return parseStepInto(text, giftStepShowCircle, giftStepShowRe, useDefault, kDefaultStepGift);
    engine::log::info("quillo: parSerStepGift=" + std::string(text));
    return parseStepInto(text, giftStepShowCircle, giftStepShowRe, useDefault, kDefaultStepGift);
}

void ObjectAdsCf::parSerStepNative(std::string_view text) {
    parseIdList(text, nativeStepShow);
}

void ObjectAdsCf::parSerExcluseFull(std::string_view text) {
    engine::log::info("quillo: parSerExcluseFull=" + std::string(text));
    parseIdList(text, fullExcluseShowRunning);
}

void ObjectAdsCf::parserIntervalnumoverfull(std::string_view text) {
    // Unlike the id lists, the bands are cleared before the empty check, so an empty text means no
    // bands.
    listIntervalShow.clear();
    if (text.empty()) return;
    for (std::string_view part : adstext::split(text, ';', true)) {
        IntervalLevelShowfull band(part);
        // A count of 0 is kept, since only negative counts are dropped. "1,10,2;10,5,3" leaves one
        // band, because 10 is not below 5.
        if (band.deltal4Show >= 0) listIntervalShow.push_back(band);
    }
}

// Joins the bands in the form parserIntervalnumoverfull reads, with no semicolon at the end, which
// would otherwise be read back as one more, bad band.
std::string ObjectAdsCf::listIntervaltoString() const {
    std::string out;
    for (size_t i = 0; i < listIntervalShow.size(); ++i) {
        if (i) out += ';';
        out += listIntervalShow[i].toString();
    }
    return out;
}

void ObjectAdsCf::loadFromPlayerPrefs() {
    auto& p = prefs();
    // Must be read before the banner steps are parsed, because changeTypeBanner looks at it from
    // inside parSerStepBN.
    isChangeBNStatic = p.getInt("cf_change_bn_sta", 0);
    stepShowBanner = p.getString("cf_step_banner", kDefaultStepBN);
    parSerStepBN(stepShowBanner, true);
    parSerStepNative(p.getString("cf_step_native", "0,10"));
    fullTotalOfday = p.getInt("cf_fullTotalOfday", 200);
    fullLevelStart = p.getInt("cf_fullLevelStart", 1);
    // The store holds this one in seconds and the field in ms. fullDeltatime and giftDeltatime are
    // in ms in both places and are not converted.
    fullTimeStart = secondsToMs(p.getInt("cf_fullTimeStart", 0));
    fullDefaultNumover = p.getInt("cf_fulldefaultnumover", 1);
    intervalnumoverfull = p.getString("cf_fullNumover", "");
    parserIntervalnumoverfull(intervalnumoverfull);
    fullDeltatime = p.getInt("cf_fullDeltatime", 30000);
    typeLoadStart = p.getInt("cf_type_full_start", 1);
    fullShowPlaying = p.getInt("cf_fullShowPlaying", 0);
    isLoadMaxLow = p.getInt("cf_load_maxlow", 0);
    fullLoadAdsMobStatic = p.getInt("cf_fullLoadAdsMobStatic", 0);
    stepShowFull = p.getString("cf_step_full", kDefaultStepFull);
    parSerStepFull(stepShowFull, true);
    excluseFullrunning = p.getString("cf_full_excluse_run", "");
    parSerExcluseFull(excluseFullrunning);
    giftTotalOfday = p.getInt("cf_giftTotalOfday", 200);
    giftDeltatime = p.getInt("cf_giftDeltatime", 5000);
    stepShowGift = p.getString("cf_step_gift", kDefaultStepGift);
    parSerStepGift(stepShowGift, true);
    OpenAdShowtype = p.getInt("cf_open_ad_type", 4);
    OpenAdShowat = p.getInt("cf_open_ad_showat", 2);
    OpenAdIsShowFirstOpen = p.getInt("cf_open_ad_show_firstopen", 0);
    OpenAdDelTimeOpen = p.getInt("cf_open_ad_deltime", 30);
    OpenadLvshow = p.getInt("cf_open_ad_level_show", 3);
    OpenAdTimeWaitShowFirst = p.getInt("cf_open_ad_wait_first", 60);
    cfLvStaticAds = p.getInt("cf_lv_static_ads", 0);
    stateShowAppLlovin = p.getInt("cf_state_show_applovin", 0);
    levelShowAppLovin = p.getInt("lv_show_apploovin", 10);
    tryloadApplovin = p.getInt("cf_try_reload_applovin", 1);
    loadOtherWhenLoadedApplovinButNotReady = p.getInt("cf_load_other_max_loaded", 0);
    stepFloorECPMBanner = p.getString("conf_banner_floor_ecpm", "");
    stepFloorECPMFull = p.getString("conf_full_floor_ecpm", "");
    stepFloorECPMGift = p.getString("conf_gift_floor_ecpm", "");
}

// The country code stays the record's own. Step, exclusion and band lists are parsed again from
// the copied texts, not copied, so the banner switch is applied anew here.
void ObjectAdsCf::coppyFromOther(const ObjectAdsCf* other) {
    if (!other) return;
    engine::log::info("quillo: object ads coppy " + other->countrycode + " to " + countrycode);
    // Comes before parSerStepBN for the same reason as in loadFromPlayerPrefs.
    isChangeBNStatic = other->isChangeBNStatic;
    stepShowBanner = other->stepShowBanner;
    parSerStepBN(stepShowBanner, true);
    // The native list has no text field in the record, so it is read from the store and not from
    // the other record.
    parSerStepNative(prefs().getString("cf_step_native", "0,10"));
    fullTotalOfday = other->fullTotalOfday;
    fullLevelStart = other->fullLevelStart;
    fullTimeStart = other->fullTimeStart;
    fullDefaultNumover = other->fullDefaultNumover;
    intervalnumoverfull = other->intervalnumoverfull;
    fullShowPlaying = other->fullShowPlaying;
    fullLoadAdsMobStatic = other->fullLoadAdsMobStatic;
    parserIntervalnumoverfull(intervalnumoverfull);
    fullDeltatime = other->fullDeltatime;
    typeLoadStart = other->typeLoadStart;
    stepShowFull = other->stepShowFull;
    isLoadMaxLow = other->isLoadMaxLow;
    parSerStepFull(stepShowFull, true);
    excluseFullrunning = other->excluseFullrunning;
    parSerExcluseFull(excluseFullrunning);
    giftTotalOfday = other->giftTotalOfday;
    giftDeltatime = other->giftDeltatime;
    stepShowGift = other->stepShowGift;
    parSerStepGift(stepShowGift, true);
    OpenAdShowtype = other->OpenAdShowtype;
    OpenAdShowat = other->OpenAdShowat;
    OpenAdIsShowFirstOpen = other->OpenAdIsShowFirstOpen;
    OpenAdDelTimeOpen = other->OpenAdDelTimeOpen;
    OpenadLvshow = other->OpenadLvshow;
    OpenAdTimeWaitShowFirst = other->OpenAdTimeWaitShowFirst;
    cfLvStaticAds = other->cfLvStaticAds;
    stateShowAppLlovin = other->stateShowAppLlovin;
    levelShowAppLovin = other->levelShowAppLovin;
    tryloadApplovin = other->tryloadApplovin;
    loadOtherWhenLoadedApplovinButNotReady = other->loadOtherWhenLoadedApplovinButNotReady;
    stepFloorECPMBanner = other->stepFloorECPMBanner;
    stepFloorECPMFull = other->stepFloorECPMFull;
    stepFloorECPMGift = other->stepFloorECPMGift;
}

// Writes the app-open, AppLovin and floor settings itself and leaves the banner, interstitial and
// rewarded groups to the three methods below, which can also be called alone.
void ObjectAdsCf::saveAllConfig() const {
    auto& p = prefs();
    p.setInt("cf_open_ad_type", OpenAdShowtype);
    p.setInt("cf_open_ad_showat", OpenAdShowat);
    p.setInt("cf_open_ad_show_firstopen", OpenAdIsShowFirstOpen);
    p.setInt("cf_open_ad_deltime", OpenAdDelTimeOpen);
    p.setInt("cf_open_ad_level_show", OpenadLvshow);
    p.setInt("cf_open_ad_wait_first", OpenAdTimeWaitShowFirst);
    p.setInt("cf_lv_static_ads", cfLvStaticAds);
    p.setInt("android_build_ver_show_bn", verShowBanner);
    p.setInt("cf_state_show_applovin", stateShowAppLlovin);
    p.setInt("lv_show_apploovin", levelShowAppLovin);
    p.setInt("cf_try_reload_applovin", tryloadApplovin);
    p.setInt("cf_load_other_max_loaded", loadOtherWhenLoadedApplovinButNotReady);
    p.setString("conf_banner_floor_ecpm", stepFloorECPMBanner);
    p.setString("conf_full_floor_ecpm", stepFloorECPMFull);
    p.setString("conf_gift_floor_ecpm", stepFloorECPMGift);
    saveBNConfig();
    saveFullConfig();
    saveGiftConfig();
}

// The switch and the text are stored together, since loading needs both to work out the banner
// lists.
void ObjectAdsCf::saveBNConfig() const {
    prefs().setInt("cf_change_bn_sta", isChangeBNStatic);
    prefs().setString("cf_step_banner", stepShowBanner);
}

void ObjectAdsCf::saveFullConfig() const {
    auto& p = prefs();
    p.setInt("cf_fullTotalOfday", fullTotalOfday);
    p.setInt("cf_fullLevelStart", fullLevelStart);
    // Back to seconds for the store: 5000 ms is saved as 5 and loads as 5000 again. A part of a
    // second is dropped, so 1500 comes back as 1000.
    p.setInt("cf_fullTimeStart", fullTimeStart / 1000);
    p.setInt("cf_fulldefaultnumover", fullDefaultNumover);
    p.setInt("cf_fullShowPlaying", fullShowPlaying);
    p.setInt("cf_fullLoadAdsMobStatic", fullLoadAdsMobStatic);
    // Built from the parsed bands, so bad bands vanish from the store on saving. A change to
    // intervalnumoverfull is saved only after parserIntervalnumoverfull has read it.
    p.setString("cf_fullNumover", listIntervaltoString());
    p.setInt("cf_fullDeltatime", fullDeltatime);
    p.setInt("cf_type_full_start", typeLoadStart);
    p.setInt("cf_load_maxlow", isLoadMaxLow);
    p.setString("cf_step_full", stepShowFull);
    p.setString("cf_full_excluse_run", excluseFullrunning);
}

void ObjectAdsCf::saveGiftConfig() const {
    auto& p = prefs();
    p.setInt("cf_giftTotalOfday", giftTotalOfday);
    p.setInt("cf_giftDeltatime", giftDeltatime);
    p.setString("cf_step_gift", stepShowGift);
}

}  // namespace zephra::sdk
