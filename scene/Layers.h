#pragma once
// Physics layers and tags of the game scene. Every builder and game component uses these names.

namespace Quelvane::Layers {

inline constexpr int Default = 0;
inline constexpr int UI = 5;
// Enemy bodies: the archer's search and the tap-to-target ray look on this layer.
inline constexpr int Enemy = 8;
// The archer's body.
inline constexpr int Player = 9;
// The barrier shown after the tower has fallen; only the archer's body collides with it.
inline constexpr int Wall = 10;
// Arrows and skill projectiles (triggers).
inline constexpr int Bullet = 11;
// Coins and other pickups (triggers).
inline constexpr int Pickup = 12;
// Effects that take part in no query.
inline constexpr int Effect = 13;
// Ground and arena props.
inline constexpr int Ground = 14;

}  // namespace Quelvane::Layers

namespace Quelvane::Tags {

inline constexpr const char* Untagged = "Untagged";
inline constexpr const char* Player = "Player";
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* Bullet = "Bullet";
inline constexpr const char* MainCamera = "MainCamera";
inline constexpr const char* Tower = "Tower";
inline constexpr const char* Ground = "Ground";

}  // namespace Quelvane::Tags
