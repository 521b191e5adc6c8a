#include "present/Mesh.h"

#include <cstring>
#include <unordered_map>

namespace present {

namespace {

// A corner's three floats as one key: corners are shared only when their bits agree, so a
// shared corner moves exactly as each face's own copy of it would (0 and -0 stay apart).
struct CornerKey {
    uint32_t bits[3];
    bool operator==(const CornerKey& o) const {
        return bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2];
    }
};
struct CornerHash {
    size_t operator()(const CornerKey& k) const {
        uint64_t h = 1469598103934665603ull;
        for (uint32_t b : k.bits) h = (h ^ b) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};

CornerKey keyOf(const engine::Vec3& v) {
    CornerKey k;
    std::memcpy(&k.bits[0], &v.x, sizeof(float));
    std::memcpy(&k.bits[1], &v.y, sizeof(float));
    std::memcpy(&k.bits[2], &v.z, sizeof(float));
    return k;
}

}  // namespace

void Mesh::indexCorners() {
    corners.clear();
    faceCorners.clear();
    faceCorners.reserve(triangles.size());
    std::unordered_map<CornerKey, uint32_t, CornerHash> seen;
    seen.reserve(triangles.size() * 3);
    auto indexOf = [&](const engine::Vec3& v) {
        auto [it, added] = seen.emplace(keyOf(v), static_cast<uint32_t>(corners.size()));
        if (added) corners.push_back(v);
        return it->second;
    };
    for (const Triangle& t : triangles) faceCorners.push_back({indexOf(t.a), indexOf(t.b), indexOf(t.c)});
}

}  // namespace present
