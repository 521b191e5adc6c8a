#pragma once
// Position, rotation and scale of a scene object, with its parent and ordered children.

#include <string_view>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    // Re-parents this transform (null makes it a root). With worldPositionStays the world pose is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Finds a descendant by a slash-separated path of names ("Panel/Button").
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;

    // Local pose, relative to the parent.
    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};

    Vec3 localEulerAngles() const { return localRotation.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { localRotation = Quat::Euler(e); }

    // World pose.
    Vec3 position() const;
    void setPosition(Vec3 p) {
        if (parent_) {
            set_position_under_parent(p);
        } else {
            localPosition = p;
        }
    }
    Quat rotation() const;
    void setRotation(Quat q) {
        if (parent_) {
            set_rotation_under_parent(q);
        } else {
            localRotation = q;
        }
    }
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::Euler(e)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
    void Translate(Vec3 delta) { setPosition(position() + delta); }
    void Rotate(Vec3 eulerDelta) { localRotation = localRotation * Quat::Euler(eulerDelta); }
    // Turns the forward axis toward a world point.
    void LookAt(Vec3 target, Vec3 up = Vec3::up());

private:
    friend class GameObject;
    friend class Scene;
    void detach_from_parent();
    // setPosition and setRotation for a transform with a parent (the parent's world pose is taken out).
    void set_position_under_parent(Vec3 p);
    void set_rotation_under_parent(Quat q);

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

// The world-pose reads are inline: physics asks for them many times a frame.
inline Vec3 Transform::position() const {
    Vec3 p = localPosition;
    for (const Transform* t = parent_; t; t = t->parent_) {
        p = t->localRotation * Vec3::Scale(t->localScale, p) + t->localPosition;
    }
    return p;
}

inline Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vec3::Scale(s, t->localScale);
    return s;
}

inline Vec3 Transform::TransformPoint(Vec3 local) const {
    // Up the parent chain: each parent maps the point from its child's space into its own.
    Vec3 p = localRotation * Vec3::Scale(localScale, local) + localPosition;
    for (const Transform* t = parent_; t; t = t->parent_) {
        p = t->localRotation * Vec3::Scale(t->localScale, p) + t->localPosition;
    }
    return p;
}

}  // namespace engine
