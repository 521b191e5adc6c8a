/*
 * Each show asks QuestManager for the sorted achievements and writes them into rows by position. A
 * row belongs to a slot, not to an achievement, so it may show a different one after the order
 * changes.
 */
#include "ui/PopupAchievements.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/resources/TemplateRegistry.h"
#include "progression/QuestManager.h"

namespace Quelvane {

void PopupAchievements::Show() {
    UIBase::Show();
    Init();
}

AchievementObj* PopupAchievements::rowAt(size_t i) {
    if (i < quests.size()) {
        if (AchievementObj* row = quests[i].get()) return row;
    } else {
        // The slot is added before the row is made. If making it fails, the slot stays empty and
        // the next Init tries again.
        quests.resize(i + 1);
    }
    engine::GameObject* parent = holdAll.get();
    engine::GameObject* copy =
        parent ? engine::TemplateRegistry::of(scene()).instantiate(ObjPf, &parent->transform()) : nullptr;
    AchievementObj* row = copy ? copy->GetComponent<AchievementObj>() : nullptr;
    if (!row) {
        engine::log::error("PopupAchievements: no achievement row from \"" + ObjPf + "\"; achievement " +
                           std::to_string(i) + " not shown");
        // A copy without the row component is destroyed, or each retry would leave another one
        // under the parent.
        if (copy) scene().Destroy(copy);
        return nullptr;
    }
    quests[i] = engine::Handle<AchievementObj>(row);
    return row;
}

void PopupAchievements::Init() {
    const QuestManager* q = QuestManager::instance;
    if (!q) {
        engine::log::warning("PopupAchievements: no QuestManager; the achievements show nothing");
        return;
    }
    const std::vector<AchievementDataGroup> sorted = q->GetAchievementSortData();
    for (size_t i = 0; i < sorted.size(); ++i) {
        AchievementObj* row = rowAt(i);
        if (!row) continue;
        row->gameObject().SetActive(true);
        row->Init(sorted[i]);
    }
}

}  // namespace Quelvane
