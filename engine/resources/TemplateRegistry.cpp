/*
 * Maps paths to factories for one scene and runs them on request. of() binds the scene pointer
 * that instantiate() needs, so a registry obtained another way can hold templates but not build
 * them until of() has been called. The checks in instantiate() come before the factory runs, so a
 * request refused by them creates nothing.
 */
#include "engine/resources/TemplateRegistry.h"

#include "engine/log/Log.h"

namespace engine {

TemplateRegistry& TemplateRegistry::of(Scene& scene) {
    TemplateRegistry& r = scene.system<TemplateRegistry>();
    r.scene_ = &scene;
    return r;
}

bool TemplateRegistry::add(std::string path, Factory factory) {
    if (path.empty() || !factory) {
        log::warning("resources: a template needs a path and a factory; ignored");
        return false;
    }
    factories_.insert_or_assign(std::move(path), std::move(factory));
    return true;
}

bool TemplateRegistry::contains(std::string_view path) const {
    // The transparent hash and comparison in the map type let a string_view be looked up without
    // building a string.
    return factories_.find(path) != factories_.end();
}

GameObject* TemplateRegistry::instantiate(std::string_view path, Transform* parent) {
    auto it = factories_.find(path);
    if (it == factories_.end()) {
        log::warning("resources: no template at \"" + std::string(path) + "\"");
        return nullptr;
    }
    if (!scene_) {
        log::error("resources: registry not bound to a scene (use TemplateRegistry::of(scene))");
        return nullptr;
    }
    if (parent && !parent->gameObject().alive()) {
        log::warning("resources: \"" + std::string(path) + "\" asked for under a destroyed parent");
        return nullptr;
    }
    // Copy the factory: it may register templates and so move the one we hold.
    Factory factory = it->second;
    GameObject* obj = factory(*scene_, parent);
    if (!obj || !obj->alive()) {
        log::error("resources: the template at \"" + std::string(path) + "\" made no object");
        return nullptr;
    }
    // A factory may ignore the parent it was handed, so the object is put under the requested one
    // here.
    if (obj->transform().parent() != parent) obj->transform().SetParent(parent, false);
    return obj;
}

}  // namespace engine
