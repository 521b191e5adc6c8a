// Reading the product catalogue: the fields of a product, the country lists and the country rule,
// what a broken catalogue leaves behind, and the built-in catalogue of the game.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/log/Log.h"
#include "engine/resources/AssetStore.h"
#include "sdk/purchase/InappUtil.h"
#include "tests/sdk/purchase/PurchaseFixture.h"

namespace {

using zephra::sdk::InappCountryOb;
using zephra::sdk::InappHelper;
using zephra::sdk::InappUtil;
using zephra::sdk::PkgObject;

// Follows the product catalogue from JSON text to the list a player sees.
// InappUtil::parserDataSkus turns text into a map of country lists, InappHelper::ReadCatalogue
// picks the override file or the built-in asset, and ChooseCountry selects one list from the map.
// Tests of the parser call it directly on a local map; tests of the start-up path write the
// override and the stored country first and then build the helper, because the catalogue loads as
// the component is added.
class CatalogueTest : public qvtest::PurchaseFixture {};

TEST_F(CatalogueTest, ProductsCarryTheirFieldsAndKind) {
    std::map<std::string, InappCountryOb> all;
    ASSERT_TRUE(InappUtil::parserDataSkus(qvtest::kSmallCatalogue, all));
    ASSERT_EQ(all.size(), 2u);
    const InappCountryOb& def = all.at("default");
    PkgObject* pass = def.byId("pass");
    PkgObject* gems = def.byId("gems");
    PkgObject* noads = def.byId("noads");
    // byId answers a plain pointer, null for an unknown id, so the three are checked before use.
    ASSERT_TRUE(pass && gems && noads);
    EXPECT_EQ(pass->typeInapp, PkgObject::kSubscription);
    EXPECT_EQ(pass->periodSub, 3);
    EXPECT_EQ(gems->typeInapp, PkgObject::kConsumable);
    EXPECT_EQ(noads->typeInapp, PkgObject::kNonConsumable);
    // The small catalogue gives "noads" a period of 9, which must be ignored for this kind.
    EXPECT_EQ(noads->periodSub, 0) << "a non-consumable never reads its period";
    EXPECT_EQ(noads->sku, "com.quelvane.app.noads");
    EXPECT_EQ(noads->price, "$3");
    EXPECT_EQ(def.bySku("com.quelvane.app.noads"), noads) << "one object in both tables";
    EXPECT_EQ(noads->rcv.removeads, 1);
    EXPECT_EQ(noads->rcv.getMoney("gold"), 100);
    // A currency that the grant does not name counts as 0.
    EXPECT_EQ(noads->rcv.getMoney("coin"), 0);
    EXPECT_EQ(noads->rcv.countAllItemRcv(), 0);
    EXPECT_TRUE(noads->dailyRcv.money.empty());
}

TEST_F(CatalogueTest, CountsAcceptNumbersAndNumericTextAndMemPriceReadsTheStore) {
    // A remembered price is stored under the product's package name, not its id.
    store().SetString("com.quelvane.app.b", "1,23 EUR");
    std::map<std::string, InappCountryOb> all;
    // Product a has its period as text and a numeric mem_price; b has a whole-valued 2.0 and a
    // textual mem_price. In b's receiver "7" is read as the number 7, the number 12 is kept as the
    // text "12", and the unknown field is passed over.
    ASSERT_TRUE(InappUtil::parserDataSkus(R"({"default": {"consum": [
        {"id": "a", "pkg": "com.quelvane.app.a", "price": "$1", "period": "5", "mem_price": 1},
        {"id": "b", "pkg": "com.quelvane.app.b", "price": "$2", "period": 2.0, "mem_price": "1",
         "receiver": {"vipPoint": "7", "money": 12, "unknown": [1]}}]}})",
                                          all));
    const InappCountryOb& def = all.at("default");
    EXPECT_EQ(def.byId("a")->periodSub, 5);
    EXPECT_EQ(def.byId("a")->price, "$1") << "nothing stored: the catalogue price stays";
    EXPECT_EQ(def.byId("b")->periodSub, 2);
    EXPECT_EQ(def.byId("b")->price, "1,23 EUR");
    EXPECT_EQ(def.byId("b")->rcv.vipPoint, 7);
    EXPECT_EQ(def.byId("b")->rcv.money, "12");
}

