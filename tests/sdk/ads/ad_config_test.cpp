// The per-country ad configuration: its stored mirror, its text formats and the remote reader.

#include <gtest/gtest.h>

#include "sdk/ads/AdsConfigReader.h"
#include "sdk/ads/ObjectAdsCf.h"
#include "sdk/platform/GameHelper.h"
#include "tests/sdk/ads/AdsFixture.h"

namespace adstest {
namespace {

using zephra::sdk::AdsConfigMap;
using zephra::sdk::AdsConfigReader;
using zephra::sdk::ObjectAdsCf;

// Tests that just parse or load records run without build(); those that go through readRemote() or
// readDocument() need the orchestrator it creates, because the result lands in helper.
class AdConfigTest : public AdsFixture {};

TEST_F(AdConfigTest, EmptyStoreGivesTheDocumentedDefaults) {
    ObjectAdsCf cf("default");
    cf.loadFromPlayerPrefs();
    EXPECT_EQ(cf.bnStepShowCircle, (std::vector<int>{6}));
    EXPECT_EQ(cf.bnStepShowRe, (std::vector<int>{0}));
    EXPECT_EQ(cf.fullStepShowCircle, (std::vector<int>{6}));
    EXPECT_EQ(cf.fullStepShowRe, (std::vector<int>{0, 10}));
    EXPECT_EQ(cf.giftStepShowCircle, (std::vector<int>{6}));
    EXPECT_EQ(cf.giftStepShowRe, (std::vector<int>{0}));
    EXPECT_EQ(cf.nativeStepShow, (std::vector<int>{0, 10}));
    EXPECT_EQ(cf.fullTotalOfday, 200);
    EXPECT_EQ(cf.giftTotalOfday, 200);
    // The two delta times are held in milliseconds: 30 s between full ads and 5 s between gifts.
    EXPECT_EQ(cf.fullDeltatime, 30000);
    EXPECT_EQ(cf.giftDeltatime, 5000);
    EXPECT_EQ(cf.fullDefaultNumover, 1);
    EXPECT_EQ(cf.fullLevelStart, 1);
    EXPECT_EQ(cf.fullTimeStart, 0);
    EXPECT_TRUE(cf.listIntervalShow.empty());
    EXPECT_EQ(cf.OpenAdShowtype, 4);
    EXPECT_EQ(cf.OpenAdShowat, 2);
    EXPECT_EQ(cf.OpenAdDelTimeOpen, 30);
    EXPECT_EQ(cf.OpenAdTimeWaitShowFirst, 60);
    EXPECT_EQ(cf.levelShowAppLovin, 10);
    EXPECT_EQ(cf.tryloadApplovin, 1);
}

TEST_F(AdConfigTest, StepTextsParseIntoRotationAndFallbackLists) {
    struct Case {
        const char* text;
        std::vector<int> circle, re;
    };
    // Parts are split at '#' and items at commas. In the third case the empty item and the unknown
    // part are skipped, which leaves {6, 11}; the empty "re:" stays empty because the other list
    // has entries.
    const Case cases[] = {
        {"cir:6#re:0,10", {6}, {0, 10}},
        {"re:3", {}, {3}},  // one list has entries: the default is not used
        {"cir:6,,11#junk#re:", {6, 11}, {}},
        {"cir:x,6#re:0", {6}, {0, 10}},  // a bad item: the stored text falls back to the default
        {"", {6}, {0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from a fresh store, so no lists can come from the text of the case
        // before.
        engine::install_prefs(nullptr);
        prefs().setString("cf_step_full", c.text);
        ObjectAdsCf cf("default");
        cf.loadFromPlayerPrefs();
        EXPECT_EQ(cf.fullStepShowCircle, c.circle);
        EXPECT_EQ(cf.fullStepShowRe, c.re);
    }
}

TEST_F(AdConfigTest, LevelBandsKeepOnlyWellFormedRisingBandsAndWriteBack) {
    struct Case {
        const char* text;
        const char* stored;
    };
    // A band is two bounds and a value. "20,20,4" neither starts above 50 nor ends above its own
    // start, so it goes while the bands before it stay. The last text has letters, a missing
    // number, a negative value and a bound too big for 32 bits, and nothing is left.
    const Case cases[] = {
        {"1,10,2;11,50,3;20,20,4", "1,10,2;11,50,3"},
        {"1,10,2;;5,5,3", "1,10,2"},
        {"a,b,c;1,2;3,9,-1;99999999999,1,1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ObjectAdsCf cf("default");
        cf.parserIntervalnumoverfull(c.text);
        EXPECT_EQ(cf.listIntervaltoString(), c.stored);
    }
}

TEST_F(AdConfigTest, RemoteSecondsBecomeMillisecondsAndAreStoredInTheirUnits) {
    build({6});
    ASSERT_TRUE(
        AdsConfigReader::readRemote(R"({"default":{"fullDeltatime":45,"fullTimeStart":"60"}})", "", ""));
    // 45 given as a number and "60" given as a text are both taken as seconds and multiplied by
    // 1000.
    EXPECT_EQ(helper->currConfig->fullDeltatime, 45000);
    EXPECT_EQ(helper->currConfig->fullTimeStart, 60000);
    // The two keys differ in the store: fullDeltatime is kept in milliseconds, fullTimeStart in
    // seconds. Reading both back with the same factor would make one of them wrong by 1000.
    EXPECT_EQ(prefs().getInt("cf_fullDeltatime", -1), 45000);
    EXPECT_EQ(prefs().getInt("cf_fullTimeStart", -1), 60);
}

TEST_F(AdConfigTest, HugeSecondsAreClampedNotWrapped) {
    build({6});
    ASSERT_TRUE(AdsConfigReader::readRemote(
        R"({"default":{"fullTimeStart":2147483647,"giftDeltatime":-2147483648}})", "", ""));
    // 2147483647 * 1000 does not fit 32 bits; wrapped it would come out as -1000, a negative start
    // time. The negative input would wrap to 0 and is held at the lower limit instead.
    EXPECT_EQ(helper->currConfig->fullTimeStart, INT32_MAX);
    EXPECT_EQ(helper->currConfig->giftDeltatime, INT32_MIN);
}

TEST_F(AdConfigTest, CodesBeforeDefaultStartFromTheStoreAndCodesAfterItFromDefault) {
    prefs().setInt("cf_giftTotalOfday", 7);
    AdsConfigMap map;
    ASSERT_TRUE(AdsConfigReader::parseRegions(
        R"({"us,gb":{"fullTotalOfday":5},"default":{"giftTotalOfday":9,"fullTotalOfday":3},"vn":{}})", map));
    // "us,gb" makes a record for each code, so with default and vn there are four.
    ASSERT_EQ(map.size(), 4u);
    // The us entry does not name giftTotalOfday and stands before default, so it keeps the stored
    // 7 and not the 9 that default sets afterwards.
    EXPECT_EQ(map["us"]->giftTotalOfday, 7);
    EXPECT_EQ(map["gb"]->fullTotalOfday, 5);
    // An empty entry is still a record: vn follows default and takes both of its values, 9 and 3.
    EXPECT_EQ(map["vn"]->giftTotalOfday, 9);
    EXPECT_EQ(map["vn"]->fullTotalOfday, 3);
}

TEST_F(AdConfigTest, AnAppLovinOnlyEntryKeepsEveryOtherValueOfItsBase) {
    AdsConfigMap map;
    ASSERT_TRUE(AdsConfigReader::parseRegions(
        R"({"default":{"step_show_full":"cir:11#re:0","fullTotalOfday":3},"us":{"cf_state_show_applovin":2}})",
        map));
    const ObjectAdsCf& us = *map["us"];
    EXPECT_EQ(us.stateShowAppLlovin, 2);
    EXPECT_EQ(us.fullTotalOfday, 3);
    // The base's lists come along already parsed, so us has {11} without a step text of its own.
    EXPECT_EQ(us.fullStepShowCircle, (std::vector<int>{11}));
    EXPECT_EQ(us.fullStepShowRe, (std::vector<int>{0}));
}

TEST_F(AdConfigTest, LowMemoryDeviceGetsStaticBannersFromNetworkZero) {
    struct Case {
        int memory;
        std::vector<int> circle;
    };
    // The limit lies between these two sizes: at 1400 the parsed 6,11 gives way to network 0, at
    // 1500 it is kept.
    for (const Case& c : {Case{1400, {0}}, Case{1500, {6, 11}}}) {
        SCOPED_TRACE(c.memory);
        engine::install_prefs(nullptr);
        relaunch(0, {6});
        // relaunch() makes a new helper, so the size has to be set after it, and before
        // parSerStepBN() picks the list.
        helper->systemMemorySize = c.memory;
        ObjectAdsCf cf("us");
        cf.isChangeBNStatic = 1;
        cf.parSerStepBN("cir:6,11#re:0", false);
        EXPECT_EQ(cf.bnStepShowCircle, c.circle);
    }
}

TEST_F(AdConfigTest, DefaultIdsGoToTheAdaptersAndStaticImageIdsAreNotInterstitialIds) {
    build({0, 6});
    const char* ids =
        R"({"applovin":{"cf_full_img":"static-unit-1","cf_full":"full-unit-1","cf_gift":"abc","cf_banner":"bn-unit"},
            "admob":{"cf_open":"open-unit-0"},"unknown":{"cf_full":"zzzz"}})";
    // Network names lead to adapter numbers, applovin to 6 and admob to 0. The "unknown" block is
    // passed over without failing the read.
    ASSERT_TRUE(AdsConfigReader::readRemote("", ids, ""));
    EXPECT_EQ(fakes[6]->splashId, "static-unit-1");
    EXPECT_EQ(fakes[6]->fullId, "full-unit-1");
    EXPECT_EQ(fakes[6]->bannerId, "bn-unit");
    EXPECT_NE(fakes[6]->giftId, "abc") << "ids shorter than 4 characters are ignored";
    // Accepted ids are also stored, under keys that carry the adapter number.
    EXPECT_EQ(prefs().getString("mem_df6_full_id", ""), "full-unit-1");
    EXPECT_EQ(prefs().getString("mem_df6_spl_id", ""), "static-unit-1");
    EXPECT_EQ(prefs().getString("mem_df0_open_id", ""), "open-unit-0");
}

TEST_F(AdConfigTest, FloorsFillExistingEntriesAndAddMissingCodes) {
    build({6});
    ASSERT_TRUE(AdsConfigReader::readRemote(R"({"default":{"fullTotalOfday":4}})", "",
                                            R"({"default,jp":{"cf_full":"1.5,0.5","cf_gift":"2"}})"));
    // jp has no region entry, so the floors create its record; default already has one and just
    // gains the floor texts.
    ASSERT_EQ(helper->adsConfigAllRegion.count("jp"), 1u);
    EXPECT_EQ(helper->adsConfigAllRegion["jp"]->stepFloorECPMFull, "1.5,0.5");
    EXPECT_EQ(helper->adsConfigAllRegion["jp"]->fullTotalOfday, 4) << "a new code starts from default";
    EXPECT_EQ(helper->currConfig->stepFloorECPMGift, "2");
    EXPECT_EQ(prefs().getString("conf_gift_floor_ecpm", ""), "2");
}

TEST_F(AdConfigTest, BadAdvertisingKeysLeaveTheConfigurationInForceAndTheStoreAlone) {
    // Each row holds the region, id and floor texts in the order readRemote() takes them. One bad
    // value rejects the whole call: the second row has a good default beside a broken us, and the
    // seventh has good regions beside a floor that is a number, not a text.
    const char* bad[][3] = {
        {R"({"default":{"fullTotalOfday":"many"}})", "", ""},
        {R"({"default":{"fullTotalOfday":5},"us":[1,2]})", "", ""},
        {R"({"us":{},"us,gb":{}})", "", ""},
        {R"({"default":{"step_show_full":"cir:6,x"}})", "", ""},
        {R"({"default":{"fullExcluseRun":5}})", "", ""},
        {"not json", "", ""},
        {R"({"default":{"fullTotalOfday":5}})", "", R"({"us":{"cf_full":1}})"},
        {"", R"({"applovin":{"cf_full":42}})", ""},
        {R"({"default":{"fullTotalOfday":1.5}})", "", ""},
    };
    for (const auto& keys : bad) {
        SCOPED_TRACE(std::string(keys[0]) + " | " + keys[1] + " | " + keys[2]);
        engine::install_prefs(nullptr);
        relaunch(0, {6});
        const auto before = helper->currConfig;
        const std::string fullId = fakes[6]->fullId;
        EXPECT_FALSE(AdsConfigReader::readRemote(keys[0], keys[1], keys[2]));
        // This compares the record itself, so even a replacement with equal values would fail; the
        // next check shows that its content was not changed in place either.
        EXPECT_EQ(helper->currConfig, before);
        EXPECT_EQ(helper->currConfig->fullTotalOfday, 200);
        EXPECT_EQ(helper->adsConfigAllRegion.size(), 1u);
        EXPECT_FALSE(prefs().HasKey("cf_fullTotalOfday")) << "nothing was stored";
        EXPECT_EQ(fakes[6]->fullId, fullId);
    }
}

TEST_F(AdConfigTest, UnlistedCountryWithoutDefaultKeepsTheRecordInForce) {
    build({6});
    const auto before = helper->currConfig;
    engine::log::Capture capture;
    // A country without an entry is not an error: the call succeeds and us is kept in the map,
    // though no record fits the device.
    ASSERT_TRUE(AdsConfigReader::readRemote(R"({"us":{"fullTotalOfday":5}})", "", ""));
    EXPECT_TRUE(capture.contains("quillo: ads helper cf2 ads=default"));
    ASSERT_NE(helper->currConfig, nullptr);
    EXPECT_EQ(helper->currConfig, before);
    EXPECT_EQ(helper->adsConfigAllRegion.count("us"), 1u);
}

TEST_F(AdConfigTest, TheDevicesCountryPicksItsEntryWhateverTheCaseOfTheCode) {
    build({6});
    auto* gh = scene->CreateObject("GameHelper")->AddComponent<zephra::sdk::GameHelper>();
    gh->countryCode = "vn";
    ASSERT_TRUE(AdsConfigReader::readRemote(
        R"({"default":{"fullTotalOfday":30},"VN,th":{"fullTotalOfday":15}})", "", ""));
    // "vn" on the device finds the entry written "VN,th", and the record carries the code in
    // capitals.
    EXPECT_EQ(helper->currConfig->countrycode, "VN");
    EXPECT_EQ(helper->currConfig->fullTotalOfday, 15);
    // The store mirrors the record that was picked, 15, not the 30 of default.
    EXPECT_EQ(prefs().getInt("cf_fullTotalOfday", -1), 15);
    gh->countryCode = "us";
    // Picks again from the records already read, with no new remote text; us is not listed, so
    // default applies.
    helper->configWithRegion();
    EXPECT_EQ(helper->currConfig->countrycode, "default");
}

TEST_F(AdConfigTest, DocumentFormTakesTextsOrObjects) {
    build({6});
    // The regions come as an object and the floors as a JSON text inside the JSON; one document
    // may mix the two forms.
    ASSERT_TRUE(AdsConfigReader::readDocument(
        R"({"ads_region_android":{"default":{"fullTotalOfday":9}},"admob_floor_cpm_android":"{\"default\":{\"cf_banner\":\"1\"}}"})"));
    EXPECT_EQ(helper->currConfig->fullTotalOfday, 9);
    EXPECT_EQ(helper->currConfig->stepFloorECPMBanner, "1");
    EXPECT_FALSE(AdsConfigReader::readDocument("[1]"));
}

}  // namespace
}  // namespace adstest
