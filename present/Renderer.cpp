#include "present/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Visual.h"
#include "engine/ui/UiSystem.h"

namespace present {

using engine::Color;
using engine::Quat;
using engine::Vec3;

namespace {

// Coordinates beyond this many pixels are pulled in (the rasteriser works in integers).
constexpr float kGuard = 16384.0f;

// Columns of a rotation-and-scale matrix plus a translation: p' = x*c0 + y*c1 + z*c2 + t.
struct Affine {
    Vec3 c0, c1, c2, t;
    Vec3 apply(Vec3 v) const { return c0 * v.x + c1 * v.y + c2 * v.z + t; }
};

SDL_FPoint guard(engine::Vec2 p) {
    return {std::clamp(p.x, -kGuard, kGuard), std::clamp(p.y, -kGuard, kGuard)};
}

Uint8 channel(float v) {
    // Rounds half away from zero like std::lround, without its library call: a float plus one
    // half is exact in double precision. A non-number gives 0.
    const float y = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    return y >= 0.0f ? static_cast<Uint8>(static_cast<int>(static_cast<double>(y) + 0.5)) : Uint8{0};
}

uint32_t pixel(SDL_Color c) {
    return Rasterizer::Pack(c.r, c.g, c.b, c.a);
}

}  // namespace

Renderer::Renderer() : ui_(painter_, text_) {
    ground_.reserve(4096);
    shadows_.reserve(4096);
    solid_.reserve(32768);
    translucent_.reserve(4096);
    labels_.reserve(256);
    cornerCam_.reserve(8192);
    cornerScreen_.reserve(8192);
    // Room for every listed triangle in two bands on average.
    for (int p = 0; p < kPasses; ++p) {
        const size_t listed = p == 2 ? solid_.capacity() : ground_.capacity();
        bins_[p].items.reserve(listed * 2);
        bins_[p].start.reserve(256);
        bins_[p].fill.reserve(256);
    }
}

Renderer::~Renderer() {
    set_target(nullptr);
}

void Renderer::set_target(SDL_Renderer* renderer, SDL_Surface* pixels) {
    if (renderer != target_) dropTexture();
    painter_.set_renderer(renderer);
    text_.set_renderer(renderer);
    ui_.set_renderer(renderer);
    target_ = renderer;
    surface_ = nullptr;
    if (renderer && pixels) {
        if (pixels->format && pixels->format->format == SDL_PIXELFORMAT_ARGB8888 && pixels->pixels) {
            surface_ = pixels;
        } else if (!warnedPixels_) {
            engine::log::warning(
                "renderer: the target surface is not ARGB8888; the arena goes through a texture");
            warnedPixels_ = true;
        }
    }
}

void Renderer::dropTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    frameW_ = frameH_ = 0;
}

bool Renderer::load_fonts(const char* regular, const char* bold) {
    return text_.open(regular, bold);
}

namespace {
void fit_cameras(engine::GameObject& g, int w, int h) {
    if (auto* cam = g.GetComponent<engine::Camera>()) {
        cam->pixelWidth = w;
        cam->pixelHeight = h;
    }
    for (engine::Transform* ch : g.transform().children()) fit_cameras(ch->gameObject(), w, h);
}
}  // namespace

void Renderer::FitScene(engine::Scene& scene, int width, int height) {
    if (width <= 0 || height <= 0) return;
    auto& ui = engine::ui::UiSystem::Of(scene);
    ui.SetScreen({static_cast<float>(width), static_cast<float>(height)});
    ui.SetSafeArea({0, 0, static_cast<float>(width), static_cast<float>(height)});
    for (engine::Transform* root : scene.roots()) fit_cameras(root->gameObject(), width, height);
}

void Renderer::draw(engine::Scene& scene) {
    // Rows an opaque panel of the UI will paint over are left out of the arena.
    int w = 0, h = 0;
    if (target_ && uiDirect(w, h)) {
        ui_.planCover(scene, w, h, hidden_);
    } else {
        hidden_.clear();
    }
    arena(scene);
    hidden_.clear();
    drawUi(scene);
}

