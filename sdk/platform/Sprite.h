#pragma once
// A downloaded picture as the SDK's widgets use it: the whole texture, pivot at the lower-left
// corner, known to the widgets by its cache name.

#include <memory>
#include <string>

#include "engine/image/Image.h"

namespace zephra::sdk {

// A texture in memory (decoded RGBA).
using Texture2D = std::shared_ptr<const engine::Image>;

struct Sprite {
    // The picture.
    Texture2D texture;
    // The cache file name it was loaded under ("" when it never was cached).
    std::string name;
    // The rectangle of the texture shown: the whole texture.
    int width = 0;
    int height = 0;
    // Pivot in the rectangle, 0..1 from the lower-left corner.
    float pivotX = 0.0f;
    float pivotY = 0.0f;
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace zephra::sdk
