/*
 * Assembles the game's UI as a tree of objects under one Canvas and hands back pointers to the
 * parts that the caller has to wire. The build functions create widgets in code, store the ones a
 * component works with in that component's fields and return the finished root or bar. Screens go
 * through the scene's template registry: registration stores the builders, and BuildScreens later
 * instantiates them by path, while the two bars are built directly. Screen and bar roots start
 * inactive. Creation order matters, because siblings made later are drawn over earlier ones.
 */
#include "scene/Screens.h"

#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/resources/TemplateRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "game/GameEnum.h"
#include "progression/ItemUpgrade.h"
#include "scene/MenuScreens.h"
#include "scene/SafeBar.h"
#include "scene/WidgetKit.h"
#include "ui/BottomUI.h"
#include "ui/ButtonDown.h"
#include "ui/ComboBtn.h"
#include "ui/MainUI.h"
#include "ui/ResultUI.h"
#include "ui/StopPopup.h"
#include "ui/TopUI.h"
#include "ui/UIInGame.h"
#include "ui/UIManager.h"

namespace Quelvane::screens {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;
using engine::ui::TextAnchor;

namespace {

using namespace palette;

// A screen's root: stretched over its parent and inactive until the manager shows it.
GameObject* screenRoot(Scene& scene, const char* name, Transform* parent) {
    GameObject* g = scene.CreateObject(name, parent);
    // Switched off before any component is added, so everything a builder puts on or under this
    // root is set up while the screen is hidden.
    g->SetActive(false);
    g->AddComponent<RectTransform>()->Stretch();
    return g;
}

// One upgrade row: name, value, price with a star and the buy button.
ItemUpgrade* upgradeRow(Scene& scene, Transform* parent, GameEnum::Features f) {
    // The row takes its object name from the feature, which makes it a part of the stable path
    // Bottom/Group<g>/<Feature>; two rows of one feature in a group would share a path.
    GameObject* row = scene.CreateObject(GameEnum::FeatureName(f), parent);
    auto* rt = row->AddComponent<RectTransform>();
    rt->sizeDelta = Vec2{1000, 105};
    rt->pivot = Vec2{0.0f, 1.0f};  // the group's layout places rows by their upper-left corner
    image(row, "panel_row", kCard, false);
    label(scene, "TxtName", &row->transform(), {0, 0.5f}, {370, 100}, {30, 0}, featureLabel(f), 42, kWhite,
          TextAnchor::MiddleLeft);
    Text* value = label(scene, "TxtValue", &row->transform(), {0.5f, 0.5f}, {200, 100}, {40, 0}, "0", 46,
                        kGold, TextAnchor::MiddleCenter, true);
    // Widgets pivot on their anchor: offsets below place the right edges.
    Button* buy =
        button(scene, "BtnBuy", &row->transform(), {1, 0.5f}, {300, 100}, {-30, 0}, "button_green", kGreen);
    // The star and the price lie on top of the buy button. Measured from the row's right edge, the
    // button spans -330 to -30, the star -310 to -250 and the price -240 to -60, so a change to
    // the button's width or offset has to move the other two as well.
    icon(scene, "IconStar", &row->transform(), {1, 0.5f}, {60, 60}, {-250, 0}, "icon_star");
    Text* price = label(scene, "TxtPrice", &row->transform(), {1, 0.5f}, {180, 100}, {-60, 0}, "10", 48,
                        kWhite, TextAnchor::MiddleCenter, true);

    // The component comes last, once the widgets exist, and is tied to its feature and to the
    // three widgets that change. The name label and the star stay as built, so no reference to
    // them is kept.
    auto* item = row->AddComponent<ItemUpgrade>();
    item->features = f;
    item->buyBtn = buy;
    item->indexTxt = value;
    item->coinTxt = price;
    return item;
}

// Keeps a bar along the canvas's top or bottom edge inside the safe area, with a backing in the bar's
// colour over the strip between it and the screen's edge.
void safeBar(Scene& scene, GameObject& bar, SafeBar::Edge edge) {
    // The edge and the backing are filled in after the component is attached. SafeBar::Apply
    // accepts an empty backing, so running it before the last line here would only leave the strip
    // unsized.
    auto* safe = bar.AddComponent<SafeBar>();
    safe->edge = edge;
    GameObject* backing = scene.CreateObject("Backing", &bar.transform());
    auto* rt = backing->AddComponent<RectTransform>();
    // The anchors sit on the bar's outer edge and the pivot is the opposite value, so the backing
    // grows away from the bar. For the top edge y is 1 and the pivot's y is 0, which makes added
    // height extend upwards; for the bottom edge y is 0 and the pivot's y is 1, which makes it
    // extend downwards.
    const float y = edge == SafeBar::Edge::Top ? 1.0f : 0.0f;
    rt->anchorMin = Vec2{0, y};
    rt->anchorMax = Vec2{1, y};
    rt->pivot = Vec2{0.5f, 1.0f - y};
    // Zero width over anchors 0 to 1 means exactly as wide as the bar. The zero height is only the
    // starting value, since SafeBar::Apply writes the strip's height into it.
    rt->sizeDelta = Vec2{0, 0};
    image(backing, "panel_top", kPanel, false);
    safe->backing = rt;
}

// --- HUD -------------------------------------------------------------------------------------------

GameObject* buildUIInGame(Scene& scene, Transform* parent) {
    using F = GameEnum::Features;
    GameObject* root = screenRoot(scene, "UIInGame", parent);
    auto* hud = root->AddComponent<UIInGame>();
    hud->uiName = UIName::GAMEPLAY;
    Transform* r = &root->transform();

    // Top: health, coins, stars, level.
    GameObject* top = node(scene, "Top", r, {0.5f, 1}, {1080, 260}, {0, -130});
    Transform* t = &top->transform();
    GameObject* bar = node(scene, "HealthBar", t, {0.5f, 1}, {640, 64}, {0, -60});
    image(bar, "bar_bg", Color{0.1f, 0.1f, 0.1f, 0.8f}, false);
    GameObject* healthFill = fill(scene, "Fill", &bar->transform());
    Image* fh = image(healthFill, "bar_health", kRed, false);
    // With a horizontally filled image the fill amount decides how much of the bar is drawn, while
    // the rectangle itself stays stretched over HealthBar.
    fh->type = Image::Type::Filled;
    fh->fillMethod = Image::FillMethod::Horizontal;
    hud->fillHealth = fh;
    GameObject* healthTxt = fill(scene, "TxtHealth", &bar->transform());
    hud->healthTxt = text(healthTxt, "10/10", 40, kWhite, TextAnchor::MiddleCenter, true);

    icon(scene, "IconCoin", t, {0, 1}, {70, 70}, {70, -160}, "icon_gold");
    hud->coinTxt = label(scene, "TxtCoin", t, {0, 1}, {220, 70}, {230, -160}, "0", 48, kGold,
                         TextAnchor::MiddleLeft, true);
    icon(scene, "IconStar", t, {0, 1}, {70, 70}, {400, -160}, "icon_star");
    hud->starTxt = label(scene, "TxtStar", t, {0, 1}, {220, 70}, {560, -160}, "0", 48, kWhite,
                         TextAnchor::MiddleLeft, true);
    label(scene, "TxtLevelCaption", t, {1, 1}, {200, 50}, {-190, -150}, "Level", 36, kWhite);
    hud->levelTxt = label(scene, "TxtLevel", t, {1, 1}, {120, 70}, {-190, -200}, "1", 56, kGold,
                          TextAnchor::MiddleCenter, true);

    hud->stopBtn =
        button(scene, "BtnPause", r, {1, 1}, {130, 130}, {-90, -90}, "button_pause", kBlue, "II", 56);

    // Level-up banner.
    Text* banner = label(scene, "TxtLevelUp", r, {0.5f, 0.5f}, {900, 160}, {0, 300}, "Level 1", 110, kGold,
                         TextAnchor::MiddleCenter, true);
    // Only the banner's own object is switched off, so it stays hidden when the HUD root is shown,
    // until something activates it through levelUpTxt.
    banner->gameObject().SetActive(false);
    hud->levelUpTxt = banner;

    // Movement stick of the ground phase; the archer shows and hides its root.
    GameObject* stickRoot =
        node(scene, "JoystickRoot", r, {0, 0}, {420, 420}, {40, 380});  // bottom-left, above the combo row
    stickRoot->SetActive(false);
    // The stick itself stays active under its inactive root, so showing the root is enough.
    // BuildScreens looks it up as JoystickRoot/Joystick below the HUD; renaming either object
    // leaves BuiltScreens::joystick null.
    GameObject* stick = fill(scene, "Joystick", &stickRoot->transform());
    image(stick, "joystick_bg", Color{1, 1, 1, 0.35f});
    auto* joystick = stick->AddComponent<engine::ui::Joystick>();
    joystick->radius = 150.0f;
    GameObject* knob = node(scene, "Handle", &stick->transform(), {0.5f, 0.5f}, {160, 160});
    image(knob, "joystick_knob", Color{1, 1, 1, 0.8f}, false);
    joystick->handle = knob->GetComponent<RectTransform>();

    // Covers the menu tab bar while the HUD is up; the combo row sits on it, above the upgrade
    // tabs, within reach of the thumb and clear of the arena and the level banner.
    image(node(scene, "BottomCover", r, {0.5f, 0}, {1080, 370}, {0, 0}), "panel",
          {kPanel.r, kPanel.g, kPanel.b, 1.0f});

    // Combo gauge and the three combo buttons (skills 1, 2, 3).
    GameObject* combo = node(scene, "Combo", r, {0.5f, 0}, {1080, 220}, {0, 145});
    // The heights fit together, counted from the bottom of the screens' area: the cover reaches
    // 370, the combo block spans 145 to 365 inside it, and the joystick root starts at 380, just
    // above both.
    Transform* c = &combo->transform();
    GameObject* gauge = node(scene, "Gauge", c, {0.5f, 1}, {760, 28}, {0, -12});
    image(gauge, "bar_bg", Color{0.1f, 0.1f, 0.1f, 0.8f}, false);
    Image* fc =
        image(fill(scene, "Fill", &gauge->transform()), "bar_combo", Color{1.0f, 0.55f, 0.1f, 1.0f}, false);
    fc->type = Image::Type::Filled;
    fc->fillMethod = Image::FillMethod::Horizontal;
    // The gauge starts empty by an explicit call; the health fill above keeps the Image's own
    // default amount.
    fc->setFillAmount(0.0f);
    hud->fillCombo = fc;
    static constexpr std::array<const char*, 3> kComboNames{"BtnCombo1", "BtnCombo2", "BtnCombo3"};
    static constexpr std::array<const char*, 3> kComboSprites{"button_combo1", "button_combo2",
                                                              "button_combo3"};
    // A colour each, dark enough for the white digit (greyed while not ready).
    static constexpr std::array<Color, 3> kComboColours{
        Color{0.93f, 0.48f, 0.10f, 1.0f}, Color{0.55f, 0.32f, 0.90f, 1.0f}, Color{0.85f, 0.22f, 0.20f, 1.0f}};
    // Centres fall at -340, 0 and 340, so buttons 300 wide leave gaps of 40. Their lower edge is
    // at 145 + 16 = 161, clear of the 150 units of the closed upgrade panel that stay visible
    // below.
    for (int i = 0; i < 3; ++i) {
        Button* b =
            button(scene, kComboNames[static_cast<size_t>(i)], c, {0.5f, 0}, {300, 140},
                   {-340.0f + 340.0f * static_cast<float>(i), 16}, kComboSprites[static_cast<size_t>(i)],
                   kComboColours[static_cast<size_t>(i)], std::to_string(i + 1), 64);
        b->interactable = false;
        // The glow animator is attached with its single state but disabled, so nothing plays until
        // it is enabled from elsewhere.
        auto* glow = b->gameObject().AddComponent<engine::Animator>();
        glow->AddState(engine::AnimatorState{"Glow", 1.0f, true, {}, {}});
        glow->set_enabled(false);
        auto* cb = b->gameObject().AddComponent<ComboBtn>();
        // Ids count from 1 while the arrays count from 0: comboBtns[0] carries id 1 and the
        // caption "1". The object name and the sprite name follow the same 1-based number.
        cb->m_IdBtn = i + 1;
        // The listener captures a handle instead of the raw pointer and tests it at the time of
        // the click, so a click does nothing once the handle no longer yields the component.
        engine::Handle<ComboBtn> h(cb);
        b->onClick.AddListener([h] {
            if (auto* comboBtn = h.get()) comboBtn->Action();
        });
        hud->comboBtns[static_cast<size_t>(i)] = b;
    }

    // The sliding upgrade panel: tabs on top, one group panel below them.
    GameObject* bottomPanel = scene.CreateObject("Bottom", r);
    // The panel hangs from the bottom edge by its own bottom, so anchoredPosition.y alone slides
    // it. Closed at -550, a panel 700 high shows its top 150 units; the tab buttons lie 25 to 145
    // below its top and therefore stay fully visible in both positions.
    auto* brt = bottomPanel->AddComponent<RectTransform>();
    brt->anchorMin = brt->anchorMax = Vec2{0.5f, 0};
    brt->pivot = Vec2{0.5f, 0};
    brt->sizeDelta = Vec2{1080, 700};
    brt->anchoredPosition = Vec2{0, UIInGame::kBottomClosedY};
    image(bottomPanel, "panel", kPanel);
    hud->bottom = brt;
    Transform* b = &bottomPanel->transform();
    GameObject* tabs = node(scene, "Tabs", b, {0.5f, 1}, {1080, 150}, {0, -10});
    static constexpr std::array<const char*, 3> kTabNames{"BtnGroup0", "BtnGroup1", "BtnGroup2"};
    static constexpr std::array<const char*, 3> kTabCaptions{"Attack", "Critical", "Defense"};
    // A tab and its group belong together by index alone: upgradeBtns[i], the caption i, groups[i]
    // and popupUpgrade[i] have to keep the same order. Centres at -350, 0 and 350 leave gaps of 20
    // between buttons 330 wide.
    for (int i = 0; i < 3; ++i) {
        hud->upgradeBtns[static_cast<size_t>(i)] =
            button(scene, kTabNames[static_cast<size_t>(i)], &tabs->transform(), {0.5f, 0.5f}, {330, 120},
                   {-350.0f + 350.0f * static_cast<float>(i), 0}, "button_blue", kBlue,
                   kTabCaptions[static_cast<size_t>(i)], 44);
    }
    static constexpr std::array<const char*, 3> kGroupNames{"Group0", "Group1", "Group2"};
    // This order also fixes the flat list itemsUpgrade: entries 0 to 3 come from the first group,
    // 4 to 6 from the second and 7 to 9 from the third. Moving a feature shifts the indices after
    // it.
    const std::array<std::vector<F>, 3> groups{{
        {F::DamagePlayer, F::AttackSpeed, F::RangeAttack, F::DamageMetters},
        {F::CriticalChance, F::CriticalMultiplier, F::ExperiencePerEnemy},
        {F::HealthPlayer, F::HealthRegen, F::ExperiencePerLevel},
    }};
    // The panels share one place and differ only in their rows. Their offset of 50 cancels the
    // open panel's y of -50, so an open group spans 0 to 480 above the bottom of the screens'
    // area.
    for (int g = 0; g < 3; ++g) {
        GameObject* panel =
            node(scene, kGroupNames[static_cast<size_t>(g)], b, {0.5f, 0}, {1080, 480}, {0, 50});
        auto* layout = panel->AddComponent<engine::ui::LayoutGroup>();
        layout->kind = engine::ui::LayoutGroup::Kind::Vertical;
        layout->padding = {40, 40, 20, 20};
        layout->spacing = Vec2{0, 8};
        layout->childAlignment = TextAnchor::UpperCenter;
        for (F f : groups[static_cast<size_t>(g)])
            hud->itemsUpgrade.emplace_back(upgradeRow(scene, &panel->transform(), f));
        // Every group starts hidden. As they overlap exactly, showing one means hiding the one
        // shown before.
        panel->SetActive(false);
        hud->popupUpgrade[static_cast<size_t>(g)] = panel;
    }

    // The pause panel.
    GameObject* pause = fill(scene, "StopPopup", r);
    image(pause, "panel_dim", kDim);
    auto* stop = pause->AddComponent<StopPopup>();
    GameObject* pp = node(scene, "Panel", &pause->transform(), {0.5f, 0.5f}, {800, 700});
    image(pp, "panel", kPanel);
    label(scene, "TxtTitle", &pp->transform(), {0.5f, 1}, {700, 140}, {0, -110}, "Paused", 80, kWhite,
          TextAnchor::MiddleCenter, true);
    // Both buttons capture this handle by value, so the listeners don't depend on the local
    // pointer and skip the call when the handle yields null.
    engine::Handle<StopPopup> sh(stop);
    button(scene, "BtnResume", &pp->transform(), {0.5f, 0.5f}, {560, 150}, {0, 0}, "button_green", kGreen,
           "Resume", 56)
        ->onClick.AddListener([sh] {
            if (auto* s = sh.get()) s->Resume();
        });
    button(scene, "BtnHome", &pp->transform(), {0.5f, 0.5f}, {560, 150}, {0, -200}, "button_red", kRed,
           "Home", 56)
        ->onClick.AddListener([sh] {
            if (auto* s = sh.get()) s->LeaveHome();
        });
    // Hidden on its own besides the inactive HUD root; otherwise the pause panel would appear
    // together with the HUD.
    pause->SetActive(false);
    hud->stopPopup = pause;
    return root;
}

// --- Result screen ---------------------------------------------------------------------------------

GameObject* buildResultUI(Scene& scene, Transform* parent) {
    GameObject* root = screenRoot(scene, "ResultUI", parent);
    // No click listeners are added in this builder: the two buttons are only handed to ResultUI
    // through its fields, unlike the pause panel's buttons, which are wired where they are made.
    auto* result = root->AddComponent<ResultUI>();
    result->uiName = UIName::LOSE;
    image(root, "panel_dim", kDim);
    GameObject* panel = node(scene, "Panel", &root->transform(), {0.5f, 0.5f}, {920, 1200});
    image(panel, "panel", kPanel);
    Transform* p = &panel->transform();
    label(scene, "TxtTitle", p, {0.5f, 1}, {800, 150}, {0, -110}, "Defeated", 96, kRed,
          TextAnchor::MiddleCenter, true);
    result->txtChapterName =
        label(scene, "TxtChapterName", p, {0.5f, 1}, {800, 80}, {0, -230}, "Tower Defense", 48);
    // The HUD's word for the in-run level.
    label(scene, "TxtLevelCaption", p, {0.5f, 1}, {400, 80}, {-180, -380}, "Level", 52, kWhite,
          TextAnchor::MiddleLeft);
    // Caption and value share one line at y -380 without touching: measured from the panel's
    // centre, the caption's box spans -380 to 20 and the number's 50 to 350.
    result->txtPassedWaves = label(scene, "TxtPassedWaves", p, {0.5f, 1}, {300, 80}, {200, -380}, "0", 64,
                                   kGold, TextAnchor::MiddleRight, true);
    icon(scene, "IconGold", p, {0.5f, 1}, {90, 90}, {-280, -520}, "icon_gold");
    result->txtLootedMoney = label(scene, "TxtLootedMoney", p, {0.5f, 1}, {400, 90}, {130, -520}, "0", 72,
                                   kGold, TextAnchor::MiddleRight, true);
    result->txtBonusMultiply =
        label(scene, "TxtBonusMultiply", p, {0.5f, 0}, {600, 70}, {0, 530}, "x1.5", 52, kGold);
    // The lower part is stacked from the panel's bottom edge: Continue spans 160 to 310, the bonus
    // button 360 to 510, and the multiplier text starts at 530, right above the button it belongs
    // to.
    result->btnClaimBonus = button(scene, "BtnClaimBonus", p, {0.5f, 0}, {640, 150}, {0, 360}, "button_ads",
                                   kBlue, "Bonus (ad)", 52);
    result->ContinueBtn = button(scene, "BtnContinue", p, {0.5f, 0}, {640, 150}, {0, 160}, "button_green",
                                 kGreen, "Continue", 56);
    return root;
}

// --- Main menu -------------------------------------------------------------------------------------

GameObject* buildMainUI(Scene& scene, Transform* parent) {
    GameObject* root = screenRoot(scene, "MainUI", parent);
    auto* menu = root->AddComponent<MainUI>();
    menu->uiName = UIName::MAIN;
    Transform* r = &root->transform();
    label(scene, "TxtTitle", r, {0.5f, 1}, {1000, 200}, {0, -400}, "Quelvane", 140, kGold,
          TextAnchor::MiddleCenter, true);
    label(scene, "TxtLevelCaption", r, {0.5f, 1}, {500, 80}, {0, -560}, "Best level", 48);
    menu->txtLevel = label(scene, "TxtLevel", r, {0.5f, 1}, {300, 110}, {0, -660}, "1", 96, kWhite,
                           TextAnchor::MiddleCenter, true);
    menu->btnPlay =
        button(scene, "BtnPlay", r, {0.5f, 0}, {560, 200}, {0, 330}, "button_green", kGreen, "Play", 80);
    menu->btnQuest =
        button(scene, "BtnQuest", r, {0, 0}, {150, 150}, {60, 580}, "button_quest", kBlue, "!", 64);
    // These two helpers take the component, not the root object, so they run after MainUI has been
    // attached and its own fields have been set.
    BuildPromoButton(scene, *menu);
    BuildQuestPanel(scene, *menu);
    return root;
}

// --- Bars ------------------------------------------------------------------------------------------

TopUI* buildTopUI(Scene& scene, Transform* parent) {
    GameObject* root = scene.CreateObject("TopUI", parent);
    root->SetActive(false);
    // Pivot and anchor on the canvas's top edge: the bar's own top lies on it.
    root->AddComponent<RectTransform>()->Place({0.5f, 1}, {1080, 140}, {0, 0});
    image(root, "panel_top", kPanel, false);
    auto* top = root->AddComponent<TopUI>();
    Transform* r = &root->transform();
    // SafeBar::Apply assigns the bar's y instead of adding to it, so the zero offset given to
    // Place is required: another value would be lost at the first Apply.
    safeBar(scene, *root, SafeBar::Edge::Top);
    icon(scene, "IconGold", r, {0, 0.5f}, {80, 80}, {70, 0}, "icon_gold");
    top->coinText = label(scene, "TxtCoin", r, {0, 0.5f}, {220, 80}, {240, 0}, "0", 48, kGold,
                          TextAnchor::MiddleLeft, true);
    top->plusCoin =
        button(scene, "BtnPlusCoin", r, {0, 0.5f}, {80, 80}, {400, 0}, "button_plus", kGreen, "+", 56);
    icon(scene, "IconGem", r, {0.5f, 0.5f}, {80, 80}, {40, 0}, "icon_gem");
    top->gemText = label(scene, "TxtGem", r, {0.5f, 0.5f}, {220, 80}, {210, 0}, "0", 48, kWhite,
                         TextAnchor::MiddleLeft, true);
    top->plusGem =
        button(scene, "BtnPlusGem", r, {0.5f, 0.5f}, {80, 80}, {370, 0}, "button_plus", kGreen, "+", 56);
    BuildTopBarSettings(scene, *top);
    return top;
}

BottomUI* buildBottomUI(Scene& scene, Transform* parent) {
    GameObject* root = scene.CreateObject("BottomUI", parent);
    root->SetActive(false);
    // Pivot and anchor on the canvas's bottom edge: the bar's own bottom lies on it.
    root->AddComponent<RectTransform>()->Place({0.5f, 0}, {1080, 200}, {0, 0});
    image(root, "panel_bottom", kPanel);
    auto* bar = root->AddComponent<BottomUI>();
    // On this edge Apply raises the bar by the strip. The HUD's BottomCover starts at the bottom
    // of the safe area too, so the cover (370 high) still hides the tabs (200 high) on a screen
    // with a home bar.
    safeBar(scene, *root, SafeBar::Edge::Bottom);
    // One row of the tab table. The pointer to member names the BottomUI field that receives the
    // finished tab, which lets a single loop fill five differently named fields.
    struct Tab {
        const char* name;
        const char* caption;
        const char* sprite;
        engine::Handle<ButtonDown> BottomUI::*field;
    };
    // Table order is the order from left to right. Five tabs of 216 fill the 1080 of the bar
    // exactly, so the Battle tab (index 2) spans 432 to 648, in the middle; a sixth would start at
    // 1080, outside the bar, unless the width is reduced.
    static constexpr std::array<Tab, 5> kTabs{{
        {"TabShop", "Shop", "icon_shop", &BottomUI::btnShop},
        {"TabSkill", "Skills", "icon_skill", &BottomUI::btnSkill},
        {"TabMain", "Battle", "icon_battle", &BottomUI::btnMain},
        {"TabUpgrade", "Upgrade", "icon_upgrade", &BottomUI::btnUpgrade},
        {"TabHero", "Hero", "icon_hero", &BottomUI::btnHero},
    }};
    for (size_t i = 0; i < kTabs.size(); ++i) {
        const Tab& tab = kTabs[i];
        GameObject* g = node(scene, tab.name, &root->transform(), {0, 0.5f}, {216, 200},
                             {216.0f * static_cast<float>(i), 0});  // pivot on the left edge
        // Each tab has two nested rectangles: the outer one is the tab's slot, and the inner "Btn"
        // carries the background, the click target, the icon and the markers. The label hangs on
        // the slot, so moving or scaling the inner one leaves the caption alone.
        auto* down = g->AddComponent<ButtonDown>();
        down->buttonRectTransform = g->GetComponent<RectTransform>();
        GameObject* btnObj = fill(scene, "Btn", &g->transform());
        down->backgroundRectTransform = btnObj->GetComponent<RectTransform>();
        // The sprite name comes from the bar component, which is why BottomUI has to be attached
        // before this loop. All tabs start with the same default background.
        down->background = image(btnObj, bar->tabDefault.c_str(), kWhite);
        down->btn = btnObj->AddComponent<Button>();
        GameObject* ic = node(scene, "Icon", &btnObj->transform(), {0.5f, 0.5f}, {100, 100}, {0, 20});
        down->icon = image(ic, tab.sprite, kWhite, false);
        GameObject* noti = node(scene, "Notification", &btnObj->transform(), {1, 1}, {40, 40}, {-30, -20});
        image(noti, "noti_dot", kRed, false);
        // The dot, the lock and the caption exist from the start but are hidden; ButtonDown gets a
        // reference to each, so showing one needs no new object.
        noti->SetActive(false);
        down->objNotification = noti;
        GameObject* lock = node(scene, "Lock", &btnObj->transform(), {0.5f, 0.5f}, {60, 60}, {50, -10});
        image(lock, "icon_lock", kWhite, false);
        lock->SetActive(false);
        down->objLock = lock;
        GameObject* lbl = node(scene, "Label", &g->transform(), {0.5f, 0}, {216, 50}, {0, 35});
        down->txt = text(lbl, tab.caption, 36, kWhite);
        lbl->SetActive(false);
        down->objText = lbl;
        // Writes the tab into the field its table row names: for the first row this is
        // bar->btnShop = down.
        bar->*(tab.field) = down;
    }
    return bar;
}

}  // namespace

// Only stores the builders; no screen is created here. The lambdas capture nothing and build into
// the scene and parent passed at instantiation.
void RegisterScreenTemplates(Scene& scene) {
    auto& reg = engine::TemplateRegistry::of(scene);
    reg.add(kPathMainUI, [](Scene& s, Transform* parent) { return buildMainUI(s, parent); });
    reg.add(kPathUIInGame, [](Scene& s, Transform* parent) { return buildUIInGame(s, parent); });
    reg.add(kPathResultUI, [](Scene& s, Transform* parent) { return buildResultUI(s, parent); });
    RegisterMenuTemplates(scene);
}

BuiltScreens BuildScreens(Scene& scene) {
    BuiltScreens out;
    auto& reg = engine::TemplateRegistry::of(scene);
    // One missing path is enough to register the whole set again, including the templates already
    // present. The shop's path stands for all menu screens here, so the presence of the others
    // isn't tested.
    if (!reg.contains(kPathUIInGame) || !reg.contains(kPathMainUI) || !reg.contains(kPathResultUI) ||
        !reg.contains(kPathShopUI))
        RegisterScreenTemplates(scene);

    RegisterPromoPictures(scene);
    GameObject* canvasObj = scene.CreateObject("Canvas");
    auto* canvas = canvasObj->AddComponent<engine::ui::Canvas>();
    // With the width deciding the scale, a screen of 1440 x 3200 is scaled by 1440 / 1080 = 1.333
    // and gets a canvas of 1080 x 2400. Widgets should therefore be anchored to an edge or the
    // centre, not placed by assuming a height of 1920.
    canvas->referenceResolution = Vec2{1080, 1920};
    // Scaled by the width: the layout is always 1080 wide and a taller phone gets a taller canvas
    // (the front end never draws the picture wider than 9 : 16).
    canvas->matchWidthOrHeight = 0.0f;
    out.canvas = canvasObj;
    auto* manager = canvasObj->AddComponent<UIManager>();
    out.manager = manager;

    // Draw order: tab bar, screens above it, top bar above them.
    out.bottomUI = buildBottomUI(scene, &canvasObj->transform());
    // The screens lie inside the safe area; the bars move into it (SafeBar).
    GameObject* screensRoot = fill(scene, "Screens", &canvasObj->transform());
    // The bars are siblings of this object, not children, so its safe area doesn't reach them and
    // each carries its own SafeBar.
    screensRoot->AddComponent<engine::ui::SafeArea>();
    out.topUI = buildTopUI(scene, &canvasObj->transform());
    // The manager gets its root and both bars before the first screen is instantiated, and its
    // screen list in the loop below.
    manager->rootOb = screensRoot;
    manager->topUI = out.topUI;
    manager->bottomUI = out.bottomUI;

    // This order is kept both in the manager's list and among the children, so the menu screens
    // and popups placed directly under Screens are drawn above the main menu, the HUD and the
    // result screen.
    std::vector<const char*> placed{kPathMainUI, kPathUIInGame, kPathResultUI};
    placed.insert(placed.end(), std::begin(kMenuScreenPaths), std::end(kMenuScreenPaths));
    for (const char* path : placed) {
        GameObject* g = reg.instantiate(path, &screensRoot->transform());
        UIBase* screen = g ? g->GetComponent<UIBase>() : nullptr;
        // Covers a template that returned no object as well as one whose root has no UIBase. The
        // path is logged and the remaining screens are still built; an object without a screen
        // component stays in the scene but isn't listed.
        if (!screen) {
            engine::log::error(std::string("Screens: template \"") + path + "\" gave no screen");
            continue;
        }
        manager->listScreen.emplace_back(screen);
        // A screen of another type fails all three casts and is reachable only through the
        // manager's list.
        if (auto* s = dynamic_cast<MainUI*>(screen)) out.mainUI = s;
        if (auto* s = dynamic_cast<UIInGame*>(screen)) out.hud = s;
        if (auto* s = dynamic_cast<ResultUI*>(screen)) out.resultUI = s;
    }
    // A missing HUD or a changed object path leaves the joystick null instead of failing.
    if (out.hud) {
        if (auto* t = out.hud->transform().Find("JoystickRoot/Joystick"))
            out.joystick = t->gameObject().GetComponent<engine::ui::Joystick>();
    }
    // The canvas, the manager and both bars are assigned on every path through this function, but
    // mainUI, hud, resultUI and joystick may be null after a failed template, so callers have to
    // test them.
    return out;
}

}  // namespace Quelvane::screens
