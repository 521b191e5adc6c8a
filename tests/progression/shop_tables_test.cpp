// The shop and icon tables: the shipped assets are valid and match the built-in tables; a bad
// table is refused with the reason and the shop falls back to the built-in packs, never empty.

#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"
#include "progression/PackChestSO.h"
#include "progression/PackGemSO.h"
#include "progression/PackGoldSO.h"
#include "progression/SpriteGiftSO.h"

namespace {

using namespace Quelvane;

// Compares the shipped assets with the built-in tables, so editing one without the other fails
// here.
TEST(ShopTablesTest, TheShippedTablesLoadCleanlyAndMatchTheBuiltInOnes) {
    // Must exist before the loads, since it is their messages that are searched.
    engine::log::Capture log;
    const PackChestSO chest = PackChestSO::Load();
    const PackGoldSO gold = PackGoldSO::Load();
    const PackGemSO gem = PackGemSO::Load();
    const SpriteGiftSO icons = SpriteGiftSO::Load();
    EXPECT_FALSE(log.contains("cannot use asset")) << log.text();
    // Without this check a failed load would go unnoticed: the fallback tables would be compared
    // with themselves and match.
    EXPECT_FALSE(chest.fromDefaults() || gold.fromDefaults() || gem.fromDefaults() || icons.fromDefaults());

    const PackChestSO chestDefault = PackChestSO::Defaults();
    // An ASSERT, because the loop indexes both tables by the size of the loaded one and would run
    // past the end of a shorter default table.
    ASSERT_EQ(chest.data.size(), chestDefault.data.size());
    for (size_t i = 0; i < chest.data.size(); ++i) {
        EXPECT_EQ(chest.data[i].id, chestDefault.data[i].id);
        EXPECT_EQ(chest.data[i].price, chestDefault.data[i].price);
        EXPECT_EQ(chest.data[i].amount, chestDefault.data[i].amount);
        EXPECT_EQ(chest.data[i].typeResource, chestDefault.data[i].typeResource);
    }
    const PackGoldSO goldDefault = PackGoldSO::Defaults();
    ASSERT_EQ(gold.data.size(), goldDefault.data.size());
    for (size_t i = 0; i < gold.data.size(); ++i) {
        EXPECT_EQ(gold.data[i].price, goldDefault.data[i].price);
        EXPECT_EQ(gold.data[i].amount, goldDefault.data[i].amount);
    }
    const PackGemSO gemDefault = PackGemSO::Defaults();
    ASSERT_EQ(gem.data.size(), gemDefault.data.size());
    for (size_t i = 0; i < gem.data.size(); ++i) {
        EXPECT_EQ(gem.data[i].requireAds, gemDefault.data[i].requireAds);
        EXPECT_EQ(gem.data[i].amount, gemDefault.data[i].amount);
    }
    for (const SpriteGift& s : SpriteGiftSO::Defaults().data) {
        // Walks the built-in icons and looks each one up by type, so order does not matter and
        // additional shipped icons are allowed. The ASSERT stops the test before the next line
        // dereferences a null result.
        ASSERT_NE(icons.Find(s.type), nullptr);
        EXPECT_EQ(icons.Find(s.type)->icon, s.icon);
    }
}

// Wraps `fields` in a one-entry table whose id, name and icon are already filled in, so a refusal
// is down to the fields passed. `fields` must be bare key-value pairs, as the comma before them
// and the closing brace are added here.
std::string Chest(const std::string& fields) {
    return R"({"data": [{"id": 1, "name": "n", "icon": "i", )" + fields + "}]}";
}

TEST(ShopTablesTest, BadChestPackTablesAreRefusedWithTheReason) {
    // Each bad table is paired with a piece of the message it must log. The twenty-digit price is
    // too large even for a 64-bit integer and must be refused, not wrapped or cut. In the last
    // case both entries are the same and only the repeated id is named as the reason.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"data": []})", "\"data\" must be a list"},
        {Chest(R"("typePrice": "GEM", "price": 0, "typeResource": "CHEST_BIG", "amount": 1)"), "\"price\""},
        {Chest(R"("typePrice": "CHEST_ROYAL", "price": 5, "typeResource": "CHEST_BIG", "amount": 1)"),
         "must be GOLD or GEM"},
        {Chest(R"("typePrice": "GEM", "price": 5, "typeResource": "GEM", "amount": 1)"), "must differ"},
        {Chest(
             R"("typePrice": "GEM", "price": 99999999999999999999, "typeResource": "CHEST_BIG", "amount": 1)"),
         "\"price\""},
        {R"({"data": [{"id": 1, "name": "n", "icon": "i", "typePrice": "GEM", "price": 5, "typeResource": "GOLD", "amount": 1},
                      {"id": 1, "name": "n", "icon": "i", "typePrice": "GEM", "price": 5, "typeResource": "GOLD", "amount": 1}]})",
         "id 1 is used twice"},
    };
    for (const auto& [text, reason] : cases) {
        // A new capture and a new output for each case, so a reason logged by an earlier table
        // cannot satisfy a later one.
        engine::log::Capture log;
        PackChestSO out;
        EXPECT_FALSE(PackChestSO::Parse(text, "chest test", out)) << text;
        EXPECT_TRUE(log.contains(reason)) << text << "\n" << log.text();
        // A refused table must leave no half-read entries behind in the output.
        EXPECT_TRUE(out.data.empty());
    }
}

