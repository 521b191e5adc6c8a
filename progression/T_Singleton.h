#pragma once
// Base of the game's scene singletons: the component registers itself as the one live instance of
// T when it wakes and clears the registration when it is destroyed, so every scene starts without
// one and nothing outlives the scene that made it.
//
//   class QuestManager final : public T_Singleton<QuestManager> { ... };
//   if (QuestManager* q = QuestManager::instance) q->OnKill();
//
// A second instance of the same class is reported in the log and stays unregistered. Derived
// classes that override Awake or OnDestroy call the base first.

#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/log/Log.h"

namespace Quelvane {

template <class T>
class T_Singleton : public engine::Component {
public:
    // The live instance, or null when none is awake.
    static inline T* instance = nullptr;

    // Registers this component as the instance (the first one awake wins).
    void Awake() override {
        if (instance && instance != this) {
            engine::log::error(std::string("T_Singleton: a second ") + typeid(T).name() +
                               " woke while one is live; it stays unregistered");
            return;
        }
        instance = static_cast<T*>(this);
    }
    // Clears the registration when this component is the registered one.
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

protected:
    T_Singleton() = default;
};

}  // namespace Quelvane
