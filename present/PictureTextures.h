#pragma once
// SDL textures of the pictures in a scene's picture store: one texture made the first time a
// picture is drawn and kept until the store drops or replaces that picture (or the renderer
// changes). Main thread only, like the renderer that draws with it.

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace engine::ui {
class PictureStore;
}

namespace present {

class PictureTextures {
public:
    PictureTextures() = default;
    ~PictureTextures();
    PictureTextures(const PictureTextures&) = delete;
    PictureTextures& operator=(const PictureTextures&) = delete;

    // The renderer the textures are for: a change releases them first, while the old renderer
    // still exists (call it before that renderer is destroyed, as with the text cache).
    void set_renderer(SDL_Renderer* renderer);
    // Releases the textures of pictures `store` no longer holds (all of them with no store, or
    // when `renderer` is not the one they were made for).
    void sync(SDL_Renderer* renderer, const engine::ui::PictureStore* store);
    // The texture of the picture a sprite name stands for, made on first use; null when the store
    // does not hold it or SDL cannot make it (logged once per picture).
    SDL_Texture* get(engine::ui::PictureStore& store, std::string_view sprite);
    // Textures held.
    size_t size() const { return textures_.size(); }
    // Releases every texture.
    void clear();

private:
    SDL_Renderer* renderer_ = nullptr;
    uint64_t revision_ = 0;
    const engine::ui::PictureStore* store_ = nullptr;
    // By picture id; null marks a picture SDL could not take (not tried again).
    std::unordered_map<uint64_t, SDL_Texture*> textures_;
};

}  // namespace present
