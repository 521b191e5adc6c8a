/*
 * Turns the JSON asset "ads_settings" into plain structs and copies their values onto the ad
 * objects. Load fetches the text and passes it to Parse, which checks the shape and collects the
 * adapters; the two applyTo methods then assign the results. A fault in the overall shape rejects
 * the whole document, while a bad adapter entry costs just that entry.
 */
#include "sdk/ads/AdsSettings.h"

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/resources/AssetStore.h"
#include "sdk/ads/AdsBase.h"
#include "sdk/ads/AdsHelper.h"

namespace zephra::sdk {

namespace {

// A missing key and a value of another type both give an empty string, without a log line.
std::string textOf(const engine::Json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON true counts; 1 or a quoted "true" gives false.
bool flagOf(const engine::Json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

// Overwrites all seven fields, so an id absent from the JSON clears what the adapter held.
void AdapterSettings::applyTo(AdsBase& ads) const {
    ads.adsType = adsType;
    ads.android_app_id = android_app_id;
    ads.android_bn_id = android_bn_id;
    ads.android_native_id = android_native_id;
    ads.android_splash_id = android_splash_id;
    ads.android_full_id = android_full_id;
    ads.android_gift_id = android_gift_id;
}

bool AdsSettings::Parse(std::string_view json, AdsSettings& out) {
    out = AdsSettings{};
    auto doc = engine::parse_json(json, "ads_settings");
    if (!doc || !doc->is_object()) {
        engine::log::error("quillo: ads_settings is not a JSON object: no ad adapters");
        return false;
    }
    // Filled apart from out, so a failure at the adapter list does not hand back the ids and
    // switches already read.
    AdsSettings s;
    s.AdmobAppID4Android = textOf(*doc, "AdmobAppID4Android");
    s.OpenAdIdAndroid = textOf(*doc, "OpenAdIdAndroid");
    s.isFullLoadStart = flagOf(*doc, "isFullLoadStart");
    s.isGiftLoadStart = flagOf(*doc, "isGiftLoadStart");
    s.isFullLoadWhenClose = flagOf(*doc, "isFullLoadWhenClose");
    s.isGiftLoadWhenClose = flagOf(*doc, "isGiftLoadWhenClose");
    auto list = doc->find("adapters");
    // A missing list is accepted and gives no adapters; only a present value of another type
    // fails.
    if (list != doc->end() && !list->is_array()) {
        engine::log::error("quillo: ads_settings \"adapters\" is not a list: no ad adapters");
        return false;
    }
    if (list != doc->end()) {
        for (const auto& a : *list) {
            auto type = a.is_object() ? a.find("adsType") : a.end();
            if (!a.is_object() || type == a.end() || !type->is_number_integer()) {
                engine::log::error("quillo: ads_settings has an adapter without a network id: skipped");
                continue;
            }
            AdapterSettings ad;
            ad.slot = textOf(a, "slot");
            ad.className = textOf(a, "class");
            // Kept at 64 bits until the range check, since narrowing first could turn 4294967297
            // into a valid-looking 1. Both 0 and 1000 pass.
            const auto id = type->get<int64_t>();
            if (id < 0 || id > 1000) {
                engine::log::error("quillo: ads_settings network id out of range: skipped");
                continue;
            }
            ad.adsType = static_cast<int>(id);
            ad.android_app_id = textOf(a, "android_app_id");
            ad.android_bn_id = textOf(a, "android_bn_id");
            ad.android_native_id = textOf(a, "android_native_id");
            ad.android_splash_id = textOf(a, "android_splash_id");
            ad.android_full_id = textOf(a, "android_full_id");
            ad.android_gift_id = textOf(a, "android_gift_id");
            s.adapters.push_back(std::move(ad));
        }
    }
    out = std::move(s);
    return true;
}

AdsSettings AdsSettings::Load() {
    AdsSettings s;
    // The result can be ignored, because a failed Parse leaves s at its defaults, the same as a
    // missing asset.
    if (auto text = engine::AssetStore::load_text("ads_settings")) Parse(*text, s);
    return s;
}

void AdsSettings::applyTo(AdsHelper& helper) const {
    helper.AdmobAppID4Android = AdmobAppID4Android;
    helper.OpenAdIdAndroid = OpenAdIdAndroid;
    helper.isFullLoadStart = isFullLoadStart;
    helper.isGiftLoadStart = isGiftLoadStart;
    helper.isFullLoadWhenClose = isFullLoadWhenClose;
    helper.isGiftLoadWhenClose = isGiftLoadWhenClose;
}

}  // namespace zephra::sdk
