#pragma once
// The enemy component of every enemy template: the base behaviour, unchanged.

#include "game/BaseEnemy.h"

namespace Quelvane {

// An enemy that runs the base behaviour every frame.
class Enemy final : public BaseEnemy {};

}  // namespace Quelvane
