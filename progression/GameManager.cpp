/*
 * Turns a new day into a quest reset followed by a login count, once at start and again whenever
 * CheckNewDay is called.
 */
#include "progression/GameManager.h"

#include "engine/log/Log.h"
#include "progression/DataManager.h"
#include "progression/QuestManager.h"
#include "sdk/platform/SdkClock.h"

namespace Quelvane {

void GameManager::Start() {
    if (checked_) return;
    checked_ = true;
    CheckNewDay();
}

void GameManager::CheckNewDay() {
    if (!DataManager::IsNewDay()) return;
    QuestManager* quests = QuestManager::instance;
    if (!quests) {
        engine::log::error(
            "GameManager: a new day began but there is no QuestManager; the day is left for the next start");
        return;
    }
    // Clear the old day's progress before counting the login, so that the login belongs to the new
    // day.
    DataManager::SetNewDay();
    quests->ResetDailyAllQuestProgress();
    quests->OnLogin();
}

int64_t GameManager::GetCurrentUtcTime() {
    return zephra::sdk::SdkNowUtcMs();
}

}  // namespace Quelvane
