/*
 * Set-up ties the two menu buttons to their handlers, and each show refreshes the level text and
 * puts the quest panel away. A press then goes to the game controller or to the quest panel. When
 * that target is absent, the press still plays its click and leaves a log line.
 */
#include "ui/MainUI.h"

#include <string>

#include "engine/log/Log.h"
#include "game/GameController.h"
#include "progression/GameManager.h"
#include "progression/GameRes.h"
#include "ui/ClickSound.h"

namespace Quelvane {

void MainUI::SetUp() {
    UIBase::SetUp();
    // The listeners keep a handle instead of `this` and resolve it on every press, so a null menu
    // makes the press do nothing.
    engine::Handle<MainUI> self(this);
    if (auto* b = btnPlay.get())
        b->onClick.AddListener([self] {
            if (auto* s = self.get()) s->onClickPlay();
        });
    if (auto* b = btnQuest.get())
        b->onClick.AddListener([self] {
            if (auto* s = self.get()) s->onClickQuest();
        });
}

void MainUI::Show() {
    UIBase::Show();
    // A day that began while the game stayed open counts when the player is back in the menu.
    if (GameManager* gm = GameManager::instance; gm && gm->hasChecked()) gm->CheckNewDay();
    setTextLevel();
    if (auto* q = uiQuest.get()) q->Hide(false);
}

void MainUI::setTextLevel() {
    if (auto* t = txtLevel.get())
        t->text = std::to_string(zephra::sdk::GameRes::GetLevel(zephra::sdk::Level_type::Normal));
}

void MainUI::onClickPlay() {
    PlayClick();
    if (auto* gc = GameController::Instance) {
        gc->LoadGame();
    } else {
        engine::log::error("MainUI: no game controller; the run cannot start");
    }
}

void MainUI::onClickQuest() {
    PlayClick();
    if (auto* q = uiQuest.get()) {
        q->Show();
    } else {
        engine::log::warning("MainUI: no quest panel wired");
    }
}

}  // namespace Quelvane
