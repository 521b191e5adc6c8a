#pragma once
// Base of every screen and popup. The screen manager registers a screen under its `uiName`,
// shows it with Show() and hides it with Hide(); SetUp() runs once, the first time the screen
// object becomes active. Whenever a screen becomes inactive for any reason (its own Hide, the
// manager hiding everything, a parent going inactive) its `previousPanel`, when set, is shown:
// that is how a popup hands back to the screen under it.
//
// Scene builders create screen objects inactive, add the screen component, wire its fields and
// leave the object inactive until the manager shows it.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "ui/UIName.h"

namespace Quelvane {

class UIBase : public engine::Component {
public:
    // The identifier under which the manager registers this screen.
    UIName uiName = UIName::MAIN;
    // True: hiding deactivates and keeps the screen; false: hiding destroys it.
    bool isCache = true;
    // A screen shown again whenever this one becomes inactive (none when empty).
    engine::Handle<UIBase> previousPanel;
    // A close button (none when empty); pressing it hides the screen without out-animation.
    engine::Handle<engine::ui::Button> closeBtn;

    // Binds the screen's buttons; runs once at the first activation. Overrides call the base first.
    virtual void SetUp();
    // Activates the screen. Overrides call the base first and then fill the screen.
    virtual void Show();
    // Hides the screen: destroys it when not cached, else deactivates it (after 0.5 s with an out-animation).
    virtual void Hide(bool hasShowOutAnim = false);
    // The close button's action: Hide(false).
    void OnClickClose();

    // Whether SetUp has run (for tests and tools).
    bool isSetUp() const { return setUp_; }

    void Awake() override;
    void OnDisable() override;
    bool wants_update() const override { return false; }

private:
    engine::Routine IE_HideOut();

    bool setUp_ = false;
};

}  // namespace Quelvane
