#pragma once
// The achievements tab of the quest panel: one row per achievement, in the achievement display
// order, redrawn from storage on every show. Rows are copies of the template at the resource path
// `ObjPf`, made under `holdAll` the first time their slot is needed and kept.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "ui/AchievementObj.h"
#include "ui/UIBase.h"

namespace Quelvane {

class PopupAchievements final : public UIBase {
public:
    // Resource path of the row template.
    std::string ObjPf;
    // Parent of the rows.
    engine::Handle<engine::GameObject> holdAll;
    // Rows made so far, one slot per achievement.
    std::vector<engine::Handle<AchievementObj>> quests;

    // Base show, then Init.
    void Show() override;
    // Redraws every row from storage.
    void Init();

private:
    // The row of slot `i`, made from the template when needed; null (logged) when it cannot be made.
    AchievementObj* rowAt(size_t i);
};

}  // namespace Quelvane
