#pragma once
// The state and rules of one ad-gated shop pack, without its widgets: it counts rewarded ads
// toward the pack ("SaveReward" + id, kept across restarts), becomes claimable once enough were
// watched, and a claim grants the pack once and starts counting again from 0. The shop's PackGem
// row owns one, plays the click, and redraws from it when told the state changed.
//
// One rewarded ad counts once, however often its network repeats the reward; a reward that
// arrives after the row is gone is still counted in the store. A pack whose requirement was
// lowered below the count already stored is claimable at once rather than never.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "progression/DataPackGem.h"
#include "sdk/ads/AdTypes.h"

namespace Quelvane {

class PackGemProgress {
public:
    // Prefix of the stored ad count of a pack ("SaveReward" + id, no separator).
    static constexpr std::string_view kSaveRewardKey = "SaveReward";
    // Place name of the rewarded ads asked for by the packs.
    static constexpr std::string_view kShowWhere = "bonus_money_game_completed";
    // "where" tag of a pack claimed.
    static constexpr std::string_view kWhereClaim = "watch_ads";

    // What a press on the pack did.
    enum class Press { NoData, Claimed, AdRequested, NoAd };

    PackGemProgress();

    // Takes the pack and reads its stored ad count; claimable once the count reaches the requirement.
    void Init(const DataPackGem& data);
    // The press on the pack: claim when claimable, else ask for a rewarded ad. `onChanged` runs
    // after a counted ad changed the state (never for a claim, which the caller sees at once).
    Press onClickPack(std::function<void()> onChanged = {});
    // Grants the pack when claimable ("watch_ads") and starts counting from 0. False when not claimable.
    bool Claim();
    // Asks the ad orchestrator for a rewarded ad; answers its result (-2 when nothing is ready or
    // there is no orchestrator). Only AD_REWARD_OK counts.
    int RequestAd(std::function<void()> onChanged = {});
    // The callback handed to the ad orchestrator for one request.
    zephra::sdk::AdCallBack RewardCallback(std::function<void()> onChanged = {});

    // The pack, or none before Init.
    const std::optional<DataPackGem>& data() const { return state_->data; }
    // Rewarded ads needed.
    int requireAds() const { return state_->requireAds; }
    // Rewarded ads counted since the last claim.
    int watchedAds() const { return state_->watchedAds; }
    // Whether the pack can be claimed now.
    bool isClaimable() const { return state_->isClaimable; }
    // The counter as shown on the row: watched (at most the requirement) + "/" + required.
    std::string CounterText() const;

    // The stored ad count of pack `id` (0 when never stored; a negative value reads 0).
    static int SaveRewardId(int id);
    // Stores the ad count of pack `id`.
    static void SaveRewardId(int id, int value);

private:
    struct State {
        std::optional<DataPackGem> data;
        int requireAds = 0;
        int watchedAds = 0;
        bool isClaimable = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace Quelvane
