/*
 * Runs a scene's frame and manages the lifetime of its objects, components, routines and delayed
 * calls. Step drives the rest: it starts waiting components, calls Update where `update_due_` says
 * so, ticks routines and delayed calls, runs LateUpdate and ends with flush_destroyed. Destroy
 * only runs OnDisable, sets flags and queues pointers; the flush later calls OnDestroy, drops the
 * pointers from the component lists and frees the memory. `updating_` and `update_due_` are
 * parallel lists indexed by a component's update_slot_, so they must change together.
 */
#include "engine/core/Scene.h"

#include <cassert>
#include <cstring>

#include "engine/log/Log.h"

namespace engine {

Scene::Scene(SceneOptions options) : random_(options.seed) {
    // A clock passed in is not owned and has to outlive the scene.
    if (options.clock) {
        clock_ = options.clock;
    } else {
        own_clock_ = std::make_unique<SystemClock>();
        clock_ = own_clock_.get();
    }
    components_.reserve(1024);
    updating_.reserve(1024);
    update_due_.reserve(1024);
    late_updating_.reserve(64);
    pending_start_.reserve(256);
    destroy_queue_.reserve(64);
    component_destroy_queue_.reserve(16);
    routines_.reserve(128);
    invokes_.reserve(64);
}

Scene::~Scene() {
    closing_ = true;
    for_each_system([this](SceneSystem& s) { s.on_scene_closing(*this); });
    // Destroy every object with its callbacks while the systems still exist.
    for (int pass = 0; pass < 8 && !objects_.empty(); ++pass) {
        // Copied, because an OnDisable that creates a root object would grow roots_ during the
        // walk. Objects created that way are picked up by the next pass, up to the limit of eight.
        std::vector<Transform*> roots = roots_;
        for (Transform* t : roots) mark_destroy(&t->gameObject());
        flush_destroyed();
    }
    // The entries hold bare coroutine handles, so clearing the list alone would leak the coroutine
    // frames.
    for (auto& r : routines_) {
        if (r.handle) r.handle.destroy();
    }
    routines_.clear();
    invokes_.clear();
    objects_.clear();
    new_systems_.clear();
    systems_.clear();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* obj = objects_.back().get();
    obj->transform_.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(&obj->transform_);
    ++hierarchy_version_;
    // A new object starts with its cached flag true; under an inactive parent this turns it false
    // before a component can be added.
    obj->refresh_active_tree();
    return obj;
}

void Scene::add_system(std::type_index type, std::unique_ptr<SceneSystem> sys) {
    // Inserting now would shift entries under the index of for_each_system. The system waits in
    // new_systems_, where find_system already sees it.
    if (system_walk_depth_ > 0) {
        new_systems_.push_back(SystemEntry{type, std::move(sys)});
        return;
    }
    int ord = sys->order();
    // Placed before the first higher order, so equal orders keep their order of creation: adding a
    // 5 to 0, 5, 10 gives 0, 5, 5, 10 with the new one third.
    auto it = std::find_if(systems_.begin(), systems_.end(),
                           [ord](const SystemEntry& e) { return e.system->order() > ord; });
    systems_.insert(it, SystemEntry{type, std::move(sys)});
}

void Scene::merge_new_systems() {
    // A nested walk gets here with the depth still above zero, so the merge is left to the
    // outermost one.
    if (system_walk_depth_ > 0 || new_systems_.empty()) return;
    std::vector<SystemEntry> pending;
    pending.swap(new_systems_);
    for (auto& e : pending) add_system(e.type, std::move(e.system));
}

void Scene::register_component(Component* c, uint8_t hooks) {
    components_.push_back(c);
    // wants_update is asked here, at registration; a component that declines gets no slot, and
    // note_update_state then passes it over.
    if ((hooks & kHookUpdate) && c->wants_update()) {
        c->update_slot_ = static_cast<uint32_t>(updating_.size());
        updating_.push_back(c);
        update_due_.push_back(update_due(*c));
    }
    if (hooks & kHookLateUpdate) late_updating_.push_back(c);
}

bool Scene::update_due(const Component& c) {
    return c.started_ && c.enabled_ && c.alive() && c.owner_->activeInHierarchy();
}

// Erasing from updating_ moves later components down, so slots and flags are rebuilt from the new
// positions: when B leaves A, B, C, C goes from slot 2 to slot 1. With an old slot,
// note_update_state would write another component's flag.
void Scene::renumber_update_slots() {
    update_due_.resize(updating_.size());
    for (size_t i = 0; i < updating_.size(); ++i) {
        updating_[i]->update_slot_ = static_cast<uint32_t>(i);
        update_due_[i] = update_due(*updating_[i]);
    }
}

// Lists a parent before its children, an order that flush_destroyed uses in reverse.
void Scene::collect_tree(GameObject* obj, std::vector<GameObject*>& out) {
    out.push_back(obj);
    for (Transform* ch : obj->transform_.children_) collect_tree(&ch->gameObject(), out);
}

void Scene::mark_destroy(GameObject* obj) {
    if (!obj || obj->destroy_requested_) return;
    // The queue may hold objects from earlier calls; this tree begins here.
    size_t first = destroy_queue_.size();
    collect_tree(obj, destroy_queue_);
    // Deactivate first (while the flags still say active), then mark.
    for (size_t i = first; i < destroy_queue_.size(); ++i) {
        GameObject* g = destroy_queue_[i];
        if (g->destroy_requested_) continue;
        bool active = g->activeInHierarchy();
        for (auto& c : g->components_) {
            if (active && c->enable_called_) {
                c->enable_called_ = false;
                c->OnDisable();
            }
        }
    }
    for (size_t i = first; i < destroy_queue_.size(); ++i) {
        GameObject* g = destroy_queue_[i];
        g->destroy_requested_ = true;
        g->active_in_hierarchy_ = false;  // its whole tree is in this list
        g->mark_dead();
        for (auto& c : g->components_) {
            // Components carry the flag themselves because the flush filters its component lists
            // by it.
            c->destroy_requested_ = true;
            c->mark_dead();
            note_update_state(*c);
            stop_routines(c.get(), 0);
            cancel_invokes(c.get(), {}, true);
        }
    }
}

void Scene::Destroy(GameObject* obj) {
    mark_destroy(obj);
}

// OnDisable runs inside this call, while OnDestroy and the freeing wait for the flush. The owning
// object stays as it is.
void Scene::Destroy(Component* c) {
    if (!c || c->destroy_requested_) return;
    if (c->enable_called_) {
        c->enable_called_ = false;
        c->OnDisable();
    }
    c->destroy_requested_ = true;
    c->mark_dead();
    note_update_state(*c);
    stop_routines(c, 0);
    cancel_invokes(c, {}, true);
    component_destroy_queue_.push_back(c);
}

// Flushes the whole queue, so objects and components marked earlier in the frame are freed now
// too.
void Scene::DestroyImmediate(GameObject* obj) {
    mark_destroy(obj);
    flush_destroyed();
}

void Scene::flush_destroyed() {
    while (!destroy_queue_.empty() || !component_destroy_queue_.empty()) {
        std::vector<GameObject*> objs;
        objs.swap(destroy_queue_);
        std::vector<Component*> comps;
        comps.swap(component_destroy_queue_);

        for (Component* c : comps) {
            // A component that never awoke, for example on an object that was never active, gets
            // no OnDestroy.
            if (c->awoken_) c->OnDestroy();
        }
        for (GameObject* g : objs) {
            for (auto& c : g->components_) {
                if (c->awoken_) c->OnDestroy();
            }
        }
        for (GameObject* g : objs) {
            for_each_system([g](SceneSystem& s) { s.on_object_destroyed(*g); });
        }
        // Unlink before freeing: lists of components first, then the hierarchy.
        auto dead = [](Component* c) { return c->destroy_requested_; };
        std::erase_if(components_, dead);
        std::erase_if(updating_, dead);
        // Has to follow the erase directly: refresh_active_tree further down writes flags through
        // these slots.
        renumber_update_slots();
        std::erase_if(late_updating_, dead);
        std::erase_if(pending_start_, dead);
        reap_routines();
        std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
        for (Component* c : comps) {
            auto& list = c->owner_->components_;
            // This frees the component, so the scene's raw pointer lists must have dropped it by
            // now.
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
            GameObject* g = *it;
            for (Transform* ch : g->transform_.children_) {
                ch->parent_ = nullptr;
                ch->owner_.refresh_active_tree();
            }
            g->transform_.children_.clear();
            g->transform_.detach_from_parent();
        }
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroy_requested_; });
        if (!objs.empty()) ++hierarchy_version_;
        if (objs.capacity() > destroy_queue_.capacity()) {
            objs.clear();
            destroy_queue_.swap(objs);
        }
    }
}

