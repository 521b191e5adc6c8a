// The ad objects' settings: the shipped asset fills the five slots with well-formed ids and the
// load switches on; a bad asset or entry gives no adapter for it, with a log line, never a crash.

#include <gtest/gtest.h>

#include <regex>

#include "engine/log/Log.h"
#include "scene/AdsObjects.h"
#include "sdk/ads/AdsHelper.h"
#include "sdk/ads/AdsSettings.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace adstest {
namespace {

using zephra::sdk::AdsSettings;

// Follows ad settings from JSON text to built adapters. Load reads the shipped asset, Parse turns
// a text into adapter entries, and BuildAdsObjects makes objects from the entries whose slot and
// class it knows. Refusal happens at two levels: a document unusable as a whole makes Parse answer
// false, while a bad entry is dropped and its neighbours stay.
class AdsSettingsTest : public AdsFixture {};

TEST_F(AdsSettingsTest, ShippedAssetFillsTheFiveNetworksWithWellFormedIds) {
    const AdsSettings s = AdsSettings::Load();
    EXPECT_TRUE(s.isFullLoadStart && s.isGiftLoadStart && s.isFullLoadWhenClose && s.isGiftLoadWhenClose);
    // Unit ids have a slash and app ids a tilde, so an asset with the two swapped fails the match.
    const std::regex admobUnit(R"(ca-app-pub-\d{16}/\d{10})");
    const std::regex admobApp(R"(ca-app-pub-\d{16}~\d{10})");
    const std::regex maxUnit(R"([0-9a-f]{16})");
    std::map<int, int> seen;
    for (const auto& a : s.adapters) {
        SCOPED_TRACE(a.slot);
        ++seen[a.adsType];
        if (a.className == "AdsMax") {
            EXPECT_GE(a.android_app_id.size(), 40u) << "an SDK key";
            for (const std::string* id : {&a.android_full_id, &a.android_gift_id})
                EXPECT_TRUE(std::regex_match(*id, maxUnit)) << *id;
        } else if (a.className.rfind("AdsAdmobMy", 0) == 0) {
            // rfind from position 0 is a prefix test, so every class whose name begins with
            // AdsAdmobMy is held to these id forms.
            EXPECT_TRUE(std::regex_match(a.android_app_id, admobApp)) << a.android_app_id;
            for (const std::string* id : {&a.android_full_id, &a.android_gift_id, &a.android_splash_id})
                EXPECT_TRUE(std::regex_match(*id, admobUnit)) << *id;
        }
    }
    // At least one entry per adsType is asked for, so several adapters may share a network.
    for (int id : {0, 10, 6, 11, 3}) EXPECT_GE(seen[id], 1) << id;
}

TEST_F(AdsSettingsTest, BadDocumentsAndEntriesGiveNoAdapterForThem) {
    struct Case {
        const char* json;
        size_t adapters;
        bool ok;
    };
    // In the third row the first entry lacks adsType and the second is a bare number, so one of
    // three remains and Parse still answers true. The negative adsType in the last row leaves no
    // adapter, again without failing the document.
    const Case cases[] = {
        {"not json", 0, false},
        {R"({"adapters": 5})", 0, false},
        {R"({"adapters": [{"slot": "adsIron", "class": "AdsIron"}, 7, {"slot": "adsIron", "class": "AdsIron", "adsType": 3}]})",
         1, true},
        {R"({"adapters": [{"slot": "adsIron", "class": "AdsIron", "adsType": -4}]})", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        AdsSettings s;
        EXPECT_EQ(AdsSettings::Parse(c.json, s), c.ok);
        EXPECT_EQ(s.adapters.size(), c.adapters);
    }
}

TEST_F(AdsSettingsTest, UnknownSlotsAndClassesAreSkippedWhenTheObjectsAreBuilt) {
    AdsSettings s;
    ASSERT_TRUE(AdsSettings::Parse(
        R"({"adapters": [{"slot": "adsNowhere", "class": "AdsIron", "adsType": 3},
                         {"slot": "adsIron", "class": "AdsNothing", "adsType": 3},
                         {"slot": "adsApplovinMax", "class": "AdsMax", "adsType": 6, "android_full_id": "0123456789abcdef"}]})",
        s));
    // Capturing starts before the build, because the skipped names are logged while the objects
    // are made.
    engine::log::Capture capture;
    Quelvane::AdsObjects objects = Quelvane::BuildAdsObjects(*scene, nullptr, s, nullptr);
    step();
    ASSERT_NE(objects.helper, nullptr);
    EXPECT_EQ(objects.helper->listAds.size(), 1u);
    // listAds is keyed by adsType: 6 belongs to the one entry whose slot and class are both known.
    EXPECT_EQ(objects.helper->listAds.count(6), 1u);
    EXPECT_TRUE(capture.contains("adsNowhere"));
    EXPECT_TRUE(capture.contains("AdsNothing"));
    StateLog log;
    objects.helper->loadFull4ThisTurn(false, 5, false, log.cb());
    EXPECT_EQ(log.states, (std::vector<AD_State>{AD_State::AD_LOAD_FAIL}))
        << "no SDK: MAX loads fail neutrally";
}

}  // namespace
}  // namespace adstest
