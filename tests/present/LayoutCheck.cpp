/*
 * Looks for layout faults in a scene as it would be drawn and returns each one as a line of text
 * that starts with its kind, such as "text" or "press". Run takes the draw list once and works on
 * that snapshot, where a later index means drawn on top. It first finds the backdrops and the
 * topmost open layer, then measures the texts; those results feed the overlap, press, way-back and
 * picture checks that follow. Raycasts tell what a press at a point would reach. Sliders are
 * checked last, by walking the scene tree instead of the draw list.
 */
#include "tests/present/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PictureStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiSystem.h"
#include "present/TextCache.h"
#include "present/UiRenderer.h"
#include "ui/ChestOpenUI.h"
#include "ui/ResultUI.h"
#include "ui/StopPopup.h"
#include "ui/TopUI.h"
#include "ui/TopUISetting.h"
#include "ui/UIBase.h"

namespace qvtest {

namespace {

using engine::GameObject;
using engine::ui::Rect;
using engine::ui::UiDrawItem;

// Pixels a drawn thing may pass its rectangle by (rounding of the text raster and the layout).
constexpr float kSlack = 1.5f;

std::string pathOf(const GameObject& g) {
    std::string path = g.name;
    // Climbs to the root and puts each parent's name in front, which gives paths such as
    // Canvas/Screens/Name.
    for (const engine::Transform* t = g.transform().parent(); t; t = t->parent())
        path = t->gameObject().name + "/" + path;
    return path;
}

// Whether `a` is `b` or one of its ancestors.
bool isAncestorOrSelf(const GameObject* a, const GameObject* b) {
    // A null `b` gives false. The climb starts at `b` itself, so an object counts as its own
    // ancestor.
    for (const engine::Transform* t = b ? &b->transform() : nullptr; t; t = t->parent()) {
        if (&t->gameObject() == a) return true;
    }
    return false;
}

bool overlaps(const Rect& a, const Rect& b, float margin) {
    // The shared width and height go negative when the rectangles are apart. Both must exceed the
    // margin: spans 0 to 10 and 8 to 20 share 2, which a margin of 2 still lets pass.
    float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
    float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
    return w > margin && h > margin;
}

bool inside(const Rect& outer, const Rect& inner, float tol) {
    return inner.x >= outer.x - tol && inner.y >= outer.y - tol && inner.xMax() <= outer.xMax() + tol &&
           inner.yMax() <= outer.yMax() + tol;
}

std::string px(const Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.0f,%.0f %.0fx%.0f)", r.x, r.y, r.width, r.height);
    return buf;
}

// A text's line box without the leading above and below the glyphs (the part that shows).
Rect lineInk(const Rect& r) {
    // Cuts 12% off the top and the bottom: a line at y 100 with height 50 becomes y 106 with
    // height 38. Without this, closely stacked texts would count as overlapping.
    return Rect{r.x, r.y + r.height * 0.12f, r.width, r.height * 0.76f};
}

bool whiteTint(const engine::Color& c) {
    // A nearly transparent tint does not count as white, since it would hardly show on screen.
    return c.r >= 0.95f && c.g >= 0.95f && c.b >= 0.95f && c.a >= 0.5f;
}

// The Selectable that takes a press on this object, when it has a graphic a pointer stops at.
engine::ui::Selectable* pressable(const GameObject& g) {
    // The graphic and the Selectable may be separate components of the same object, in either
    // order, so the loop collects both before deciding. Dead and disabled components are skipped,
    // and parents are not searched.
    bool target = false;
    engine::ui::Selectable* sel = nullptr;
    for (const auto& c : g.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (auto* gr = dynamic_cast<engine::ui::Graphic*>(c.get()); gr && gr->raycastTarget) target = true;
        if (!sel) sel = dynamic_cast<engine::ui::Selectable*>(c.get());
    }
    return target && sel && sel->IsInteractable() ? sel : nullptr;
}

// The control that closes an open screen or popup, or null when it has none.
engine::ui::Selectable* wayBack(GameObject& overlay) {
    // The types with a control of their own are tried first; UIBase with its closeBtn is the
    // fallback. A new overlay that closes in some other way needs its own branch above that
    // fallback.
    if (auto* s = overlay.GetComponent<Quelvane::ResultUI>()) return s->ContinueBtn.get();
    if (overlay.GetComponent<Quelvane::ChestOpenUI>()) return overlay.GetComponent<engine::ui::Button>();
    if (overlay.GetComponent<Quelvane::StopPopup>()) {
        engine::Transform* t = overlay.transform().Find("Panel/BtnResume");
        return t ? t->gameObject().GetComponent<engine::ui::Button>() : nullptr;
    }
    if (overlay.GetComponent<Quelvane::TopUISetting>()) {
        // The settings panel does not hold its close button. The TopUI above it does, so the
        // search climbs the parents until it meets one.
        for (engine::Transform* t = overlay.transform().parent(); t; t = t->parent()) {
            if (auto* top = t->gameObject().GetComponent<Quelvane::TopUI>()) return top->closeSetingBtn.get();
        }
        return nullptr;
    }
    if (auto* s = overlay.GetComponent<Quelvane::UIBase>()) return s->closeBtn.get();
    return nullptr;
}

}  // namespace

