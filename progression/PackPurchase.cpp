/*
 * Carries out shop purchases that are paid from the player's balances. The two typed entry points
 * unpack their row and meet in BuyAtOnce, which checks the numbers, checks the balance, pays,
 * grants and then reports spent gold, in that order.
 */
#include "progression/PackPurchase.h"

#include <string>

#include "engine/log/Log.h"
#include "progression/GameRes.h"
#include "progression/QuestManager.h"
#include "progression/TableReader.h"

namespace Quelvane {

using zephra::sdk::GameRes;
using zephra::sdk::RES_type;

bool PackPurchase::BuyPackChest(const DataPackChest* data) {
    if (!data) return false;
    return BuyAtOnce(data->typePrice, data->price, data->typeResource, data->amount, kWhereChest);
}

bool PackPurchase::BuyPackGold(const DataPackGold* data) {
    if (!data) return false;
    return BuyAtOnce(data->typePrice, data->price, data->typeReceive, data->amount, kWhereGold);
}

bool PackPurchase::BuyAtOnce(RES_type typePrice, int price, RES_type typeReceive, int amount,
                             std::string_view where) {
    if (price <= 0 || amount <= 0) {
        // A free or negative pack would hand out resources (or take them) without limit.
        engine::log::error("PackPurchase: pack (" + std::string(where) + ") with price " +
                           std::to_string(price) + " and amount " + std::to_string(amount) + " refused");
        return false;
    }
    if (GameRes::getRes(typePrice, 0) < price) return false;  // cannot pay: nothing happens
    // Payment comes first, so a failure here leaves before anything is granted. A pack of 10 GEM
    // for 300 GOLD adds -300 gold, then 10 gems.
    if (!GameRes::AddRes(typePrice, -price, where, true, 0.0f)) {
        engine::log::error("PackPurchase: paying " + std::to_string(price) + " " +
                           TableReader::ResTypeName(typePrice) + " failed; nothing granted");
        return false;
    }
    GameRes::AddRes(typeReceive, amount, where, true, 0.0f);
    // The quest counter takes the positive price, 300 in that case; payments in gems are not
    // reported.
    if (typePrice == RES_type::GOLD) {
        if (QuestManager* q = QuestManager::instance) q->OnGoldSpent(price);
    }
    return true;
}

}  // namespace Quelvane
