/*
 * Runs the layout of the group on the same object through a delayed call scheduled at each enable.
 */
#include "ui/RefreshLayoutGroup.h"

#include "engine/core/GameObject.h"

namespace zephra::sdk {

void RefreshLayoutGroup::Awake() {
    if (auto* g = gameObject().GetComponent<engine::ui::LayoutGroup>())
        group = engine::Handle<engine::ui::LayoutGroup>(g);
}

void RefreshLayoutGroup::OnEnable() {
    if (!refreshOnEnable) return;
    // Drops a call still pending from an earlier enable, so quick toggling leaves one refresh.
    CancelInvoke("refresh");
    engine::Handle<RefreshLayoutGroup> self(this);
    Invoke("refresh", delay, [self] {
        if (auto* r = self.get()) r->refresh();
    });
}

void RefreshLayoutGroup::refresh() {
    // One pass lays out both axes and places the children.
    if (auto* g = group.get()) g->SetLayoutNow();
}

}  // namespace zephra::sdk