// Ticks the routine once before returning. The result is 0 when there was no coroutine or it
// finished in that tick, otherwise the id to stop it by.
uint64_t Scene::start_routine(Component* owner, Routine r) {
    Routine::handle_type h = r.release();
    if (!h) return 0;
    uint64_t id = next_routine_id_++;
    // Listed before the first tick, so that the body can already be found and cancelled by
    // stop_routines.
    routines_.push_back(RoutineEntry{owner, h, id, false});
    // Holds back reap_routines: the body may cancel its own entry, and a coroutine must not be
    // destroyed while it runs.
    ++routine_depth_;
    bool done = Routine::tick(h, time_.deltaTime, time_.unscaledDeltaTime, true);
    --routine_depth_;
    if (done) {
        // Searched by id, since the body may have started other routines and so moved the entries.
        for (auto& e : routines_) {
            if (e.id == id) e.cancelled = true;
        }
    }
    reap_routines();
    return done ? 0 : id;
}

void Scene::stop_routines(Component* owner, uint64_t id) {
    for (auto& e : routines_) {
        if (e.owner == owner && (id == 0 || e.id == id)) e.cancelled = true;
    }
    reap_routines();
}

void Scene::reap_routines() {
    if (routine_depth_ > 0) return;  // a routine body is running: it may be one of these
    std::erase_if(routines_, [](RoutineEntry& e) {
        if (!e.cancelled) return false;
        if (e.handle) e.handle.destroy();
        return true;
    });
}

