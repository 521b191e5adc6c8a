#pragma once
// The scene's physics: the registered colliders, overlap and ray queries, the layer collision
// matrix and layer names, and trigger contacts.
//
// Order. Colliders are kept in registration order (the order in which they were enabled; a
// collider that is disabled and enabled again moves to the end). Queries list results in that
// order, so "the first collider a query finds" is the earliest-enabled one that matches.
//
// Trigger contacts. In pre_update the world finds every pair of registered colliders on different
// objects where at least one is a trigger, their layers interact and their shapes overlap. For a pair
// that did not overlap in the previous frame, OnTriggerEnter(other) runs on every enabled component
// of the first object (the one whose collider registered earlier), then of the second. A pair is
// reported once per overlap start: again only after the two separated, or after either collider was
// disabled and enabled again. Disabling or destroying either collider drops the pair at once,
// including its callbacks still to come in this frame. Contacts use the transforms as they stand at
// the start of the frame (after the previous frame's moves).
//
// Broad phase. Character moves look for blockers in a grid of the colliders' frame shapes (see
// Collider::frame_shape) instead of testing every collider; a collider takes its place for the
// frame when a body first needs it, and a body that moves takes its new place in it. The candidates, their
// shapes and their order are those a test of every collider would give, so switching the grid off changes no
// result.
//
// The grid holds each collider with a box a margin larger than its shape (placed again only when
// the shape leaves it), and each body keeps the colliders whose boxes met a box a margin larger
// than its move's reach: a second grid of those boxes tells the bodies of every collider placed
// since, so the kept list holds every collider that can be a candidate while the move's reach
// stays inside the body's box. A move then filters its short kept list instead of asking the grid.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/math/Vec.h"
#include "engine/physics/BroadPhase.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/WorldShape.h"

namespace engine {

class Collider;
class CharacterController;

class PhysicsWorld final : public SceneSystem {
public:
    PhysicsWorld();

    // Fills `out` (cleared first) with the colliders on `mask`'s layers that overlap the sphere, in
    // registration order; triggers are included unless `includeTriggers` is false. Returns the count.
    int overlap_sphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                       bool includeTriggers = true) const;
    // The first collider overlap_sphere would list that `accept(const Collider&)` takes, or null;
    // it stops there instead of testing every collider.
    template <typename Accept>
    Collider* overlap_sphere_first(Vec3 center, float radius, LayerMask mask, Accept&& accept,
                                   bool includeTriggers = true) const;
    // Nearest collider on `mask`'s layers that the ray from `origin` along `direction` enters within
    // `maxDistance`; colliders that contain the origin are not hit; equal distances go to the earlier
    // registration. Returns false (and a cleared `hit`) when nothing is hit.
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RaycastHit& hit,
                 bool includeTriggers = true) const;

    // Stops (or restores) contacts and character blocking between two layers. All layers interact by default.
    void ignore_layer_collision(int layerA, int layerB, bool ignore = true);
    // Whether colliders on the two layers interact (false for a layer outside 0..31).
    bool layers_interact(int layerA, int layerB) const;

    // Names a layer (0 is "Default" from the start). Out-of-range layers are refused with a log line.
    void set_layer_name(int layer, std::string name);
    // The layer of that name, or -1.
    int name_to_layer(std::string_view name) const;
    // The mask of the named layers; unknown names add nothing.
    LayerMask mask_of(std::initializer_list<std::string_view> names) const;

    // The registered colliders in registration order.
    const std::vector<Collider*>& colliders() const { return colliders_; }
    // Number of overlapping trigger pairs found in the last contact pass.
    size_t contact_count() const { return contacts_.size(); }

    // Whether character moves narrow their candidates with the grid and skip far ones with a
    // bounds test (on by default). Off, every collider is tested exactly: the reference the fast
    // path must agree with.
    void set_broad_phase(bool on) { broad_phase_ = on; }
    // Whether the grid is in use.
    bool broad_phase() const { return broad_phase_; }

    // Finds and reports trigger contacts.
    void pre_update(Scene& scene) override;
    // Forgets every collider and contact.
    void on_scene_closing(Scene& scene) override;

