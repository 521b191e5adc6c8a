#pragma once
// Screen triangles waiting to be drawn, sorted back to front (the painter's order) because SDL's
// triangle drawing has no depth test. Reserved once; adding and sorting allocate nothing after
// the queue has grown to a frame's size.

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace present {

class TriangleQueue {
public:
    // Keeps room for `triangles` triangles.
    void reserve(size_t triangles);
    // Forgets every triangle (keeps the memory).
    void clear();
    // Adds one flat-coloured triangle at a view depth (larger is farther).
    void add(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color, float depth);
    // Orders the triangles farthest first; equal depths keep the order they were added in.
    void sort();
    // The vertices in drawing order, three per triangle (after sort(), else in adding order).
    const std::vector<SDL_Vertex>& vertices() const { return sorted_ ? out_ : raw_; }
    // Triangles held.
    size_t size() const { return keys_.size(); }
    // Draws every triangle with one call; returns false (logged once) when SDL refuses.
    bool draw(SDL_Renderer* renderer);

private:
    struct Key {
        float depth;
        uint32_t index;
    };
    std::vector<Key> keys_;
    std::vector<SDL_Vertex> raw_;
    std::vector<SDL_Vertex> out_;
    bool sorted_ = false;
    bool warned_ = false;
};

}  // namespace present