void Scene::tick_routines() {
    // Routines started by a body during this loop lie beyond n. start_routine has already ticked
    // them, so their next tick comes with the next frame.
    const size_t n = routines_.size();
    ++routine_depth_;
    for (size_t i = 0; i < n; ++i) {
        if (routines_[i].cancelled) continue;
        Routine::handle_type h = routines_[i].handle;
        bool done = Routine::tick(h, time_.deltaTime, time_.unscaledDeltaTime, false);
        // Indexed afresh after the tick, because a body that starts a routine can reallocate the
        // vector.
        if (done) routines_[i].cancelled = true;
    }
    --routine_depth_;
    reap_routines();
}

void Scene::add_invoke(Component* owner, std::string name, float delay, float repeat,
                       std::function<void()> fn) {
    invokes_.push_back(InvokeEntry{owner, std::move(name), delay, repeat,
                                   std::make_shared<std::function<void()>>(std::move(fn)), false});
}

// Only marks entries, so a running delayed call can cancel itself or others without shifting the
// indices of tick_invokes.
void Scene::cancel_invokes(Component* owner, std::string_view name, bool all) {
    for (auto& e : invokes_) {
        if (e.owner == owner && (all || e.name == name)) e.cancelled = true;
    }
}

bool Scene::is_invoking(const Component* owner, std::string_view name) const {
    for (const auto& e : invokes_) {
        if (!e.cancelled && e.owner == owner && e.name == name) return true;
    }
    return false;
}

void Scene::tick_invokes() {
    const size_t n = invokes_.size();
    bool any_done = false;
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled) continue;
        invokes_[i].remaining -= time_.deltaTime;
        if (invokes_[i].remaining > 0.0f) continue;
        // This shared copy keeps the function alive and in place if it adds delayed calls and the
        // vector reallocates.
        std::shared_ptr<std::function<void()>> fn = invokes_[i].fn;
        if (invokes_[i].repeat >= 0.0f) {
            // Added to what is left, not reset, so lateness does not build up: a repeat of 0.5 at
            // -0.1 leaves 0.4. There is at most one call per frame; a repeat shorter than the
            // frame falls behind and is not caught up within it.
            invokes_[i].remaining += invokes_[i].repeat;
        } else {
            // Marked before the call, so that is_invoking no longer counts it while the function
            // runs.
            invokes_[i].cancelled = true;
            any_done = true;
        }
        if (fn && *fn) (*fn)();
    }
    // Entries that were only cancelled do not trigger this; they are skipped until a one-shot call
    // ends or flush_destroyed removes them.
    if (any_done) std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

