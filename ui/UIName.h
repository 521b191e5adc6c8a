#pragma once
// Identifiers of the game's screens; the screen manager knows each screen by one of these.

#include <cstdint>

namespace Quelvane {

// A screen identifier (32-bit, values fixed).
enum class UIName : int32_t {
    MAIN = 0,
    GAMEPLAY = 1,
    WIN = 2,
    LOSE = 3,
    SETTING = 4,
    SHOP = 5,
    REMOVEADS = 6,
    BOTTOM = 7,
    TECH = 8,
    UPGRADES = 9,
    GIFTPOPUP = 10,
    OPENCHEST = 11,
    SKILLS = 12,
};

// The identifier's member name ("GAMEPLAY"), or "?" for a value outside the set.
const char* UINameText(UIName name);

}  // namespace Quelvane
