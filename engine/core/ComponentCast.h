#pragma once
// A dynamic_cast of a component that remembers, per component class, where the cast lands: a
// dynamic_cast that fails walks the class hierarchy comparing type names, which made looking up
// components on every frame costly. The answer for one most-derived class never changes (null, or
// the same offset from the component), so it is kept in a small per-thread table.

#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/core/Component.h"

namespace engine {

// `c` as a T (null when it is not one); the same result as dynamic_cast<T*>(c).
template <class T>
T* component_cast(Component* c) {
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t delta = 0;
        bool is = false;
    };
    constexpr size_t kEntries = 64;  // power of two
    thread_local Entry table[kEntries];
    if (!c) return nullptr;
    const std::type_info* type = &typeid(*c);
    Entry& e = table[(reinterpret_cast<uintptr_t>(type) >> 4) & (kEntries - 1)];
    if (e.type != type) {
        T* t = dynamic_cast<T*>(c);
        e.type = type;
        e.is = t != nullptr;
        e.delta = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0;
        return t;
    }
    if (!e.is) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.delta);
}

}  // namespace engine
