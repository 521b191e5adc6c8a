#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// How far a collider's grid box and a body's kept box reach beyond what they cover: a body that
// moves less than this in a frame keeps its box (and its list) for the next.
constexpr float kBoxMargin = 0.25f;

bool inside(Vec3 lo, Vec3 hi, Vec3 outerLo, Vec3 outerHi) {
    return outerLo.x <= lo.x && outerLo.y <= lo.y && outerLo.z <= lo.z && hi.x <= outerHi.x &&
           hi.y <= outerHi.y && hi.z <= outerHi.z;
}

// Closed intervals on all three axes, as the grid meets boxes.
bool meets(Vec3 lo, Vec3 hi, Vec3 qlo, Vec3 qhi) {
    return (lo.x <= qhi.x) & (qlo.x <= hi.x) & (lo.z <= qhi.z) & (qlo.z <= hi.z) & (lo.y <= qhi.y) &
           (qlo.y <= hi.y);
}

bool has_nan(Vec3 v) {
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z);
}

float largest_magnitude(Vec3 l, Vec3 h) {
    return std::max(
        std::max(std::max(std::fabs(l.x), std::fabs(l.y)), std::max(std::fabs(l.z), std::fabs(h.x))),
        std::max(std::fabs(h.y), std::fabs(h.z)));
}

}  // namespace

PhysicsWorld::PhysicsWorld() {
    for (uint32_t& row : matrix_) row = 0xFFFFFFFFu;
    names_[0] = "Default";
    colliders_.reserve(1024);
    entries_.reserve(1024);
    order_.reserve(1024);
    triggers_.reserve(256);
    pairs_.reserve(2048);
    contacts_.reserve(2048);
    entering_.reserve(512);
    scratch_.reserve(256);
    found_.reserve(256);
    slots_.reserve(1024);
    info_.reserve(1024);
    kept_.reserve(1024);
    free_slots_.reserve(1024);
    unindexed_.reserve(1024);
}

void PhysicsWorld::add(Collider* c) {
    if (c->world_) return;
    c->world_ = this;
    c->registration_ = next_registration_++;
    colliders_.push_back(c);
    // The newcomer joins the last pass's order at its end; the next pass moves it to its place.
    if (order_fresh_) order_.push_back(static_cast<uint32_t>(colliders_.size() - 1));
    if (free_slots_.empty()) {
        c->slot_ = static_cast<uint32_t>(slots_.size());
        slots_.push_back(c);
        info_.push_back(SlotInfo{});
        kept_.emplace_back();
        // Every slot can come free at once: the free list never grows during play.
        if (free_slots_.capacity() < slots_.capacity()) free_slots_.reserve(slots_.capacity());
        grid_.reserve_slots(static_cast<uint32_t>(slots_.size()));
        kept_grid_.reserve_slots(static_cast<uint32_t>(slots_.size()));
    } else {
        c->slot_ = free_slots_.back();
        free_slots_.pop_back();
        slots_[c->slot_] = c;
    }
    info_[c->slot_] = SlotInfo{c->registration_, {}, {}, {}, false};
    kept_[c->slot_].valid = false;
    c->unindexed_at_ = static_cast<int32_t>(unindexed_.size());
    unindexed_.push_back(c);
}