private:
    friend class Collider;
    friend class CharacterController;

    struct Entry {
        // The collider as it stands now, its shape built in place.
        explicit Entry(Collider* c);
        Collider* collider;
        WorldShape shape;
        int layer;
        bool trigger;
        const GameObject* object;
    };
    // One candidate of a character move: its frame shape, with what the move's loop reads most
    // kept side by side.
    struct Blocker {
        Vec3 lo, hi;   // the shape's bounds
        float scale;   // largest magnitude of a bound coordinate
        float clear;   // the move's distance travelled up to which this one cannot touch
        Vec3 a, b;     // a segment's ends (a box's centre)
        float radius;  // a segment's radius
        bool segment;  // a sphere or capsule (otherwise a box)
        bool upright;  // a segment (or point) parallel to world y
        const WorldShape* shape;
    };
    struct Pair {
        uint64_t first;  // registration numbers, first < second
        uint64_t second;
        Collider* a;  // collider of `first`; null once dropped
        Collider* b;
        bool operator<(const Pair& o) const { return first != o.first ? first < o.first : second < o.second; }
        bool same(const Pair& o) const { return first == o.first && second == o.second; }
    };

    // What the world keeps per grid slot.
    // What a move's filter reads (the registration and the bounds) comes first, in one cache line.
    struct alignas(64) SlotInfo {
        uint64_t registration;  // of the collider in the slot; 0 while free
        Blocker blocker;        // the frame shape last placed, as a move's candidate
        Vec3 boxLo, boxHi;      // the box the grid holds the slot with (holds the shape's bounds)
        bool placed;            // in the grid
    };
    static constexpr uint32_t kKeptMax = 40;
    // A body's kept candidates (see the top of this file): slots with the registration of their
    // collider when kept, in registration order. Entries of colliders gone since are skipped.
    struct Kept {
        Vec3 lo, hi;  // the box the list covers
        uint32_t count;
        bool valid;
        uint64_t registration[kKeptMax];
        uint32_t slot[kKeptMax];
    };

    static bool valid_sphere(Vec3 center, float radius);
    void add(Collider* c);
    void remove(Collider* c);
    void find_pairs();
    // The shapes of the colliders that block `body` and whose frame shapes' bounds meet `swept`,
    // in registration order, into `out`.
    void gather_blockers(const CharacterController& body, const WorldShape& swept, std::vector<Blocker>& out);
    // Asks the memory for what gather_blockers() will read of the body's kept list, so that the
    // reads overlap with the work before it.
    void prefetch_kept(const CharacterController& body) const;
    // Whether a collider blocks one body: not the body, not a trigger, not on the body's object,
    // on a layer of its mask that interacts with its own (the body's side read once).
    struct BlockTest {
        const Collider* body;  // the body, as a collider
        const GameObject* object;
        uint32_t layers;
        bool operator()(const Collider& c) const {
            return &c != body && !c.isTrigger && &c.gameObject() != object &&
                   (layers & LayerMask::bit(c.gameObject().layer)) != 0;
        }
    };
    BlockTest block_test(const CharacterController& body) const;
    // A move's candidate made of a shape.
    static Blocker blocker_of(const WorldShape& s);
    // Starts the grid of frame `frame` (every collider waiting to be placed) unless it is current.
    void sync_index(int64_t frame);
    // Places `c` in the grid with its frame shape's bounds.
    void index(Collider* c);
    // Records `slot`'s new frame shape; when its bounds leave its grid box, places it with a new
    // box and adds it to the kept lists of the bodies whose boxes meet that box.
    void place(uint32_t slot, const WorldShape& shape);
    // Adds the slot to a kept list (in registration order) unless it is there; a full list is
    // dropped.
    void keep(uint32_t body, uint64_t registration, uint32_t slot);
    // Drops a body's kept list.
    void drop_kept(uint32_t body);
    // Rebuilds a body's kept list for the box `lo`-`hi`; false when the grid cannot bound the box
    // or the list would be too long (the body then asks the grid each move).
    bool build_kept(uint32_t body, Vec3 lo, Vec3 hi);
    // Marks `c` as waiting to be placed again (its frame shape was dropped).
    void unindex(const Collider* c);
    void forget_unindexed(Collider* c);
    void deliver(Collider& self, Collider& other, size_t pending);

    std::vector<Collider*> colliders_;
    std::vector<Entry> entries_;      // snapshot of the contact pass
    std::vector<uint32_t> order_;     // entries sorted by their lower x bound
    bool order_fresh_ = false;        // order_ holds the last pass's order, kept up with adds and removes
    std::vector<uint32_t> triggers_;  // the triggers of `order_`, in its order
    std::vector<Pair> pairs_;         // overlapping pairs this frame (sorted)
    std::vector<Pair> contacts_;      // overlapping pairs of the last pass (sorted)
    std::vector<Pair> entering_;      // pairs to report this frame
    std::vector<Blocker> scratch_;    // character-move candidates
    std::vector<Collider*> found_;    // grid candidates of one move
    std::vector<Collider*> slots_;    // collider of each grid slot (null when free)
    std::vector<uint32_t> free_slots_;
    std::vector<Collider*> unindexed_;  // registered colliders the grid does not hold this frame
    BroadPhase grid_;                   // colliders' boxes
    BroadPhase kept_grid_;              // the boxes of the bodies' kept lists
    std::vector<SlotInfo> info_;        // per slot
    std::vector<Kept> kept_;            // per slot (used by bodies)
    int64_t index_frame_ = INT64_MIN;
    bool broad_phase_ = true;
    uint32_t matrix_[LayerMask::kLayerCount];
    std::string names_[LayerMask::kLayerCount];
    uint64_t next_registration_ = 1;
    bool delivering_ = false;
};

template <typename Accept>
Collider* PhysicsWorld::overlap_sphere_first(Vec3 center, float radius, LayerMask mask, Accept&& accept,
                                             bool includeTriggers) const {
    if (!valid_sphere(center, radius)) return nullptr;
    const WorldShape query = WorldShape::sphere(center, radius);
    for (Collider* c : colliders_) {
        if (!mask.contains(c->layer())) continue;
        if (c->isTrigger && !includeTriggers) continue;
        if (query.overlaps(c->world_shape()) && accept(static_cast<const Collider&>(*c))) return c;
    }
    return nullptr;
}

}  // namespace engine