void Renderer::drawArena(engine::Scene& scene) {
    hidden_.clear();
    arena(scene);
}

bool Renderer::uiDirect(int& w, int& h) const {
    return surface_ && !SDL_MUSTLOCK(surface_) && SDL_GetRendererOutputSize(target_, &w, &h) == 0 &&
           w == surface_->w && h == surface_->h;
}

void Renderer::placeSky(SDL_Color top, SDL_Color horizon, int h) {
    // The horizon is where horizontal directions meet the screen.
    float horizonY = 0.0f;
    Vec3 fwd = view_.worldToCamera().inverse() * Vec3::forward();
    Vec3 flat{fwd.x, 0.0f, fwd.z};
    if (flat.sqrMagnitude() > 1e-6f) {
        Vec3 d = view_.worldToCamera() * flat.normalized();
        if (d.z > 1e-4f) horizonY = static_cast<float>(h) * 0.5f - d.y / d.z * view_.scaleY();
    }
    skyTop_ = top;
    skyHorizon_ = horizon;
    horizonRow_ = static_cast<int>(std::clamp(horizonY, 0.0f, static_cast<float>(h)));
}

void Renderer::drawSky(int y0, int y1) {
    // One colour a row from the top down to the horizon, then the horizon's colour.
    for (int y = y0; y < std::min(y1, horizonRow_); ++y) {
        SDL_Color c = Painter::mix(skyTop_, skyHorizon_,
                                   (static_cast<float>(y) + 0.5f) / static_cast<float>(horizonRow_));
        raster_.fillRows(y, y + 1, pixel(c));
    }
    raster_.fillRows(std::max(y0, horizonRow_), y1, pixel(skyHorizon_));
}

void Renderer::bin(const std::vector<Tri>& list, Bins& bins, int h, size_t bands) {
    // The bands a triangle may reach, with a row of slack each way: the rasteriser decides the
    // exact rows, a band only has to hold them. False when it is wholly above or below the picture.
    const int last = static_cast<int>(bands) - 1;
    auto reach = [&](const Tri& t, int& first, int& end) {
        const float lo = std::min({t.v[0].y, t.v[1].y, t.v[2].y}),
                    hi = std::max({t.v[0].y, t.v[1].y, t.v[2].y});
        if (!(hi >= -1.0f && lo <= static_cast<float>(h) + 1.0f)) return false;
        first = std::clamp(static_cast<int>(std::max(lo - 1.0f, 0.0f)) / kBandRows, 0, last);
        end = std::clamp(static_cast<int>(std::min(hi + 1.0f, static_cast<float>(h))) / kBandRows, 0, last);
        return true;
    };
    // A counting sort into one array: counts per band, their running sums as each band's start,
    // then the triangles in list order. The array only grows past its high-water mark.
    bins.start.assign(bands + 1, 0);
    int first = 0, end = 0;
    for (const Tri& t : list) {
        if (!reach(t, first, end)) continue;
        for (int b = first; b <= end; ++b) ++bins.start[static_cast<size_t>(b) + 1];
    }
    for (size_t b = 0; b < bands; ++b) bins.start[b + 1] += bins.start[b];
    bins.items.resize(bins.start[bands]);
    bins.fill.assign(bins.start.begin(), bins.start.end() - 1);
    for (size_t i = 0; i < list.size(); ++i) {
        if (!reach(list[i], first, end)) continue;
        for (int b = first; b <= end; ++b)
            bins.items[bins.fill[static_cast<size_t>(b)]++] = static_cast<uint32_t>(i);
    }
}

bool Renderer::beginPixels(int w, int h) {
    // Whatever SDL still holds in its batch must land before we write under it.
    SDL_RenderFlush(target_);
    if (surface_ && surface_->w == w && surface_->h == h) {
        if (SDL_MUSTLOCK(surface_)) {
            if (SDL_LockSurface(surface_) != 0) {
                if (!warnedPixels_) {
                    engine::log::warning(std::string("renderer: cannot lock the target surface: ") +
                                         SDL_GetError());
                    warnedPixels_ = true;
                }
                return false;
            }
            locked_ = true;
        }
        raster_.begin(static_cast<uint32_t*>(surface_->pixels), surface_->pitch / 4, w, h);
        return true;
    }
    if (w != frameW_ || h != frameH_ || !texture_) {
        dropTexture();
        texture_ = SDL_CreateTexture(target_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture_) {
            if (!warnedPixels_) {
                engine::log::error(std::string("renderer: cannot make the arena texture: ") + SDL_GetError());
                warnedPixels_ = true;
            }
            return false;
        }
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        frame_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        frameW_ = w;
        frameH_ = h;
    }
    raster_.begin(frame_.data(), w, w, h);
    return true;
}

