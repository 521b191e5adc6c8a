/*
 * Switches a component on and off and hands its routines and timed calls to the scene, with the
 * component as their owner.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

bool Component::isActiveAndEnabled() const {
    return alive() && enabled_ && owner_->activeInHierarchy();
}

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    scene().note_update_state(*this);
    if (on && start_queued_) scene().note_start_candidate();
    if (!alive() || !awoken_ || !owner_->activeInHierarchy()) return;
    if (on) {
        owner_->component_activate(*this);
    } else if (enable_called_) {
        // Cleared before the hook and tested above, so one OnEnable() is answered by at most one
        // OnDisable().
        enable_called_ = false;
        OnDisable();
    }
}

uint64_t Component::StartCoroutine(Routine routine) {
    if (!alive() || !owner_->activeInHierarchy()) return 0;  // inactive objects run no routines
    return scene().start_routine(this, std::move(routine));
}

void Component::StopCoroutine(uint64_t id) {
    // Id 0 is what StartCoroutine() returns for a refused routine, but StopAllCoroutines() passes
    // it to mean every routine, so it must not get through here.
    if (id != 0) scene().stop_routines(this, id);
}

void Component::StopAllCoroutines() {
    scene().stop_routines(this, 0);
}

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
    scene().add_invoke(this, std::move(name), delay, -1.0f, std::move(fn));
}

void Component::InvokeRepeating(std::string name, float delay, float repeat, std::function<void()> fn) {
    // A repeat of 0 or less needs a replacement, since Invoke() passes a negative one for a single
    // call.
    scene().add_invoke(this, std::move(name), delay, repeat > 0 ? repeat : kFixedStep, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
    scene().cancel_invokes(this, name, false);
}
void Component::CancelInvoke() {
    scene().cancel_invokes(this, {}, true);
}
bool Component::IsInvoking(std::string_view name) const {
    return scene().is_invoking(this, name);
}

}  // namespace engine