void Scene::Step(float dt) {
    time_.begin_frame(dt);
    dispatcher_.RunPending();
    for_each_system([this](SceneSystem& s) { s.pre_update(*this); });

    // Start runs once, before the first Update, for every component that is active and enabled.
    // When none of the waiting ones was queued, enabled or activated since the last pass, that
    // pass would start nothing and keep the list in its order: it is left out.
#ifndef NDEBUG
    if (!start_scan_needed_) {
        for (const Component* c : pending_start_) {
            assert((!c->alive() || c->started_ || !c->enabled_ || !c->owner_->activeInHierarchy()) &&
                   "a waiting component became ready without being noted");
        }
    }
#endif
    if (!pending_start_.empty() && start_scan_needed_) {
        // Cleared before the pass, so that a Start which enables or adds a component can raise it
        // again for the next frame.
        start_scan_needed_ = false;
        starting_.clear();
        // Leaves pending_start_ empty to collect components added by a Start; those wait for the
        // next frame.
        starting_.swap(pending_start_);
        for (Component* c : starting_) {
            c->start_queued_ = false;
            if (!c->alive() || c->started_) continue;
            if (c->enabled_ && c->owner_->activeInHierarchy()) {
                // Set before Start runs, so an activation inside it does not queue the component
                // again. Its first Update follows in this same frame if it is still due.
                c->started_ = true;
                note_update_state(*c);
                c->Start();
            } else {
                c->start_queued_ = true;
                pending_start_.push_back(c);  // still waiting to be enabled
            }
        }
        starting_.clear();
    }

    // Only components whose class has the hook: for the others it would be an empty call. Whether
    // each is due is read from `update_due_`, which the state changes keep current (an Update that
    // disables or activates a later component is seen as before). Most are not due (pooled objects
    // put away, idle screens): eight flags that are all clear are passed over in one read, and the
    // flags are read again after every call.
    const size_t n = updating_.size();
    for (size_t i = 0; i < n;) {
        // A block may begin at any index but must end within n. With n = 20 and only entry 3 due,
        // entries 0 to 3 go singly, then 4 to 11 and 12 to 19 are skipped whole.
        if (i + 8 <= n) {
            uint64_t eight;
            // Copied because i need not be aligned for a 64-bit read.
            std::memcpy(&eight, update_due_.data() + i, sizeof eight);
            if (eight == 0) {
#ifndef NDEBUG
                for (size_t j = i; j < i + 8; ++j)
                    assert(!update_due(*updating_[j]) && "update list flag is stale");
#endif
                i += 8;
                continue;
            }
        }
        assert(update_due_[i] == update_due(*updating_[i]) && "update list flag is stale");
        if (update_due_[i]) updating_[i]->Update();
        ++i;
    }
    tick_routines();
    tick_invokes();
    const size_t m = late_updating_.size();
    for (size_t i = 0; i < m; ++i) {
        Component* c = late_updating_[i];
        // The same conditions as update_due, tested directly since update_due_ covers only
        // updating_.
        if (c->started_ && c->enabled_ && c->alive() && c->owner_->activeInHierarchy()) c->LateUpdate();
    }
    for_each_system([this](SceneSystem& s) { s.post_update(*this); });
    flush_destroyed();
}

// Roots may share a name, so when the rest of the path fails under one match the search goes on to
// the next. For "Canvas/HUD" each live root named Canvas is asked for "HUD".
GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Transform* t : roots_) {
        GameObject& g = t->gameObject();
        if (g.alive() && g.name == first) {
            if (slash == std::string_view::npos) return &g;
            if (Transform* found = t->Find(path.substr(slash + 1))) return &found->gameObject();
        }
    }
    return nullptr;
}

// Appends to `out` without clearing it, and includes inactive objects.
void Scene::FindWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    for (const auto& o : objects_) {
        if (o->alive() && o->tag == tag) out.push_back(o.get());
    }
}

}  // namespace engine