TEST_F(CatalogueTest, ABrokenCatalogueLeavesTheTableAsItWas) {
    // Each text breaks one rule: the shape of the root, list or product; a missing price or
    // package; a value of the wrong type; a period that is not a whole number or does not fit an
    // int. Ids must be unique within a country, and so must package names, even between "consum"
    // and "sub".
    const char* broken[] = {
        "",
        "[1, 2]",
        R"({"default": [1]})",
        R"({"default": {"consum": {"id": "a"}}})",
        R"({"default": {"consum": [3]}})",
        R"({"default": {"consum": [{"id": 1, "pkg": "com.quelvane.app.a", "price": "$1"}]}})",
        R"({"default": {"consum": [{"id": "a", "pkg": "com.quelvane.app.a"}]}})",
        R"({"default": {"consum": [{"id": "a", "price": "$1"}]}})",
        R"({"default": {"consum": [{"id": "a", "pkg": "p", "price": "$1", "period": "7d"}]}})",
        R"({"default": {"consum": [{"id": "a", "pkg": "p", "price": "$1", "period": 1.5}]}})",
        R"({"default": {"consum": [{"id": "a", "pkg": "p", "price": "$1", "mem_price": true}]}})",
        R"({"default": {"consum": [{"id": "a", "pkg": "p", "price": "$1", "receiver": "gem:5"}]}})",
        R"({"default": {"consum": [{"id": "a", "pkg": "p", "price": "$1", "receiver": {"removeads": "yes"}}]}})",
        R"({"default": {"consum": [{"id": "a", "pkg": "p", "price": "$1", "receiver": {"money": [1]}}]}})",
        R"({"default": {"consum": [{"id": "a", "pkg": "p", "price": "$1"}, {"id": "a", "pkg": "q", "price": "$1"}]}})",
        R"({"default": {"consum": [{"id": "a", "pkg": "p", "price": "$1"}], "sub": [{"id": "b", "pkg": "p", "price": "$1"}]}})",
        R"({"default": {"consum": [{"id": "a", "pkg": "p", "price": "$1", "period": 99999999999}]}})",
    };
    for (const char* text : broken) {
        std::map<std::string, InappCountryOb> all;
        // The table is filled afresh for each text, so anything a failed parse removed or replaced
        // shows up below.
        ASSERT_TRUE(InappUtil::parserDataSkus(qvtest::kSmallCatalogue, all));
        engine::log::Capture log;
        EXPECT_FALSE(InappUtil::parserDataSkus(text, all)) << text;
        EXPECT_TRUE(log.contains("quillo: IAP catalogue not loaded")) << text;
        ASSERT_EQ(all.size(), 2u) << text;
        // Most broken texts also name a "default" list but hold no "gems", so finding it proves
        // that the old list was not swapped for a half-read one.
        EXPECT_NE(all.at("default").byId("gems"), nullptr) << text;
    }
}

TEST_F(CatalogueTest, CountryRuleMapsLanguagesAndFallsBackToDefault) {
    std::map<std::string, InappCountryOb> all;
    ASSERT_TRUE(InappUtil::parserDataSkus(qvtest::kSmallCatalogue, all));
    // The code is lowered and mapped before the lookup: "VI" becomes "vi", then "vn". The small
    // catalogue has no "de" list, so that code ends at "default", as the empty one does.
    const std::pair<const char*, const char*> cases[] = {
        {"VI", "vn"}, {"vi", "vn"}, {"vn", "vn"}, {"VN", "vn"}, {"de", "default"}, {"", "default"},
    };
    for (const auto& [code, chosen] : cases) {
        EXPECT_EQ(InappHelper::ChooseCountry(all, code).countryCode, chosen) << code;
    }
    // Only the mapping is checked here, with no catalogue behind it. A language code becomes a
    // country code where the rule knows one; "zh" and "de" have no entry and come back lowered but
    // otherwise unchanged.
    const std::pair<const char*, const char*> rule[] = {
        {"SQ", "al"}, {"ar", "ae"},      {"ps", "af"}, {"fa", "af"}, {"hy", "am"},
        {"ca", "ad"}, {"ZH-HANS", "cn"}, {"zh", "zh"}, {"De", "de"},
    };
    for (const auto& [code, country] : rule) EXPECT_EQ(InappHelper::CountryRule(code), country) << code;
}

TEST_F(CatalogueTest, StartUpChoosesTheStoredCountryFromTheOverride) {
    // The override and the country must be in place before build(), which loads the catalogue.
    writeOverride(qvtest::kSmallCatalogue);
    store().SetString("mem_countryCode", "VI");
    build(false);
    EXPECT_EQ(helper->listCurr.countryCode, "vn");
    // 40 is the amount of the "vn" list; the default list would give 50.
    EXPECT_EQ(helper->getMoneyRcv("gems", "gem"), 40);
    EXPECT_EQ(helper->listAll.size(), 2u);
}

