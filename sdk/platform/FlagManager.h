#pragma once
// Country flag pictures by country code, from the packaged pictures "Flags/<code>.png". Nothing in
// the game calls it; it answers as it would for any caller.

#include <string>
#include <string_view>
#include <vector>

#include "sdk/platform/Sprite.h"

namespace zephra::sdk {

class FlagManager {
public:
    // The flag manager (made on first use, under a lock).
    static FlagManager& Instance();

    // Whether `code` is a supported country ("" never is).
    bool hasFlag(std::string_view code) const;
    // A supported code chosen uniformly at random.
    std::string getRanDomFlagSuport() const;
    // The flag of `countryCode`, else of `defaultcode`; none when neither picture exists.
    Texture2D getFlagTexture(std::string_view countryCode, std::string_view defaultcode) const;
    // The same as a sprite over the whole picture.
    SpritePtr getFlagSprite(std::string_view countryCode, std::string_view defaultcode) const;

    // The supported country codes.
    std::vector<std::string> listSupport = {"us"};

private:
    FlagManager() = default;
    Texture2D load(std::string_view code) const;
};

}  // namespace zephra::sdk