TEST(ShopTablesTest, BadGoldGemAndIconTablesAreRefused) {
    PackGoldSO gold;
    // A negative amount would take resources away from the buyer.
    EXPECT_FALSE(PackGoldSO::Parse(
        R"({"data": [{"id": 1, "icon": "i", "typePrice": "GEM", "price": 5, "typeReceive": "GOLD", "amount": -3}]})",
        "gold test", gold));
    PackGemSO gem;
    EXPECT_FALSE(PackGemSO::Parse(
        R"({"data": [{"id": 1, "skuId": "", "icon": "i", "typeResource": "GEM", "amount": 5, "requireAds": 0}]})",
        "gem test", gem));
    SpriteGiftSO icons;
    {
        engine::log::Capture log;
        // One valid icon is not enough: the table must also cover GEM, and the message names the
        // missing kind.
        EXPECT_FALSE(SpriteGiftSO::Parse(R"({"data": [{"type": "GOLD", "icon": "a"}]})", "icon test", icons));
        EXPECT_TRUE(log.contains("no icon for GEM"));
    }
    {
        engine::log::Capture log;
        // This table lacks GEM too, but the repeated GOLD must still be reported. The separate
        // capture keeps the previous message out of the search.
        EXPECT_FALSE(
            SpriteGiftSO::Parse(R"({"data": [{"type": "GOLD", "icon": "a"}, {"type": "GOLD", "icon": "b"}]})",
                                "icon test", icons));
        EXPECT_TRUE(log.contains("a second icon for GOLD"));
    }
}

TEST(ShopTablesTest, AMissingTableGivesTheBuiltInPacksSoTheShopIsNeverEmpty) {
    engine::log::Capture log;
    // The names match no asset, so each load has to fall back to its built-in packs.
    EXPECT_FALSE(PackChestSO::Load("no_such_chest").data.empty());
    EXPECT_FALSE(PackGoldSO::Load("no_such_gold").data.empty());
    EXPECT_FALSE(PackGemSO::Load("no_such_gem").data.empty());
    EXPECT_TRUE(PackGoldSO::Load("no_such_gold").fromDefaults());
    // The message names both the table and the asset, so a failed load can be traced even though
    // the shop goes on working.
    EXPECT_TRUE(log.contains("resource packs: cannot use asset \"no_such_gold\""));
}

}  // namespace
