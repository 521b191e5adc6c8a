#pragma once
// Draws a frame of a scene onto an SDL renderer: a sky gradient, the arena seen from the camera
// tagged "MainCamera" (every active engine::Visual as a lit, flat-shaded mesh, depth-sorted per
// triangle, with ground shadows and floating labels), then the widget tree on top.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "present/Meshes.h"
#include "present/Painter.h"
#include "present/TextCache.h"
#include "present/TriangleQueue.h"
#include "present/UiRenderer.h"
#include "present/ViewProjection.h"

namespace engine {
class Scene;
class GameObject;
class Visual;
}  // namespace engine

namespace present {

class Renderer {
public:
    // What the last frame drew.
    struct Stats {
        int objects = 0;    // visuals drawn
        int culled = 0;     // visuals outside the view
        int triangles = 0;  // triangles sent to SDL
        int widgets = 0;    // widget graphics listed
    };

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The SDL renderer to draw with; null detaches (drop it before destroying that renderer).
    void set_target(SDL_Renderer* renderer);
    SDL_Renderer* target() const { return target_; }
    // Opens the UI fonts; false (logged) when they are missing: texts are then not drawn.
    bool load_fonts(const char* regular = TextCache::kRegularFont, const char* bold = TextCache::kBoldFont);

    // Tells the scene the screen size: the UI's screen and safe area and every camera's pixel size.
    static void FitScene(engine::Scene& scene, int width, int height);

    // Draws the whole frame (sky, arena, widgets). Nothing is presented.
    void draw(engine::Scene& scene);
    // Only the sky and the arena.
    void drawArena(engine::Scene& scene);
    // Only the widget tree.
    void drawUi(engine::Scene& scene);

    // Direction the light travels (world space) and the share of ambient light.
    engine::Vec3 lightDirection{0.45f, -0.8f, 0.4f};
    float ambient = 0.45f;
    // Distance where fog toward the horizon colour starts and where it is complete.
    float fogStart = 30.0f;
    float fogEnd = 80.0f;

    Meshes& meshes() { return meshes_; }
    TextCache& text() { return text_; }
    const Stats& stats() const { return stats_; }
    // The projection of the last arena drawn.
    const ViewProjection& view() const { return view_; }

private:
    void collect(engine::GameObject& object);
    void addVisual(const engine::GameObject& object, const engine::Visual& visual);
    void drawSky(SDL_Color top, SDL_Color horizon, int w, int h);
    void drawLabels();

    struct Label {
        const engine::Visual* visual;
        SDL_FPoint at;
        float scale;
    };

    SDL_Renderer* target_ = nullptr;
    Meshes meshes_;
    TextCache text_;
    Painter painter_;
    UiRenderer ui_;
    ViewProjection view_;
    TriangleQueue ground_;
    TriangleQueue shadows_;
    TriangleQueue solid_;
    std::vector<Label> labels_;
    engine::Vec3 lightCam_{};
    SDL_Color fog_{};
    Stats stats_;
    bool warnedCamera_ = false;
};

}  // namespace present
