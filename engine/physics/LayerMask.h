#pragma once
// A set of physics layers as a 32-bit mask (bit i = layer i). Layers outside 0..31 belong to no mask.

#include <cstdint>

namespace engine {

struct LayerMask {
    // Number of physics layers.
    static constexpr int kLayerCount = 32;

    // Bits of the layers in the set.
    uint32_t value = 0;

    constexpr LayerMask() = default;
    // A mask from raw bits.
    constexpr explicit LayerMask(uint32_t bits) : value(bits) {}

    // Every layer.
    static constexpr LayerMask everything() { return LayerMask(0xFFFFFFFFu); }
    // No layer.
    static constexpr LayerMask nothing() { return LayerMask(0u); }
    // The bit of one layer, 0 for a layer outside 0..31.
    static constexpr uint32_t bit(int layer) {
        return (layer >= 0 && layer < kLayerCount) ? (1u << static_cast<unsigned>(layer)) : 0u;
    }
    // The mask holding one layer (empty for a layer outside 0..31).
    static constexpr LayerMask of(int layer) { return LayerMask(bit(layer)); }

    // Whether `layer` is in the set.
    constexpr bool contains(int layer) const { return (value & bit(layer)) != 0; }
    // The set with `layer` added.
    constexpr LayerMask with(int layer) const { return LayerMask(value | bit(layer)); }
    // Union of two sets.
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
    // Intersection of two sets.
    constexpr LayerMask operator&(LayerMask o) const { return LayerMask(value & o.value); }
    // Same layers.
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
