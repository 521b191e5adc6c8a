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

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

Renderer::Renderer() : ui_(painter_, text_) {
    ground_.reserve(4096);
    shadows_.reserve(4096);
    solid_.reserve(32768);
    labels_.reserve(256);
}

Renderer::~Renderer() { set_target(nullptr); }

void Renderer::set_target(SDL_Renderer* renderer) {
    painter_.set_renderer(renderer);
    text_.set_renderer(renderer);
    target_ = renderer;
}

bool Renderer::load_fonts(const char* regular, const char* bold) { return text_.open(regular, bold); }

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
    drawArena(scene);
    drawUi(scene);
}

void Renderer::drawSky(SDL_Color top, SDL_Color horizon, int w, int h) {
    // The horizon is where horizontal directions meet the screen.
    float horizonY = 0.0f;
    Vec3 fwd = view_.worldToCamera().inverse() * Vec3::forward();
    Vec3 flat{fwd.x, 0.0f, fwd.z};
    if (flat.sqrMagnitude() > 1e-6f) {
        Vec3 d = view_.worldToCamera() * flat.normalized();
        if (d.z > 1e-4f) horizonY = static_cast<float>(h) * 0.5f - d.y / d.z * view_.scaleY();
    }
    horizonY = std::clamp(horizonY, 0.0f, static_cast<float>(h));
    // Bands of plain rectangles: much cheaper for the software rasteriser than blended triangles.
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    constexpr int kBands = 48;
    float band = std::max(1.0f, horizonY / kBands);
    for (int i = 0; i < kBands && static_cast<float>(i) * band < horizonY; ++i) {
        SDL_Color c = Painter::mix(top, horizon, (static_cast<float>(i) + 0.5f) / kBands);
        SDL_SetRenderDrawColor(target_, c.r, c.g, c.b, 255);
        SDL_FRect r{0, static_cast<float>(i) * band, static_cast<float>(w), band + 1.0f};
        SDL_RenderFillRectF(target_, &r);
    }
    if (horizonY < static_cast<float>(h)) {
        SDL_SetRenderDrawColor(target_, horizon.r, horizon.g, horizon.b, 255);
        SDL_FRect r{0, horizonY, static_cast<float>(w), static_cast<float>(h) - horizonY};
        SDL_RenderFillRectF(target_, &r);
    }
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
}

