#pragma once
// Draws a frame of a scene onto an SDL renderer: a sky gradient, the arena seen from the camera
// tagged "MainCamera" (every active engine::Visual as a lit, flat-shaded mesh filled by our own
// rasteriser with a depth buffer, with ground shadows and floating labels), then the widget tree
// on top through SDL. Given the renderer's target surface the arena is written straight into its
// pixels; otherwise it is drawn into a buffer of our own and copied through a streaming texture.
// The arena is drawn in bands of rows that stay in the cache, and a whole frame leaves out the
// rows (and the widgets) that an opaque full-width panel of the UI paints over anyway.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "present/Meshes.h"
#include "present/Painter.h"
#include "present/Rasterizer.h"
#include "present/TextCache.h"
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
        int objects = 0;      // visuals drawn
        int culled = 0;       // visuals outside the view
        int triangles = 0;    // arena triangles rasterised
        uint64_t pixels = 0;  // arena pixels they covered (with overdraw)
        int widgets = 0;      // widget graphics listed
        int leftOut = 0;      // widget images not drawn: wholly under a later opaque panel
    };

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The SDL renderer to draw with and, when it is a software renderer, the ARGB8888 surface it
    // draws into (the arena then goes straight into those pixels); null detaches (drop it before
    // destroying that renderer).
    void set_target(SDL_Renderer* renderer, SDL_Surface* pixels = nullptr);
    SDL_Renderer* target() const { return target_; }
    // Opens the UI fonts; false (logged) when they are missing: texts are then not drawn.
    bool load_fonts(const char* regular = TextCache::kRegularFont, const char* bold = TextCache::kBoldFont);

    // Tells the scene the screen size: the UI's screen and safe area and every camera's pixel size.
    static void FitScene(engine::Scene& scene, int width, int height);

    // Draws the whole frame (sky, arena, widgets), leaving out the arena's rows that an opaque
    // panel of the UI paints over. Nothing is presented.
    void draw(engine::Scene& scene);
    // Only the sky and the arena, every row of it.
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
    // A screen triangle waiting for its pass.
    struct Tri {
        Rasterizer::Vertex v[3];
        uint32_t color;  // ARGB
        float depth;     // mean view depth, for the passes drawn back to front
        uint32_t order;  // adding order, breaks depth ties
    };

    void arena(engine::Scene& scene);
    // Whether the UI's shapes go straight into the target's pixels (`w` x `h`).
    bool uiDirect(int& w, int& h) const;
    bool beginPixels(int w, int h);
    void endPixels();
    void collect(engine::GameObject& object);
    void addVisual(const engine::GameObject& object, const engine::Visual& visual);
    // Rows of one band of the arena picture: at 720 pixels across its pixels and depths (740 KB)
    // stay in a core's 1 MB second-level cache, and fewer faces straddle two bands than with 64.
    static constexpr int kBandRows = 128;
    // The arena's passes: ground, shadows, solid, translucent.
    static constexpr int kPasses = 4;

    void placeSky(SDL_Color top, SDL_Color horizon, int h);
    void drawSky(int y0, int y1);
    static void sortFarthestFirst(std::vector<Tri>& list);
    // Per band of rows, the triangles of one pass that may reach it, in the pass's order: band b
    // holds items[start[b] .. start[b + 1]).
    struct Bins {
        std::vector<uint32_t> items;
        std::vector<uint32_t> start;
        std::vector<uint32_t> fill;  // where the next index of each band goes while binning
    };
    // Bins the triangles of `list` into `bands` bands of the picture's `h` rows.
    static void bin(const std::vector<Tri>& list, Bins& bins, int h, size_t bands);
    void drawLabels();
    void dropTexture();

    struct Label {
        const engine::Visual* visual;
        SDL_FPoint at;
        float scale;
    };

    SDL_Renderer* target_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    // The fallback picture when the target's pixels cannot be written directly.
    SDL_Texture* texture_ = nullptr;
    std::vector<uint32_t> frame_;
    int frameW_ = 0, frameH_ = 0;
    bool locked_ = false;
    Rasterizer raster_;
    Meshes meshes_;
    TextCache text_;
    Painter painter_;
    UiRenderer ui_;
    ViewProjection view_;
    std::vector<Tri> ground_;
    std::vector<Tri> shadows_;
    std::vector<Tri> solid_;
    std::vector<Tri> translucent_;
    std::vector<Label> labels_;
    // The corners of the mesh being added, in camera space and (in front of the near plane) on the screen.
    std::vector<engine::Vec3> cornerCam_;
    std::vector<Rasterizer::Vertex> cornerScreen_;
    // Per pass and band, the triangles to draw there.
    Bins bins_[kPasses];
    // Per row of the frame being drawn: 1 where the UI paints over the arena (empty: none).
    std::vector<uint8_t> hidden_;
    SDL_Color skyTop_{}, skyHorizon_{};
    int horizonRow_ = 0;
    engine::Vec3 lightCam_{};
    SDL_Color fog_{};
    Stats stats_;
    bool warnedCamera_ = false;
    bool warnedPixels_ = false;
};

}  // namespace present
