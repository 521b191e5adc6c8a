/*
 * Keeps each slot absent, in the buckets of the cells its bounds cover, or in the large list.
 * insert computes the cell span and returns early if the placement still holds; otherwise it
 * erases and links the slot again, using the large list when the span is refused or a bucket is
 * full. erase finds a slot through its stored span or list position, so these must match the
 * containers.
 */
#include "engine/physics/BroadPhase.h"

#include <cmath>

namespace engine {
namespace {

// Cell coordinates stay far inside int32 and their spans cannot overflow.
constexpr float kMaxCoordinate = 1.0e7f;

// floor() for values well inside the int32 range.
int32_t cell_of(float v) {
    // The cast truncates towards zero, so negative fractions need a step down: -2.5 becomes -2,
    // which is greater, giving -3.
    const auto i = static_cast<int32_t>(v);
    return static_cast<float>(i) > v ? i - 1 : i;
}

}  // namespace

BroadPhase::BroadPhase() : buckets_(kBuckets, Bucket{}), listed_(kBuckets, 0u) {
    used_.reserve(kBuckets);
    large_.reserve(64);
    reserve_slots(1024);
}

void BroadPhase::reserve_slots(uint32_t count) {
    if (count <= entries_.size()) return;
    entries_.resize(count, Entry{{}, {}, Span{0, 0, -1, -1}, 0u, Where::Absent});
    // Every slot may be large at once: the list never grows during play.
    if (large_.capacity() < entries_.size()) large_.reserve(entries_.size());
}

void BroadPhase::clear() {
    // Resets only the buckets used since the last clear; old slot numbers remain beyond the zero
    // count.
    for (uint32_t b : used_) {
        buckets_[b].count = 0;
        listed_[b] = 0;
    }
    used_.clear();
    large_.clear();
    for (Entry& e : entries_) e.where = Where::Absent;
}

bool BroadPhase::span_of(Vec3 lo, Vec3 hi, int32_t maxCells, Span& out) {
    if (!(lo.x >= -kMaxCoordinate && hi.x <= kMaxCoordinate && lo.z >= -kMaxCoordinate &&
          hi.z <= kMaxCoordinate && lo.x <= hi.x && lo.z <= hi.z)) {
        return false;  // also false for NaN bounds
    }
    constexpr float inv = 1.0f / kCellSize;
    out.x0 = cell_of(lo.x * inv);
    out.z0 = cell_of(lo.z * inv);
    out.x1 = cell_of(hi.x * inv);
    out.z1 = cell_of(hi.z * inv);
    // Both ends are inclusive, so cells -1 to 1 count as 3. The widest box has about 1e7 cells per
    // axis, and that product needs 64 bits.
    const int64_t cells =
        (static_cast<int64_t>(out.x1) - out.x0 + 1) * (static_cast<int64_t>(out.z1) - out.z0 + 1);
    return cells <= maxCells;
}

bool BroadPhase::drop_from(Bucket& b, uint32_t slot) {
    for (uint32_t i = 0; i < b.count; ++i) {
        if (b.slots[i] == slot) {
            // The last slot fills the gap, so order within a bucket is not kept.
            b.slots[i] = b.slots[--b.count];
            return true;
        }
    }
    return false;
}

void BroadPhase::unlink(uint32_t slot, const Span& s) {
    for (int32_t z = s.z0; z <= s.z1; ++z) {
        for (int32_t x = s.x0; x <= s.x1; ++x) drop_from(buckets_[bucket(x, z)], slot);
    }
}

bool BroadPhase::link(uint32_t slot) {
    const Span s = entries_[slot].span;
    for (int32_t z = s.z0; z <= s.z1; ++z) {
        for (int32_t x = s.x0; x <= s.x1; ++x) {
            const uint32_t bi = bucket(x, z);
            Bucket& b = buckets_[bi];
            // Two cells of one entry may hash alike: the bucket holds it once.
            bool there = false;
            for (uint32_t i = 0; i < b.count && !there; ++i) there = b.slots[i] == slot;
            if (there) continue;
            if (b.count == kBucketSlots) {
                // Full: take back what was added (only up to this cell) and report failure.
                const Span done{s.x0, s.z0, s.x1, z - 1};
                unlink(slot, done);
                for (int32_t x2 = s.x0; x2 < x; ++x2) drop_from(buckets_[bucket(x2, z)], slot);
                return false;
            }
            b.slots[b.count++] = slot;
            if (!listed_[bi]) {
                listed_[bi] = 1;
                used_.push_back(bi);
            }
        }
    }
    return true;
}

void BroadPhase::make_large(uint32_t slot) {
    Entry& e = entries_[slot];
    e.span = Span{0, 0, -1, -1};
    e.where = Where::Large;
    e.largeAt = static_cast<uint32_t>(large_.size());
    large_.push_back(slot);
}

void BroadPhase::insert(uint32_t slot, Vec3 lo, Vec3 hi) {
    reserve_slots(slot + 1);
    Span s{};
    const bool inCells = span_of(lo, hi, kMaxCellsPerEntry, s);
    // Taken after reserve_slots, which may reallocate the entries.
    Entry& e = entries_[slot];
    // Still in the same cells (the usual small step): only the bounds change.
    if (e.where == Where::Cells && inCells && e.span.x0 == s.x0 && e.span.z0 == s.z0 && e.span.x1 == s.x1 &&
        e.span.z1 == s.z1) {
        e.lo = lo;
        e.hi = hi;
        return;
    }
    // An entry that is large because of a full bucket has inCells true, so it goes on to try the
    // grid again.
    if (e.where == Where::Large && !inCells) {
        e.lo = lo;
        e.hi = hi;
        return;
    }
    erase(slot);
    e.lo = lo;
    e.hi = hi;
    if (inCells) {
        e.span = s;
        e.where = Where::Cells;
        if (link(slot)) return;
    }
    make_large(slot);
}

void BroadPhase::erase(uint32_t slot) {
    if (slot >= entries_.size()) return;
    Entry& e = entries_[slot];
    if (e.where == Where::Cells) {
        unlink(slot, e.span);
    } else if (e.where == Where::Large) {
        // The last listed slot moves into the gap and its largeAt follows. If the erased slot is
        // itself last, both writes change nothing.
        const uint32_t last = large_.back();
        large_[e.largeAt] = last;
        entries_[last].largeAt = e.largeAt;
        large_.pop_back();
    }
    e.where = Where::Absent;
    e.span = Span{0, 0, -1, -1};
}

}  // namespace engine