std::vector<std::string> LayoutCheck::Run(engine::Scene& scene) {
    std::vector<std::string> out;
    auto& ui = engine::ui::UiSystem::Of(scene);
    // A downloaded picture is a picture while the scene's store holds it, blank otherwise.
    const engine::ui::PictureStore* store = scene.find_system<engine::ui::PictureStore>();
    auto lookOf = [store](const std::string& sprite) {
        using Look = present::UiRenderer::Look;
        if (engine::ui::PictureStore::IsPictureName(sprite))
            return store && store->Find(sprite) ? Look::Picture : Look::Blank;
        return present::UiRenderer::LookFor(sprite);
    };
    ui.Refresh();
    std::vector<UiDrawItem> items;
    ui.CollectDrawList(items);
    GameObject* canvasObj = scene.Find("Canvas");
    auto* canvas = canvasObj ? canvasObj->GetComponent<engine::ui::Canvas>() : nullptr;
    // The safe area and the screen size both come from the canvas, so without it no check can run
    // and this is the only finding returned.
    if (!canvas) return {"setup: Canvas: no root canvas"};
    const Rect safe = canvas->safeArea();
    const engine::Vec2 screen = canvas->screenSize();
    GameObject* screensRoot = scene.Find("Canvas/Screens");

    // Draw order of objects (the first item each object draws).
    std::unordered_map<const GameObject*, size_t> order;
    for (size_t i = 0; i < items.size(); ++i) order.try_emplace(items[i].object, i);

    // Backdrops: images that catch the pointer across the whole width. A modal one (most of the
    // height) means to cover whatever lies under its area; a shorter one means to hide only what
    // it covers entirely (the run's cover over the menu tab bar), not what peeks out beside it.
    struct Backdrop {
        const GameObject* object;
        size_t order;
        Rect rect;
        bool modal;
    };
    std::vector<Backdrop> backdrops;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto* img = dynamic_cast<const engine::ui::Image*>(items[i].graphic);
        const Rect& r = items[i].screenRect;
        // The pointer must be caught, the image must be at least 60% opaque and it must span 98%
        // of the width. On a screen 1000 wide that means 980 or more.
        if (img && img->raycastTarget && img->color.a >= 0.6f && r.width >= screen.x * 0.98f)
            backdrops.push_back({items[i].object, i, r, r.height >= screen.y * 0.5f});
    }
    // Whether draw item `covered` lies under a backdrop drawn after it that means to hide it.
    auto meantToCover = [&](size_t covered) {
        const Rect& r = items[covered].screenRect;
        for (const Backdrop& b : backdrops) {
            // Skips backdrops drawn before the item, and those that are the item itself or one of
            // its children: an object is not hidden by its own parts.
            if (b.order <= covered || isAncestorOrSelf(items[covered].object, b.object)) continue;
            // A modal backdrop only has to contain the item's centre. A shorter one has to contain
            // the whole rectangle, give or take kSlack.
            if (b.modal ? b.rect.Contains(r.center()) : inside(b.rect, r, kSlack)) return true;
        }
        return false;
    };

    // The open screens (in draw order) and the popups over them.
    std::vector<GameObject*> layers;
    if (screensRoot) {
        for (engine::Transform* t : screensRoot->transform().children()) {
            GameObject& g = t->gameObject();
            // Only direct children of Canvas/Screens that are active and carry a UIBase count as
            // open screens. The first of them is the base, which needs no way back.
            if (g.activeInHierarchy() && g.GetComponent<Quelvane::UIBase>()) layers.push_back(&g);
        }
    }
    GameObject* base = layers.empty() ? nullptr : layers.front();
    auto drawnAt = [&](const GameObject* g) {
        // The draw list is in order, so the first item found inside the object's subtree is its
        // lowest. An object that draws nothing gets items.size(), which ranks after each real
        // index.
        size_t best = items.size();
        for (size_t i = 0; i < items.size(); ++i) {
            if (isAncestorOrSelf(g, items[i].object)) {
                best = i;
                break;
            }
        }
        return best;
    };
    GameObject* top = nullptr;
    size_t topAt = 0;
    // Starts at 1 to leave the base screen out. On equal positions the later layer wins.
    for (size_t k = 1; k < layers.size(); ++k) {
        size_t at = drawnAt(layers[k]);
        if (!top || at >= topAt) top = layers[k], topAt = at;
    }
    for (const Backdrop& b : backdrops) {
        // Popups may live outside Canvas/Screens, so a modal backdrop drawn at or after the
        // current top takes its place. Draw items hold const objects, while the way-back search
        // needs a mutable one.
        auto* g = const_cast<GameObject*>(b.object);
        if (!b.modal || g == base) continue;
        if (!top || b.order >= topAt) top = g, topAt = b.order;
    }

    // --- texts --------------------------------------------------------------------------------------
    std::vector<Rect> ink(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const auto* t = dynamic_cast<const engine::ui::Text*>(items[i].graphic);
        if (!t || t->text.empty()) continue;
        const UiDrawItem& it = items[i];
        const std::string path = pathOf(*it.object);
        float sx = std::fabs(it.scaleX), sy = std::fabs(it.scaleY);
        // A text scaled to almost nothing cannot be seen, and the scale is a divisor just below.
        if (sx < 1e-3f || sy < 1e-3f) continue;
        // The raster size is the font size times the canvas scale, rounded: 24 at a factor of 1.5
        // is measured at 36. Sizes under 4 are skipped.
        int size = static_cast<int>(std::lround(static_cast<float>(t->fontSize) * it.scaleFactor));
        if (size < 4) continue;
        const Rect& r = it.screenRect;
        // The text is measured without the object's own scale, so the box is brought to the same
        // terms. A box 200 wide on screen at scale 0.5 offers 400 to the text.
        const float boxW = r.width / sx, boxH = r.height / sy;
        int w = 0, h = 0;
        // Without fonts no size can be trusted, so the run stops and findings gathered so far are
        // dropped.
        if (!text_.measure(t->text, size, t->bold, w, h)) return {"setup: the fonts are not open"};
        bool wrapped = false;
        if (static_cast<float>(w) > boxW + kSlack || t->text.find('\n') != std::string::npos) {
            wrapped = true;
            // Every word must fit the width on its own (otherwise the wrap breaks it).
            std::istringstream words(t->text);
            std::string word;
            while (words >> word) {
                int ww = 0, wh = 0;
                text_.measure(word, size, t->bold, ww, wh);
                if (static_cast<float>(ww) > boxW + kSlack)
                    out.push_back("text: " + path + ": the word \"" + word + "\" is wider than its box");
            }
            // Replaces `w` and `h` with the wrapped size, so the check below mostly asks whether
            // the lines fit the height of the box.
            text_.measureWrapped(t->text, size, t->bold, static_cast<int>(boxW), w, h);
        }
        if (static_cast<float>(h) > boxH + kSlack || static_cast<float>(w) > boxW + kSlack) {
            out.push_back("text: " + path + ": \"" + t->text + "\" needs " + std::to_string(w) + "x" +
                          std::to_string(h) + " px" + (wrapped ? " wrapped" : "") + " in a box of " +
                          std::to_string(static_cast<int>(boxW)) + "x" +
                          std::to_string(static_cast<int>(boxH)));
        }
        // Multiplying by the scale returns to screen pixels, undoing the division made for the
        // box.
        float iw = static_cast<float>(w) * sx, ih = static_cast<float>(h) * sy;
        float ax = engine::ui::AnchorHorizontal(t->alignment), ay = engine::ui::AnchorFromTop(t->alignment);
        // The anchors are fractions of the free space. With 0.5, a text 120 wide in a box of 200
        // starts 40 from the left edge.
        ink[i] = Rect{r.x + (r.width - iw) * ax, r.y + (r.height - ih) * ay, iw, ih};
    }
    // Nothing drawn later lies over a text or a picture, unless a backdrop means to cover it.
    auto isPicture = [&](size_t i) {
        const auto* img = dynamic_cast<const engine::ui::Image*>(items[i].graphic);
        return img && lookOf(img->sprite) == present::UiRenderer::Look::Picture;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        if (ink[i].width <= 0 && !isPicture(i)) continue;
        const Rect shown = ink[i].width > 0 ? lineInk(ink[i]) : items[i].screenRect;
        // Only items drawn later can cover this one, so earlier ones need no look.
        for (size_t j = i + 1; j < items.size(); ++j) {
            const Rect over = ink[j].width > 0 ? lineInk(ink[j]) : items[j].screenRect;
            const bool textOver = dynamic_cast<const engine::ui::Text*>(items[j].graphic) != nullptr;
            // A caption may sit on a picture; nothing may sit on a text, and no shape on a picture.
            if (!textOver && !dynamic_cast<const engine::ui::Image*>(items[j].graphic)) continue;
            if (textOver && ink[i].width <= 0) continue;
            // An object's own children may lie on it, such as the label on a button's picture.
            if (items[j].object == items[i].object || isAncestorOrSelf(items[i].object, items[j].object))
                continue;
            // An overlap of up to 2 px is let pass. The backdrop test comes last because it scans
            // all backdrops.
            if (!overlaps(shown, over, 2.0f) || meantToCover(i)) continue;
            out.push_back(std::string(ink[i].width > 0 ? "text: " : "picture: ") + pathOf(*items[i].object) +
                          ": drawn under " + pathOf(*items[j].object));
            // One finding for each covered item is enough; the first item that covers it is named.
            break;
        }
    }

    // --- pressables ---------------------------------------------------------------------------------
    std::vector<std::pair<engine::ui::Selectable*, size_t>> pressables;
    for (size_t i = 0; i < items.size(); ++i) {
        auto* sel = pressable(*items[i].object);
        if (!sel) continue;
        // An object may draw several items. Only the first is kept, so each control is tested
        // once, with the rectangle and draw position of that item.
        if (std::none_of(pressables.begin(), pressables.end(), [&](auto& p) { return p.first == sel; }))
            pressables.emplace_back(sel, i);
    }
    for (auto [sel, i] : pressables) {
        const GameObject& g = sel->gameObject();
        const std::string path = pathOf(g);
        const Rect& r = items[i].screenRect;
        if (!inside(safe, r, kSlack))
            out.push_back("inside: " + path + ": pressable at " + px(r) + " is off the picture");
        // The press is tried at the centre alone, so a control whose edge is covered still passes.
        engine::ui::UiRaycastHit hit = ui.Raycast(r.center());
        // Only controls inside Canvas/Screens but outside the top layer must be out of reach.
        // Those elsewhere on the canvas are held to the ordinary rule further down.
        const bool below =
            top && screensRoot && isAncestorOrSelf(screensRoot, &g) && !isAncestorOrSelf(top, &g);
        if (below) {
            if (hit.handler == sel)
                out.push_back("press: " + path + ": can be pressed under the open " + pathOf(*top));
            // Under an open layer, being covered is the wanted state, so the check for covered
            // controls must not run.
            continue;
        }
        // Not being hit is fine when a backdrop is there to hide the control.
        if (hit.handler == sel || meantToCover(i)) continue;
        out.push_back("press: " + path + ": covered by " +
                      (hit.object ? pathOf(*hit.object) : std::string("nothing")));
    }

    // --- the way back -------------------------------------------------------------------------------
    if (top) {
        // The way back has to exist, accept presses and be reached by a raycast at its centre. The
        // tests run in that order, so one layer gives one finding at most.
        engine::ui::Selectable* back = wayBack(*top);
        if (!back) {
            out.push_back("back: " + pathOf(*top) + ": opened over another screen with no way back");
        } else if (!back->IsInteractable()) {
            out.push_back("back: " + pathOf(*top) + ": its way back " + pathOf(back->gameObject()) +
                          " is not shown");
        } else {
            const GameObject& bg = back->gameObject();
            auto* rt = bg.GetComponent<engine::ui::RectTransform>();
            // Without a RectTransform there is no rectangle to aim at, so the middle of the screen
            // is tried.
            engine::Vec2 c = rt ? rt->screenRect().center() : engine::Vec2{screen.x * 0.5f, screen.y * 0.5f};
            engine::ui::UiRaycastHit hit = ui.Raycast(c);
            if (hit.handler != back)
                out.push_back("back: " + pathOf(*top) + ": its way back " + pathOf(bg) + " is covered by " +
                              (hit.object ? pathOf(*hit.object) : std::string("nothing")));
        }
    }

    // --- inside the picture, pictures ---------------------------------------------------------------
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string path = pathOf(*items[i].object);
        // Uses the full measured ink and not the trimmed line box, because here the whole text has
        // to fit the safe area.
        if (ink[i].width > 0 && !inside(safe, ink[i], kSlack)) {
            out.push_back("inside: " + path + ": text at " + px(ink[i]) + " is off the picture");
        }
        const auto* img = dynamic_cast<const engine::ui::Image*>(items[i].graphic);
        if (!img) continue;
        using Look = present::UiRenderer::Look;
        const Look look = lookOf(img->sprite);
        // Each image gets one finding at most. A plain shape with a coloured or faint tint passes
        // as intended decoration, while a picture only has to lie inside the safe area.
        if (look == Look::Blank) {
            out.push_back("picture: " + path + ": \"" + img->sprite + "\" has no picture (drawn blank)");
        } else if (look == Look::Shape && whiteTint(img->color)) {
            out.push_back("picture: " + path + ": \"" + img->sprite + "\" is drawn as a plain white shape");
        } else if (look == Look::Picture && !inside(safe, items[i].screenRect, kSlack)) {
            out.push_back("inside: " + path + ": picture at " + px(items[i].screenRect) +
                          " is off the picture");
        }
    }

    // --- sliders ------------------------------------------------------------------------------------
    std::vector<engine::Transform*> stack(scene.roots().begin(), scene.roots().end());
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        GameObject& g = t->gameObject();
        // Leaving here also skips the children, which cannot be active in the hierarchy under an
        // inactive parent.
        if (!g.activeInHierarchy()) continue;
        for (engine::Transform* c : t->children()) stack.push_back(c);
        auto* s = g.GetComponent<engine::ui::Slider>();
        auto* fill = s ? s->fillRect.get() : nullptr;
        // A slider with no fill rectangle shows no bar, so there is nothing to compare.
        if (!fill) continue;
        using D = engine::ui::Slider::Direction;
        const float v = s->normalizedValue();
        float shown = 0;
        // The direction only decides the axis. The filled part is the distance between the
        // anchors, whichever end it grows from.
        switch (s->direction) {
            case D::LeftToRight:
                shown = fill->anchorMax.x - fill->anchorMin.x;
                break;
            case D::RightToLeft:
                shown = fill->anchorMax.x - fill->anchorMin.x;
                break;
            case D::BottomToTop:
                shown = fill->anchorMax.y - fill->anchorMin.y;
                break;
            case D::TopToBottom:
                shown = fill->anchorMax.y - fill->anchorMin.y;
                break;
        }
        // Anchors and value are both fractions of the bar, so they compare directly. Anchors from
        // 0 to 0.45 with a value of 0.50 differ by 0.05 and are reported.
        if (std::fabs(shown - v) > 0.01f) {
            char buf[96];
            std::snprintf(buf, sizeof buf, ": its fill shows %.2f of the bar for the value %.2f", shown, v);
            out.push_back("slider: " + pathOf(g) + buf);
        }
    }
    return out;
}

std::string JoinFindings(const std::vector<std::string>& findings) {
    std::string s;
    // Two spaces and a line break around each finding make a readable block in a test message; an
    // empty list gives an empty string.
    for (const std::string& f : findings) s += "  " + f + "\n";
    return s;
}

}  // namespace qvtest