void Renderer::endPixels() {
    raster_.begin(nullptr, 0, 0, 0);
    if (locked_) {
        SDL_UnlockSurface(surface_);
        locked_ = false;
        return;
    }
    if (surface_ || !texture_) return;
    if (SDL_UpdateTexture(texture_, nullptr, frame_.data(), frameW_ * 4) != 0 ||
        SDL_RenderCopy(target_, texture_, nullptr, nullptr) != 0) {
        if (!warnedPixels_) {
            engine::log::error(std::string("renderer: cannot show the arena: ") + SDL_GetError());
            warnedPixels_ = true;
        }
    }
}

void Renderer::sortFarthestFirst(std::vector<Tri>& list) {
    // Farthest first; the adding order breaks ties so the picture never depends on the sort.
    std::sort(list.begin(), list.end(), [](const Tri& x, const Tri& y) {
        if (x.depth != y.depth) return x.depth > y.depth;
        return x.order < y.order;
    });
}

void Renderer::arena(engine::Scene& scene) {
    stats_ = {};
    if (!target_) return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(target_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    engine::Camera* cam = engine::Camera::main(scene);
    Color bg = cam ? cam->backgroundColor : Color{0.53f, 0.74f, 0.92f, 1.0f};
    SDL_Color horizon{channel(bg.r * 0.55f + 0.45f), channel(bg.g * 0.55f + 0.45f),
                      channel(bg.b * 0.6f + 0.4f), 255};
    SDL_Color top{channel(bg.r * 0.6f), channel(bg.g * 0.7f), channel(bg.b * 0.95f), 255};
    fog_ = horizon;
    if (!beginPixels(w, h)) return;
    if (!cam) {
        if (!warnedCamera_) {
            engine::log::warning("renderer: no camera tagged \"MainCamera\"; the arena is not drawn");
            warnedCamera_ = true;
        }
        for (int y = 0; y < h; ++y) {
            raster_.fillRows(
                y, y + 1,
                pixel(Painter::mix(top, horizon, (static_cast<float>(y) + 0.5f) / static_cast<float>(h))));
        }
        endPixels();
        return;
    }
    const engine::Transform& ct = cam->transform();
    view_.set(ct.position(), ct.rotation(), cam->fieldOfView, cam->nearClip, w, h);
    lightCam_ = view_.worldToCamera() * (-lightDirection).normalized();
    placeSky(top, horizon, h);

    ground_.clear();
    shadows_.clear();
    solid_.clear();
    translucent_.clear();
    labels_.clear();
    for (engine::Transform* root : scene.roots()) collect(root->gameObject());
    // The ground lies in layers (floor, lanes, marks) drawn back to front and sets the depth;
    // shadows darken it; standing things are depth-tested against it and each other; translucent
    // faces come last, back to front, without hiding what is behind them.
    sortFarthestFirst(ground_);
    sortFarthestFirst(translucent_);
    struct Pass {
        std::vector<Tri>& list;
        Rasterizer::Depth depth;
    };
    const Pass passes[kPasses] = {{ground_, Rasterizer::Depth::Write},
                                  {shadows_, Rasterizer::Depth::Ignore},
                                  {solid_, Rasterizer::Depth::TestAndWrite},
                                  {translucent_, Rasterizer::Depth::Test}};
    // The picture is drawn in bands of rows, each band's sky and every pass over it, so a band's
    // pixels and depths stay in the cache instead of each pass streaming the whole picture through
    // memory. Each pixel still sees the same triangles in the same order.
    const size_t bands = static_cast<size_t>((h + kBandRows - 1) / kBandRows);
    for (int p = 0; p < kPasses; ++p) {
        bin(passes[p].list, bins_[p], h, bands);
    }
    const bool hiding = hidden_.size() == static_cast<size_t>(h);
    for (size_t b = 0; b < bands; ++b) {
        const int bandTop = static_cast<int>(b) * kBandRows, bandEnd = std::min(h, bandTop + kBandRows);
        // Each run of rows of the band that the UI does not paint over.
        for (int y0 = bandTop; y0 < bandEnd;) {
            if (hiding && hidden_[static_cast<size_t>(y0)]) {
                ++y0;
                continue;
            }
            int y1 = y0 + 1;
            while (y1 < bandEnd && !(hiding && hidden_[static_cast<size_t>(y1)])) ++y1;
            raster_.setRows(y0, y1);
            drawSky(y0, y1);
            for (int p = 0; p < kPasses; ++p) {
                const std::vector<Tri>& list = passes[p].list;
                const Bins& bins = bins_[p];
                for (uint32_t k = bins.start[b]; k < bins.start[b + 1]; ++k) {
                    const Tri& t = list[bins.items[k]];
                    raster_.triangle(t.v[0], t.v[1], t.v[2], t.color, passes[p].depth);
                }
            }
            y0 = y1;
        }
    }
    stats_.triangles =
        static_cast<int>(ground_.size() + shadows_.size() + solid_.size() + translucent_.size());
    stats_.pixels = raster_.covered();
    endPixels();
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
    drawLabels();
}

void Renderer::drawUi(engine::Scene& scene) {
    if (!target_) return;
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
    // Shapes go straight into the target's pixels when we may write them (SDL's own triangle
    // filler works pixel by pixel with divisions and is many times slower).
    int w = 0, h = 0;
    const bool direct = uiDirect(w, h);
    if (direct) painter_.set_pixels(static_cast<uint32_t*>(surface_->pixels), surface_->pitch / 4, w, h);
    ui_.draw(scene);
    painter_.set_pixels(nullptr, 0, 0, 0);
    stats_.widgets = static_cast<int>(ui_.drawn());
    stats_.leftOut = static_cast<int>(ui_.leftOut());
}

void Renderer::collect(engine::GameObject& object) {
    if (!object.activeSelf()) return;
    if (const auto* v = object.GetComponent<engine::Visual>(); v && v->enabled() && !v->mesh.empty()) {
        addVisual(object, *v);
    }
    for (engine::Transform* ch : object.transform().children()) collect(ch->gameObject());
}

void Renderer::addVisual(const engine::GameObject& object, const engine::Visual& visual) {
    const Mesh& mesh = meshes_.find(visual.mesh);
    const engine::Transform& t = object.transform();
    Vec3 pos = t.position();
    Quat rot = t.rotation();
    Vec3 scale = Vec3::Scale(t.lossyScale(), visual.scale);
    Vec3 offset = Vec3::Scale(t.lossyScale(), visual.offset);
    Quat toCam = view_.worldToCamera() * rot;
    Affine m;
    m.c0 = toCam * Vec3{scale.x, 0, 0};
    m.c1 = toCam * Vec3{0, scale.y, 0};
    m.c2 = toCam * Vec3{0, 0, scale.z};
    m.t = view_.toCamera(pos) + toCam * offset;
    if (!std::isfinite(m.t.x + m.t.y + m.t.z)) return;

    float maxScale = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    if (!view_.sphereVisible(m.t, mesh.radius * maxScale + offset.magnitude())) {
        ++stats_.culled;
        return;
    }
    ++stats_.objects;
    // A negative scale mirrors the mesh and turns its faces inside out.
    bool mirrored = ((scale.x < 0) != (scale.y < 0)) != (scale.z < 0);

    const float w = static_cast<float>(view_.width()), h = static_cast<float>(view_.height());
    const Color vc = visual.color;
    const float emissive = std::max(0.0f, std::isfinite(visual.emissive) ? visual.emissive : 0.0f);
    const float fogSpan = std::max(1e-3f, fogEnd - fogStart);
    // Held in locals: the faces' stores into the lists could alias the members, so the compiler
    // would reload them (and divide the fog's channels again) for every face.
    const float ambientShare = ambient, directShare = 1.0f - ambient, fogFrom = fogStart;
    const Vec3 light = lightCam_;
    const float fogChannel[3] = {static_cast<float>(fog_.r) / 255.0f, static_cast<float>(fog_.g) / 255.0f,
                                 static_cast<float>(fog_.b) / 255.0f};
    // Every corner moved into camera space once, and projected once when it is in front of the
    // near plane: the faces meeting there read it. A mesh without its corners listed gives each
    // face three corners of its own.
    const bool indexed = mesh.faceCorners.size() == mesh.triangles.size();
    const size_t cornerCount = indexed ? mesh.corners.size() : mesh.triangles.size() * 3;
    cornerCam_.resize(cornerCount);
    cornerScreen_.resize(cornerCount);
    auto place = [&](size_t i, Vec3 local) {
        const Vec3 c = m.apply(local);
        cornerCam_[i] = c;
        if (c.z >= view_.nearClip()) {
            const SDL_FPoint sp = guard(view_.toScreen(c));
            cornerScreen_[i] = {sp.x, sp.y, 1.0f / c.z};
        }
    };
    if (indexed) {
        for (size_t i = 0; i < cornerCount; ++i) place(i, mesh.corners[i]);
    } else {
        for (size_t f = 0; f < mesh.triangles.size(); ++f) {
            const Mesh::Triangle& tri = mesh.triangles[f];
            place(f * 3, tri.a);
            place(f * 3 + 1, tri.b);
            place(f * 3 + 2, tri.c);
        }
    }
    for (size_t f = 0; f < mesh.triangles.size(); ++f) {
        const Mesh::Triangle& tri = mesh.triangles[f];
        uint32_t at[3] = {static_cast<uint32_t>(f * 3), static_cast<uint32_t>(f * 3 + 1),
                          static_cast<uint32_t>(f * 3 + 2)};
        if (indexed) {
            at[0] = mesh.faceCorners[f][0];
            at[1] = mesh.faceCorners[f][1];
            at[2] = mesh.faceCorners[f][2];
            if (at[0] >= cornerCount || at[1] >= cornerCount || at[2] >= cornerCount) continue;
        }
        if (mirrored) std::swap(at[1], at[2]);
        Vec3 p[3] = {cornerCam_[at[0]], cornerCam_[at[1]], cornerCam_[at[2]]};
        Vec3 n = Vec3::Cross(p[1] - p[0], p[2] - p[0]);
        if (Vec3::Dot(n, p[0]) >= 0.0f) {
            if (!mesh.doubleSided) continue;
            n = -n;
        }
        Vec3 nn = n.normalized();
        const float lit = ambientShare + directShare * std::max(0.0f, Vec3::Dot(nn, light));
        Color base = tri.tinted ? Color{tri.color.r * vc.r, tri.color.g * vc.g, tri.color.b * vc.b, vc.a}
                                : Color{tri.color.r, tri.color.g, tri.color.b, vc.a};
        float depth = (p[0].z + p[1].z + p[2].z) / 3.0f;
        // A non-number would break the back-to-front order; such a face is not drawn.
        if (!std::isfinite(depth)) continue;
        float fog = std::clamp((depth - fogFrom) / fogSpan, 0.0f, 1.0f) * 0.85f;
        auto shadeChannel = [&](float c, float fogC) {
            float shaded = c * lit + c * emissive;
            return channel(shaded + (fogC - shaded) * fog);
        };
        SDL_Color col{shadeChannel(base.r, fogChannel[0]), shadeChannel(base.g, fogChannel[1]),
                      shadeChannel(base.b, fogChannel[2]), channel(base.a)};
        if (col.a == 0) continue;

        Rasterizer::Vertex s[4];
        int count = 3;
        if (p[0].z < view_.nearClip() || p[1].z < view_.nearClip() || p[2].z < view_.nearClip()) {
            Vec3 poly[4];
            count = view_.clipNear(p, poly);
            if (count < 3) continue;
            for (int i = 0; i < count; ++i) {
                SDL_FPoint sp = guard(view_.toScreen(poly[i]));
                s[i] = {sp.x, sp.y, 1.0f / poly[i].z};
            }
        } else {
            s[0] = cornerScreen_[at[0]];
            s[1] = cornerScreen_[at[1]];
            s[2] = cornerScreen_[at[2]];
        }
        float minX = kGuard, maxX = -kGuard, minY = kGuard, maxY = -kGuard;
        for (int i = 0; i < count; ++i) {
            minX = std::min(minX, s[i].x);
            maxX = std::max(maxX, s[i].x);
            minY = std::min(minY, s[i].y);
            maxY = std::max(maxY, s[i].y);
        }
        if (maxX < 0 || minX > w || maxY < 0 || minY > h) continue;
        std::vector<Tri>& list = mesh.ground ? ground_ : (col.a == 255 ? solid_ : translucent_);
        const uint32_t argb = pixel(col);
        list.push_back({{s[0], s[1], s[2]}, argb, depth, static_cast<uint32_t>(list.size())});
        if (count == 4) list.push_back({{s[0], s[2], s[3]}, argb, depth, static_cast<uint32_t>(list.size())});
    }

    // A soft dark ellipse on the ground under things that stand on it.
    if (mesh.shadowRadius > 0.0f && pos.y < 1.0f && pos.y > -0.5f) {
        float r = mesh.shadowRadius * std::max(std::fabs(scale.x), std::fabs(scale.z));
        constexpr int kSeg = 12;
        Rasterizer::Vertex ring[kSeg];
        bool ok = true;
        for (int i = 0; i < kSeg && ok; ++i) {
            float a = 2.0f * engine::kPi * static_cast<float>(i) / kSeg;
            Vec3 world{pos.x + std::cos(a) * r, 0.03f, pos.z + std::sin(a) * r};
            engine::Vec2 sp;
            float d = 0;
            ok = view_.project(world, sp, d);
            SDL_FPoint g = guard(sp);
            ring[i] = {g.x, g.y, d > 0 ? 1.0f / d : 0.0f};
        }
        if (ok) {
            const uint32_t dark = Rasterizer::Pack(10, 20, 10, 70);
            for (int i = 1; i + 1 < kSeg; ++i) {
                shadows_.push_back(
                    {{ring[0], ring[i], ring[i + 1]}, dark, 0.0f, static_cast<uint32_t>(shadows_.size())});
            }
        }
    }
    if (!visual.label.empty()) {
        engine::Vec2 sp;
        float d = 0;
        Vec3 above = pos + Vec3{0, std::fabs(scale.y) * (mesh.radius + 0.15f), 0};
        if (view_.project(above, sp, d) && labels_.size() < labels_.capacity()) {
            // Sized for the 960-pixel-tall picture the game is laid out for, and with the screen.
            const float screen = std::clamp(static_cast<float>(view_.height()) / 960.0f, 0.25f, 4.0f);
            labels_.push_back(
                {&visual, {sp.x, sp.y}, std::clamp(14.0f / std::max(d, 0.1f), 0.6f, 1.6f) * screen});
        }
    }
}

void Renderer::drawLabels() {
    for (const Label& l : labels_) {
        const TextCache::Entry* e = text_.get(l.visual->label, 30, true);
        if (!e) continue;
        float w = static_cast<float>(e->width) * l.scale, h = static_cast<float>(e->height) * l.scale;
        SDL_FRect dst{l.at.x - w * 0.5f, l.at.y - h, w, h};
        SDL_FRect sh{dst.x + 2, dst.y + 2, w, h};
        SDL_Color c = Painter::toSdl(l.visual->color);
        SDL_SetTextureColorMod(e->texture, 40, 20, 0);
        SDL_SetTextureAlphaMod(e->texture, static_cast<Uint8>(c.a * 0.7f));
        SDL_RenderCopyF(target_, e->texture, nullptr, &sh);
        SDL_SetTextureColorMod(e->texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(e->texture, c.a);
        SDL_RenderCopyF(target_, e->texture, nullptr, &dst);
    }
}

}  // namespace present
