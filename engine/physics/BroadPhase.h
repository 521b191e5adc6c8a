#pragma once
// A uniform grid over the ground plane (world x and z) that narrows a box query down to the entries
// whose bounds may overlap it. Entries are small integer slots with world bounds; inserting an entry
// again moves it (in place when it stays in the same cells) and the whole grid is emptied at once.
//
// A query visits exactly the entries whose bounds overlap the query box (closed intervals on all
// three axes), each once, in no particular order; callers apply their own order.
// Each cell's bucket holds its slots side by side (a query reads them without chasing links), and
// an entry is reported only from the first cell that it shares with the query, so no mark is
// needed to visit it once. Entries too large for the grid (or with bounds that are not finite, or
// meeting a full bucket) sit in a list that every query visits. Nothing allocates once the slot
// arrays have grown to the size of the scene.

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
    static constexpr uint32_t kBuckets = 4096;  // power of two
    static constexpr uint32_t kBucketSlots = 31;
    static constexpr int32_t kMaxCellsPerEntry = 64;
    static constexpr int32_t kMaxCellsPerQuery = 256;

    struct Span {
        int32_t x0, z0, x1, z1;
    };
    enum class Where : uint8_t { Absent, Cells, Large };
    // Per slot: its bounds, its cells and where it is kept.
    struct Entry {
        Vec3 lo, hi;
        Span span;
        uint32_t largeAt;
        Where where;
    };
    // The slots of the cells that hash here (128 bytes).
    struct Bucket {
        uint32_t count;
        uint32_t slots[kBucketSlots];
    };

    static bool span_of(Vec3 lo, Vec3 hi, int32_t maxCells, Span& out);
    static uint32_t bucket(int32_t x, int32_t z) {
        uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
        return h & (kBuckets - 1);
    }
    // Written with & rather than && so that the test compiles to one branch.
    static bool meets(const Entry& e, Vec3 lo, Vec3 hi) {
        return (e.lo.x <= hi.x) & (lo.x <= e.hi.x) & (e.lo.z <= hi.z) & (lo.z <= e.hi.z) & (e.lo.y <= hi.y) &
               (lo.y <= e.hi.y);
    }
    // Adds `slot` to the buckets of its span; false (nothing added) when one is full.
    bool link(uint32_t slot);
    void unlink(uint32_t slot, const Span& s);
    static bool drop_from(Bucket& b, uint32_t slot);
    void make_large(uint32_t slot);

    std::vector<Bucket> buckets_;
    std::vector<uint8_t> listed_;  // per bucket: whether it is in used_
    std::vector<uint32_t> used_;   // buckets that have held a slot since the last clear
    std::vector<uint32_t> large_;  // slots every query visits
    std::vector<Entry> entries_;   // per slot
};

template <typename Visit>
bool BroadPhase::query(Vec3 lo, Vec3 hi, Visit&& visit) {
    Span s{};
    if (!span_of(lo, hi, kMaxCellsPerQuery, s)) return false;
    for (uint32_t slot : large_) {
        if (meets(entries_[slot], lo, hi)) visit(slot);
    }
    for (int32_t z = s.z0; z <= s.z1; ++z) {
        for (int32_t x = s.x0; x <= s.x1; ++x) {
            const Bucket& b = buckets_[bucket(x, z)];
            for (uint32_t i = 0; i < b.count; ++i) {
                const uint32_t slot = b.slots[i];
                const Entry& e = entries_[slot];
                // Reported from the first cell the entry shares with the query (a bucket also
                // holds entries of other cells that hash alike: those fail the cell test).
                const int32_t cx = std::max(e.span.x0, s.x0);
                const int32_t cz = std::max(e.span.z0, s.z0);
                const bool first = (x == cx) & (z == cz);
                const bool overlap = meets(e, lo, hi);
                if (first & overlap) visit(slot);
            }
        }
    }
    return true;
}

}  // namespace engine
