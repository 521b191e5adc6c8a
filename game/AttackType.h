#pragma once
// How an enemy kind is described as attacking. Every enemy approaches and strikes the same way.

#include <cstdint>

namespace Quelvane {

// Declared attack style of an enemy kind; no enemy fires projectiles.
enum class AttackType : int32_t { MELEE = 0, RANGE = 1 };

}  // namespace Quelvane