void PhysicsWorld::remove(Collider* c) {
    if (c->world_ != this) return;
    c->world_ = nullptr;
    // Registration order is the order of the list: the collider is found by its number.
    auto it = std::lower_bound(colliders_.begin(), colliders_.end(), c->registration_,
                               [](const Collider* x, uint64_t r) { return x->registration_ < r; });
    if (it != colliders_.end() && *it == c) {
        const auto at = static_cast<uint32_t>(it - colliders_.begin());
        colliders_.erase(it);
        // The last pass's order loses the entry and keeps the others in their order (the
        // positions after it move down by one, as in the list).
        if (order_fresh_) {
            auto gone = std::find(order_.begin(), order_.end(), at);
            if (gone != order_.end()) {
                order_.erase(gone);
                for (uint32_t& k : order_) k -= k > at ? 1u : 0u;
            } else {
                order_fresh_ = false;
            }
        }
    } else {
        order_fresh_ = false;
    }
    grid_.erase(c->slot_);
    drop_kept(c->slot_);
    info_[c->slot_].registration = 0;
    info_[c->slot_].placed = false;
    forget_unindexed(c);
    slots_[c->slot_] = nullptr;
    free_slots_.push_back(c->slot_);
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

bool PhysicsWorld::valid_sphere(Vec3 center, float radius) {
    return finite(center) && std::isfinite(radius) && radius >= 0.0f;
}

int PhysicsWorld::overlap_sphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                                 bool includeTriggers) const {
    out.clear();
    if (!valid_sphere(center, radius)) return 0;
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

void PhysicsWorld::sync_index(int64_t frame) {
    if (frame == index_frame_) return;
    index_frame_ = frame;
    // Everyone waits to be placed again with the new frame's shape. Their entries stay in the grid
    // meanwhile: most come back to the same cells, where placing is a change of bounds.
    unindexed_.clear();
    for (Collider* c : colliders_) {
        c->unindexed_at_ = static_cast<int32_t>(unindexed_.size());
        unindexed_.push_back(c);
    }
}

void PhysicsWorld::forget_unindexed(Collider* c) {
    const int32_t at = c->unindexed_at_;
    if (at < 0) return;
    Collider* last = unindexed_.back();
    unindexed_[static_cast<size_t>(at)] = last;
    last->unindexed_at_ = at;
    unindexed_.pop_back();
    c->unindexed_at_ = -1;
}

void PhysicsWorld::index(Collider* c) {
    forget_unindexed(c);
    // Its shape of this frame, as frame_shape() gives it (index_frame_ is the frame now).
    if (c->shape_frame_ != index_frame_) {
        // Most colliders stand as they were placed last (a body is placed again after its move,
        // and the next frame starts by asking everyone): their shape, its record and its place in
        // the grid are those world_shape() would give again.
        if (c->shape_placed_ && info_[c->slot_].placed && c->unchanged_since_placed()) {
            c->shape_frame_ = index_frame_;
            return;
        }
        c->shape_ = c->world_shape();
        c->note_placed();
        c->shape_frame_ = index_frame_;
        place(c->slot_, c->shape_);
        c->shape_placed_ = true;
        return;
    }
    place(c->slot_, c->shape_);
    c->shape_placed_ = false;
}

PhysicsWorld::Blocker PhysicsWorld::blocker_of(const WorldShape& s) {
    const bool segment = s.kind == WorldShape::Kind::Segment;
    const bool upright = segment && s.a.x == s.b.x && s.a.z == s.b.z;
    return Blocker{s.lo,    s.hi, largest_magnitude(s.lo, s.hi), -1.0f, s.a, s.b, s.radius, segment,
                   upright, &s};
}

void PhysicsWorld::place(uint32_t slot, const WorldShape& shape) {
    SlotInfo& s = info_[slot];
    s.blocker = blocker_of(shape);
    const Vec3 lo = shape.lo;
    const Vec3 hi = shape.hi;
    if (s.placed && inside(lo, hi, s.boxLo, s.boxHi)) return;
    const Vec3 m{kBoxMargin, kBoxMargin, kBoxMargin};
    s.boxLo = lo - m;
    s.boxHi = hi + m;
    s.placed = true;
    grid_.insert(slot, s.boxLo, s.boxHi);
    // Bounds with a NaN meet nothing: no body can miss this one.
    if (has_nan(lo) || has_nan(hi)) return;
    const uint64_t registration = s.registration;
    const bool bounded = kept_grid_.query(s.boxLo, s.boxHi, [&](uint32_t body) {
        if (body != slot) keep(body, registration, slot);
    });
    if (!bounded) {
        // Too large for the grid to say whom it meets: every list may lack it.
        for (uint32_t body = 0; body < kept_.size(); ++body) {
            if (kept_[body].valid) drop_kept(body);
        }
    }
}

void PhysicsWorld::keep(uint32_t body, uint64_t registration, uint32_t slot) {
    Kept& k = kept_[body];
    if (!k.valid) return;
    uint32_t at = k.count;
    for (uint32_t i = 0; i < k.count; ++i) {
        if (k.registration[i] == registration) return;
        if (k.registration[i] > registration && at == k.count) at = i;
    }
    if (k.count == kKeptMax) {
        // It leaves its grid when rebuilt or dropped, not during the visit of that grid that
        // called this.
        k.valid = false;
        return;
    }
    for (uint32_t i = k.count; i > at; --i) {
        k.registration[i] = k.registration[i - 1];
        k.slot[i] = k.slot[i - 1];
    }
    k.registration[at] = registration;
    k.slot[at] = slot;
    ++k.count;
}

void PhysicsWorld::drop_kept(uint32_t body) {
    // An invalid list stays in its grid until rebuilt or dropped here: the grid is not changed
    // while a visit of it runs.
    kept_[body].valid = false;
    kept_grid_.erase(body);
}

bool PhysicsWorld::build_kept(uint32_t body, Vec3 lo, Vec3 hi) {
    Kept& k = kept_[body];
    k.count = 0;
    bool fits = true;
    const bool bounded = grid_.query(lo, hi, [&](uint32_t slot) {
        if (k.count == kKeptMax) {
            fits = false;
            return;
        }
        k.registration[k.count] = info_[slot].registration;
        k.slot[k.count] = slot;
        ++k.count;
    });
    if (!bounded || !fits) {
        drop_kept(body);
        return false;
    }
    // Registration order (insertion sort: the list is short).
    for (uint32_t i = 1; i < k.count; ++i) {
        const uint64_t r = k.registration[i];
        const uint32_t sl = k.slot[i];
        uint32_t j = i;
        for (; j > 0 && k.registration[j - 1] > r; --j) {
            k.registration[j] = k.registration[j - 1];
            k.slot[j] = k.slot[j - 1];
        }
        k.registration[j] = r;
        k.slot[j] = sl;
    }
    k.lo = lo;
    k.hi = hi;
    k.valid = true;
    kept_grid_.insert(body, lo, hi);
    return true;
}

void PhysicsWorld::unindex(const Collider* c) {
    if (c->world_ != this) return;
    // Its cells stay in the grid until it is placed again (most often in the same cells): a query
    // tests colliders found there only after every blocker of the moving body has been placed.
    Collider* self = slots_[c->slot_];
    if (self->unindexed_at_ < 0) {
        self->unindexed_at_ = static_cast<int32_t>(unindexed_.size());
        unindexed_.push_back(self);
    }
}

PhysicsWorld::BlockTest PhysicsWorld::block_test(const CharacterController& body) const {
    const GameObject& object = body.gameObject();
    const uint32_t layers =
        LayerMask::bit(object.layer) ? body.collisionMask.value & matrix_[object.layer] : 0u;
    return BlockTest{&body, &object, layers};
}

void PhysicsWorld::prefetch_kept(const CharacterController& body) const {
    if (!broad_phase_ || body.world_ != this) return;
    const Kept& k = kept_[body.slot_];
    if (!k.valid) return;
    for (uint32_t i = 0; i < k.count; ++i) {
        const SlotInfo* s = &info_[k.slot[i]];
        __builtin_prefetch(s);
        __builtin_prefetch(reinterpret_cast<const char*>(s) + 64);
        __builtin_prefetch(slots_[k.slot[i]]);
    }
}

void PhysicsWorld::gather_blockers(const CharacterController& body, const WorldShape& swept,
                                   std::vector<Blocker>& out) {
    out.clear();
    auto push = [&out](const WorldShape& s) { out.push_back(blocker_of(s)); };
    const BlockTest blocks = block_test(body);
    if (broad_phase_) {
        sync_index(body.scene().time().frameCount);
        // Every collider a full test would ask for its frame shape is asked now, as that test would
        // (the shape is kept for the rest of the frame), and placed in the grid.
        for (size_t i = unindexed_.size(); i-- > 0;) {
            Collider* c = unindexed_[i];
            if (blocks(*c)) index(c);
        }
        const uint32_t self = body.slot_;
        const Kept& k = kept_[self];
        if ((k.valid && inside(swept.lo, swept.hi, k.lo, k.hi)) ||
            build_kept(self, swept.lo - Vec3{kBoxMargin, kBoxMargin, kBoxMargin},
                       swept.hi + Vec3{kBoxMargin, kBoxMargin, kBoxMargin})) {
            // Every collider that blocks was placed with its shape of this frame (kept unless it
            // moved since, and then it was placed again above): the recorded candidate is its own.
            // First the entries still of their collider whose bounds meet `swept`, without a
            // branch (about a third fail, in no pattern a predictor could learn); then the
            // blocking ones among those (nearly all).
            uint32_t near[kKeptMax];
            uint32_t count = 0;
            for (uint32_t i = 0; i < k.count; ++i) {
                const uint32_t slot = k.slot[i];
                const SlotInfo& s = info_[slot];
                near[count] = slot;
                count += static_cast<uint32_t>((s.registration == k.registration[i]) &
                                               meets(s.blocker.lo, s.blocker.hi, swept.lo, swept.hi));
            }
            for (uint32_t i = 0; i < count; ++i) {
                const uint32_t slot = near[i];
                if (blocks(*slots_[slot])) out.push_back(info_[slot].blocker);
            }
            return;
        }
        found_.clear();
        const bool bounded = grid_.query(swept.lo, swept.hi, [&](uint32_t slot) {
            // The grid's boxes hold the blockers' bounds: those that meet `swept` are the ones.
            const SlotInfo& s = info_[slot];
            if (!meets(s.blocker.lo, s.blocker.hi, swept.lo, swept.hi)) return;
            Collider* c = slots_[slot];
            if (blocks(*c)) found_.push_back(c);
        });
        if (bounded) {
            std::sort(found_.begin(), found_.end(), [](const Collider* l, const Collider* r) {
                return l->registration_ < r->registration_;
            });
            // Each of them was placed with its shape of this frame (kept unless it moved since,
            // and then it was placed again above).
            for (const Collider* c : found_)
                push(c->shape_frame_ == index_frame_ ? c->shape_ : c->frame_shape());
            return;
        }
    }
    for (const Collider* c : colliders_) {
        if (!blocks(*c)) continue;
        const WorldShape& s = c->frame_shape();
        if (s.bounds_overlap(swept)) push(s);
    }
}

PhysicsWorld::Entry::Entry(Collider* c)
    : collider(c),
      shape(c->world_shape()),
      layer(c->gameObject().layer),
      trigger(c->isTrigger),
      object(&c->gameObject()) {}

void PhysicsWorld::find_pairs() {
    entries_.clear();
    pairs_.clear();
    bool ordered = true;  // every key is a number (no NaN), so the order below is total
    for (Collider* c : colliders_) {
        entries_.emplace_back(c);
        ordered = ordered && !std::isnan(entries_.back().shape.lo.x);
    }
    // Sort and sweep along x: only entries whose x ranges overlap are compared. The order is by
    // lower x bound, then by position in the list: a total order, so any sort gives the same one.
    auto before = [this](uint32_t l, uint32_t r) {
        float xl = entries_[l].shape.lo.x;
        float xr = entries_[r].shape.lo.x;
        return xl != xr ? xl < xr : l < r;
    };
    // Bodies move little between frames: with the same colliders as in the last pass, last pass's
    // order is nearly sorted already and an insertion sort finishes it in a few shifts.
    bool sorted = false;
    if (ordered && order_fresh_ && order_.size() == entries_.size()) {
        const size_t n = order_.size();
        size_t budget = 8 * n + 64;
        sorted = true;
        for (size_t i = 1; i < n && sorted; ++i) {
            const uint32_t k = order_[i];
            size_t j = i;
            while (j > 0 && before(k, order_[j - 1])) {
                order_[j] = order_[j - 1];
                --j;
                if (budget-- == 0) break;
            }
            order_[j] = k;
            if (budget == static_cast<size_t>(-1)) sorted = false;
        }
    }
    if (!sorted) {
        order_.clear();
        for (uint32_t i = 0; i < entries_.size(); ++i) order_.push_back(i);
        std::sort(order_.begin(), order_.end(), before);
    }
    order_fresh_ = ordered;
    // A pair needs a trigger: a trigger is compared with every entry after it in the sweep, any
    // other entry only with the triggers after it, so each pair is looked at once.
    triggers_.clear();
    for (uint32_t k : order_) {
        if (entries_[k].trigger) triggers_.push_back(k);
    }
    auto consider = [this](const Entry& e, const Entry& f) {
        if (e.object == f.object) return;
        if (!layers_interact(e.layer, f.layer)) return;
        if (!e.shape.overlaps(f.shape)) return;
        const bool eFirst = e.collider->registration_ < f.collider->registration_;
        const Entry& lo = eFirst ? e : f;
        const Entry& hi = eFirst ? f : e;
        pairs_.push_back(
            Pair{lo.collider->registration_, hi.collider->registration_, lo.collider, hi.collider});
    };
    const size_t n = order_.size();
    size_t triggersSeen = 0;
    for (size_t ii = 0; ii < n; ++ii) {
        const Entry& e = entries_[order_[ii]];
        if (e.trigger) {
            ++triggersSeen;
            for (size_t jj = ii + 1; jj < n; ++jj) {
                const Entry& f = entries_[order_[jj]];
                if (f.shape.lo.x > e.shape.hi.x) break;
                consider(e, f);
            }
        } else {
            for (size_t jj = triggersSeen; jj < triggers_.size(); ++jj) {
                const Entry& f = entries_[triggers_[jj]];
                if (f.shape.lo.x > e.shape.hi.x) break;
                consider(e, f);
            }
        }
    }
    // A frame finds a few pairs: an insertion sort orders them without a call (the pairs are
    // distinct, so every sort gives this order).
    if (pairs_.size() > 32) {
        std::sort(pairs_.begin(), pairs_.end());
    } else {
        for (size_t i = 1; i < pairs_.size(); ++i) {
            const Pair p = pairs_[i];
            size_t j = i;
            for (; j > 0 && p < pairs_[j - 1]; --j) pairs_[j] = pairs_[j - 1];
            pairs_[j] = p;
        }
    }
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
    for (Collider* c : colliders_) {
        c->world_ = nullptr;
        c->unindexed_at_ = -1;
    }
    colliders_.clear();
    slots_.clear();
    free_slots_.clear();
    unindexed_.clear();
    grid_.clear();
    kept_grid_.clear();
    info_.clear();
    kept_.clear();
    index_frame_ = INT64_MIN;
    order_fresh_ = false;
    contacts_.clear();
    entering_.clear();
    pairs_.clear();
    entries_.clear();
}

}  // namespace engine
