#pragma once
// The developer console on screen: the latest log lines over the lower part of the picture, on a
// dark backing, coloured by level. F1 opens and closes it on the desktop while the game keeps its
// console on (the scene's log switch hides it and then F1 does nothing).

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "present/Painter.h"

namespace present {

class TextCache;

class ConsoleOverlay {
public:
    // One line to show.
    struct Line {
        engine::log::Level level = engine::log::Level::Info;
        std::string text;
    };

    // Opens a closed console and closes an open one.
    void toggle() { open_ = !open_; }
    // Whether the player opened it.
    bool open() const { return open_; }

    // Lines shown at most (the newest); fewer when the picture is short.
    static constexpr int kMaxShown = 14;
    // How many of `count` lines fit a picture `height` pixels high.
    static int ShownLines(int count, int height);
    // The rectangle the console covers in a picture of w x h pixels with `shown` lines.
    static SDL_FRect Area(int w, int h, int shown);

    // Draws the newest `lines` over the bottom of a w x h picture when open; nothing otherwise.
    void draw(SDL_Renderer* renderer, TextCache& text, const std::vector<Line>& lines, int w, int h);

private:
    bool open_ = false;
    Painter painter_;
};

}  // namespace present
