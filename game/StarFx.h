#pragma once
// The "+N" star pop-up over a dead enemy: keeps facing the main camera.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/render/Visual.h"

namespace Quelvane {

class StarFx final : public engine::Component {
public:
    // The pop-up's text (drawn as the visual's label), set by the enemy's death.
    engine::Handle<engine::Visual> textFx;
    // The main camera's object, taken when the pop-up is first activated.
    engine::Handle<engine::GameObject> target;

    // Writes "+" followed by `stars` into the text without allocating.
    void SetStars(int stars);

    // First activation: keeps the main camera.
    void OnEnable() override;
    // Looks along the vector from the pop-up to the camera.
    void Update() override;

private:
    bool m_HasLooked = false;  // the first activation ran
};

}  // namespace Quelvane
