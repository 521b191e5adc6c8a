#pragma once
// Turns an active subscription into rewards: a first reward when it is first handled, then one per
// local calendar day until the product's period of days is used up or the subscription expires.
// It grants nothing itself: each reward is announced through InappHelper::handleSub(id, day).
//
// Every record is saved before its reward is announced, so a crash in between cannot announce the
// same reward twice. Day numbers count local civil days since the purchase.

#include <map>
#include <string>

#include "engine/core/Component.h"
#include "sdk/purchase/SubResultOb.h"

namespace zephra::sdk {

class HandleSub final : public engine::Component {
public:
    // The registered handler (the first one created); null when none.
    static HandleSub* Instance;

    // Product id -> record of the subscriptions that were active at the last rebuild.
    std::map<std::string, SubResultOb> listSubs;

    // Registers as the Instance when there is none.
    void Awake() override;
    // Gives up the registration.
    void OnDestroy() override;
    // Nothing to do per frame.
    bool wants_update() const override { return false; }

    // Rebuilds the list of active subscriptions.
    void checkStartSub();
    // Rebuilds listSubs from the saved records of the chosen country's subscription products.
    void CheckHasSubscription();
    // The first reward, then the daily one.
    void checkHandSub();
    // Announces day 1 of each bought record not yet handled.
    void handleFirstSub();
    // Announces the day's reward of each active record not yet rewarded today.
    void handleDailySub();
    // Whether the local date of `tmpRcv` (seconds) is before today's local date.
    bool isRcvSubOfDay(int64_t tmpRcv) const;
    // Whether listSubs holds `skuid`.
    bool hasSub(const std::string& skuid) const;
    // True when `skuid` is not an active subscription or its expiry has passed.
    bool isExpired(const std::string& skuid) const;

    // Local civil days from timestamp `b` to timestamp `a` (seconds) on `clock`.
    static int64_t DayDifference(const engine::Clock& clock, int64_t a, int64_t b);

private:
    void announce(const std::string& id, int day);
};

}  // namespace zephra::sdk
