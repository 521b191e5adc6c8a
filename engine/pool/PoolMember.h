#pragma once
// Marks an object as an instance of a pool template; the pool keeps its bookkeeping here.

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

class ObjectPool;

// Attached by ObjectPool to every instance it creates. Game code may read it, never change it.
class PoolMember final : public Component {
public:
    // The pool that owns this instance.
    const ObjectPool* pool() const { return pool_; }
    // Index of the template this instance was made from.
    int template_index() const { return template_; }
    // True while the instance is back in the pool.
    bool idle() const { return idle_; }
    // How many times this instance has been spawned; compare to detect a reuse since a spawn.
    uint32_t generation() const { return generation_; }

    // Pool members do no per-frame work.
    bool wants_update() const override { return false; }

private:
    friend class ObjectPool;

    ObjectPool* pool_ = nullptr;
    int template_ = -1;
    bool idle_ = true;
    uint32_t generation_ = 0;
};

}  // namespace engine
