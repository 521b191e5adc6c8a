#pragma once
// A uniform grid over the ground plane (world x and z) that narrows a box query down to the entries
// whose bounds may overlap it. Entries are small integer slots with world bounds; an entry is
// replaced by inserting it again (the older copy goes stale) and the whole grid is emptied at once.
//
// A query visits exactly the entries whose bounds overlap the query box (closed intervals on all
// three axes), each once, in no particular order; callers apply their own order.
// Entries too large for the grid (or with bounds that are not finite) sit in a list that every
// query visits. Once its arrays have grown to the size of the scene, nothing allocates.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

class BroadPhase {
public:
    // Width of a grid cell in world units.
    static constexpr float kCellSize = 2.0f;

    BroadPhase();

    // Empties the grid (every entry is gone).
    void clear();
    // Makes room for slots below `count`.
    void reserve_slots(uint32_t count);
    // Puts `slot` in the grid with the bounds `lo`-`hi`, replacing any copy of it already there.
    void insert(uint32_t slot, Vec3 lo, Vec3 hi);
    // Takes `slot` out of the grid.
    void erase(uint32_t slot);

    // Calls `visit(slot)` once for every entry whose bounds overlap `lo`-`hi`. Returns false,
    // visiting nothing, when the box is too large or not finite to be bounded by the grid (the
    // caller then tests every entry itself).
    template <typename Visit>
    bool query(Vec3 lo, Vec3 hi, Visit&& visit);

private:
    // One cell's copy of an entry, with the entry's bounds beside it so a query reads one place.
    struct Node {
        uint32_t slot;
        uint32_t version;
        int32_t next;
        Vec3 lo, hi;
    };
    struct Bounds {
        Vec3 lo, hi;
    };
    struct Span {
        int32_t x0, z0, x1, z1;
    };

    static constexpr uint32_t kBuckets = 4096;  // power of two
    static constexpr int32_t kMaxCellsPerEntry = 64;
    static constexpr int32_t kMaxCellsPerQuery = 256;

    static bool span_of(Vec3 lo, Vec3 hi, int32_t maxCells, Span& out);
    void link(uint32_t slot);
    void compact();
    static uint32_t bucket(int32_t x, int32_t z) {
        uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
        return h & (kBuckets - 1);
    }
    bool live(const Node& n) const { return versions_[n.slot] == n.version; }
    bool first_visit(uint32_t slot);
    static bool meets(const Node& b, Vec3 lo, Vec3 hi) {
        return b.lo.x <= hi.x && lo.x <= b.hi.x && b.lo.y <= hi.y && lo.y <= b.hi.y && b.lo.z <= hi.z &&
               lo.z <= b.hi.z;
    }

    std::vector<int32_t> heads_;
    std::vector<uint32_t> used_;  // buckets whose head is set
    std::vector<Node> nodes_;
    std::vector<Node> large_;         // entries every query visits (next unused)
    std::vector<uint32_t> versions_;  // per slot: the version of its current copy
    std::vector<uint32_t> marks_;     // per slot: the last query that visited it
    std::vector<Span> spans_;         // per slot: its cells (x0 > x1: large or not in the grid)
    std::vector<Bounds> bounds_;      // per slot: its bounds
    std::vector<uint32_t> first_;     // per slot: its first node (in large_ when large)
    std::vector<uint8_t> present_;    // per slot: whether it is in the grid
    size_t live_nodes_ = 0;
    uint32_t stamp_ = 0;
};

template <typename Visit>
bool BroadPhase::query(Vec3 lo, Vec3 hi, Visit&& visit) {
    Span s{};
    if (!span_of(lo, hi, kMaxCellsPerQuery, s)) return false;
    if (++stamp_ == 0) {
        // The stamps wrapped: forget every mark so an old one cannot match.
        std::fill(marks_.begin(), marks_.end(), 0u);
        stamp_ = 1;
    }
    for (const Node& n : large_) {
        if (meets(n, lo, hi) && live(n) && first_visit(n.slot)) visit(n.slot);
    }
    for (int32_t z = s.z0; z <= s.z1; ++z) {
        for (int32_t x = s.x0; x <= s.x1; ++x) {
            for (int32_t i = heads_[bucket(x, z)]; i >= 0; i = nodes_[static_cast<size_t>(i)].next) {
                const Node& n = nodes_[static_cast<size_t>(i)];
                if (meets(n, lo, hi) && live(n) && first_visit(n.slot)) visit(n.slot);
            }
        }
    }
    return true;
}

inline bool BroadPhase::first_visit(uint32_t slot) {
    if (marks_[slot] == stamp_) return false;
    marks_[slot] = stamp_;
    return true;
}

}  // namespace engine
