#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider() {
    if (world_) world_->remove(this);
}

int Collider::layer() const {
    return gameObject().layer;
}

void Collider::OnEnable() {
    scene().system<PhysicsWorld>().add(this);
}

void Collider::OnDisable() {
    if (world_) world_->remove(this);
}

}  // namespace engine
