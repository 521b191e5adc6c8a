/*
 * Keeps the list of running subscriptions and decides when each one is due a reward.
 * CheckHasSubscription must fill listSubs first, since both reward passes and the queries work on
 * that list alone. Each pass checks the expiry, updates and saves the record, and then announces
 * the day to the listeners held by InappHelper.
 */
#include "sdk/purchase/HandleSub.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "sdk/purchase/InappHelper.h"

namespace zephra::sdk {

HandleSub* HandleSub::Instance = nullptr;

namespace {

std::string stepLine(const char* step, const SubResultOb& r) {
    return std::string("quillo: inapp HandleSub ") + step + ":" + r.skuId +
           " status=" + std::to_string(r.statusSub) + ", rcv=" + std::to_string(r.countRcv);
}

// The ids of `subs`, so that a listener that rebuilds the list cannot pull it from under a walk.
std::vector<std::string> idsOf(const std::map<std::string, SubResultOb>& subs) {
    std::vector<std::string> ids;
    ids.reserve(subs.size());
    for (const auto& [id, r] : subs) ids.push_back(id);
    return ids;
}

}  // namespace

void HandleSub::Awake() {
    if (!Instance) Instance = this;
}

void HandleSub::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void HandleSub::checkStartSub() {
    CheckHasSubscription();
}

void HandleSub::CheckHasSubscription() {
    engine::log::info("quillo: inapp HandleSub CheckHasSubscription");
    // Cleared before the null check, so without a manager the list ends up empty and not stale.
    listSubs.clear();
    if (!InappHelper::Instance) return;
    for (const auto& [id, product] : InappHelper::Instance->listCurr.listWithId) {
        if (product->typeInapp != PkgObject::kSubscription) continue;
        SubResultOb r(id, product, scene().clock());
        r.loadData();
        if (r.statusSub > 0) {
            engine::log::info("quillo: inapp HandleSub CheckHasSubscription add sub=" + id);
            listSubs.insert_or_assign(id, std::move(r));
        }
    }
}

// The first pass stamps the current time as the reward time, so the daily pass right after it does
// not reward the same record again.
void HandleSub::checkHandSub() {
    handleFirstSub();
    handleDailySub();
}

void HandleSub::announce(const std::string& id, int day) {
    if (InappHelper::Instance) InappHelper::Instance->handleSub(id, day);
}

void HandleSub::handleFirstSub() {
    for (const std::string& id : idsOf(listSubs)) {
        auto it = listSubs.find(id);
        if (it == listSubs.end()) continue;
        SubResultOb& r = it->second;
        engine::log::info(stepLine("handleFirstSub", r));
        if (r.statusSub != SubResultOb::kBought) continue;
        r.checkExpire();
        // The status is read again because checkExpire can end the subscription; an ended one gets
        // no reward.
        if (r.statusSub == SubResultOb::kInactive) continue;
        r.statusSub = SubResultOb::kActive;
        // Rewards were already counted for this record, so it only becomes active and day 1 is not
        // announced again.
        if (r.countRcv != 0) {
            r.saveData();
            continue;
        }
        engine::log::info("quillo: inapp HandleSub handleFirstSub: RCV " + id);
        r.countRcv = 1;
        r.dayDailyRcv = r.nowSeconds();
        r.saveData();
        // Must stay the last use of the record: a listener may rebuild listSubs, which would leave
        // r dangling.
        announce(id, 1);
    }
}

void HandleSub::handleDailySub() {
    for (const std::string& id : idsOf(listSubs)) {
        auto it = listSubs.find(id);
        if (it == listSubs.end()) continue;
        SubResultOb& r = it->second;
        engine::log::info(stepLine("handleDailySub", r));
        if (r.statusSub <= 0 || r.countRcv < 0 || !isRcvSubOfDay(r.dayDailyRcv)) continue;
        const int period = r.objInapp ? r.objInapp->periodSub : 0;
        // With a period of 7, the first reward sets the count to 1 and six daily ones bring it to
        // 7, where the record ends. A record without a product has period 0 and gets nothing here.
        if (r.countRcv >= period) continue;
        r.checkExpire();
        if (r.statusSub == SubResultOb::kInactive) continue;
        r.countRcv += 1;
        r.dayDailyRcv = r.nowSeconds();
        engine::log::info("quillo: inapp HandleSub handleDailySub: RCV " + id +
                          " dayDailyRcv=" + std::to_string(r.dayDailyRcv));
        if (r.countRcv >= period) r.statusSub = SubResultOb::kInactive;  // the last reward
        r.saveData();
        // A hand-edited record could put the purchase after today or ages back: keep the day in range.
        const int64_t day = std::clamp<int64_t>(DayDifference(r.clock(), r.dayDailyRcv, r.purchaseDate) + 1,
                                                1, std::numeric_limits<int>::max());
        announce(id, static_cast<int>(day));
    }
}

// Compares dates, not elapsed hours: a reward taken at 23:50 allows the next one at 00:10.
bool HandleSub::isRcvSubOfDay(int64_t tmpRcv) const {
    const engine::Clock& clock = scene().clock();
    return LocalDateOf(clock, tmpRcv).day_number() < clock.local_date().day_number();
}

bool HandleSub::hasSub(const std::string& skuid) const {
    return listSubs.count(skuid) != 0;
}

bool HandleSub::isExpired(const std::string& skuid) const {
    auto it = listSubs.find(skuid);
    if (it == listSubs.end() || it->second.statusSub == SubResultOb::kInactive) return true;
    // The expiry second itself already counts as expired.
    return scene().clock().now_utc_seconds() >= it->second.purchaseExpire;
}

int64_t HandleSub::DayDifference(const engine::Clock& clock, int64_t a, int64_t b) {
    return LocalDateOf(clock, a).day_number() - LocalDateOf(clock, b).day_number();
}

}  // namespace zephra::sdk
