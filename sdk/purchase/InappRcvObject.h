#pragma once
// What a purchase grants: points, the remove-ads flag, and three lists written as text
// ("gold:100,gem:5" for money and items, "bow:1#2#3,shield:4" for equipment), parsed on first use.
//
// A list entry that cannot be read (no colon, an amount that is not a whole number, a key seen
// before in the same list) is skipped with a log line; the rest of the list still counts.

#include <map>
#include <string>
#include <string_view>

#include "sdk/purchase/InappRcvItemsObject.h"

namespace zephra::sdk {

class InappRcvObject {
public:
    // Points granted.
    int vipPoint = 0;
    // 1 when the purchase removes ads.
    int removeads = 0;
    // Currencies: "key:amount" entries separated by commas.
    std::string money;
    // Items: entries of the same form as money.
    std::string items;
    // Equipment: "key:v#v#v" entries separated by commas.
    std::string equipments;

    // Key -> amount of the money list (parsed once, then cached).
    const std::map<std::string, int>& getMoneys();
    // Key -> amount of the item list (parsed once, then cached).
    const std::map<std::string, int>& getItems();
    // Key -> values of the equipment list (parsed once, then cached).
    const std::map<std::string, InappRcvItemsObject>& getEquipments();
    // The amount of one currency, 0 when absent.
    int getMoney(std::string_view key);
    // The amount of one item, 0 when absent.
    int getItem(std::string_view key);
    // One equipment entry, null when absent.
    const InappRcvItemsObject* getEquipment(std::string_view key);
    // Entries of the item list plus those of the equipment list (each counted when at least 3 long).
    int countAllItemRcv() const;

    // Parses a "key:amount" list into `out`, skipping unreadable entries with a log line.
    static void parseAmounts(std::string_view text, std::map<std::string, int>& out);
    // Parses a "key:v#v" list into `out`, skipping unreadable entries with a log line.
    static void parseEquipments(std::string_view text, std::map<std::string, InappRcvItemsObject>& out);

private:
    std::map<std::string, int> moneys_;
    std::map<std::string, int> items_;
    std::map<std::string, InappRcvItemsObject> equipments_;
    bool moneysParsed_ = false;
    bool itemsParsed_ = false;
    bool equipmentsParsed_ = false;
};

}  // namespace zephra::sdk
