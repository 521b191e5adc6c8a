#pragma once
// The main menu: the best level reached and the play button that starts a run. The quest button
// and its panel come with the menus.

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIBase.h"

namespace Quelvane {

class MainUI final : public UIBase {
public:
    // The best in-run level ever reached.
    engine::Handle<engine::ui::Text> txtLevel;
    // Starts a run.
    engine::Handle<engine::ui::Button> btnPlay;
    // Opens the quest panel (no panel in this build; the press only clicks).
    engine::Handle<engine::ui::Button> btnQuest;

    // Base set-up, then binds the play and quest buttons.
    void SetUp() override;
    // Base show, then the level text.
    void Show() override;
    // Writes the stored best level into `txtLevel`.
    void setTextLevel();
    // Click, then GameController::LoadGame.
    void onClickPlay();
    // Click (the quest panel is not part of this build).
    void onClickQuest();
};

}  // namespace Quelvane
