/*
 * Runs the chest reveal as a chain of named delayed calls. Each reveal arms the auto-advance, and
 * OnNextGift moves on to the next reward, the list or the close. The isOpening flag blocks input
 * until the matching delayed step clears it.
 */
#include "ui/ChestOpenUI.h"

#include <string>
#include <utility>

#include "engine/log/Log.h"

namespace Quelvane {

namespace {
constexpr const char* kReveal = "Reveal";
constexpr const char* kComplete = "Complete";
constexpr const char* kAuto = "AutoNext";
constexpr const char* kSettle = "Settle";
}  // namespace

void ChestOpenUI::schedule(const char* name, float delay, std::function<void()> fn) {
    CancelInvoke(name);
    Invoke(name, delay, std::move(fn));
}

void ChestOpenUI::OpenGift(const std::vector<GiftData>& reward, std::function<void()> cb) {
    // Drops steps left from a previous chest, which would otherwise act on the new rewards.
    CancelInvoke();
    if (reward.empty()) {
        engine::log::error("ChestOpenUI: a chest with no rewards cannot be opened; screen closed");
        allReward.clear();
        isOpening = false;
        isComplete = false;
        Hide(false);
        return;
    }
    allReward = reward;
    idx = 0;
    if (auto* list = rewardListUI.get()) list->gameObject().SetActive(false);
    isComplete = false;
    isOpening = true;
    schedule(kReveal, kFirstReveal, [this] { revealStep(); });
    if (cb) {
        schedule(kComplete, kFirstReady, [this, cb = std::move(cb)] {
            // Input is opened before the callback runs, so the callback already sees the first
            // reveal as settled.
            completionStep();
            cb();
        });
    } else {
        schedule(kComplete, kFirstReady, [this] { completionStep(); });
    }
}

void ChestOpenUI::revealStep() {
    if (idx < 0 || idx >= static_cast<int>(allReward.size())) return;
    const GiftData& gift = allReward[static_cast<size_t>(idx)];
    if (auto* t = itemNameText.get()) t->text = gift.name;
    if (auto* t = itemAmountText.get()) t->text = std::to_string(gift.amount);
    schedule(kAuto, kAutoAdvance, [this] { OnNextGift(); });
}

void ChestOpenUI::OnNextGift() {
    // Checked before the cancel below: the first reveal arms the auto-advance at 0.85 s but input
    // opens at 1 s, so an ignored tap in between must not stop it.
    if (isOpening) return;
    // A tap replaces the pending auto-advance, which would otherwise skip a reward later.
    CancelInvoke(kAuto);
    if (isComplete) {
        Hide(false);
        return;
    }
    if (allReward.empty()) return;
    idx += 1;
    if (idx >= static_cast<int>(allReward.size())) {
        showAll();
        return;
    }
    isOpening = true;
    schedule(kReveal, kNextReveal, [this] { revealStep(); });
    schedule(kComplete, kNextReady, [this] { completionStep(); });
}

void ChestOpenUI::showAll() {
    if (auto* list = rewardListUI.get()) {
        list->Initialized(allReward, true);
        list->gameObject().SetActive(true);
    }
    isOpening = true;
    // Four rewards settle after 1 s; until then isOpening keeps taps from closing the list.
    schedule(kSettle, static_cast<float>(allReward.size()) * kListPerReward, [this] {
        isComplete = true;
        isOpening = false;
    });
}

void ChestOpenUI::OnDisable() {
    UIBase::OnDisable();
    CancelInvoke();
}

}  // namespace Quelvane
