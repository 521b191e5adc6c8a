/*
 * Draws the newest log lines in a dark box along the bottom edge of the picture. The row height
 * follows from the picture height; ShownLines() derives the line count from it and Area() the box,
 * and draw() places its text by the same row height.
 */
#include "present/ConsoleOverlay.h"

#include <algorithm>

#include "present/TextCache.h"

namespace present {

namespace {

// Pixel size of a line and the room each takes.
int TextPx(int h) {
    // A height of 1080 gives 16 px; 720 gives 11, and 1920 gives 30, cut to 18.
    return std::clamp(h / 64, 11, 18);
}
int RowPx(int h) {
    return TextPx(h) + 4;
}

SDL_Color ColourOf(engine::log::Level level) {
    switch (level) {
        case engine::log::Level::Error:
            return SDL_Color{255, 110, 100, 255};
        case engine::log::Level::Warning:
            return SDL_Color{255, 210, 90, 255};
        case engine::log::Level::Debug:
            return SDL_Color{150, 160, 175, 255};
        default:
            return SDL_Color{225, 230, 238, 255};
    }
}

}  // namespace

int ConsoleOverlay::ShownLines(int count, int height) {
    if (count <= 0 || height <= 0) return 0;
    // At most the lower 40 % of the picture.
    const int fit = (height * 2 / 5 - 8) / RowPx(height);
    // At 400 high a row is 15 px, so (160 - 8) / 15 = 10 lines fit; at 1080 there is room for 21
    // and kMaxShown cuts that to 14.
    return std::max(0, std::min({count, kMaxShown, fit}));
}

SDL_FRect ConsoleOverlay::Area(int w, int h, int shown) {
    const float rows = static_cast<float>(shown * RowPx(h) + 8);
    return SDL_FRect{0, static_cast<float>(h) - rows, static_cast<float>(w), rows};
}

void ConsoleOverlay::draw(SDL_Renderer* renderer, TextCache& text, const std::vector<Line>& lines, int w,
                          int h) {
    if (!open_ || !renderer || w <= 0 || h <= 0) return;
    // At least one row, which also holds the message for an empty log.
    const int shown = std::max(1, ShownLines(static_cast<int>(lines.size()), h));
    const SDL_FRect area = Area(w, h, shown);
    painter_.set_renderer(renderer);
    painter_.set_pixels(nullptr, 0, 0, 0);
    painter_.roundedRect(area, 0, SDL_Color{8, 10, 16, 215}, SDL_Color{8, 10, 16, 230});
    painter_.flush();
    const int px = TextPx(h);
    // Skips the older lines: 20 lines with 14 shown start at index 6.
    const size_t first = lines.size() - std::min(lines.size(), static_cast<size_t>(shown));
    float y = area.y + 4;
    if (lines.empty()) {
        if (const TextCache::Entry* e = text.get("(no log lines yet)", px, false); e && e->texture) {
            const SDL_FRect dst{6, y, static_cast<float>(e->width), static_cast<float>(e->height)};
            SDL_RenderCopyF(renderer, e->texture, nullptr, &dst);
        }
        return;
    }
    for (size_t i = first; i < lines.size(); ++i, y += static_cast<float>(RowPx(h))) {
        const TextCache::Entry* e = text.get(lines[i].text, px, false);
        if (!e || !e->texture) continue;
        const SDL_Color c = ColourOf(lines[i].level);
        // The tint stays on the cached texture, so it is set again for each line drawn.
        SDL_SetTextureColorMod(e->texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(e->texture, c.a);
        // A long line is cut at the picture's edge rather than shrunk.
        const int width = std::min(e->width, w - 12);
        const SDL_Rect src{0, 0, width, e->height};
        const SDL_FRect dst{6, y, static_cast<float>(width), static_cast<float>(e->height)};
        SDL_RenderCopyF(renderer, e->texture, &src, &dst);
    }
}

}  // namespace present
