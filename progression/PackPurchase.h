#pragma once
// The buy-at-once rule of the shop's chest and resource packs: a pack is paid and granted only
// when the balance covers its price; otherwise nothing is spent, granted or shown. The rows that
// call it refresh the top bar themselves.
//
//   if (PackPurchase::BuyPackGold(&m_data)) topUI->UpdateCoinGem();

#include <string_view>

#include "progression/DataPackChest.h"
#include "progression/DataPackGold.h"
#include "progression/ResTypes.h"

namespace Quelvane {

class PackPurchase {
public:
    PackPurchase() = delete;

    // "where" tag of a chest pack bought.
    static constexpr std::string_view kWhereChest = "buy_chest";
    // "where" tag of a resource pack bought.
    static constexpr std::string_view kWhereGold = "buy_gold";

    // Buys a chest pack (null: the row has no data yet; nothing happens). True when bought.
    static bool BuyPackChest(const DataPackChest* data);
    // Buys a resource pack (null: nothing happens). True when bought.
    static bool BuyPackGold(const DataPackGold* data);
    // Pays `price` of `typePrice` and grants `amount` of `typeReceive`, both tagged `where`, when the
    // balance covers the price; gold paid counts toward SPENDGOLD. False, with nothing changed,
    // when it does not or when the price or amount is not above 0.
    static bool BuyAtOnce(zephra::sdk::RES_type typePrice, int price, zephra::sdk::RES_type typeReceive,
                          int amount, std::string_view where);
};

}  // namespace Quelvane
