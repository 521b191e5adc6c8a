#pragma once
// The main menu: the best level reached, the play button that starts a run and the quest button
// that opens the quest panel over the menu. Each show of the menu closes the quest panel.

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/QuestUI.h"
#include "ui/UIBase.h"

namespace Quelvane {

class MainUI final : public UIBase {
public:
    // The best in-run level ever reached.
    engine::Handle<engine::ui::Text> txtLevel;
    // Starts a run.
    engine::Handle<engine::ui::Button> btnPlay;
    // Opens the quest panel.
    engine::Handle<engine::ui::Button> btnQuest;
    // The quest panel inside the menu.
    engine::Handle<QuestUI> uiQuest;

    // Base set-up, then binds the play and quest buttons.
    void SetUp() override;
    // Base show, then the level text; the quest panel closed.
    void Show() override;
    // Writes the stored best level into `txtLevel`.
    void setTextLevel();
    // Click, then GameController::LoadGame.
    void onClickPlay();
    // Click, then the quest panel shown.
    void onClickQuest();
};

}  // namespace Quelvane
