#pragma once
// The game's clips, synthesised at start-up from small recipes, and the AudioManager object that
// plays them.

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Quelvane {

// Builds the "AudioManager" object (under `parent` when given) with its music and effect sources
// and every clip the game asks for, registered in the scene's audio library too. A clip the
// library holds already (a front end's own version) is used as it is.
engine::GameObject* BuildAudioManager(engine::Scene& scene, engine::Transform* parent = nullptr);

// Points the AudioManager's music and effect lists at the library's clips of the same names, after
// a front end replaced them with its own versions. Answers how many were swapped.
int RefreshAudioClips(engine::Scene& scene);

}  // namespace Quelvane
