/*
 * Collects the player's balances, best level and login days through static calls, then walks the
 * quest manager's two lists to add one object per daily quest and per achievement group, and
 * returns it all serialised as one string.
 */
#include "sim/SimDump.h"

#include "engine/json/Json.h"
#include "progression/DataManager.h"
#include "progression/GameRes.h"
#include "progression/QuestManager.h"
#include "progression/ResTypes.h"

namespace Quelvane {

std::string DumpProgressLine() {
    using zephra::sdk::GameRes;
    engine::OrderedJson out;
    out["gold"] = GameRes::getRes(zephra::sdk::RES_type::GOLD, 0);
    out["gem"] = GameRes::getRes(zephra::sdk::RES_type::GEM, 0);
    out["best_level"] = GameRes::GetLevel(zephra::sdk::Level_type::Normal);
    out["total_day_login"] = DataManager::totalDayLogin();
    engine::OrderedJson quests = engine::OrderedJson::array();
    engine::OrderedJson achievements = engine::OrderedJson::array();
    // Without a quest manager both arrays still go out, empty, while the daily_milestone key is
    // left out altogether, so a reader has to allow for its absence.
    if (QuestManager* q = QuestManager::instance) {
        for (const DailyQuestData& d : q->dailyQuestData) {
            engine::OrderedJson e;
            // A type with no name is written as "?", so the entry keeps its place in the list.
            e["type"] = std::string(DailyQuestTypeName(d.questType).value_or("?"));
            e["progress"] = d.Progress();
            e["require"] = d.require;
            e["claimed"] = !d.IsClaim();
            quests.push_back(e);
        }
        for (const AchievementDataGroup& a : q->achievementDataGroup) {
            engine::OrderedJson e;
            e["type"] = std::string(AchievementTypeName(a.type).value_or("?"));
            e["progress"] = a.process();
            e["tier"] = a.idxAchievement();
            e["tiers"] = static_cast<int>(a.achievementData.size());
            e["claimable"] = a.canClaim();
            achievements.push_back(e);
        }
        out["daily_milestone"] = QuestManager::dailyMilestone();
    }
    out["daily_quests"] = quests;
    out["achievements"] = achievements;
    return out.dump();
}

}  // namespace Quelvane
