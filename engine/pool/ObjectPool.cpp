/*
 * Keeps instances for reuse in per-template idle lists and records each one's state in a
 * PoolMember attached to it. An instance goes from create() to spawn(), back through despawn()
 * into the idle list, and out again from the end of that list. Templates are named by their index
 * in templates_, which stays valid because entries are appended and never removed. References into
 * that vector do not last: factories and activation callbacks may register templates and move it,
 * so the code indexes again after such calls.
 */
#include "engine/pool/ObjectPool.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/pool/PoolMember.h"

namespace engine {

namespace {

PoolMember* member_of(const GameObject& obj) {
    // Components of an object being destroyed are already marked dead, so look at them directly.
    for (const auto& c : obj.components()) {
        if (auto* m = dynamic_cast<PoolMember*>(c.get())) return m;
    }
    return nullptr;
}

}  // namespace

// Binds the scene on each call, because root() and create() can do nothing until scene_ is set.
ObjectPool& ObjectPool::of(Scene& scene) {
    ObjectPool& pool = scene.system<ObjectPool>();
    pool.scene_ = &scene;
    return pool;
}

bool ObjectPool::add_template(std::string name, Factory factory) {
    if (name.empty() || !factory) {
        log::warning("pool: a template needs a name and a factory; ignored");
        return false;
    }
    int index = index_of(name);
    if (index >= 0) {
        // Replacing a factory keeps the index, counters and idle list, so instances built by the
        // old factory are still handed out until they run out.
        templates_[static_cast<size_t>(index)].factory = std::move(factory);
        return true;
    }
    index = static_cast<int>(templates_.size());
    Template t;
    t.name = name;
    t.factory = std::move(factory);
    templates_.push_back(std::move(t));
    by_name_.emplace(std::move(name), index);
    return true;
}

bool ObjectPool::has_template(std::string_view name) const {
    return index_of(name) >= 0;
}

int ObjectPool::index_of(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? -1 : it->second;
}

const ObjectPool::Template* ObjectPool::find(std::string_view name) const {
    int index = index_of(name);
    return index < 0 ? nullptr : &templates_[static_cast<size_t>(index)];
}

Transform* ObjectPool::root() {
    // Made on first need and again if the holder was destroyed, since on_object_destroyed() clears
    // root_. Once the scene is closing no new holder is made.
    if (!root_ && scene_ && !closing_) root_ = scene_->CreateObject("[Pool]");
    return root_ ? &root_->transform() : nullptr;
}

// The object keeps the active state and parent its factory gave it. It is marked idle but is in no
// idle list yet: spawn() takes it at once, preload() parks it.
GameObject* ObjectPool::create(int index) {
    Template& t = templates_[static_cast<size_t>(index)];
    Transform* holder = root();
    if (!holder) {
        log::error("pool: no scene bound (use ObjectPool::of(scene)); cannot build \"" + t.name + "\"");
        return nullptr;
    }
    // Copy the factory: it may register templates and so move the one we are reading.
    Factory factory = t.factory;
    GameObject* obj = factory(*scene_);
    Template& tt = templates_[static_cast<size_t>(index)];
    if (!obj || !obj->alive()) {
        log::error("pool: the factory of \"" + tt.name + "\" made no object");
        return nullptr;
    }
    // A second PoolMember would let two records claim one object, so an already pooled object is
    // refused.
    if (member_of(*obj)) {
        log::error("pool: the factory of \"" + tt.name + "\" returned an object that is already pooled");
        return nullptr;
    }
    PoolMember* m = obj->AddComponent<PoolMember>();
    m->pool_ = this;
    m->template_ = index;
    m->idle_ = true;
    ++tt.created;
    ++total_created_;
    // Room for every instance to come back without the idle list growing in a frame.
    if (tt.idle.capacity() < static_cast<size_t>(tt.created)) {
        // With 1 created this reserves 16 slots; the 17th instance raises it to 34.
        tt.idle.reserve(std::max<size_t>(16, static_cast<size_t>(tt.created) * 2));
    }
    return obj;
}

GameObject* ObjectPool::spawn(std::string_view name, Vec3 position, Quat rotation, Transform* parent) {
    const int index = index_of(name);
    if (index < 0) {
        log::warning("pool: no template named \"" + std::string(name) + "\"");
        return nullptr;
    }
    if (parent && !parent->gameObject().alive()) {
        log::warning("pool: spawn of \"" + std::string(name) + "\" under a destroyed parent");
        return nullptr;
    }
    GameObject* obj = nullptr;
    {
        auto& idle = templates_[static_cast<size_t>(index)].idle;
        while (!idle.empty() && !obj) {
            GameObject* candidate = idle.back();
            idle.pop_back();
            if (candidate->alive()) obj = candidate;  // one being destroyed this frame is skipped
        }
    }
    if (!obj) {
        obj = create(index);
        if (!obj) return nullptr;
    }
    PoolMember* m = member_of(*obj);
    // The books are updated before SetActive(true), so an OnEnable that calls despawn() finds a
    // live instance and a correct count.
    m->idle_ = false;
    ++m->generation_;
    ++templates_[static_cast<size_t>(index)].live;

    Transform& tr = obj->transform();
    tr.SetParent(parent, false);
    tr.setPosition(position);
    tr.setRotation(rotation);
    obj->SetActive(true);
    return obj;
}

bool ObjectPool::despawn(GameObject* obj) {
    if (!obj || !obj->alive()) return false;
    PoolMember* m = member_of(*obj);
    if (!m || m->pool_ != this || m->idle_) return false;
    // Set before SetActive(false): a despawn() from OnDisable then returns false, and a
    // destruction there does not lower the live count a second time.
    m->idle_ = true;
    Template& t = templates_[static_cast<size_t>(m->template_)];
    --t.live;
    obj->SetActive(false);
    // Its OnDisable may have destroyed it: then it is not kept.
    if (obj->alive()) {
        // Listed only after deactivation has finished, so a spawn() made from OnDisable cannot
        // take this same instance.
        templates_[static_cast<size_t>(m->template_)].idle.push_back(obj);
        if (Transform* holder = root()) obj->transform().SetParent(holder, false);
    }
    return true;
}

void ObjectPool::preload(std::string_view name, int count) {
    const int index = index_of(name);
    if (index < 0) {
        log::warning("pool: preload of unknown template \"" + std::string(name) + "\"");
        return;
    }
    // Compares with the idle list alone: with 3 idle and a count of 5, two are built; a count of 3
    // or less builds none.
    while (static_cast<int>(templates_[static_cast<size_t>(index)].idle.size()) < count) {
        GameObject* obj = create(index);
        if (!obj) return;
        obj->SetActive(false);
        obj->transform().SetParent(root(), false);
        if (obj->alive()) templates_[static_cast<size_t>(index)].idle.push_back(obj);
    }
}

int ObjectPool::live_count(std::string_view name) const {
    const Template* t = find(name);
    return t ? t->live : 0;
}

int ObjectPool::idle_count(std::string_view name) const {
    const Template* t = find(name);
    return t ? static_cast<int>(t->idle.size()) : 0;
}

int ObjectPool::created_count(std::string_view name) const {
    const Template* t = find(name);
    return t ? t->created : 0;
}

// Takes a destroyed instance out of whichever book holds it, the idle list or the live count.
// Clearing pool_ at the end makes a repeated notice for the same object do nothing.
void ObjectPool::on_object_destroyed(GameObject& obj) {
    if (&obj == root_) root_ = nullptr;
    PoolMember* m = member_of(obj);
    if (!m || m->pool_ != this) return;
    Template& t = templates_[static_cast<size_t>(m->template_)];
    if (m->idle_) {
        std::erase(t.idle, &obj);
    } else {
        --t.live;
    }
    m->pool_ = nullptr;
}

void ObjectPool::on_scene_closing(Scene&) {
    // From here root() makes no holder, so with the idle lists emptied a spawn() fails in create()
    // instead of adding objects to a closing scene.
    closing_ = true;
    for (Template& t : templates_) t.idle.clear();
    root_ = nullptr;
}

}  // namespace engine
