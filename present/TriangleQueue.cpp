#include "present/TriangleQueue.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Log.h"

namespace present {

void TriangleQueue::reserve(size_t triangles) {
    keys_.reserve(triangles);
    raw_.reserve(triangles * 3);
    out_.reserve(triangles * 3);
}

void TriangleQueue::clear() {
    keys_.clear();
    raw_.clear();
    out_.clear();
    sorted_ = false;
}

void TriangleQueue::add(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color, float depth) {
    // A non-number would break the sort's ordering; such a triangle is not drawn.
    if (!std::isfinite(depth) || !std::isfinite(a.x + a.y + b.x + b.y + c.x + c.y)) return;
    keys_.push_back({depth, static_cast<uint32_t>(keys_.size())});
    const SDL_FPoint zero{0, 0};
    raw_.push_back({a, color, zero});
    raw_.push_back({b, color, zero});
    raw_.push_back({c, color, zero});
    sorted_ = false;
}

void TriangleQueue::sort() {
    // Farthest first; the index breaks ties so the order never depends on the sort's whims.
    std::sort(keys_.begin(), keys_.end(), [](const Key& x, const Key& y) {
        if (x.depth != y.depth) return x.depth > y.depth;
        return x.index < y.index;
    });
    out_.resize(raw_.size());
    for (size_t i = 0; i < keys_.size(); ++i) {
        size_t from = static_cast<size_t>(keys_[i].index) * 3;
        out_[i * 3] = raw_[from];
        out_[i * 3 + 1] = raw_[from + 1];
        out_[i * 3 + 2] = raw_[from + 2];
    }
    sorted_ = true;
}

bool TriangleQueue::draw(SDL_Renderer* renderer) {
    const auto& v = vertices();
    if (v.empty() || !renderer) return true;
    // Opaque runs draw without blending (much faster in the software rasteriser); translucent
    // runs blend. The order of triangles is kept.
    bool ok = true;
    size_t start = 0;
    while (start < v.size()) {
        bool opaque = v[start].color.a == 255;
        size_t end = start + 3;
        while (end < v.size() && (v[end].color.a == 255) == opaque) end += 3;
        SDL_SetRenderDrawBlendMode(renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        if (SDL_RenderGeometry(renderer, nullptr, v.data() + start, static_cast<int>(end - start), nullptr, 0) != 0) ok = false;
        start = end;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (!ok && !warned_) {
        engine::log::error(std::string("renderer: triangles not drawn: ") + SDL_GetError());
        warned_ = true;
    }
    return ok;
}

}  // namespace present
