/*
 * Finds a flag picture by code, falls back to a second code, and hands it out as a texture or a
 * sprite. The class keeps no pictures, so each request goes through load() again. The supported
 * list serves only the membership test and the random pick; loading a picture does not consult it.
 */
#include "sdk/platform/FlagManager.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <random>

#include "engine/resources/AssetStore.h"

namespace zephra::sdk {

FlagManager& FlagManager::Instance() {
    // Made once, on first use; the language makes the first use wait for any other (a lock).
    static FlagManager manager;
    return manager;
}

bool FlagManager::hasFlag(std::string_view code) const {
    return !code.empty() && std::find(listSupport.begin(), listSupport.end(), code) != listSupport.end();
}

std::string FlagManager::getRanDomFlagSuport() const {
    if (listSupport.empty()) return "";
    // One generator per thread, seeded on that thread's first pick, so concurrent picks share no
    // generator state.
    static thread_local std::minstd_rand pick{std::random_device{}()};
    // Both bounds are inclusive, hence size - 1; the empty check above keeps that from wrapping.
    std::uniform_int_distribution<size_t> index(0, listSupport.size() - 1);
    return listSupport[index(pick)];
}

Texture2D FlagManager::load(std::string_view code) const {
    // Codes are letters only, so the path stays inside the flag folder.
    if (code.empty() || code.size() > 8 ||
        !std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalpha(c); }))
        return nullptr;
    auto path = engine::AssetStore::resolve("Flags/" + std::string(code) + ".png");
    if (!path) return nullptr;
    engine::Image image = engine::Image::Load(*path);
    if (image.empty()) return nullptr;
    return std::make_shared<const engine::Image>(std::move(image));
}

Texture2D FlagManager::getFlagTexture(std::string_view countryCode, std::string_view defaultcode) const {
    // A malformed code and a missing picture both come back null, so either leads to the default.
    if (Texture2D t = load(countryCode)) return t;
    return load(defaultcode);
}

SpritePtr FlagManager::getFlagSprite(std::string_view countryCode, std::string_view defaultcode) const {
    Texture2D t = getFlagTexture(countryCode, defaultcode);
    if (!t) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = t;
    sprite->width = t->width();
    sprite->height = t->height();
    return sprite;
}

}  // namespace zephra::sdk
