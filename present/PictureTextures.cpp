/*
 * Uploads pictures to SDL textures on demand and caches them by picture id. get() needs a renderer
 * set beforehand through set_renderer() or sync(), and returns null without one. sync() drops the
 * entries whose id the store no longer holds, so the cache follows the store's changes.
 */
#include "present/PictureTextures.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/ui/PictureStore.h"

namespace present {

PictureTextures::~PictureTextures() {
    clear();
}

void PictureTextures::clear() {
    for (auto& [id, tex] : textures_)
        if (tex) SDL_DestroyTexture(tex);
    textures_.clear();
}

void PictureTextures::set_renderer(SDL_Renderer* renderer) {
    if (renderer == renderer_) return;
    clear();
    renderer_ = renderer;
}

void PictureTextures::sync(SDL_Renderer* renderer, const engine::ui::PictureStore* store) {
    set_renderer(renderer);
    if (!store) {
        clear();
        // Forgetting the store makes the next sync() with one run the full check, whatever its
        // revision.
        store_ = nullptr;
        return;
    }
    // Same store at the same revision means nothing to drop, so the scan over the textures is
    // skipped.
    if (store == store_ && store->revision() == revision_) return;
    store_ = store;
    revision_ = store->revision();
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (store->Holds(it->first)) {
            ++it;
            continue;
        }
        if (it->second) SDL_DestroyTexture(it->second);
        it = textures_.erase(it);
    }
}

SDL_Texture* PictureTextures::get(engine::ui::PictureStore& store, std::string_view sprite) {
    const engine::ui::PictureStore::Entry* e = store.Use(sprite);
    if (!e || !renderer_) return nullptr;
    // A null entry is returned as well, which keeps a failed picture from being tried and logged
    // on every call.
    if (auto it = textures_.find(e->id); it != textures_.end()) return it->second;
    const engine::Image& pic = *e->picture;
    // The picture's bytes are R, G, B, A in memory order.
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         pic.width(), pic.height());
    // The pitch is in bytes, four per pixel, so a picture 64 wide has rows of 256.
    if (tex && SDL_UpdateTexture(tex, nullptr, pic.pixels().data(), pic.width() * 4) != 0) {
        SDL_DestroyTexture(tex);
        tex = nullptr;
    }
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    } else {
        engine::log::warning("UiRenderer: picture " + std::string(sprite) + " (" +
                             std::to_string(pic.width()) + "x" + std::to_string(pic.height()) +
                             ") not drawn: " + SDL_GetError());
    }
    textures_.emplace(e->id, tex);
    return tex;
}

}  // namespace present
