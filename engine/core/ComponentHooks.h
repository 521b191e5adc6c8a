#pragma once
// Which per-frame hooks a component class overrides, worked out from the class when it is added,
// so the frame loop visits only the components that have work in Update or LateUpdate. Skipping a
// component that keeps the empty base hook changes nothing.

#include <cstdint>
#include <type_traits>

#include "engine/core/Component.h"

namespace engine {

// Bits of the per-frame hooks a class overrides.
enum ComponentHook : uint8_t { kHookUpdate = 1, kHookLateUpdate = 2 };

// The hooks that T overrides (a hook the check cannot see, for example a private override, counts
// as overridden).
template <class T>
constexpr uint8_t component_hooks() {
    uint8_t hooks = 0;
    if constexpr (requires { &T::Update; }) {
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= kHookUpdate;
    } else {
        hooks |= kHookUpdate;
    }
    if constexpr (requires { &T::LateUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            hooks |= kHookLateUpdate;
    } else {
        hooks |= kHookLateUpdate;
    }
    return hooks;
}

}  // namespace engine
