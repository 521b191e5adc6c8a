/*
 * Fills a scene with a test arena: camera, tower, walls and scattered props, then as many enemies,
 * arrows, coins and pop-ups as the options ask for, three effects and an optional HUD. Build()
 * draws its random values from one generator seeded by the options, so equal options give the same
 * layout. Objects that move get a DemoMover, which animates them once the scene runs. The small
 * helpers each create an object with its usual components, and buildHud() nests them under a
 * canvas.
 */
#include "present/DemoScene.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Visual.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "present/DemoMover.h"

namespace present {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

struct Kind {
    const char* mesh;
    Color color;
    float scale;
};

// Enemies take these rows in turn and start over after the eighth, so the row order decides which
// kind each index gets.
constexpr Kind kKinds[] = {
    {"enemy_grunt", {0.35f, 0.65f, 0.3f, 1}, 1.0f}, {"enemy_runner", {0.85f, 0.55f, 0.2f, 1}, 0.9f},
    {"enemy_brute", {0.6f, 0.3f, 0.25f, 1}, 1.25f}, {"enemy_shaman", {0.45f, 0.3f, 0.7f, 1}, 1.0f},
    {"enemy_giant", {0.5f, 0.55f, 0.65f, 1}, 1.8f}, {"enemy_skeleton", {0.5f, 0.5f, 0.45f, 1}, 1.0f},
    {"enemy_bat", {0.35f, 0.25f, 0.4f, 1}, 0.9f},   {"enemy_spider", {0.25f, 0.25f, 0.3f, 1}, 0.9f},
};

// The scale goes to the Visual and leaves the transform's own scale alone; the position is
// relative to the parent when one is given.
GameObject* prop(engine::Scene& scene, const std::string& name, const std::string& mesh, Color color, Vec3 at,
                 float scale = 1.0f, engine::Transform* parent = nullptr) {
    GameObject* g = scene.CreateObject(name, parent);
    g->transform().localPosition = at;
    g->AddComponent<engine::Visual>(mesh, color, Vec3{scale, scale, scale});
    return g;
}

// A widget object with a rectangle placed at an anchor of its parent.
GameObject* widget(engine::Scene& scene, const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size,
                   Vec2 pos) {
    GameObject* g = scene.CreateObject(name, &parent->transform());
    g->AddComponent<engine::ui::RectTransform>()->Place(anchor, size, pos);
    return g;
}

engine::ui::Image* image(GameObject* g, Color c, const std::string& sprite = {}) {
    auto* img = g->AddComponent<engine::ui::Image>();
    img->color = c;
    img->sprite = sprite;
    return img;
}

// The text fills its parent until the caller places it. Callers look up its RectTransform
// unchecked, so it has to be added here.
engine::ui::Text* text(engine::Scene& scene, const std::string& name, GameObject* parent,
                       const std::string& value, int size,
                       engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter) {
    GameObject* g = scene.CreateObject(name, &parent->transform());
    g->AddComponent<engine::ui::RectTransform>()->Stretch();
    auto* t = g->AddComponent<engine::ui::Text>();
    t->text = value;
    t->fontSize = size;
    t->bold = true;
    t->alignment = align;
    return t;
}

// The image gives the button its look, and the caption is a child object made only when label has
// text.
engine::ui::Button* button(engine::Scene& scene, const std::string& name, GameObject* parent, Vec2 anchor,
                           Vec2 size, Vec2 pos, Color c, const std::string& label,
                           const std::string& sprite = {}) {
    GameObject* g = widget(scene, name, parent, anchor, size, pos);
    image(g, c, sprite);
    auto* b = g->AddComponent<engine::ui::Button>();
    if (!label.empty()) text(scene, "Label", g, label, 44);
    return b;
}

// Builds a static screen: the figures shown are literals, not tied to a game state.
void buildHud(engine::Scene& scene) {
    GameObject* canvasObj = scene.CreateObject("Canvas");
    auto* canvas = canvasObj->AddComponent<engine::ui::Canvas>();
    // Sizes and offsets below are in units of this 1080 x 1920 portrait layout. Widgets anchored
    // at the top use negative y offsets and those at the bottom positive ones, which keeps them on
    // the screen.
    canvas->referenceResolution = {1080, 1920};

    GameObject* top = widget(scene, "Top", canvasObj, {0.5f, 1.0f}, {1040, 150}, {0, -95});
    image(top, Color{0.1f, 0.12f, 0.2f, 0.55f});
    GameObject* coinIcon = widget(scene, "IconCoin", top, {0.0f, 0.5f}, {80, 80}, {60, 20});
    image(coinIcon, Color::white(), "icon_gold");
    auto* coin = text(scene, "TxtCoin", top, "1,250", 48, engine::ui::TextAnchor::MiddleLeft);
    // Replaces the stretched rectangle from text() with a fixed one beside the icon.
    coin->gameObject().GetComponent<engine::ui::RectTransform>()->Place({0.0f, 0.5f}, {240, 70}, {230, 20});
    coin->color = Color{1.0f, 0.9f, 0.45f, 1};
    GameObject* gemIcon = widget(scene, "IconGem", top, {0.0f, 0.5f}, {76, 76}, {400, 20});
    image(gemIcon, Color::white(), "icon_gem");
    auto* gem = text(scene, "TxtGem", top, "35", 48, engine::ui::TextAnchor::MiddleLeft);
    gem->gameObject().GetComponent<engine::ui::RectTransform>()->Place({0.0f, 0.5f}, {160, 70}, {530, 20});
    gem->color = Color{0.6f, 1.0f, 0.8f, 1};
    GameObject* starIcon = widget(scene, "IconStar", top, {0.0f, 0.5f}, {76, 76}, {660, 20});
    image(starIcon, Color::white(), "icon_star");
    auto* star = text(scene, "TxtStar", top, "12", 48, engine::ui::TextAnchor::MiddleLeft);
    star->gameObject().GetComponent<engine::ui::RectTransform>()->Place({0.0f, 0.5f}, {160, 70}, {780, 20});

    GameObject* bar = widget(scene, "HealthBar", top, {0.5f, 0.0f}, {760, 44}, {-60, 34});
    image(bar, Color{0.15f, 0.05f, 0.05f, 0.9f});
    // Smaller than the bar by 12 by 10 units, which leaves a rim of 6 at the ends and 5 above and
    // below.
    GameObject* fill = widget(scene, "Fill", bar, {0.5f, 0.5f}, {748, 34}, {0, 0});
    auto* fillImg = image(fill, Color{0.9f, 0.2f, 0.2f, 1});
    fillImg->type = engine::ui::Image::Type::Filled;
    // Matches the 72/100 written below; the two are separate literals and have to be changed
    // together.
    fillImg->setFillAmount(0.72f);
    text(scene, "TxtHealth", bar, "72/100", 30);

    button(scene, "BtnPause", canvasObj, {1.0f, 1.0f}, {120, 120}, {-80, -260}, Color::white(), "",
           "btn_pause");
    button(scene, "BtnUpgrade", canvasObj, {0.5f, 0.0f}, {420, 130}, {-230, 170}, Color{0.2f, 0.7f, 0.3f, 1},
           "UPGRADE");
    auto* locked = button(scene, "BtnLocked", canvasObj, {0.5f, 0.0f}, {380, 130}, {230, 170},
                          Color{0.95f, 0.6f, 0.15f, 1}, "LOCKED");
    locked->interactable = false;

    GameObject* vol = widget(scene, "Volume", canvasObj, {0.5f, 0.0f}, {700, 40}, {0, 300});
    image(vol, Color{0.1f, 0.1f, 0.15f, 0.7f});
    auto* slider = vol->AddComponent<engine::ui::Slider>();
    GameObject* vfill = widget(scene, "Fill", vol, {0.0f, 0.5f}, {0, 30}, {0, 0});
    image(vfill, Color{0.3f, 0.65f, 1.0f, 1});
    GameObject* knob = widget(scene, "Handle", vol, {0.0f, 0.5f}, {60, 60}, {0, 0});
    image(knob, Color::white(), "knob_circle");
    slider->fillRect =
        engine::Handle<engine::ui::RectTransform>(vfill->GetComponent<engine::ui::RectTransform>());
    slider->handleRect =
        engine::Handle<engine::ui::RectTransform>(knob->GetComponent<engine::ui::RectTransform>());
    // Set once both rectangles are linked, so the slider has them when it takes its value.
    slider->setValue(0.6f);

    GameObject* stick = widget(scene, "Joystick", canvasObj, {0.5f, 0.0f}, {300, 300}, {0, 560});
    image(stick, Color{1, 1, 1, 0.25f}, "joystick_circle");
    auto* joy = stick->AddComponent<engine::ui::Joystick>();
    GameObject* handle = widget(scene, "Handle", stick, {0.5f, 0.5f}, {130, 130}, {0, 0});
    image(handle, Color{1, 1, 1, 0.8f}, "joystick_knob");
    // Keeps the knob from catching the touch, which is meant for the joystick object beneath it.
    handle->GetComponent<engine::ui::Image>()->raycastTarget = false;
    joy->handle =
        engine::Handle<engine::ui::RectTransform>(handle->GetComponent<engine::ui::RectTransform>());
    joy->radius = 90.0f;

    GameObject* panel = widget(scene, "Panel", canvasObj, {0.5f, 0.5f}, {860, 900}, {0, 80});
    image(panel, Color{0.16f, 0.2f, 0.32f, 0.96f});
    text(scene, "Title", panel, "PAUSED", 72)
        ->gameObject()
        .GetComponent<engine::ui::RectTransform>()
        ->Place({0.5f, 1.0f}, {700, 120}, {0, -110});
    GameObject* chest = widget(scene, "IconChest", panel, {0.5f, 0.5f}, {260, 260}, {0, 60});
    image(chest, Color::white(), "chest_royal");
    button(scene, "BtnClose", panel, {0.5f, 0.0f}, {420, 130}, {0, 140}, Color{0.9f, 0.3f, 0.3f, 1}, "CLOSE");
    // Built in full but hidden, so showing it later takes just SetActive(true).
    panel->SetActive(false);
}

}  // namespace

