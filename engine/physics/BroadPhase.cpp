#include "engine/physics/BroadPhase.h"

#include <cmath>

namespace engine {
namespace {

// Cell coordinates stay far inside int32 and their spans cannot overflow.
constexpr float kMaxCoordinate = 1.0e7f;

// floor() for values well inside the int32 range.
int32_t cell_of(float v) {
    const auto i = static_cast<int32_t>(v);
    return static_cast<float>(i) > v ? i - 1 : i;
}

}  // namespace

BroadPhase::BroadPhase() : heads_(kBuckets, -1) {
    nodes_.reserve(4096);
    used_.reserve(kBuckets);
    large_.reserve(64);
    reserve_slots(1024);
}

void BroadPhase::reserve_slots(uint32_t count) {
    if (count <= versions_.size()) return;
    versions_.resize(count, 0u);
    marks_.resize(count, 0u);
    spans_.resize(count, Span{0, 0, -1, -1});
    bounds_.resize(count, Bounds{});
    first_.resize(count, 0u);
    present_.resize(count, 0u);
}

void BroadPhase::clear() {
    for (uint32_t b : used_) heads_[b] = -1;
    used_.clear();
    for (const Node& n : nodes_) {
        if (live(n)) present_[n.slot] = 0;
    }
    for (const Node& n : large_) {
        if (live(n)) present_[n.slot] = 0;
    }
    nodes_.clear();
    large_.clear();
    live_nodes_ = 0;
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
    const int64_t cells =
        (static_cast<int64_t>(out.x1) - out.x0 + 1) * (static_cast<int64_t>(out.z1) - out.z0 + 1);
    return cells <= maxCells;
}

void BroadPhase::link(uint32_t slot) {
    const Span& s = spans_[slot];
    const uint32_t version = versions_[slot];
    const Bounds& bounds = bounds_[slot];
    if (s.x0 > s.x1) {
        first_[slot] = static_cast<uint32_t>(large_.size());
        large_.push_back(Node{slot, version, -1, bounds.lo, bounds.hi});
        ++live_nodes_;
        return;
    }
    // A slot's nodes sit side by side, so a move within the same cells updates them in one run.
    first_[slot] = static_cast<uint32_t>(nodes_.size());
    for (int32_t z = s.z0; z <= s.z1; ++z) {
        for (int32_t x = s.x0; x <= s.x1; ++x) {
            const uint32_t b = bucket(x, z);
            int32_t& head = heads_[b];
            if (head < 0) used_.push_back(b);
            nodes_.push_back(Node{slot, version, head, bounds.lo, bounds.hi});
            head = static_cast<int32_t>(nodes_.size() - 1);
            ++live_nodes_;
        }
    }
}

void BroadPhase::insert(uint32_t slot, Vec3 lo, Vec3 hi) {
    reserve_slots(slot + 1);
    Span s{};
    if (!span_of(lo, hi, kMaxCellsPerEntry, s)) s = Span{0, 0, -1, -1};
    bounds_[slot] = Bounds{lo, hi};
    if (present_[slot]) {
        const Span& was = spans_[slot];
        // Still in the same cells (the usual small step): its nodes stay, with the new bounds.
        if (was.x0 == s.x0 && was.z0 == s.z0 && was.x1 == s.x1 && was.z1 == s.z1) {
            const bool large = s.x0 > s.x1;
            const size_t count =
                large ? 1 : static_cast<size_t>(s.x1 - s.x0 + 1) * static_cast<size_t>(s.z1 - s.z0 + 1);
            Node* n = (large ? large_.data() : nodes_.data()) + first_[slot];
            for (size_t k = 0; k < count; ++k) {
                n[k].lo = lo;
                n[k].hi = hi;
            }
            return;
        }
        erase(slot);
    }
    spans_[slot] = s;
    present_[slot] = 1;
    link(slot);
    // Replaced copies pile up while bodies move within a frame: rebuild once they dominate.
    if (nodes_.size() + large_.size() > 4 * live_nodes_ + 4096) compact();
}

void BroadPhase::erase(uint32_t slot) {
    if (slot >= present_.size() || !present_[slot]) return;
    present_[slot] = 0;
    const Span& s = spans_[slot];
    live_nodes_ -=
        s.x0 > s.x1 ? 1 : static_cast<size_t>(s.x1 - s.x0 + 1) * static_cast<size_t>(s.z1 - s.z0 + 1);
    ++versions_[slot];
}

void BroadPhase::compact() {
    for (uint32_t b : used_) heads_[b] = -1;
    used_.clear();
    nodes_.clear();
    large_.clear();
    live_nodes_ = 0;
    for (uint32_t slot = 0; slot < present_.size(); ++slot) {
        if (present_[slot]) link(slot);
    }
}

}  // namespace engine
