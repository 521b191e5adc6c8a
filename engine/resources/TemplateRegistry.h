#pragma once
// Templates of objects and screens known by resource path ("UI/ShopUI") and built on demand.
//
// A scene system; reach it with TemplateRegistry::of(scene). The scene content registers one
// factory per path; instantiate() builds a fresh copy each time it is asked.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

class TemplateRegistry final : public SceneSystem {
public:
    // Builds one copy of a template under `parent` (null: as a root object).
    using Factory = std::function<GameObject*(Scene& scene, Transform* parent)>;

    // The registry of `scene`, created on first use.
    static TemplateRegistry& of(Scene& scene);

    // Registers (or replaces) the template at `path`. False (logged) for an empty path or factory.
    bool add(std::string path, Factory factory);
    // Whether a template is registered at `path`.
    bool contains(std::string_view path) const;
    // Templates registered.
    size_t size() const { return factories_.size(); }

    // A new copy of the template at `path` under `parent` (local pose as the template made it).
    // Null (logged) when no template is registered there, the parent is destroyed, or the
    // factory made nothing.
    GameObject* instantiate(std::string_view path, Transform* parent = nullptr);

private:
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    Scene* scene_ = nullptr;
    std::unordered_map<std::string, Factory, PathHash, std::equal_to<>> factories_;
};

}  // namespace engine