void Renderer::drawArena(engine::Scene& scene) {
    stats_ = {};
    if (!target_) return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(target_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
    engine::Camera* cam = engine::Camera::main(scene);
    Color bg = cam ? cam->backgroundColor : Color{0.53f, 0.74f, 0.92f, 1.0f};
    SDL_Color horizon{channel(bg.r * 0.55f + 0.45f), channel(bg.g * 0.55f + 0.45f), channel(bg.b * 0.6f + 0.4f), 255};
    SDL_Color top{channel(bg.r * 0.6f), channel(bg.g * 0.7f), channel(bg.b * 0.95f), 255};
    fog_ = horizon;
    if (!cam) {
        if (!warnedCamera_) {
            engine::log::warning("renderer: no camera tagged \"MainCamera\"; the arena is not drawn");
            warnedCamera_ = true;
        }
        painter_.roundedRect({0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, top, horizon);
        painter_.flush();
        return;
    }
    const engine::Transform& ct = cam->transform();
    view_.set(ct.position(), ct.rotation(), cam->fieldOfView, cam->nearClip, w, h);
    lightCam_ = view_.worldToCamera() * (-lightDirection).normalized();
    drawSky(top, horizon, w, h);

    ground_.clear();
    shadows_.clear();
    solid_.clear();
    labels_.clear();
    for (engine::Transform* root : scene.roots()) collect(root->gameObject());
    ground_.sort();
    solid_.sort();
    ground_.draw(target_);
    shadows_.draw(target_);
    solid_.draw(target_);
    stats_.triangles = static_cast<int>(ground_.size() + shadows_.size() + solid_.size());
    drawLabels();
}

void Renderer::drawUi(engine::Scene& scene) {
    if (!target_) return;
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
    ui_.draw(scene);
    stats_.widgets = static_cast<int>(ui_.drawn());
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
    TriangleQueue& queue = mesh.ground ? ground_ : solid_;
    for (const Mesh::Triangle& tri : mesh.triangles) {
        Vec3 p[3] = {m.apply(tri.a), m.apply(tri.b), m.apply(tri.c)};
        if (mirrored) std::swap(p[1], p[2]);
        Vec3 n = Vec3::Cross(p[1] - p[0], p[2] - p[0]);
        if (Vec3::Dot(n, p[0]) >= 0.0f) {
            if (!mesh.doubleSided) continue;
            n = -n;
        }
        Vec3 nn = n.normalized();
        float light = ambient + (1.0f - ambient) * std::max(0.0f, Vec3::Dot(nn, lightCam_));
        Color base = tri.tinted ? Color{tri.color.r * vc.r, tri.color.g * vc.g, tri.color.b * vc.b, vc.a} : Color{tri.color.r, tri.color.g, tri.color.b, vc.a};
        float depth = (p[0].z + p[1].z + p[2].z) / 3.0f;
        float fog = std::clamp((depth - fogStart) / fogSpan, 0.0f, 1.0f) * 0.85f;
        auto shadeChannel = [&](float c, Uint8 fogC) {
            float lit = c * light + c * emissive;
            return channel(lit + (static_cast<float>(fogC) / 255.0f - lit) * fog);
        };
        SDL_Color col{shadeChannel(base.r, fog_.r), shadeChannel(base.g, fog_.g), shadeChannel(base.b, fog_.b),
                      channel(base.a)};
        if (col.a == 0) continue;

        Vec3 poly[4];
        int count = 3;
        if (p[0].z < view_.nearClip() || p[1].z < view_.nearClip() || p[2].z < view_.nearClip()) {
            count = view_.clipNear(p, poly);
            if (count < 3) continue;
        } else {
            poly[0] = p[0];
            poly[1] = p[1];
            poly[2] = p[2];
        }
        SDL_FPoint s[4];
        float minX = kGuard, maxX = -kGuard, minY = kGuard, maxY = -kGuard;
        for (int i = 0; i < count; ++i) {
            s[i] = guard(view_.toScreen(poly[i]));
            minX = std::min(minX, s[i].x);
            maxX = std::max(maxX, s[i].x);
            minY = std::min(minY, s[i].y);
            maxY = std::max(maxY, s[i].y);
        }
        if (maxX < 0 || minX > w || maxY < 0 || minY > h) continue;
        queue.add(s[0], s[1], s[2], col, depth);
        if (count == 4) queue.add(s[0], s[2], s[3], col, depth);
    }

    // A soft dark ellipse on the ground under things that stand on it.
    if (mesh.shadowRadius > 0.0f && pos.y < 1.0f && pos.y > -0.5f) {
        float r = mesh.shadowRadius * std::max(std::fabs(scale.x), std::fabs(scale.z));
        constexpr int kSeg = 12;
        SDL_FPoint ring[kSeg];
        bool ok = true;
        for (int i = 0; i < kSeg && ok; ++i) {
            float a = 2.0f * engine::kPi * static_cast<float>(i) / kSeg;
            Vec3 world{pos.x + std::cos(a) * r, 0.03f, pos.z + std::sin(a) * r};
            engine::Vec2 sp;
            float d = 0;
            ok = view_.project(world, sp, d);
            ring[i] = guard(sp);
        }
        if (ok) {
            const SDL_Color dark{10, 20, 10, 70};
            for (int i = 1; i + 1 < kSeg; ++i) shadows_.add(ring[0], ring[i], ring[i + 1], dark, 0.0f);
        }
    }
    if (!visual.label.empty()) {
        engine::Vec2 sp;
        float d = 0;
        Vec3 above = pos + Vec3{0, std::fabs(scale.y) * (mesh.radius + 0.15f), 0};
        if (view_.project(above, sp, d) && labels_.size() < labels_.capacity()) {
            labels_.push_back({&visual, {sp.x, sp.y}, std::clamp(14.0f / std::max(d, 0.1f), 0.6f, 1.6f)});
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
