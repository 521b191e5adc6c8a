#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

PhysicsWorld::PhysicsWorld() {
    for (uint32_t& row : matrix_) row = 0xFFFFFFFFu;
    names_[0] = "Default";
    colliders_.reserve(1024);
    entries_.reserve(1024);
    order_.reserve(1024);
    pairs_.reserve(2048);
    contacts_.reserve(2048);
    entering_.reserve(512);
    scratch_.reserve(256);
    scratch_owners_.reserve(256);
}

void PhysicsWorld::add(Collider* c) {
    if (c->world_) return;
    c->world_ = this;
    c->registration_ = next_registration_++;
    colliders_.push_back(c);
}

void PhysicsWorld::remove(Collider* c) {
    if (c->world_ != this) return;
    c->world_ = nullptr;
    auto it = std::find(colliders_.begin(), colliders_.end(), c);
    if (it != colliders_.end()) colliders_.erase(it);
    std::erase_if(contacts_, [c](const Pair& p) { return p.a == c || p.b == c; });
    for (Pair& p : entering_) {
        if (p.a == c || p.b == c) p.a = p.b = nullptr;
    }
}

void PhysicsWorld::ignore_layer_collision(int layerA, int layerB, bool ignore) {
    uint32_t ba = LayerMask::bit(layerA);
    uint32_t bb = LayerMask::bit(layerB);
    if (!ba || !bb) {
        log::warning("physics: ignore_layer_collision with a layer outside 0..31 (" + std::to_string(layerA) +
                     ", " + std::to_string(layerB) + ")");
        return;
    }
    if (ignore) {
        matrix_[layerA] &= ~bb;
        matrix_[layerB] &= ~ba;
    } else {
        matrix_[layerA] |= bb;
        matrix_[layerB] |= ba;
    }
}

bool PhysicsWorld::layers_interact(int layerA, int layerB) const {
    uint32_t ba = LayerMask::bit(layerA);
    if (!ba) return false;
    return (matrix_[layerA] & LayerMask::bit(layerB)) != 0;
}

void PhysicsWorld::set_layer_name(int layer, std::string name) {
    if (!LayerMask::bit(layer)) {
        log::warning("physics: layer " + std::to_string(layer) + " is outside 0..31; name \"" + name +
                     "\" ignored");
        return;
    }
    names_[layer] = std::move(name);
}

int PhysicsWorld::name_to_layer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < LayerMask::kLayerCount; ++i) {
        if (names_[i] == name) return i;
    }
    return -1;
}

LayerMask PhysicsWorld::mask_of(std::initializer_list<std::string_view> names) const {
    LayerMask m;
    for (std::string_view n : names) m = m.with(name_to_layer(n));
    return m;
}

int PhysicsWorld::overlap_sphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                                 bool includeTriggers) const {
    out.clear();
    if (!finite(center) || !std::isfinite(radius) || radius < 0.0f) return 0;
    WorldShape query = WorldShape::sphere(center, radius);
    for (Collider* c : colliders_) {
        if (!mask.contains(c->layer())) continue;
        if (c->isTrigger && !includeTriggers) continue;
        if (query.overlaps(c->world_shape())) out.push_back(c);
    }
    return static_cast<int>(out.size());
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                           bool includeTriggers) const {
    hit = RaycastHit{};
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance) || maxDistance <= 0.0f) return false;
    Vec3 dir = direction.normalized();
    if (dir.sqrMagnitude() < 0.5f) return false;
    float best = maxDistance;
    for (Collider* c : colliders_) {
        if (!mask.contains(c->layer())) continue;
        if (c->isTrigger && !includeTriggers) continue;
        float d = 0.0f;
        Vec3 n;
        if (c->world_shape().raycast(origin, dir, best, d, n) && (!hit.collider || d < hit.distance)) {
            hit.collider = c;
            hit.distance = d;
            hit.normal = n;
            best = d;
        }
    }
    if (!hit.collider) return false;
    hit.point = origin + dir * hit.distance;
    return true;
}

void PhysicsWorld::find_pairs() {
    entries_.clear();
    order_.clear();
    pairs_.clear();
    for (Collider* c : colliders_) {
        entries_.push_back(Entry{c, c->world_shape(), c->layer(), c->isTrigger, &c->gameObject()});
    }
    for (uint32_t i = 0; i < entries_.size(); ++i) order_.push_back(i);
    // Sort and sweep along x: only entries whose x ranges overlap are compared.
    std::sort(order_.begin(), order_.end(), [this](uint32_t l, uint32_t r) {
        float xl = entries_[l].shape.lo.x;
        float xr = entries_[r].shape.lo.x;
        return xl != xr ? xl < xr : l < r;
    });
    const size_t n = order_.size();
    for (size_t ii = 0; ii < n; ++ii) {
        const Entry& e = entries_[order_[ii]];
        for (size_t jj = ii + 1; jj < n; ++jj) {
            const Entry& f = entries_[order_[jj]];
            if (f.shape.lo.x > e.shape.hi.x) break;
            if (!e.trigger && !f.trigger) continue;
            if (e.object == f.object) continue;
            if (!layers_interact(e.layer, f.layer)) continue;
            if (!e.shape.overlaps(f.shape)) continue;
            const bool eFirst = e.collider->registration_ < f.collider->registration_;
            const Entry& lo = eFirst ? e : f;
            const Entry& hi = eFirst ? f : e;
            pairs_.push_back(
                Pair{lo.collider->registration_, hi.collider->registration_, lo.collider, hi.collider});
        }
    }
    std::sort(pairs_.begin(), pairs_.end());
}

void PhysicsWorld::deliver(Collider& self, Collider& other, size_t pending) {
    GameObject& go = self.gameObject();
    for (size_t i = 0;; ++i) {
        // A callback may have disabled or destroyed either collider: the pair is then dropped.
        if (!entering_[pending].a) return;
        const auto& comps = go.components();
        if (i >= comps.size()) return;
        Component* c = comps[i].get();
        if (!c->alive() || !c->enabled() || !go.activeInHierarchy()) continue;
        c->OnTriggerEnter(other);
    }
}

void PhysicsWorld::pre_update(Scene&) {
    if (delivering_) return;
    find_pairs();
    entering_.clear();
    size_t j = 0;
    for (const Pair& p : pairs_) {
        while (j < contacts_.size() && contacts_[j] < p) ++j;
        if (j < contacts_.size() && contacts_[j].same(p)) continue;
        entering_.push_back(p);
    }
    contacts_.swap(pairs_);
    pairs_.clear();

    delivering_ = true;
    for (size_t k = 0; k < entering_.size(); ++k) {
        if (!entering_[k].a) continue;
        deliver(*entering_[k].a, *entering_[k].b, k);
        if (!entering_[k].a) continue;
        deliver(*entering_[k].b, *entering_[k].a, k);
    }
    delivering_ = false;
    entering_.clear();
}

void PhysicsWorld::on_scene_closing(Scene&) {
    for (Collider* c : colliders_) c->world_ = nullptr;
    colliders_.clear();
    contacts_.clear();
    entering_.clear();
    pairs_.clear();
    entries_.clear();
}

}  // namespace engine
