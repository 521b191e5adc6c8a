// The grant lists of a product: "key:amount" money and items, "key:v#v" equipment, and what an
// entry that cannot be read does to the rest of its list.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "sdk/purchase/InappRcvObject.h"

namespace {

using zephra::sdk::InappRcvObject;

// Feeds grant strings straight into an InappRcvObject, without catalogue or scene, and reads them
// back through its getters. The strings are split when a getter first asks for them, so each case
// uses a fresh object and sets its fields before reading. An unreadable entry is dropped and
// logged, while its neighbours are kept.
TEST(GrantStrings, AmountListsKeepEveryReadableEntry) {
    struct Case {
        const char* text;
        std::map<std::string, int> want;
        bool logged;
    };
    // Spaces and signs around an amount are accepted, and a trailing comma is silent. A repeated
    // key keeps its first amount, so "gold:1,gold:2" gives 1 and a log line.
    const Case cases[] = {
        {"gold:100,gem:5", {{"gold", 100}, {"gem", 5}}, false},
        {"", {}, false},
        {"gold:100,", {{"gold", 100}}, false},
        {" gold : 7 , gem:+3", {{"gold", 7}, {"gem", 3}}, false},
        {"gold:abc,gem:5", {{"gem", 5}}, true},
        {"gold:1,gold:2", {{"gold", 1}}, true},
        {"gold,gem:5", {{"gem", 5}}, true},
        {"gold:1:2,gem:5", {{"gem", 5}}, true},
        {":5,gem:5", {{"gem", 5}}, true},
        {"gold:99999999999", {}, true},
        {"gold:1.5", {}, true},
        {"gold:-4", {{"gold", -4}}, false},
    };
    for (const Case& c : cases) {
        engine::log::Capture log;
        InappRcvObject rcv;
        rcv.money = c.text;
        rcv.items = c.text;
        EXPECT_EQ(rcv.getMoneys(), c.want) << c.text;
        EXPECT_EQ(rcv.getItems(), c.want) << c.text;
        EXPECT_EQ(log.contains("quillo: ex="), c.logged) << c.text;
    }
}

TEST(GrantStrings, EquipmentListsReadTheirValues) {
    InappRcvObject rcv;
    // Of five entries two survive: one bad value drops "helm" whole, "boots" has no value, and the
    // second "bow" does not replace 1, 2, 3.
    rcv.equipments = "bow:1#2#3,shield:4,helm:1#x,boots:,bow:9";
    engine::log::Capture log;
    const auto& eq = rcv.getEquipments();
    ASSERT_EQ(eq.size(), 2u);
    EXPECT_EQ(eq.at("bow").listValue, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(eq.at("shield").listValue, (std::vector<int>{4}));
    ASSERT_NE(rcv.getEquipment("bow"), nullptr);
    EXPECT_EQ(rcv.getEquipment("helm"), nullptr);
    EXPECT_TRUE(log.contains("helm:1#x"));
    EXPECT_TRUE(log.contains("appears twice"));
    EXPECT_EQ(&rcv.getEquipments(), &eq) << "a second read answers the same table";
    EXPECT_EQ(rcv.getEquipments().size(), 2u);
}

TEST(GrantStrings, CountAllItemRcvCountsItemsAndEquipmentOfThreeCharactersOrMore) {
    struct Case {
        const char* items;
        const char* equipments;
        int want;
    };
    // The count takes comma-separated pieces without reading them, so "a:1," counts 2. The
    // three-character minimum applies to the whole text: "ab" gives 0.
    const Case cases[] = {
        {"", "", 0},     {"a:1", "", 1},        {"a:1,b:2", "", 2},
        {"ab", "", 0},   {"a:1", "bow:1#2", 2}, {"", "bow:1,cap:2,x:3", 3},
        {"a:1,", "", 2},
    };
    for (const Case& c : cases) {
        InappRcvObject rcv;
        rcv.items = c.items;
        rcv.equipments = c.equipments;
        EXPECT_EQ(rcv.countAllItemRcv(), c.want) << c.items << " | " << c.equipments;
    }
}

}  // namespace
