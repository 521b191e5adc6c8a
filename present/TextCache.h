#pragma once
// Rendered texts as SDL textures, made with SDL_ttf on first use and kept for later frames: keyed
// by text, pixel size, face and wrap width (the colour is applied when drawing, so a fading text
// reuses its texture). Holds at most kCapacity textures; the least recently used goes first.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace present {

class TextCache {
public:
    // Most textures held at once.
    static constexpr size_t kCapacity = 256;
    // The DejaVu faces of the Debian font package.
    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // One rendered text.
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Opens the two faces; false (and a log line) when a face cannot be opened: texts then draw nothing.
    bool open(const char* regularPath = kRegularFont, const char* boldPath = kBoldFont);
    // Whether the faces are open.
    bool ready() const { return regular_ && bold_; }
    // The renderer textures are made for; a different one drops every texture held.
    void set_renderer(SDL_Renderer* renderer);

    // The texture of `text` at `pixelSize` (wrapped at `wrapWidth` pixels when above 0); null for
    // an empty text or when it cannot be made (logged once). A hit allocates nothing.
    const Entry* get(std::string_view text, int pixelSize, bool bold, int wrapWidth = 0);
    // Size in pixels of one line of `text`; false when the faces are not open.
    bool measure(std::string_view text, int pixelSize, bool bold, int& width, int& height);
    // Size in pixels of `text` wrapped at `wrapWidth` pixels, as get() would draw it (the widest
    // line and every line's height); false when the faces are not open or the text is empty.
    bool measureWrapped(std::string_view text, int pixelSize, bool bold, int wrapWidth, int& width,
                        int& height);

    // Textures held.
    size_t size() const;
    // Textures made so far (misses), for tests and the benchmark.
    uint64_t made() const { return made_; }
    // Drops every texture.
    void clear();

private:
    struct Slot {
        uint64_t hash = 0;
        std::string text;
        int size = 0;
        int wrap = 0;
        bool bold = false;
        Entry entry;
        uint64_t lastUse = 0;
    };
    TTF_Font* face(int pixelSize, bool bold);

    SDL_Renderer* renderer_ = nullptr;
    TTF_Font* regular_ = nullptr;
    TTF_Font* bold_ = nullptr;
    bool ttf_ = false;
    bool warned_ = false;
    std::vector<Slot> slots_;
    std::string scratch_;
    uint64_t tick_ = 0;
    uint64_t made_ = 0;
};

}  // namespace present
