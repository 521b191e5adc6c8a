/*
 * Tracks how many rewarded ads were watched for a pack and grants the pack when there are enough.
 * The count lives in the preferences store, and a shared State mirrors it for display. Init loads
 * the mirror and must run before a press can do anything. A press then claims or requests an ad,
 * and the ad's callback raises the stored count first and refreshes the mirror afterwards, if the
 * row still shows that pack.
 */
#include "progression/PackGemProgress.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "progression/GameRes.h"
#include "progression/PlayerPrefsBase.h"
#include "progression/QuestManager.h"
#include "sdk/ads/AdsHelper.h"

namespace Quelvane {

using zephra::sdk::AD_State;
using zephra::sdk::AdsHelper;
using zephra::sdk::GameRes;

PackGemProgress::PackGemProgress() : state_(std::make_shared<State>()) {}

// The key is the prefix with the id appended, so pack 3 reads "SaveReward3".
int PackGemProgress::SaveRewardId(int id) {
    return std::max(0, zephra::sdk::PlayerPrefsBase::Instance().getInt(
                           std::string(kSaveRewardKey) + std::to_string(id), 0));
}

void PackGemProgress::SaveRewardId(int id, int value) {
    zephra::sdk::PlayerPrefsBase::Instance().setInt(std::string(kSaveRewardKey) + std::to_string(id), value);
}

// May be called again to show another pack. A callback still pending for the former pack keeps
// counting under its own id and leaves this state alone.
void PackGemProgress::Init(const DataPackGem& data) {
    State& s = *state_;
    s.data = data;
    s.requireAds = data.requireAds;
    s.watchedAds = SaveRewardId(data.id);
    s.isClaimable = s.watchedAds >= s.requireAds;
}

PackGemProgress::Press PackGemProgress::onClickPack(std::function<void()> onChanged) {
    if (!state_->data) return Press::NoData;
    // NoData also covers a refused claim: the stored count fell below the requirement, or the pack
    // has no amount.
    if (state_->isClaimable) return Claim() ? Press::Claimed : Press::NoData;
    return RequestAd(std::move(onChanged)) >= 0 ? Press::AdRequested : Press::NoAd;
}

bool PackGemProgress::Claim() {
    State& s = *state_;
    if (!s.data || !s.isClaimable) return false;
    // The store is the truth: another row of the same pack may have claimed it meanwhile.
    if (SaveRewardId(s.data->id) < s.requireAds) {
        // Brings the mirror back in line with the store, so the row shows the real count and the
        // next press asks for an ad.
        s.watchedAds = SaveRewardId(s.data->id);
        s.isClaimable = false;
        engine::log::warning("PackGemProgress: pack " + std::to_string(s.data->id) + " was already claimed");
        return false;
    }
    // Returns before the count is reset, so the watched ads stay stored.
    if (s.data->amount <= 0) {
        engine::log::error("PackGemProgress: pack " + std::to_string(s.data->id) +
                           " has no amount; nothing granted");
        return false;
    }
    GameRes::AddRes(s.data->typeResource, s.data->amount, kWhereClaim, true, 0.0f);
    s.isClaimable = false;
    s.watchedAds = 0;
    SaveRewardId(s.data->id, 0);
    return true;
}

int PackGemProgress::RequestAd(std::function<void()> onChanged) {
    if (!state_->data) return -2;
    AdsHelper* ads = AdsHelper::Instance;
    if (!ads) {
        engine::log::warning("PackGemProgress: no ad orchestrator; no rewarded ad for pack " +
                             std::to_string(state_->data->id));
        return -2;
    }
    return ads->showGift(GameRes::LevelCommon(), std::string(kShowWhere),
                         RewardCallback(std::move(onChanged)));
}

// The id and requirement are copied and the state is held weakly, so the callback can outlive this
// object without keeping its state alive.
zephra::sdk::AdCallBack PackGemProgress::RewardCallback(std::function<void()> onChanged) {
    if (!state_->data) return {};
    const int id = state_->data->id;
    const int require = state_->requireAds;
    std::weak_ptr<State> weak = state_;
    // Shared between copies of the callback: std::function copies its captures, and a plain bool
    // would let each copy count the reward once more.
    auto counted = std::make_shared<bool>(false);
    return [weak, id, require, counted, onChanged = std::move(onChanged)](AD_State st) {
        if (st != AD_State::AD_REWARD_OK || *counted) return;
        *counted = true;
        const int stored = SaveRewardId(id);
        // Adds one but stops at the requirement. With require 3, stored 1 becomes 2, stored 3
        // stays 3, and stored 5 drops to 3.
        const int watched = std::min(stored, require - 1) + 1;
        if (watched != stored) SaveRewardId(id, watched);
        // Runs before the row check, so the ad counts for quests even when the row is gone or the
        // pack's count is already full.
        if (QuestManager* q = QuestManager::instance) q->OnAdWatched();
        std::shared_ptr<State> s = weak.lock();
        if (!s || !s->data || s->data->id != id) return;  // the row is gone or shows another pack
        s->watchedAds = watched;
        // Uses the state's current requirement, since Init may have loaded the same pack with a
        // different one after the request.
        s->isClaimable = watched >= s->requireAds;
        if (onChanged) onChanged();
    };
}

// The cap matters when the stored count exceeds the requirement: 5 watched of 3 shows "3/3".
std::string PackGemProgress::CounterText() const {
    const State& s = *state_;
    return std::to_string(std::min(s.watchedAds, s.requireAds)) + "/" + std::to_string(s.requireAds);
}

}  // namespace Quelvane