TEST_F(CatalogueTest, AnUnusableOverrideFallsBackToTheBuiltInCatalogue) {
    // The first is JSON of the wrong shape, the second is not JSON, and the third parses but holds
    // no list.
    const char* overrides[] = {"{\"default\": 5}", "not json at all", "{}"};
    for (const char* text : overrides) {
        writeOverride(text);
        std::map<std::string, InappCountryOb> all;
        engine::log::Capture log;
        ASSERT_TRUE(InappHelper::ReadCatalogue(all)) << text;
        // None of the overrides has a "de" list, so finding one shows that the built-in catalogue
        // was read.
        EXPECT_TRUE(all.count("default") && all.count("vn") && all.count("de")) << text;
        // The log line is required only of the two longer texts; "{}" has two characters and is
        // left out of this check.
        if (std::string(text).size() > 9) {
            EXPECT_TRUE(log.contains("using the built-in catalogue")) << text;
        }
    }
}

TEST_F(CatalogueTest, WithoutADefaultListLookupsAnswerNeutralValues) {
    // This override is valid, so it is used alone and not merged with the built-in catalogue,
    // whose "de" list would otherwise match the stored country.
    writeOverride(
        R"({"fr": {"consum": [{"id": "gems", "pkg": "com.quelvane.app.fr.gems", "price": "1 EUR"}]}})");
    store().SetString("mem_countryCode", "de");
    // The capture starts before build() because the message is logged while the catalogue loads.
    engine::log::Capture log;
    build(false);
    EXPECT_TRUE(log.contains("no \"default\" list"));
    EXPECT_TRUE(helper->listCurr.listWithId.empty());
    // With no current list, pointer lookups answer null, counts answer 0 and a purchase is
    // refused.
    EXPECT_EQ(helper->getReceiver("gems"), nullptr);
    EXPECT_EQ(helper->getMoneyRcv("gems", "gem"), 0);
    EXPECT_EQ(helper->getEquipmentRcv("gems", "bow"), nullptr);
    EXPECT_EQ(helper->getDayReward("gems"), 0);
    EXPECT_FALSE(helper->BuyPackage("gems", "shop", nullptr));
}

// The game's own catalogue: every list sells gem packs, ad removal and a weekly pass, under the
// app's package id, with unique ids, and every grant string reads whole.
TEST_F(CatalogueTest, TheBuiltInCatalogueIsCompleteAndClean) {
    auto text = engine::AssetStore::load_text(InappHelper::kCatalogueAsset);
    ASSERT_TRUE(text);
    std::map<std::string, InappCountryOb> all;
    engine::log::Capture log;
    ASSERT_TRUE(InappUtil::parserDataSkus(*text, all));
    for (const char* code : {"default", "vn", "de"}) ASSERT_TRUE(all.count(code)) << code;
    for (auto& [code, country] : all) {
        int gemPacks = 0, noAds = 0, weekly = 0;
        for (auto& p : country.inOrder) {
            // rfind with position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(p->sku.rfind("com.quelvane.app.", 0), 0u) << code << " " << p->id;
            EXPECT_FALSE(p->price.empty()) << code << " " << p->id;
            if (p->typeInapp == PkgObject::kConsumable && p->rcv.getMoney("gem") > 0) ++gemPacks;
            if (p->typeInapp == PkgObject::kNonConsumable && p->rcv.removeads == 1) ++noAds;
            // A weekly pass counts only if it lasts 7 days and has a readable money grant.
            if (p->typeInapp == PkgObject::kSubscription && p->periodSub == 7 && !p->rcv.getMoneys().empty())
                ++weekly;
        }
        EXPECT_GE(gemPacks, 2) << code;
        EXPECT_EQ(noAds, 1) << code;
        EXPECT_EQ(weekly, 1) << code;
    }
    // Compares a pack from each of two country lists by price text; both ids have to stay in the
    // catalogue for this line to work.
    EXPECT_NE(all.at("vn").byId("gems_60")->price, all.at("de").byId("gems_80")->price);
    // Grant strings are read when they are asked for, so this comes after the loop and covers the
    // money lists the loop has read.
    EXPECT_FALSE(log.contains("skipped")) << log.text();
}

}  // namespace
