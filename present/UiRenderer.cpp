#include "present/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/PictureStore.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace present {

using engine::ui::UiDrawItem;

namespace {

bool has_word(std::string_view s, std::string_view w) {
    if (w.size() > s.size()) return false;
    for (size_t i = 0; i + w.size() <= s.size(); ++i) {
        bool eq = true;
        for (size_t j = 0; j < w.size() && eq; ++j) {
            char c = s[i + j];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            eq = c == w[j];
        }
        if (eq) return true;
    }
    return false;
}

SDL_FRect to_frect(const engine::ui::Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// The largest square centred in a rectangle.
SDL_FRect square_in(SDL_FRect r) {
    float s = std::min(r.w, r.h);
    return {r.x + (r.w - s) * 0.5f, r.y + (r.h - s) * 0.5f, s, s};
}

SDL_FRect inset(SDL_FRect r, float f) {
    return {r.x + r.w * f, r.y + r.h * f, r.w * (1 - 2 * f), r.h * (1 - 2 * f)};
}

}  // namespace

UiRenderer::UiRenderer(Painter& painter, TextCache& text) : painter_(painter), text_(text) {
    items_.reserve(512);
    hidden_.reserve(512);
    icons_.reserve(64);
}

UiRenderer::Icon UiRenderer::IconFor(const std::string& sprite) {
    if (sprite.empty()) return Icon::None;
    const std::string_view s(sprite);
    // The pictures of the quest and achievement kinds (tables name them) and of the three skills.
    if (s.substr(0, 6) == "quest_" || s.substr(0, 12) == "achievement_") {
        if (has_word(s, "login") || has_word(s, "calendar")) return Icon::Calendar;
        if (has_word(s, "kill")) return Icon::Sword;
        if (has_word(s, "level")) return Icon::Flag;
        if (has_word(s, "health")) return Icon::Heart;
        if (has_word(s, "upgrade")) return Icon::Arrow;
        if (has_word(s, "ads")) return Icon::Play;
        if (has_word(s, "daily")) return Icon::Check;
        if (has_word(s, "gold")) return Icon::Coin;
        return Icon::None;
    }
    if (s.substr(0, 6) == "skill_") {
        if (has_word(s, "lightning")) return Icon::Bolt;
        if (has_word(s, "wave")) return Icon::Wave;
        if (has_word(s, "meteor")) return Icon::Meteor;
        return Icon::None;
    }
    if (s == "icon_ear") return Icon::Medal;
    // A chest bought with gold is still a chest.
    if (has_word(s, "chest")) return Icon::Chest;
    if (has_word(s, "gold") || has_word(s, "coin") || has_word(s, "money")) return Icon::Coin;
    if (has_word(s, "gem") || has_word(s, "diamond")) return Icon::Gem;
    if (has_word(s, "star")) return Icon::Star;
    if (has_word(s, "heart") || has_word(s, "life")) return Icon::Heart;
    if (has_word(s, "pause")) return Icon::Pause;
    if (has_word(s, "tab")) return has_word(s, "off") ? Icon::TabOff : Icon::TabOn;
    if (has_word(s, "battle") || has_word(s, "sword")) return Icon::Sword;
    if (has_word(s, "skill")) return Icon::Bolt;
    if (has_word(s, "shop")) return Icon::Bag;
    if (has_word(s, "upgrade")) return Icon::Arrow;
    if (has_word(s, "hero")) return Icon::Hero;
    if (has_word(s, "lock")) return Icon::Lock;
    if (has_word(s, "circle") || has_word(s, "knob") || has_word(s, "joystick") || has_word(s, "round") ||
        has_word(s, "dot"))
        return Icon::Circle;
    return Icon::None;
}

UiRenderer::Look UiRenderer::LookFor(const std::string& sprite) {
    if (sprite.empty()) return Look::Shape;
    if (IconFor(sprite) != Icon::None) return Look::Picture;
    static constexpr std::string_view kShapeFamilies[] = {"panel",  "bar_", "button_",
                                                          "badge_", "fx_",  "switch_"};
    for (std::string_view family : kShapeFamilies) {
        if (std::string_view(sprite).substr(0, family.size()) == family) return Look::Shape;
    }
    return Look::Blank;
}

UiRenderer::Icon UiRenderer::iconCached(const std::string& sprite) {
    if (sprite.empty()) return Icon::None;
    auto it = icons_.find(sprite);
    if (it != icons_.end()) return it->second;
    Icon icon = IconFor(sprite);
    icons_.emplace(sprite, icon);
    return icon;
}

void UiRenderer::draw(engine::Scene& scene) {
    auto& ui = engine::ui::UiSystem::Of(scene);
    ui.CollectDrawList(items_);
    pictureStore_ = scene.find_system<engine::ui::PictureStore>();
    pictures_.sync(painter_.renderer(), pictureStore_);
    for (const UiDrawItem& item : items_) {
        if (!item.graphic) continue;
        if (const auto* image = dynamic_cast<const engine::ui::Image*>(item.graphic)) {
            drawImage(item, *image);
        } else if (const auto* text = dynamic_cast<const engine::ui::Text*>(item.graphic)) {
            drawText(item, *text);
        }
    }
    painter_.flush();
    leftOut_ = static_cast<size_t>(
        std::count_if(hidden_.begin(), hidden_.end(), [](const Covered& c) { return c.rowEnd <= c.rowTop; }));
    hidden_.clear();
}

bool UiRenderer::panelRows(const UiDrawItem& item, int width, int height, int& first, int& last) {
    const auto* image = dynamic_cast<const engine::ui::Image*>(item.graphic);
    // Only what drawImage() draws as a plain rounded rectangle: no button looks, icon, fill or
    // picture, and opaque.
    if (!image || image->type == engine::ui::Image::Type::Filled) return false;
    if (item.selectable && item.selectable->enabled()) return false;
    if (LookFor(image->sprite) != Look::Shape || Painter::toSdl(image->color).a != 255) return false;
    const SDL_FRect r = to_frect(item.screenRect);
    if (r.w <= 0.5f || r.h <= 0.5f) return false;
    // Every pixel centre of a row must lie inside, with a margin for the rounding of the corner
    // arcs' ends.
    if (r.x > 0.25f || r.x + r.w < static_cast<float>(width) - 0.25f) return false;
    const float scale = item.scaleFactor > 0 ? item.scaleFactor : 1.0f;
    const float radius = std::min(14.0f * scale, std::min(r.w, r.h) * 0.25f);
    const float top = r.y + radius + 1.0f, bottom = r.y + r.h - radius - 1.0f;
    // Rows whose centres (y + 0.5) lie within [top, bottom].
    first = std::max(0, static_cast<int>(std::ceil(top - 0.5f)));
    last = std::min(height - 1, static_cast<int>(std::floor(bottom - 0.5f)));
    return first <= last;
}

void UiRenderer::planCover(engine::Scene& scene, int width, int height, std::vector<uint8_t>& rows) {
    rows.assign(static_cast<size_t>(std::max(0, height)), 0);
    hidden_.clear();
    auto& ui = engine::ui::UiSystem::Of(scene);
    ui.CollectDrawList(items_);
    // From the last widget back: `rows` holds what the panels drawn after the current one cover.
    for (size_t i = items_.size(); i-- > 0;) {
        const UiDrawItem& item = items_[i];
        if (dynamic_cast<const engine::ui::Image*>(item.graphic)) {
            // Everything an image draws lies in its rectangle, a raised lip below it or the
            // pressed look's shift down.
            const float scale = item.scaleFactor > 0 ? item.scaleFactor : 1.0f;
            const float top = item.screenRect.y - 1.0f,
                        bottom = item.screenRect.y + item.screenRect.height + 6.0f * scale + 1.0f;
            const int y0 = std::max(0, static_cast<int>(std::floor(top)));
            const int y1 = std::min(height - 1, static_cast<int>(std::ceil(bottom)));
            if (std::isfinite(top) && std::isfinite(bottom) && y0 <= y1 &&
                hidden_.size() < hidden_.capacity()) {
                // The rows of it left in view: none (left out), or one run (drawn only there).
                int first = y0;
                while (first <= y1 && rows[static_cast<size_t>(first)]) ++first;
                int last = y1;
                while (last >= first && rows[static_cast<size_t>(last)]) --last;
                bool oneRun = true;
                for (int y = first; y <= last && oneRun; ++y) oneRun = rows[static_cast<size_t>(y)] == 0;
                if (first > last) {
                    hidden_.push_back({item.graphic, 0, 0});
                } else if (oneRun && (first > y0 || last < y1)) {
                    hidden_.push_back({item.graphic, first, last + 1});
                }
            }
        }
        int first = 0, last = -1;
        if (panelRows(item, width, height, first, last)) {
            for (int y = first; y <= last; ++y) rows[static_cast<size_t>(y)] = 1;
        }
    }
}

void UiRenderer::drawImage(const UiDrawItem& item, const engine::ui::Image& image) {
    using engine::ui::Image;
    if (image.color.a <= 0.001f) return;
    // Wholly or partly under a panel drawn later: left out, or drawn only on the rows in view.
    struct RowLimit {
        Painter* painter = nullptr;
        ~RowLimit() {
            if (painter) painter->setRows(0, std::numeric_limits<int>::max());
        }
    } limit;
    for (const Covered& c : hidden_) {
        if (c.graphic != item.graphic) continue;
        if (c.rowEnd <= c.rowTop) return;
        painter_.setRows(c.rowTop, c.rowEnd);
        limit.painter = &painter_;
        break;
    }
    SDL_FRect r = to_frect(item.screenRect);
    if (r.w <= 0.5f || r.h <= 0.5f) return;
    float scale = item.scaleFactor > 0 ? item.scaleFactor : 1.0f;
    SDL_Color base = Painter::toSdl(image.color);
    const engine::ui::Selectable* sel = item.selectable;
    bool isButton = sel != nullptr && sel->enabled();
    bool disabled = isButton && !sel->interactable;
    bool pressed = isButton && sel->isPressed() && !disabled;
    if (disabled) {
        SDL_Color grey{150, 150, 150, base.a};
        base = Painter::mix(base, grey, 0.6f);
        base.a = static_cast<Uint8>(base.a * 0.85f);
    }
    if (pressed) {
        base = Painter::mix(base, SDL_Color{0, 0, 0, base.a}, 0.22f);
        r.y += 3.0f * scale;
    }

    // A downloaded picture, scaled into the rectangle; a missing one is a tile of the colour (its
    // name is never read for an icon).
    if (engine::ui::PictureStore::IsPictureName(image.sprite)) {
        if (SDL_Texture* tex = pictureStore_ ? pictures_.get(*pictureStore_, image.sprite) : nullptr) {
            painter_.flush();  // keep the draw order
            SDL_SetTextureColorMod(tex, base.r, base.g, base.b);
            SDL_SetTextureAlphaMod(tex, base.a);
            SDL_RenderCopyF(painter_.renderer(), tex, nullptr, &r);
        } else {
            painter_.roundedRect(r, std::min(14.0f * scale, std::min(r.w, r.h) * 0.25f), base, base);
        }
        return;
    }
    Icon icon = iconCached(image.sprite);
    if (icon != Icon::None && image.type != Image::Type::Filled) {
        drawIcon(icon, r, base);
        return;
    }
    if (image.type == Image::Type::Filled) {
        float f = image.fillAmount();
        if (f <= 0.0f) return;
        switch (image.fillMethod) {
            case Image::FillMethod::Horizontal: {
                float w = r.w * f;
                if (image.fillOrigin == 1) r.x += r.w - w;
                r.w = w;
                break;
            }
            case Image::FillMethod::Vertical: {
                float h = r.h * f;
                if (image.fillOrigin != 1) r.y += r.h - h;  // grows up from the bottom
                r.h = h;
                break;
            }
            case Image::FillMethod::Radial360: {
                // Origins: 0 bottom, 1 right, 2 top, 3 left (screen angles, y down).
                static constexpr float kStart[4] = {engine::kPi * 0.5f, 0.0f, -engine::kPi * 0.5f,
                                                    engine::kPi};
                float start = kStart[std::clamp(image.fillOrigin, 0, 3)];
                float sweep = 2.0f * engine::kPi * f * (image.fillClockwise ? 1.0f : -1.0f);
                painter_.pie(square_in(r), start, sweep, base);
                return;
            }
        }
        painter_.roundedRect(r, std::min(r.h, r.w) * 0.3f,
                             Painter::mix(base, SDL_Color{255, 255, 255, base.a}, 0.25f),
                             Painter::mix(base, SDL_Color{0, 0, 0, base.a}, 0.15f));
        return;
    }
    if (icon == Icon::Circle) {
        drawIcon(icon, r, base);
        return;
    }
    // A dimming backdrop that takes a press (the chest opening's whole-screen tap area) stays a
    // flat backdrop; everything else that takes a press gets the raised look, lip and shine.
    if (isButton && std::string_view(image.sprite).substr(0, 9) != "panel_dim") {
        float radius = std::min(18.0f * scale, r.h * 0.35f);
        if (!pressed) {
            SDL_FRect lip{r.x, r.y + 5.0f * scale, r.w, r.h};
            painter_.roundedRect(lip, radius, Painter::mix(base, SDL_Color{0, 0, 0, base.a}, 0.45f),
                                 Painter::mix(base, SDL_Color{0, 0, 0, base.a}, 0.55f));
        }
        painter_.roundedRect(r, radius, Painter::mix(base, SDL_Color{255, 255, 255, base.a}, 0.22f),
                             Painter::mix(base, SDL_Color{0, 0, 0, base.a}, 0.12f));
        SDL_FRect shine{r.x + radius * 0.6f, r.y + r.h * 0.08f, r.w - radius * 1.2f, r.h * 0.3f};
        painter_.roundedRect(shine, shine.h * 0.5f,
                             SDL_Color{255, 255, 255, static_cast<Uint8>(base.a * 0.28f)},
                             SDL_Color{255, 255, 255, 0});
        return;
    }
    float radius = std::min(14.0f * scale, std::min(r.w, r.h) * 0.25f);
    painter_.roundedRect(r, radius, base, Painter::mix(base, SDL_Color{0, 0, 0, base.a}, 0.1f));
}

void UiRenderer::drawIcon(Icon icon, SDL_FRect area, SDL_Color tint) {
    SDL_FRect r = square_in(area);
    auto t = [&](SDL_Color c) { return Painter::multiply(c, tint); };
    switch (icon) {
        case Icon::Coin:
            painter_.ellipse(r, t({200, 130, 20, 255}), t({170, 100, 10, 255}));
            painter_.ellipse(inset(r, 0.12f), t({255, 215, 60, 255}), t({240, 180, 30, 255}));
            painter_.roundedRect(inset(r, 0.36f), r.w * 0.06f, t({255, 240, 150, 255}),
                                 t({230, 170, 30, 255}));
            break;
        case Icon::Gem: {
            float cx = r.x + r.w * 0.5f;
            const SDL_FPoint crown[5] = {{r.x + r.w * 0.1f, r.y + r.h * 0.38f},
                                         {r.x + r.w * 0.3f, r.y + r.h * 0.15f},
                                         {r.x + r.w * 0.7f, r.y + r.h * 0.15f},
                                         {r.x + r.w * 0.9f, r.y + r.h * 0.38f},
                                         {cx, r.y + r.h * 0.92f}};
            painter_.convex(crown, 5, t({40, 200, 120, 255}));
            painter_.triangle({r.x + r.w * 0.3f, r.y + r.h * 0.15f}, {r.x + r.w * 0.7f, r.y + r.h * 0.15f},
                              {cx, r.y + r.h * 0.38f}, t({150, 255, 200, 255}));
            painter_.triangle({r.x + r.w * 0.1f, r.y + r.h * 0.38f}, {cx, r.y + r.h * 0.38f},
                              {cx, r.y + r.h * 0.92f}, t({25, 150, 90, 255}));
            break;
        }
        case Icon::Star:
            painter_.star(r, t({200, 120, 10, 255}));
            painter_.star(inset(r, 0.1f), t({255, 215, 40, 255}));
            break;
        case Icon::Chest: {
            SDL_FRect body{r.x + r.w * 0.08f, r.y + r.h * 0.42f, r.w * 0.84f, r.h * 0.48f};
            SDL_FRect lid{r.x + r.w * 0.08f, r.y + r.h * 0.14f, r.w * 0.84f, r.h * 0.32f};
            painter_.roundedRect(body, r.w * 0.05f, t({150, 90, 40, 255}), t({110, 60, 25, 255}));
            painter_.roundedRect(lid, r.w * 0.12f, t({185, 115, 55, 255}), t({140, 85, 35, 255}));
            painter_.roundedRect({r.x + r.w * 0.08f, r.y + r.h * 0.4f, r.w * 0.84f, r.h * 0.07f}, 0,
                                 t({255, 205, 60, 255}), t({220, 160, 30, 255}));
            painter_.roundedRect({r.x + r.w * 0.42f, r.y + r.h * 0.36f, r.w * 0.16f, r.h * 0.2f}, r.w * 0.03f,
                                 t({255, 220, 90, 255}), t({200, 150, 30, 255}));
            break;
        }
        case Icon::Heart: {
            SDL_Color red = t({230, 50, 70, 255});
            painter_.ellipse({r.x + r.w * 0.08f, r.y + r.h * 0.12f, r.w * 0.46f, r.h * 0.46f}, red, red, 16);
            painter_.ellipse({r.x + r.w * 0.46f, r.y + r.h * 0.12f, r.w * 0.46f, r.h * 0.46f}, red, red, 16);
            painter_.triangle({r.x + r.w * 0.1f, r.y + r.h * 0.42f}, {r.x + r.w * 0.9f, r.y + r.h * 0.42f},
                              {r.x + r.w * 0.5f, r.y + r.h * 0.92f}, red);
            break;
        }
        case Icon::Circle:
            painter_.ellipse(area, Painter::mix(tint, SDL_Color{255, 255, 255, tint.a}, 0.2f), tint, 32);
            break;
        case Icon::Pause: {
            painter_.ellipse(r, t({60, 70, 90, 230}), t({40, 45, 60, 230}));
            SDL_Color w = t({255, 255, 255, 255});
            painter_.roundedRect({r.x + r.w * 0.32f, r.y + r.h * 0.28f, r.w * 0.12f, r.h * 0.44f},
                                 r.w * 0.03f, w, w);
            painter_.roundedRect({r.x + r.w * 0.56f, r.y + r.h * 0.28f, r.w * 0.12f, r.h * 0.44f},
                                 r.w * 0.03f, w, w);
            break;
        }
        case Icon::TabOff:
        case Icon::TabOn: {
            const bool on = icon == Icon::TabOn;
            SDL_FRect tile = inset(area, 0.03f);
            float radius = std::min(tile.w, tile.h) * 0.14f;
            painter_.roundedRect(tile, radius,
                                 t(on ? SDL_Color{90, 150, 235, 255} : SDL_Color{62, 70, 92, 255}),
                                 t(on ? SDL_Color{45, 95, 190, 255} : SDL_Color{40, 45, 62, 255}));
            if (on) {
                painter_.roundedRect(
                    {tile.x + radius, tile.y + tile.h * 0.04f, tile.w - radius * 2, tile.h * 0.05f},
                    tile.h * 0.025f, t({255, 215, 80, 255}), t({240, 180, 40, 255}));
            }
            break;
        }
        case Icon::Sword: {
            SDL_Color steel = t({225, 232, 245, 255}), edge = t({160, 170, 190, 255});
            float cx = r.x + r.w * 0.5f;
            const SDL_FPoint blade[4] = {{cx, r.y + r.h * 0.04f},
                                         {cx + r.w * 0.09f, r.y + r.h * 0.16f},
                                         {cx + r.w * 0.09f, r.y + r.h * 0.66f},
                                         {cx - r.w * 0.09f, r.y + r.h * 0.66f}};
            const SDL_FPoint tip[3] = {{cx, r.y + r.h * 0.04f},
                                       {cx - r.w * 0.09f, r.y + r.h * 0.66f},
                                       {cx - r.w * 0.09f, r.y + r.h * 0.16f}};
            painter_.convex(blade, 4, steel);
            painter_.convex(tip, 3, edge);
            painter_.roundedRect({r.x + r.w * 0.22f, r.y + r.h * 0.64f, r.w * 0.56f, r.h * 0.08f},
                                 r.h * 0.03f, t({255, 205, 70, 255}), t({200, 140, 30, 255}));
            painter_.roundedRect({cx - r.w * 0.06f, r.y + r.h * 0.72f, r.w * 0.12f, r.h * 0.16f}, 0,
                                 t({130, 80, 40, 255}), t({95, 55, 25, 255}));
            painter_.ellipse({cx - r.w * 0.08f, r.y + r.h * 0.86f, r.w * 0.16f, r.h * 0.12f},
                             t({255, 205, 70, 255}), t({200, 140, 30, 255}), 12);
            break;
        }
        case Icon::Bolt: {
            SDL_Color y = t({255, 220, 60, 255}), o = t({245, 160, 30, 255});
            const SDL_FPoint upper[4] = {{r.x + r.w * 0.58f, r.y + r.h * 0.04f},
                                         {r.x + r.w * 0.62f, r.y + r.h * 0.42f},
                                         {r.x + r.w * 0.2f, r.y + r.h * 0.56f},
                                         {r.x + r.w * 0.3f, r.y + r.h * 0.5f}};
            const SDL_FPoint lower[4] = {{r.x + r.w * 0.8f, r.y + r.h * 0.44f},
                                         {r.x + r.w * 0.38f, r.y + r.h * 0.96f},
                                         {r.x + r.w * 0.42f, r.y + r.h * 0.58f},
                                         {r.x + r.w * 0.5f, r.y + r.h * 0.47f}};
            painter_.convex(upper, 4, y);
            painter_.convex(lower, 4, o);
            painter_.triangle({r.x + r.w * 0.3f, r.y + r.h * 0.5f}, {r.x + r.w * 0.8f, r.y + r.h * 0.44f},
                              {r.x + r.w * 0.42f, r.y + r.h * 0.58f}, y);
            break;
        }
        case Icon::Bag: {
            painter_.roundedRect({r.x + r.w * 0.3f, r.y + r.h * 0.08f, r.w * 0.4f, r.h * 0.22f}, r.w * 0.1f,
                                 t({150, 95, 45, 255}), t({120, 70, 30, 255}));
            painter_.roundedRect({r.x + r.w * 0.38f, r.y + r.h * 0.14f, r.w * 0.24f, r.h * 0.16f},
                                 r.w * 0.06f, t({62, 70, 92, 255}), t({62, 70, 92, 255}));
            painter_.roundedRect({r.x + r.w * 0.14f, r.y + r.h * 0.28f, r.w * 0.72f, r.h * 0.64f},
                                 r.w * 0.12f, t({235, 160, 60, 255}), t({190, 110, 35, 255}));
            painter_.ellipse(inset({r.x + r.w * 0.14f, r.y + r.h * 0.34f, r.w * 0.72f, r.h * 0.58f}, 0.27f),
                             t({255, 225, 90, 255}), t({230, 175, 40, 255}), 16);
            break;
        }
        case Icon::Arrow: {
            SDL_Color g = t({90, 220, 110, 255}), d = t({50, 170, 80, 255});
            painter_.triangle({r.x + r.w * 0.5f, r.y + r.h * 0.06f}, {r.x + r.w * 0.9f, r.y + r.h * 0.5f},
                              {r.x + r.w * 0.1f, r.y + r.h * 0.5f}, g);
            painter_.roundedRect({r.x + r.w * 0.33f, r.y + r.h * 0.48f, r.w * 0.34f, r.h * 0.44f},
                                 r.w * 0.04f, g, d);
            break;
        }
        case Icon::Hero: {
            SDL_Color skin = t({250, 205, 160, 255}), cloth = t({70, 120, 220, 255});
            painter_.roundedRect({r.x + r.w * 0.14f, r.y + r.h * 0.56f, r.w * 0.72f, r.h * 0.4f}, r.w * 0.2f,
                                 cloth, t({45, 80, 170, 255}));
            painter_.ellipse({r.x + r.w * 0.3f, r.y + r.h * 0.1f, r.w * 0.4f, r.h * 0.42f}, skin,
                             t({225, 170, 125, 255}), 20);
            break;
        }
        case Icon::Lock: {
            SDL_Color steel = t({200, 205, 215, 255});
            painter_.roundedRect({r.x + r.w * 0.26f, r.y + r.h * 0.1f, r.w * 0.1f, r.h * 0.4f}, 0, steel,
                                 steel);
            painter_.roundedRect({r.x + r.w * 0.64f, r.y + r.h * 0.1f, r.w * 0.1f, r.h * 0.4f}, 0, steel,
                                 steel);
            painter_.roundedRect({r.x + r.w * 0.26f, r.y + r.h * 0.06f, r.w * 0.48f, r.h * 0.1f}, r.h * 0.05f,
                                 steel, steel);
            painter_.roundedRect({r.x + r.w * 0.14f, r.y + r.h * 0.42f, r.w * 0.72f, r.h * 0.52f},
                                 r.w * 0.08f, t({255, 200, 60, 255}), t({210, 145, 30, 255}));
            break;
        }
        case Icon::Calendar: {
            SDL_FRect card{r.x + r.w * 0.1f, r.y + r.h * 0.16f, r.w * 0.8f, r.h * 0.74f};
            painter_.roundedRect(card, r.w * 0.08f, t({245, 245, 250, 255}), t({210, 212, 222, 255}));
            painter_.roundedRect({card.x, card.y, card.w, card.h * 0.28f}, r.w * 0.08f, t({230, 70, 60, 255}),
                                 t({200, 50, 45, 255}));
            for (float fx : {0.3f, 0.7f}) {
                painter_.roundedRect(
                    {r.x + r.w * fx - r.w * 0.04f, r.y + r.h * 0.08f, r.w * 0.08f, r.h * 0.18f}, r.w * 0.03f,
                    t({90, 95, 110, 255}), t({70, 72, 85, 255}));
            }
            for (int row = 0; row < 2; ++row) {
                for (int col = 0; col < 3; ++col) {
                    SDL_FRect cell{card.x + card.w * (0.12f + 0.27f * static_cast<float>(col)),
                                   card.y + card.h * (0.42f + 0.27f * static_cast<float>(row)), card.w * 0.2f,
                                   card.h * 0.18f};
                    SDL_Color c = row == 0 && col == 0 ? t({230, 70, 60, 255}) : t({150, 155, 170, 255});
                    painter_.roundedRect(cell, r.w * 0.02f, c, c);
                }
            }
            break;
        }
        case Icon::Flag: {
            painter_.roundedRect({r.x + r.w * 0.22f, r.y + r.h * 0.08f, r.w * 0.08f, r.h * 0.84f},
                                 r.w * 0.03f, t({150, 100, 60, 255}), t({110, 70, 40, 255}));
            const SDL_FPoint cloth[4] = {{r.x + r.w * 0.3f, r.y + r.h * 0.1f},
                                         {r.x + r.w * 0.86f, r.y + r.h * 0.24f},
                                         {r.x + r.w * 0.86f, r.y + r.h * 0.3f},
                                         {r.x + r.w * 0.3f, r.y + r.h * 0.52f}};
            painter_.convex(cloth, 4, t({235, 70, 60, 255}));
            painter_.roundedRect({r.x + r.w * 0.1f, r.y + r.h * 0.86f, r.w * 0.32f, r.h * 0.08f}, r.w * 0.03f,
                                 t({120, 125, 140, 255}), t({90, 92, 105, 255}));
            break;
        }
        case Icon::Play: {
            SDL_FRect screen{r.x + r.w * 0.06f, r.y + r.h * 0.18f, r.w * 0.88f, r.h * 0.64f};
            painter_.roundedRect(screen, r.w * 0.1f, t({150, 95, 230, 255}), t({110, 60, 190, 255}));
            painter_.triangle({r.x + r.w * 0.4f, r.y + r.h * 0.32f}, {r.x + r.w * 0.68f, r.y + r.h * 0.5f},
                              {r.x + r.w * 0.4f, r.y + r.h * 0.68f}, t({255, 255, 255, 255}));
            break;
        }
        case Icon::Check: {
            painter_.ellipse(inset(r, 0.06f), t({80, 200, 100, 255}), t({45, 160, 70, 255}));
            SDL_Color w = t({255, 255, 255, 255});
            const SDL_FPoint shortArm[4] = {{r.x + r.w * 0.24f, r.y + r.h * 0.5f},
                                            {r.x + r.w * 0.34f, r.y + r.h * 0.4f},
                                            {r.x + r.w * 0.5f, r.y + r.h * 0.56f},
                                            {r.x + r.w * 0.42f, r.y + r.h * 0.7f}};
            const SDL_FPoint longArm[4] = {{r.x + r.w * 0.42f, r.y + r.h * 0.7f},
                                           {r.x + r.w * 0.66f, r.y + r.h * 0.28f},
                                           {r.x + r.w * 0.77f, r.y + r.h * 0.37f},
                                           {r.x + r.w * 0.5f, r.y + r.h * 0.56f}};
            painter_.convex(shortArm, 4, w);
            painter_.convex(longArm, 4, w);
            break;
        }
        case Icon::Wave: {
            // Rings going out from a bright centre.
            painter_.ellipse(r, t({120, 200, 255, 255}), t({70, 150, 240, 255}), 32);
            painter_.ellipse(inset(r, 0.12f), t({40, 70, 140, 255}), t({40, 70, 140, 255}), 32);
            painter_.ellipse(inset(r, 0.22f), t({150, 220, 255, 255}), t({90, 170, 245, 255}), 32);
            painter_.ellipse(inset(r, 0.33f), t({40, 70, 140, 255}), t({40, 70, 140, 255}), 28);
            painter_.ellipse(inset(r, 0.42f), t({255, 255, 255, 255}), t({190, 235, 255, 255}), 20);
            break;
        }
        case Icon::Meteor: {
            // A burning rock falling from the upper right, its tail behind it.
            painter_.triangle({r.x + r.w * 0.95f, r.y + r.h * 0.05f}, {r.x + r.w * 0.3f, r.y + r.h * 0.45f},
                              {r.x + r.w * 0.55f, r.y + r.h * 0.7f}, t({255, 200, 60, 200}));
            painter_.triangle({r.x + r.w * 0.8f, r.y + r.h * 0.12f}, {r.x + r.w * 0.34f, r.y + r.h * 0.5f},
                              {r.x + r.w * 0.5f, r.y + r.h * 0.66f}, t({255, 130, 40, 230}));
            SDL_FRect rock{r.x + r.w * 0.08f, r.y + r.h * 0.44f, r.w * 0.48f, r.h * 0.48f};
            painter_.ellipse(rock, t({255, 150, 50, 255}), t({200, 60, 30, 255}));
            painter_.ellipse(inset(rock, 0.25f), t({255, 230, 140, 255}), t({255, 170, 60, 255}), 16);
            break;
        }
        case Icon::Medal: {
            painter_.triangle({r.x + r.w * 0.3f, r.y + r.h * 0.04f}, {r.x + r.w * 0.5f, r.y + r.h * 0.04f},
                              {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, t({70, 120, 220, 255}));
            painter_.triangle({r.x + r.w * 0.5f, r.y + r.h * 0.04f}, {r.x + r.w * 0.7f, r.y + r.h * 0.04f},
                              {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, t({220, 60, 60, 255}));
            SDL_FRect disc{r.x + r.w * 0.2f, r.y + r.h * 0.34f, r.w * 0.6f, r.h * 0.6f};
            painter_.ellipse(disc, t({255, 215, 60, 255}), t({220, 160, 30, 255}));
            painter_.star(inset(disc, 0.22f), t({255, 240, 160, 255}));
            break;
        }
        case Icon::None:
            break;
    }
}

void UiRenderer::drawText(const UiDrawItem& item, const engine::ui::Text& text) {
    if (text.text.empty() || text.color.a <= 0.001f) return;
    float scale = item.scaleFactor > 0 ? item.scaleFactor : 1.0f;
    int px = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale));
    if (px < 4) return;
    SDL_FRect r = to_frect(item.screenRect);
    float sx = std::fabs(item.scaleX), sy = std::fabs(item.scaleY);
    if (sx < 1e-3f || sy < 1e-3f) return;
    // One line first; wrapped inside the unscaled rectangle when it does not fit.
    float boxW = r.w / sx;
    const TextCache::Entry* e = text_.get(text.text, px, text.bold, 0);
    if (e && boxW >= 8.0f &&
        (static_cast<float>(e->width) > boxW + 1.0f || text.text.find('\n') != std::string::npos)) {
        e = text_.get(text.text, px, text.bold, static_cast<int>(boxW));
    }
    if (!e) return;
    painter_.flush();  // keep the draw order: shapes gathered so far go first
    float w = static_cast<float>(e->width) * sx, h = static_cast<float>(e->height) * sy;
    float ax = engine::ui::AnchorHorizontal(text.alignment), ay = engine::ui::AnchorFromTop(text.alignment);
    SDL_FRect dst{r.x + (r.w - w) * ax, r.y + (r.h - h) * ay, w, h};
    SDL_Color c = Painter::toSdl(text.color);
    float off = std::max(1.0f, static_cast<float>(px) / 14.0f);
    SDL_FRect shadow{dst.x + off * 0.5f, dst.y + off, dst.w, dst.h};
    SDL_SetTextureColorMod(e->texture, 20, 20, 30);
    SDL_SetTextureAlphaMod(e->texture, static_cast<Uint8>(c.a * 0.55f));
    SDL_RenderCopyF(painter_.renderer(), e->texture, nullptr, &shadow);
    SDL_SetTextureColorMod(e->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(e->texture, c.a);
    SDL_RenderCopyF(painter_.renderer(), e->texture, nullptr, &dst);
}

}  // namespace present
