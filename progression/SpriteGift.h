#pragma once
// One icon entry of the resource icon table: a resource kind and the sprite that pictures it.

#include <string>

#include "progression/ResTypes.h"

namespace Quelvane {

struct SpriteGift {
    // The resource kind.
    zephra::sdk::RES_type type = zephra::sdk::RES_type::GOLD;
    // Name of its sprite.
    std::string icon;
};

}  // namespace Quelvane
