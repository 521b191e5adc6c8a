#pragma once
// The bits of everything a collider's world shape is computed from: the local pose of its
// transform and of each of its parents, then the collider's own values. Two equal keys give the
// same world shape to the bit (the same operations on the same bits), so a collider may keep its
// shape while its key holds.

#include <cstdint>
#include <cstring>

namespace engine {

class Transform;

class PoseKey {
public:
    // Parents a key can hold; a deeper object is not keyed.
    static constexpr int kMaxParents = 3;
    // Own values a key can hold.
    static constexpr int kMaxValues = 8;

    // Sets the key from `t`'s chain and `count` own values; false (and an empty key) when the chain
    // is deeper than kMaxParents or there are more than kMaxValues values.
    bool assign(const Transform& t, const float* values, int count);
    // Whether both keys are set and hold the same bits.
    bool operator==(const PoseKey& o) const {
        return count_ != 0 && count_ == o.count_ &&
               std::memcmp(bits_, o.bits_, static_cast<size_t>(count_) * sizeof bits_[0]) == 0;
    }
    // Empties the key (it then equals no key).
    void clear() { count_ = 0; }

private:
    static constexpr int kPoseFloats = 10;  // position, rotation, scale
    int count_ = 0;
    uint32_t bits_[kPoseFloats * (kMaxParents + 1) + kMaxValues] = {};
};

}  // namespace engine