// Adds to the scene without clearing it. A count of zero or less adds none of that kind, and an
// environment other than 1 gets the default look.
void DemoScene::Build(engine::Scene& scene, const Options& o) {
    // Draws happen in a fixed order: four for each prop, then three for each enemy, arrow and coin
    // and two for each pop-up. Changing the enemy count therefore leaves the props in place but
    // shifts the arrows, coins and pop-ups; an extra draw shifts whatever follows it.
    engine::Random rng(o.seed);
    auto range = [&rng](float a, float b) { return rng.Range(a, b); };

    GameObject* pivot = scene.CreateObject("CameraPivot");
    pivot->transform().localPosition = {0, 0, 0};
    GameObject* camObj = scene.CreateObject("Main Camera", &pivot->transform());
    camObj->tag = "MainCamera";
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->fieldOfView = 55.0f;
    camObj->transform().localPosition = {0, 15.5f, -14.0f};
    camObj->transform().LookAt({0, 0, 10.0f});
    cam->backgroundColor = o.environment == 1 ? Color{0.85f, 0.65f, 0.5f, 1} : Color{0.45f, 0.68f, 0.95f, 1};

    Color groundColor = o.environment == 1 ? Color{0.82f, 0.64f, 0.42f, 1} : Color{0.42f, 0.7f, 0.32f, 1};
    prop(scene, "Ground", "ground", groundColor, {0, 0, 0});
    prop(scene, "Tower", "tower", Color{0.78f, 0.76f, 0.72f, 1}, {0, 0, 0});
    prop(scene, "WallL", "wall", Color{0.7f, 0.68f, 0.64f, 1}, {-4.2f, 0, 0.6f});
    prop(scene, "WallR", "wall", Color{0.7f, 0.68f, 0.64f, 1}, {4.2f, 0, 0.6f});
    GameObject* archer = prop(scene, "Player", "archer", Color{0.25f, 0.55f, 0.3f, 1}, {0, 5.6f, 0}, 1.1f);
    // Looking at a point of its own height keeps the figure level.
    archer->transform().LookAt({0, 5.6f, 10});
    GameObject* marker = prop(scene, "RangeMarker", "range_marker", Color{1, 1, 1, 0.55f}, {0, 0, 0}, 11.0f);
    (void)marker;

    const char* tree = o.environment == 1 ? "env1_cactus" : "env0_tree";
    const char* rock = o.environment == 1 ? "env1_rock" : "env0_rock";
    const char* extra = o.environment == 1 ? "env1_crystal" : "env0_bush";
    Color treeColor = o.environment == 1 ? Color{0.3f, 0.6f, 0.3f, 1} : Color{1, 1, 1, 1};
    Color rockColor = o.environment == 1 ? Color{0.8f, 0.5f, 0.35f, 1} : Color{0.6f, 0.6f, 0.62f, 1};
    // Sides alternate by i % 2 and meshes rotate by i % 3, so in six steps each side gets a rock,
    // a tree and an extra; 18 props make three such rounds.
    for (int i = 0; i < 18; ++i) {
        float side = (i % 2) ? 1.0f : -1.0f;
        // At least 10 units to the side, clear of the enemies, which start within 9. Braces
        // evaluate left to right, which fixes the order of the two draws; in plain function
        // arguments it would be open.
        Vec3 at{side * range(10.0f, 22.0f), 0, range(-6.0f, 40.0f)};
        const char* mesh = (i % 3 == 0) ? rock : (i % 3 == 1 ? tree : extra);
        Color c = (i % 3 == 0) ? rockColor : (i % 3 == 1 ? treeColor : Color{0.35f, 0.6f, 0.3f, 1});
        if (o.environment == 1 && i % 3 == 2) c = Color{0.5f, 0.8f, 1.0f, 1};
        GameObject* g = prop(scene, "Prop" + std::to_string(i), mesh, c, at, range(0.8f, 1.4f));
        g->transform().Rotate({0, range(0.0f, 360.0f), 0});
    }

    for (int i = 0; i < o.enemies; ++i) {
        const Kind& k = kKinds[i % (sizeof(kKinds) / sizeof(kKinds[0]))];
        float z = 5.0f + range(0.0f, 30.0f);
        // Narrows the field near the tower: at z = 6 the factor is 0.5 and x stays within 4.5, and
        // from z = 12 on the full 9 applies.
        float x = range(-9.0f, 9.0f) * std::min(1.0f, z / 12.0f);
        GameObject* e = prop(scene, "Enemy" + std::to_string(i), k.mesh, k.color, {x, 0, z}, k.scale);
        e->tag = "Enemy";
        e->transform().LookAt({0, 0, 0});
        auto* mover = e->AddComponent<DemoMover>();
        // Paths draw together towards the tower: a start at x = 5 heads for x = 1. Starts lie at z
        // = 5 or beyond, so the walk to z = 3 always comes nearer.
        mover->target = Vec3{x * 0.2f, 0, 3.0f};
        mover->speed = range(0.6f, 1.6f);
    }
    for (int i = 0; i < o.arrows; ++i) {
        Vec3 from{0, 6.4f, 0.5f};
        Vec3 to{range(-6.0f, 6.0f), 0.8f, range(6.0f, 20.0f)};
        // Starts the arrow part-way along its flight. The mover returns it to this point, not to
        // `from`, after it arrives.
        float t = range(0.2f, 0.8f);
        GameObject* a =
            prop(scene, "Arrow" + std::to_string(i), "arrow", Color::white(), Vec3::Lerp(from, to, t), 1.2f);
        a->transform().LookAt(to);
        auto* mover = a->AddComponent<DemoMover>();
        mover->target = to;
        mover->speed = 12.0f;
    }
    for (int i = 0; i < o.coins; ++i) {
        GameObject* c = prop(scene, "Coin" + std::to_string(i), "coin", Color::white(),
                             {range(-4.0f, 4.0f), 0, range(3.0f, 9.0f)}, 1.2f);
        // Random starting angles keep the coins from turning in step; 180 degrees a second is a
        // full turn in two seconds.
        c->transform().Rotate({0, range(0.0f, 360.0f), 0});
        c->AddComponent<DemoMover>()->spin = 180.0f;
    }
    for (int i = 0; i < o.popups; ++i) {
        GameObject* s = prop(scene, "Star" + std::to_string(i), "star_popup", Color{1.0f, 0.85f, 0.25f, 1},
                             {range(-5.0f, 5.0f), 2.2f, range(6.0f, 14.0f)}, 1.0f);
        // Cycles through +1, +2 and +3.
        s->GetComponent<engine::Visual>()->label = "+" + std::to_string(1 + i % 3);
        auto* mover = s->AddComponent<DemoMover>();
        // Climbs about 1.2 units in one second, then drops back to its start.
        mover->rise = 1.2f;
        mover->riseFor = 1.0f;
    }
    GameObject* hit =
        prop(scene, "FxHit", "fx_impact", Color{1.0f, 0.75f, 0.3f, 1}, {-2.0f, 0.6f, 8.0f}, 1.0f);
    hit->GetComponent<engine::Visual>()->emissive = 0.6f;
    GameObject* boom =
        prop(scene, "FxExplosion", "fx_explosion", Color{1.0f, 0.45f, 0.15f, 1}, {4.0f, 0.3f, 16.0f}, 1.0f);
    boom->GetComponent<engine::Visual>()->emissive = 0.8f;
    GameObject* aura =
        prop(scene, "FxAura", "fx_aura", Color{0.5f, 0.8f, 1.0f, 0.8f}, {-5.0f, 0, 12.0f}, 1.2f);
    aura->GetComponent<engine::Visual>()->emissive = 0.5f;
    aura->AddComponent<DemoMover>()->spin = 60.0f;

    if (o.hud) buildHud(scene);
}

}  // namespace present
