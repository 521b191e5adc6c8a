/*
 * Keeps the parent and child links of the scene tree and converts poses between world and local
 * space. A transform is looked up in its parent's children_, or in the scene's roots_ when it has
 * no parent, and its place in that list is its sibling index. SetParent moves it between lists,
 * then writes the saved world pose back through the setters, which undo the parent chain.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // The first living child with the name is taken for good: a later sibling of the same name
        // is not searched when the rest of the path fails.
        for (Transform* c : cur->children_) {
            if (c->owner_.name == part && c->owner_.alive()) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : owner_.scene().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : owner_.scene().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the erase, when the list is one shorter: index 3 in a list of three becomes 2,
    // the end.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    auto& list = parent_ ? parent_->children_ : owner_.scene().roots_;
    SetSiblingIndex(static_cast<int>(list.size()));
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

void Transform::detach_from_parent() {
    auto& list = parent_ ? parent_->children_ : owner_.scene().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end()) list.erase(it);
    parent_ = nullptr;
    owner_.refresh_active_tree();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    bool wasActive = owner_.activeInHierarchy();
    // The world pose depends on the parent chain, so it is read before the link is cut.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    detach_from_parent();
    parent_ = parent;
    (parent ? parent->children_ : owner_.scene().roots_).push_back(this);
    ++owner_.scene().hierarchy_version_;
    owner_.refresh_active_tree();
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent ? parent->lossyScale() : Vec3::one();
        // World scale 6 under a parent scale of 2 becomes 3. An axis where the parent's scale is
        // zero takes the world value undivided.
        localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                      ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    owner_.hierarchy_changed(wasActive);
}

void Transform::set_position_under_parent(Vec3 p) {
    localPosition = parent_->InverseTransformPoint(p);
}

Quat Transform::rotation() const {
    Quat q = localRotation;
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation * q;
    return q;
}

void Transform::set_rotation_under_parent(Quat q) {
    localRotation = (parent_->rotation().inverse() * q).normalized();
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Recurses to the root first, then undoes each level on the way back: translation, rotation,
    // scale. Unrotated at 10 with scale 2, world 14 gives (14 - 10) / 2 = 2.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    p = localRotation.inverse() * (p - localPosition);
    return {localScale.x != 0 ? p.x / localScale.x : p.x, localScale.y != 0 ? p.y / localScale.y : p.y,
            localScale.z != 0 ? p.z / localScale.z : p.z};
}

void Transform::LookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // Closer than a millionth of a unit there is no usable direction, so the rotation stays.
    if (d.sqrMagnitude() < 1e-12f) return;
    setRotation(Quat::LookRotation(d, up));
}

}  // namespace engine
