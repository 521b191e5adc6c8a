#include "ui/UIBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "ui/ScreenLifecycle.h"

namespace Quelvane {

void UIBase::Awake() {
    // Make sure the closing flag exists before the scene can close.
    scene().system<ScreenLifecycle>();
    if (!setUp_) {
        setUp_ = true;
        SetUp();
    }
}

void UIBase::SetUp() {
    if (auto* btn = closeBtn.get()) {
        engine::Handle<UIBase> self(this);
        btn->onClick.AddListener([self] {
            if (auto* s = self.get()) s->OnClickClose();
        });
    }
}

void UIBase::Show() {
    gameObject().SetActive(true);
}

void UIBase::Hide(bool hasShowOutAnim) {
    if (!isCache) {
        scene().Destroy(&gameObject());
    } else if (hasShowOutAnim) {
        if (isActiveAndEnabled()) StartCoroutine(IE_HideOut());
    } else {
        gameObject().SetActive(false);
    }
}

void UIBase::OnClickClose() {
    Hide(false);
}

engine::Routine UIBase::IE_HideOut() {
    co_await engine::wait(0.5f);
    gameObject().SetActive(false);
}

void UIBase::OnDisable() {
    // A screen that goes away hands back to the panel under it, unless the whole scene is closing.
    const auto* life = scene().find_system<ScreenLifecycle>();
    if (life && life->closing()) return;
    UIBase* prev = previousPanel.get();
    if (prev && prev != this) prev->Show();
}

}  // namespace Quelvane
