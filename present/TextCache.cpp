/*
 * Turns texts into SDL textures and keeps them in a fixed number of slots, replacing the least
 * recently used. open() must have loaded both faces and set_renderer() must have given a renderer
 * before get() returns anything. get() searches the slots and on a miss renders the text in white
 * through SDL_ttf, while the measuring methods use the same faces but leave the slots alone.
 * clear() drops the textures whenever the faces or the renderer change.
 */
#include "present/TextCache.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace present {

namespace {

// Mixes the whole key into one number. It only speeds up the search: get() still compares the
// fields, so a collision costs time and never shows the wrong text.
uint64_t hash_text(std::string_view text, int size, bool bold, int wrap) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    h ^= static_cast<uint64_t>(static_cast<uint32_t>(size)) << 1;
    h *= 1099511628211ull;
    h ^= static_cast<uint64_t>(static_cast<uint32_t>(wrap)) << 17;
    h *= 1099511628211ull;
    return h ^ (bold ? 0x9e3779b97f4a7c15ull : 0);
}

}  // namespace

TextCache::TextCache() {
    // Since the slots never exceed this reserve, the vector does not reallocate and entries stay
    // in place. A later miss may still reuse a slot, so a returned pointer should not be kept past
    // the next get().
    slots_.reserve(kCapacity);
    scratch_.reserve(256);
}

TextCache::~TextCache() {
    // Fonts must be closed before TTF_Quit. The renderer must still exist here, because destroying
    // an SDL renderer frees its textures too.
    clear();
    if (regular_) TTF_CloseFont(regular_);
    if (bold_) TTF_CloseFont(bold_);
    if (ttf_) TTF_Quit();
}

bool TextCache::open(const char* regularPath, const char* boldPath) {
    if (!ttf_) {
        if (TTF_Init() != 0) {
            engine::log::error(std::string("text: SDL_ttf did not start: ") + TTF_GetError());
            return false;
        }
        ttf_ = true;
    }
    if (regular_) TTF_CloseFont(regular_);
    if (bold_) TTF_CloseFont(bold_);
    // The key holds no font path, so textures of the old faces would otherwise be found as hits
    // for the new ones.
    clear();
    regular_ = TTF_OpenFont(regularPath, 24);
    bold_ = TTF_OpenFont(boldPath, 24);
    if (!regular_ || !bold_) {
        engine::log::error(std::string("text: cannot open the fonts ") + regularPath + " and " + boldPath +
                           ": " + TTF_GetError() + "; texts are not drawn");
        // Both faces or neither: one that did open is closed again.
        if (regular_) TTF_CloseFont(regular_);
        if (bold_) TTF_CloseFont(bold_);
        regular_ = bold_ = nullptr;
        return false;
    }
    return true;
}

void TextCache::set_renderer(SDL_Renderer* renderer) {
    if (renderer == renderer_) return;
    clear();
    renderer_ = renderer;
}

TTF_Font* TextCache::face(int pixelSize, bool bold) {
    TTF_Font* f = bold ? bold_ : regular_;
    // Each face is a single font object whose size is changed per call, so the size given to
    // TTF_OpenFont does not matter.
    if (f) TTF_SetFontSize(f, std::clamp(pixelSize, 4, 256));
    return f;
}

bool TextCache::measure(std::string_view text, int pixelSize, bool bold, int& width, int& height) {
    width = height = 0;
    TTF_Font* f = face(pixelSize, bold);
    if (!f) return false;
    // A string_view need not end in a zero byte, which SDL_ttf requires, hence the copy.
    scratch_.assign(text.data(), text.size());
    return TTF_SizeUTF8(f, scratch_.c_str(), &width, &height) == 0;
}

bool TextCache::measureWrapped(std::string_view text, int pixelSize, bool bold, int wrapWidth, int& width,
                               int& height) {
    width = height = 0;
    if (text.empty()) return false;
    TTF_Font* f = face(pixelSize, bold);
    if (!f) return false;
    scratch_.assign(text.data(), text.size());
    const SDL_Color white{255, 255, 255, 255};
    // Measures by rendering and discarding the result, so each call costs a full render. A width
    // below 1 becomes 1, because SDL_ttf takes 0 to mean breaking at newlines only.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, scratch_.c_str(), white,
                                                    static_cast<Uint32>(std::max(1, wrapWidth)));
    if (!s) return false;
    width = s->w;
    height = s->h;
    SDL_FreeSurface(s);
    return true;
}

const TextCache::Entry* TextCache::get(std::string_view text, int pixelSize, bool bold, int wrapWidth) {
    if (text.empty() || !renderer_ || !ready()) return nullptr;
    // Normalised before hashing, so sizes 300 and 256 share one slot.
    pixelSize = std::clamp(pixelSize, 4, 256);
    wrapWidth = std::max(0, wrapWidth);
    ++tick_;
    uint64_t h = hash_text(text, pixelSize, bold, wrapWidth);
    for (Slot& s : slots_) {
        if (s.hash == h && s.size == pixelSize && s.bold == bold && s.wrap == wrapWidth && s.text == text) {
            s.lastUse = tick_;
            // A text that failed keeps its slot with a null texture, so it is not rendered again
            // each frame until it is evicted or cleared.
            return s.entry.texture ? &s.entry : nullptr;
        }
    }
    // A miss: make the texture, in a free slot or in place of the least recently used one.
    Slot* slot = nullptr;
    if (slots_.size() < kCapacity) {
        slot = &slots_.emplace_back();
    } else {
        slot = &*std::min_element(slots_.begin(), slots_.end(),
                                  [](const Slot& a, const Slot& b) { return a.lastUse < b.lastUse; });
        if (slot->entry.texture) SDL_DestroyTexture(slot->entry.texture);
        slot->entry = {};
    }
    slot->hash = h;
    slot->text.assign(text.data(), text.size());
    slot->size = pixelSize;
    slot->bold = bold;
    slot->wrap = wrapWidth;
    slot->lastUse = tick_;
    TTF_Font* f = face(pixelSize, bold);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* surface = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, slot->text.c_str(), white,
                                                                          static_cast<Uint32>(wrapWidth))
                                         : TTF_RenderUTF8_Blended(f, slot->text.c_str(), white);
    if (surface) {
        slot->entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        slot->entry.width = surface->w;
        slot->entry.height = surface->h;
        SDL_FreeSurface(surface);
    }
    // Counts failed attempts too.
    ++made_;
    if (!slot->entry.texture) {
        if (!warned_) {
            engine::log::warning(std::string("text: cannot draw a text: ") + TTF_GetError());
            warned_ = true;
        }
        return nullptr;
    }
    SDL_SetTextureBlendMode(slot->entry.texture, SDL_BLENDMODE_BLEND);
    return &slot->entry;
}

size_t TextCache::size() const {
    return slots_.size();
}

void TextCache::clear() {
    for (Slot& s : slots_) {
        if (s.entry.texture) SDL_DestroyTexture(s.entry.texture);
    }
    slots_.clear();
}

}  // namespace present
