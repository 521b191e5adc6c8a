/*
 * Builds the menu's screens, popups and list rows as object trees in code. RegisterMenuTemplates
 * stores the screen, popup and row builders under template paths, to be run when a path is asked
 * for, while the quest panel, the settings and the promotion button are attached directly to a
 * MainUI or TopUI that already exists. A typical builder starts from an inactive root, adds the
 * controller component and stores the widgets in its fields. Screens and rows meet through paths:
 * buildShopUI stores kPathPackChest, and the registry maps that path to buildPackChest.
 */
#include "scene/MenuScreens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/image/Image.h"
#include "engine/resources/TemplateRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/PictureStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameEnum.h"
#include "progression/ItemUpgrade.h"
#include "scene/WidgetKit.h"
#include "sdk/platform/ListOtherGame.h"
#include "sdk/platform/PromoGame.h"
#include "sdk/platform/WrapperBtOtherGame.h"
#include "ui/AchievementObj.h"
#include "ui/ChestOpenUI.h"
#include "ui/MainUI.h"
#include "ui/PackChest.h"
#include "ui/PackGem.h"
#include "ui/PackGold.h"
#include "ui/PopupAchievements.h"
#include "ui/PopupDailyQuest.h"
#include "ui/QuestObj.h"
#include "ui/QuestUI.h"
#include "ui/RefreshLayoutGroup.h"
#include "ui/RewardListUI.h"
#include "ui/ShopUI.h"
#include "ui/SkillsUI.h"
#include "ui/TopUI.h"
#include "ui/TopUISetting.h"
#include "ui/UIGiftPopup.h"
#include "ui/UIItem.h"
#include "ui/UpgradeUI.h"

namespace Quelvane::screens {

using engine::Color;
using engine::GameObject;
using engine::Scene;
using engine::Transform;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::LayoutGroup;
using engine::ui::RectTransform;
using engine::ui::Slider;
using engine::ui::Text;
using engine::ui::TextAnchor;

namespace {

using namespace palette;

// The menu screens keep clear of the top bar (140) and the tab bar (200).
constexpr float kTopBar = 140.0f;
constexpr float kTabBar = 200.0f;

// A progress bar: a slider that only shows a value (input ignored), with its fill.
Slider* progressBar(Scene& scene, const char* name, Transform* parent, Vec2 anchor, Vec2 size, Vec2 pos,
                    const char* fillSprite, Color fillColor) {
    GameObject* g = node(scene, name, parent, anchor, size, pos);
    image(g, "bar_bg", kBarBg, false);
    auto* s = g->AddComponent<Slider>();
    s->interactable = false;
    GameObject* f = fill(scene, "Fill", &g->transform());
    image(f, fillSprite, fillColor, false);
    s->fillRect = f->GetComponent<RectTransform>();
    s->setValue(0.0f);
    return s;
}

// A screen's root: stretched over its parent, clear of the two bars, inactive until shown.
GameObject* menuScreenRoot(Scene& scene, const char* name, Transform* parent) {
    GameObject* g = scene.CreateObject(name, parent);
    g->SetActive(false);
    g->AddComponent<RectTransform>()->Stretch(0, kTabBar, 0, kTopBar);
    return g;
}

// A popup's root: over the whole canvas, dimming (and blocking) what lies below.
GameObject* popupRoot(Scene& scene, const char* name, Transform* parent) {
    GameObject* g = scene.CreateObject(name, parent);
    g->SetActive(false);
    g->AddComponent<RectTransform>()->Stretch();
    image(g, "panel_dim", kDim);
    return g;
}

// A column of children laid out from the top.
LayoutGroup* column(GameObject* g, float spacing, float padding = 10) {
    auto* layout = g->AddComponent<LayoutGroup>();
    layout->kind = LayoutGroup::Kind::Vertical;
    layout->padding = {padding, padding, padding, padding};
    layout->spacing = Vec2{0, spacing};
    layout->childAlignment = TextAnchor::UpperCenter;
    return layout;
}

// A row of children, centred.
LayoutGroup* row(GameObject* g, float spacing) {
    auto* layout = g->AddComponent<LayoutGroup>();
    layout->kind = LayoutGroup::Kind::Horizontal;
    layout->spacing = Vec2{spacing, 0};
    layout->childAlignment = TextAnchor::MiddleCenter;
    return layout;
}

// A row or tile root made by a template: inactive (its list activates it once wired), with a size.
GameObject* templateRoot(Scene& scene, const char* name, Transform* parent, Vec2 size) {
    GameObject* g = scene.CreateObject(name, parent);
    g->SetActive(false);
    g->AddComponent<RectTransform>()->sizeDelta = size;
    return g;
}

// --- Row and tile templates -------------------------------------------------------------------------

// The widgets a quest row and an achievement row share.
struct QuestRowWidgets {
    // Plain pointers into the row just built; the struct is needed until the caller has copied
    // them into its component.
    GameObject* root = nullptr;
    Image* icon = nullptr;
    Image* iconGift = nullptr;
    Text* txtGiftValue = nullptr;
    Text* txtDes = nullptr;
    Text* txtProcess = nullptr;
    Slider* slider = nullptr;
    Button* btnClaim = nullptr;
    GameObject* done = nullptr;
};

// Builds the parts both row kinds have and leaves out the controller, so buildQuestObj and
// buildAchievementObj can each add their own component and copy the pointers. From the left: the
// icon covers 20 to 130, description and bar start at 150, and the 200 wide claim button ends 20
// before the right edge.
QuestRowWidgets questRow(Scene& scene, const char* name, Transform* parent) {
    QuestRowWidgets w;
    w.root = templateRoot(scene, name, parent, {880, 140});
    image(w.root, "panel_row", kCard, false);
    Transform* r = &w.root->transform();
    w.icon = icon(scene, "Icon", r, {0, 0.5f}, {110, 110}, {20, 0}, "quest_icon");
    // Two lines of description between the icon and the reward, above the progress bar.
    w.txtDes = label(scene, "TxtDes", r, {0, 1}, {360, 72}, {150, -8}, "Quest", 30, kWhite,
                     TextAnchor::MiddleLeft, true);
    w.slider = progressBar(scene, "Slider", r, {0, 0}, {340, 34}, {150, 18}, "bar_progress", kGreen);
    // Same anchor, size and position as the bar, and made after it, so the count reads on top of
    // the fill.
    w.txtProcess = label(scene, "TxtProcess", r, {0, 0}, {340, 34}, {150, 18}, "0/0", 28, kWhite,
                         TextAnchor::MiddleCenter, true);
    w.iconGift = icon(scene, "IconGift", r, {1, 0.5f}, {70, 70}, {-290, 15}, "icon_gold");
    w.txtGiftValue = label(scene, "TxtGiftValue", r, {1, 0.5f}, {120, 50}, {-280, -45}, "0", 34, kGold,
                           TextAnchor::MiddleCenter, true);
    w.btnClaim =
        button(scene, "BtnClaim", r, {1, 0.5f}, {200, 100}, {-20, 0}, "button_gray", kGreen, "Claim", 40);
    w.done = node(scene, "Done", r, {1, 0.5f}, {200, 100}, {-20, 0});
    text(w.done, "Done", 40, kGold, TextAnchor::MiddleCenter, true);
    return w;
}

GameObject* buildQuestObj(Scene& scene, Transform* parent) {
    QuestRowWidgets w = questRow(scene, "QuestObj", parent);
    auto* q = w.root->AddComponent<QuestObj>();
    q->icon = w.icon;
    q->iconGift = w.iconGift;
    q->txtGiftValue = w.txtGiftValue;
    q->txtDes = w.txtDes;
    q->txtProcess = w.txtProcess;
    q->sliderProcess = w.slider;
    q->btnClaim = w.btnClaim;
    q->doneObj = w.done;
    return w.root;
}

GameObject* buildAchievementObj(Scene& scene, Transform* parent) {
    QuestRowWidgets w = questRow(scene, "AchievementObj", parent);
    auto* a = w.root->AddComponent<AchievementObj>();
    a->icon = w.icon;
    a->iconGift = w.iconGift;
    a->txtGiftValue = w.txtGiftValue;
    a->txtDes = w.txtDes;
    a->txtProcess = w.txtProcess;
    a->sliderProcess = w.slider;
    a->btnClaim = w.btnClaim;
    a->doneObj = w.done;
    // The label lies exactly where the claim button is, so it starts hidden.
    w.done->SetActive(false);
    return w.root;
}

// Serves two users: the registry runs it for kPathUIItem, and rewardList calls it directly for its
// template tile. The 180 by 200 size matches the grid cell set there, so change both together.
GameObject* buildUIItem(Scene& scene, Transform* parent) {
    GameObject* root = templateRoot(scene, "UIItem", parent, {180, 200});
    auto* item = root->AddComponent<UIItem>();
    // The component is added first because its bg_Color supplies the colour of the background.
    item->bg = image(root, "panel_tile", item->bg_Color, false);
    GameObject* shine = fill(scene, "Vfx", &root->transform());
    image(shine, "fx_shine", Color{1, 1, 0.8f, 0.25f}, false);
    item->vfx = shine;
    item->icon = icon(scene, "Icon", &root->transform(), {0.5f, 1}, {110, 110}, {0, -20}, "icon_gold");
    item->amountTxt = label(scene, "TxtAmount", &root->transform(), {0.5f, 0}, {170, 60}, {0, 10}, "0", 40,
                            kGold, TextAnchor::MiddleCenter, true);
    return root;
}

GameObject* buildPackChest(Scene& scene, Transform* parent) {
    GameObject* root = templateRoot(scene, "PackChest", parent, {240, 380});
    image(root, "panel_pack", kCard, false);
    Transform* r = &root->transform();
    auto* p = root->AddComponent<PackChest>();
    // Room for a two-line name above the picture.
    p->txtName = label(scene, "TxtName", r, {0.5f, 1}, {230, 76}, {0, -8}, "Chest", 28, kWhite,
                       TextAnchor::MiddleCenter, true);
    p->imgIcon = icon(scene, "ImgIcon", r, {0.5f, 0.5f}, {150, 150}, {0, 16}, "pack_chest_big");
    Button* watch =
        button(scene, "BtnWatchAds", r, {0.5f, 0}, {200, 70}, {0, 110}, "button_ads", kPurple, "Free", 30);
    // Hidden at first. It starts 110 from the bottom, above the buy button's top at 12 + 90 = 102,
    // so the two buttons do not overlap.
    watch->gameObject().SetActive(false);
    p->btnWatchAds = watch;
    p->btnBuy = button(scene, "BtnBuy", r, {0.5f, 0}, {210, 90}, {0, 12}, "button_green", kGreen);
    // The price goes inside the buy button, which is made without a caption, so it moves and hides
    // with it.
    Transform* b = &p->btnBuy->gameObject().transform();
    p->imgIconPrice = icon(scene, "ImgIconPrice", b, {0, 0.5f}, {56, 56}, {14, 0}, "icon_gem");
    p->txtPrice = label(scene, "TxtPrice", b, {1, 0.5f}, {130, 80}, {-10, 0}, "0", 40, kWhite,
                        TextAnchor::MiddleCenter, true);
    return root;
}

GameObject* buildPackGem(Scene& scene, Transform* parent) {
    GameObject* root = templateRoot(scene, "PackGem", parent, {240, 330});
    auto* p = root->AddComponent<PackGem>();
    // The sprite name is read from the PackGem component, so the component has to exist before the
    // image.
    p->imgBackground = image(root, p->background, kCard);
    p->btnPack = root->AddComponent<Button>();
    Transform* r = &root->transform();
    p->imgIcon = icon(scene, "ImgIcon", r, {0.5f, 1}, {150, 150}, {0, -20}, "pack_gem_1");
    p->txtValue = label(scene, "TxtValue", r, {0.5f, 0.5f}, {220, 60}, {0, -30}, "0", 44, kGold,
                        TextAnchor::MiddleCenter, true);
    p->txtTotalWatchAdsOutOfRequire = label(scene, "TxtCount", r, {0.5f, 0}, {120, 60}, {40, 20}, "0/1", 36,
                                            kWhite, TextAnchor::MiddleCenter, true);
    // Badge and count share a line: measured from the middle, the badge covers -95 to -25 and the
    // count -20 to 100.
    GameObject* ads = node(scene, "AdsRequire", r, {0.5f, 0}, {70, 60}, {-60, 20});
    image(ads, "badge_ads", kPurple, false);
    text(fill(scene, "Label", &ads->transform()), "AD", 30, kWhite, TextAnchor::MiddleCenter, true);
    p->adsRequire = ads;
    return root;
}

GameObject* buildPackGold(Scene& scene, Transform* parent) {
    // Five of these share the gold shelf (1020 wide): 190 each with the shelf's spacing.
    GameObject* root = templateRoot(scene, "PackGold", parent, {190, 330});
    // With the shelf's spacing of 14, five tiles take 5 * 190 + 4 * 14 = 1006 of the 1020.
    image(root, "panel_pack", kCard);
    auto* p = root->AddComponent<PackGold>();
    p->btnPack = root->AddComponent<Button>();
    Transform* r = &root->transform();
    p->imgIcon = icon(scene, "ImgIcon", r, {0.5f, 1}, {130, 130}, {0, -20}, "pack_gold_1");
    p->txtValue = label(scene, "TxtValue", r, {0.5f, 0.5f}, {180, 60}, {0, -20}, "0", 42, kGold,
                        TextAnchor::MiddleCenter, true);
    // A picture of a button and no more: the press is taken by the Button on the root, so the tile
    // reacts as a whole.
    GameObject* price = node(scene, "Price", r, {0.5f, 0}, {176, 70}, {0, 15});
    image(price, "button_green", kGreen, false);
    p->imgIconPrice = icon(scene, "IconPrice", &price->transform(), {0, 0.5f}, {46, 46}, {10, 0}, "icon_gem");
    p->txtPrice = label(scene, "TxtPrice", &price->transform(), {1, 0.5f}, {116, 64}, {-6, 0}, "0", 36,
                        kWhite, TextAnchor::MiddleCenter, true);
    return root;
}

// --- Screens ----------------------------------------------------------------------------------------

// One titled shop section; answers the row that holds its packs.
GameObject* shopSection(Scene& scene, const char* name, Transform* parent, const char* title, float top,
                        float height) {
    GameObject* section = node(scene, name, parent, {0.5f, 1}, {1040, height}, {0, -top});
    image(section, "panel", kPanel, false);
    label(scene, "TxtTitle", &section->transform(), {0.5f, 1}, {1000, 60}, {0, -5}, title, 44, kGold,
          TextAnchor::MiddleCenter, true);
    // The title ends 65 below the section's top, and the 75 held back leave 5 above and 5 below
    // the row. A height of 470 gives 395 for the 380 high chest tiles; 420 gives 345 for the 330
    // high gem and gold tiles.
    GameObject* hold = node(scene, "Hold", &section->transform(), {0.5f, 0}, {1020, height - 75}, {0, 5});
    row(hold, 14);
    return hold;
}

GameObject* buildShopUI(Scene& scene, Transform* parent) {
    GameObject* root = menuScreenRoot(scene, "ShopUI", parent);
    // Opaque between the two bars: opened over another screen, nothing of it shows or takes a press.
    image(root, "panel_dim", Color{0.05f, 0.06f, 0.10f, 1.0f});
    auto* shop = root->AddComponent<ShopUI>();
    shop->uiName = UIName::SHOP;
    Transform* r = &root->transform();
    // Sections are stacked by hand with 20 between them: 20 + 470 = 490, then 510; 510 + 420 =
    // 930, then 950. Changing one height means moving the sections below it.
    shop->holdPackChest = shopSection(scene, "Chests", r, "Chests", 20, 470);
    shop->holdPackGem = shopSection(scene, "Free", r, "Free rewards", 510, 420);
    shop->holdPackGold = shopSection(scene, "Gold", r, "Gold", 950, 420);
    // Shown only when the shop opens over another screen (the top bar's plus buttons).
    shop->closeBtn =
        button(scene, "BtnClose", r, {1, 1}, {70, 70}, {-30, -12}, "button_close", kRed, "X", 40);
    // The shop gets template paths, not objects; RegisterMenuTemplates has to map them before the
    // shop asks for its packs.
    shop->packChestPf = kPathPackChest;
    shop->packGemPf = kPathPackGem;
    shop->packGoldPf = kPathPackGold;
    return root;
}

// One permanent upgrade row: name, value, and the buy button with its gold price.
ItemUpgrade* goldUpgradeRow(Scene& scene, Transform* parent, GameEnum::Features f) {
    // The object is named with FeatureName while the visible text comes from featureLabel, so the
    // caption can change without renaming the object. The row is not deactivated like a template,
    // because it is built straight into its panel.
    GameObject* rowObj = scene.CreateObject(GameEnum::FeatureName(f), parent);
    rowObj->AddComponent<RectTransform>()->sizeDelta = Vec2{1000, 150};
    image(rowObj, "panel_row", kCard, false);
    Transform* r = &rowObj->transform();
    label(scene, "TxtName", r, {0, 0.5f}, {420, 100}, {30, 0}, featureLabel(f), 44, kWhite,
          TextAnchor::MiddleLeft);
    Text* value = label(scene, "TxtValue", r, {0.5f, 0.5f}, {220, 100}, {20, 0}, "0", 48, kGold,
                        TextAnchor::MiddleCenter, true);
    Button* buy = button(scene, "BtnBuy", r, {1, 0.5f}, {300, 110}, {-30, 0}, "button_green", kGreen);
    Transform* b = &buy->gameObject().transform();
    icon(scene, "IconGold", b, {0, 0.5f}, {64, 64}, {20, 0}, "icon_gold");
    Text* price = label(scene, "TxtPrice", b, {1, 0.5f}, {200, 100}, {-10, 0}, "20", 46, kWhite,
                        TextAnchor::MiddleCenter, true);
    auto* item = rowObj->AddComponent<ItemUpgrade>();
    item->features = f;
    item->buyBtn = buy;
    item->indexTxt = value;
    item->coinTxt = price;
    return item;
}

GameObject* buildUpgradeUI(Scene& scene, Transform* parent) {
    using F = GameEnum::Features;
    GameObject* root = menuScreenRoot(scene, "UpgradeUI", parent);
    auto* up = root->AddComponent<UpgradeUI>();
    up->uiName = UIName::UPGRADES;
    Transform* r = &root->transform();
    label(scene, "TxtTitle", r, {0.5f, 1}, {1000, 100}, {0, -20}, "Upgrades", 72, kGold,
          TextAnchor::MiddleCenter, true);
    GameObject* tabs = node(scene, "Tabs", r, {0.5f, 1}, {1080, 150}, {0, -130});
    // The index ties things together: button i, caption i, panel i and feature list i belong to
    // the same tab, so the arrays must keep one order.
    static constexpr std::array<const char*, 3> kTabNames{"BtnGroup0", "BtnGroup1", "BtnGroup2"};
    static constexpr std::array<const char*, 3> kTabCaptions{"Attack", "Critical", "Defense"};
    for (size_t i = 0; i < 3; ++i) {
        // The x positions come out as -340, 0 and 340; with buttons 320 wide that leaves gaps of
        // 20.
        up->upgradeBtns[i] =
            button(scene, kTabNames[i], &tabs->transform(), {0.5f, 0.5f}, {320, 120},
                   {-340.0f + 340.0f * static_cast<float>(i), 0}, "button_blue", kBlue, kTabCaptions[i], 44);
    }
    static constexpr std::array<const char*, 3> kGroupNames{"Group0", "Group1", "Group2"};
    // The rows are appended to itemsUpgrade as one flat list in this order: four for Attack, then
    // three for Critical, then three for Defense.
    const std::array<std::vector<F>, 3> groups{{
        {F::DamagePlayer, F::AttackSpeed, F::RangeAttack, F::DamageMetters},
        {F::CriticalChance, F::CriticalMultiplier, F::ExperiencePerEnemy},
        {F::HealthPlayer, F::HealthRegen, F::ExperiencePerLevel},
    }};
    for (size_t g = 0; g < 3; ++g) {
        // The three panels fill the same rectangle, so one is to be shown at a time. The 300 kept
        // at the top clears the tabs, which end at 130 + 150 = 280.
        GameObject* panel = fill(scene, kGroupNames[g], r, 20, 20, 20, 300);
        image(panel, "panel", kPanel, false);
        column(panel, 16, 20);
        for (F f : groups[g]) up->itemsUpgrade.emplace_back(goldUpgradeRow(scene, &panel->transform(), f));
        panel->SetActive(false);
        up->popupUpgrade[g] = panel;
    }
    return root;
}

// A display without wiring: SkillsUI receives its uiName and no widget, and the cards are filled
// from the table below. A new skill needs an entry there and a larger array size.
GameObject* buildSkillsUI(Scene& scene, Transform* parent) {
    GameObject* root = menuScreenRoot(scene, "SkillsUI", parent);
    root->AddComponent<SkillsUI>()->uiName = UIName::SKILLS;
    Transform* r = &root->transform();
    label(scene, "TxtTitle", r, {0.5f, 1}, {1000, 100}, {0, -20}, "Skills", 72, kGold,
          TextAnchor::MiddleCenter, true);
    label(scene, "TxtHint", r, {0.5f, 1}, {960, 80}, {0, -130},
          "Fill the combo gauge in battle to unleash them", 36, kGrey);
    struct Skill {
        const char* name;
        const char* title;
        const char* sprite;
        const char* desc;
    };
    static constexpr std::array<Skill, 3> kSkills{{
        {"Skill1", "Lightning", "skill_lightning", "Bolts of light strike the enemies ahead"},
        {"Skill2", "Shock wave", "skill_wave", "A wave sweeps the field in front of the tower"},
        {"Skill3", "Meteor", "skill_meteor", "A meteor falls on the thickest crowd"},
    }};
    GameObject* list = fill(scene, "List", r, 40, 40, 40, 240);
    // Three cards need 3 * 260 + 2 * 30 + 2 * 10 = 860 in height, padding included.
    column(list, 30, 10);
    for (const Skill& s : kSkills) {
        GameObject* card = scene.CreateObject(s.name, &list->transform());
        card->AddComponent<RectTransform>()->sizeDelta = Vec2{980, 260};
        image(card, "panel_row", kCard, false);
        icon(scene, "Icon", &card->transform(), {0, 0.5f}, {200, 200}, {30, 0}, s.sprite);
        label(scene, "TxtName", &card->transform(), {0, 1}, {700, 80}, {260, -30}, s.title, 52, kWhite,
              TextAnchor::MiddleLeft, true);
        label(scene, "TxtDes", &card->transform(), {0, 0}, {700, 100}, {260, 40}, s.desc, 34, kGrey,
              TextAnchor::MiddleLeft);
    }
    return root;
}

// A reward list: a grid of tiles with its inactive template tile.
RewardListUI* rewardList(Scene& scene, const char* name, Transform* parent, Vec2 anchor, Vec2 size,
                         Vec2 pos) {
    // Room for tiles: a width of 820 or 900 holds four per line (4 * 180 + 3 * 20 = 780, while
    // five would need 980), and a height of 440 holds two lines (2 * 200 + 20 = 420).
    GameObject* g = node(scene, name, parent, anchor, size, pos);
    auto* grid = g->AddComponent<LayoutGroup>();
    grid->kind = LayoutGroup::Kind::Grid;
    grid->cellSize = Vec2{180, 200};
    grid->spacing = Vec2{20, 20};
    grid->childAlignment = TextAnchor::MiddleCenter;
    auto* list = g->AddComponent<RewardListUI>();
    list->uiItemPath = kPathUIItem;
    GameObject* tmpl = buildUIItem(scene, &g->transform());
    tmpl->name = "Template";
    list->uiItem = tmpl->GetComponent<UIItem>();
    return list;
}

GameObject* buildGiftPopup(Scene& scene, Transform* parent) {
    GameObject* root = popupRoot(scene, "UIGiftPopup", parent);
    auto* popup = root->AddComponent<UIGiftPopup>();
    popup->uiName = UIName::GIFTPOPUP;
    GameObject* panel = node(scene, "Panel", &root->transform(), {0.5f, 0.5f}, {900, 900});
    image(panel, "panel", kPanel);
    Transform* p = &panel->transform();
    label(scene, "TxtTitle", p, {0.5f, 1}, {800, 90}, {0, -30}, "You received", 56, kWhite,
          TextAnchor::MiddleCenter, true);
    popup->nameItem = label(scene, "TxtName", p, {0.5f, 1}, {800, 80}, {0, -130}, "Reward", 60, kGold,
                            TextAnchor::MiddleCenter, true);
    popup->rewardList = rewardList(scene, "Rewards", p, {0.5f, 0.5f}, {820, 440}, {0, 20});
    Button* x2 =
        button(scene, "BtnX2", p, {0.5f, 0}, {360, 130}, {-200, 50}, "button_ads", kPurple, "x2 (ad)", 44);
    // Hidden at first, which leaves OK alone in the middle of the bottom edge.
    x2->gameObject().SetActive(false);
    popup->x2Button = x2;
    popup->closeBtn =
        button(scene, "BtnClose", p, {0.5f, 0}, {360, 130}, {0, 50}, "button_green", kGreen, "OK", 56);
    return root;
}

GameObject* buildChestOpenUI(Scene& scene, Transform* parent) {
    GameObject* root = popupRoot(scene, "ChestOpenUI", parent);
    root->GetComponent<Image>()->color = Color{0.0f, 0.0f, 0.0f, 0.85f};  // the rewards stand out
    auto* chest = root->AddComponent<ChestOpenUI>();
    chest->uiName = UIName::OPENCHEST;
    // The whole screen is the tap area; its children let pointers through to it.
    auto* tap = root->AddComponent<Button>();
    // The listener keeps a handle and not the raw pointer: once the component is gone, get() gives
    // null and a late tap does nothing.
    engine::Handle<ChestOpenUI> h(chest);
    tap->onClick.AddListener([h] {
        if (auto* c = h.get()) c->OnNextGift();
    });
    Transform* r = &root->transform();
    chest->itemImage = icon(scene, "ItemImage", r, {0.5f, 0.5f}, {420, 420}, {0, 250}, "icon_chest_big");
    chest->itemNameText = label(scene, "TxtItemName", r, {0.5f, 0.5f}, {900, 100}, {0, -20}, "", 72, kWhite,
                                TextAnchor::MiddleCenter, true);
    chest->itemAmountText = label(scene, "TxtItemAmount", r, {0.5f, 0.5f}, {600, 120}, {0, -130}, "", 96,
                                  kGold, TextAnchor::MiddleCenter, true);
    chest->remainItemsText = label(scene, "TxtRemain", r, {0.5f, 0.5f}, {600, 60}, {0, -240}, "", 36, kGrey);
    // The closing list comes in below the last revealed reward, which stays readable above it.
    RewardListUI* list = rewardList(scene, "Rewards", r, {0.5f, 0.5f}, {900, 440}, {0, -560});
    // With its centre at -560 and a height of 440 the list covers -340 to -780, below the
    // remaining-count line that ends at -270. It starts hidden, as it belongs to the end of the
    // reveal.
    list->gameObject().SetActive(false);
    chest->rewardListUI = list;
    GameObject* cont = node(scene, "BtnContinue", r, {0.5f, 0}, {600, 100}, {0, 60});
    text(cont, "Tap to continue", 44, kGrey);
    chest->continueBtn = cont->AddComponent<Button>();
    return root;
}

// --- Cross-promotion ---------------------------------------------------------------------------------

// The promotion widget: a picture that opens the game when pressed, hidden until it has a game.
zephra::sdk::PromoGame* promoWidget(Scene& scene, Transform* parent) {
    // Picture, button and PromoGame sit on one object that fills `parent`. PromoGame gets its two
    // references before the object is hidden, and the caller decides what shows behind it: a frame
    // with the default picture in the list, nothing in the menu button.
    GameObject* g = fill(scene, "PromoGame", parent);
    Image* img = image(g, kDefaultGamePicture, kWhite);
    auto* bt = g->AddComponent<Button>();
    auto* promo = g->AddComponent<zephra::sdk::PromoGame>();
    promo->img = img;
    promo->bt = bt;
    g->SetActive(false);
    return promo;
}

// The settings panel below the top bar, short enough that the promotion list under it clears the
// tab bar also while a banner pushes the bar down.
constexpr float kSettingsPanelTop = 225;
// With this height the list's top is at 225 + 870 + 20 = 1115 and its bottom at 1115 + 290 = 1405,
// measured from the popup's top. A taller panel pushes the list down by the same amount, towards
// the tab bar.
constexpr float kSettingsPanelHeight = 870;

// The promotion list below the settings panel: a titled card with a row of three slot frames.
// The row is laid out when the list is shown (RefreshLayoutGroup), not every frame; a frame
// without a game keeps the default picture and takes no press.
GameObject* buildMoreGames(Scene& scene, Transform* popup, float top) {
    GameObject* card = node(scene, "MoreGames", popup, {0.5f, 1}, {820, 290}, {0, -top});
    image(card, "panel", kPanel);
    label(scene, "TxtTitle", &card->transform(), {0.5f, 1}, {760, 64}, {0, -10}, "More games", 46, kGold,
          TextAnchor::MiddleCenter, true);
    GameObject* slotsRow = node(scene, "Slots", &card->transform(), {0.5f, 0}, {760, 200}, {0, 14});
    LayoutGroup* layout = row(slotsRow, 30);
    std::vector<zephra::sdk::PromoGame*> slots;
    for (int i = 0; i < zephra::sdk::ListOtherGame::kSlots; ++i) {
        const std::string name = "Slot" + std::to_string(i);
        GameObject* frame = scene.CreateObject(name, &slotsRow->transform());
        frame->AddComponent<RectTransform>()->sizeDelta = Vec2{200, 200};
        // The frame carries the default picture itself, so something is visible while the widget
        // inside it is hidden.
        image(frame, kDefaultGamePicture, kWhite, false);
        slots.push_back(promoWidget(scene, &frame->transform()));
    }
    // Placed once now, then again each time the list shows.
    layout->SetLayoutNow();
    // Switched off after the first placement; from here on RefreshLayoutGroup is what brings the
    // row up to date.
    layout->set_enabled(false);
    auto* refresh = slotsRow->AddComponent<zephra::sdk::RefreshLayoutGroup>();
    refresh->refreshOnEnable = true;
    refresh->delay = kPromoListRefreshDelay;
    // Added last: the slots are wired before the list first wakes (the popup is inactive).
    auto* list = card->AddComponent<zephra::sdk::ListOtherGame>();
    list->slots = std::move(slots);
    list->spGameDef = kDefaultGamePicture;
    return card;
}

// The built-in default picture: a rounded tile from blue to violet with a white play sign in a ring.
std::shared_ptr<const engine::Image> defaultGamePicture() {
    // Draws a 128 by 128 picture by testing sample points against shapes given as formulas.
    // Coverage of the tile becomes alpha, and the white share is mixed into a gradient that
    // changes from row to row, so no picture file is needed.
    constexpr int kSize = 128;
    constexpr float kRadius = 24.0f;
    engine::Image img(kSize, kSize);
    const auto insideTile = [](float x, float y) {
        // Distance past the inner square from 24 to 104, or 0 within it, which rounds the corners
        // alone. At (1, 1) dx and dy are 23, and 529 + 529 = 1058 exceeds 24 * 24 = 576, so the
        // point is outside; at (64, 1) dx is 0 and 529 is inside.
        const float dx = std::max({0.0f, kRadius - x, x - (kSize - kRadius)});
        const float dy = std::max({0.0f, kRadius - y, y - (kSize - kRadius)});
        return dx * dx + dy * dy <= kRadius * kRadius;
    };
    // Edge functions of the play triangle (points left-top, left-bottom, right-middle).
    const auto insidePlay = [](float x, float y) {
        const float ax = 52, ay = 40, bx = 52, by = 88, cx = 92, cy = 64;
        // At (64, 64) the values are -576, -672 and -672: equal signs, so the point is inside.
        // Both signs are accepted, which makes the test independent of the order of the corners,
        // and a value of 0 counts the edge as inside.
        const float e0 = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
        const float e1 = (cx - bx) * (y - by) - (cy - by) * (x - bx);
        const float e2 = (ax - cx) * (y - cy) - (ay - cy) * (x - cx);
        return (e0 <= 0 && e1 <= 0 && e2 <= 0) || (e0 >= 0 && e1 >= 0 && e2 >= 0);
    };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Four samples a pixel for smooth edges.
            float tile = 0, white = 0;
            for (float sy : {0.25f, 0.75f}) {
                for (float sx : {0.25f, 0.75f}) {
                    const float px = static_cast<float>(x) + sx, py = static_cast<float>(y) + sy;
                    if (!insideTile(px, py)) continue;
                    tile += 0.25f;
                    const float d = std::hypot(px - 64.0f, py - 64.0f);
                    // The ring has its centre at (64, 64) and runs from radius 44 to 50; the
                    // triangle's farthest corner is 28 from there, so the two shapes do not touch.
                    if (insidePlay(px, py) || (d >= 44.0f && d <= 50.0f)) white += 0.25f;
                }
            }
            // Pixels without coverage keep what the image was created with, and the division below
            // gets no zero.
            if (tile <= 0) continue;
            // Runs from 0 in row 0 to 1 in row 127, taking the colour from (70, 115, 225) to (125,
            // 60, 205).
            const float t = static_cast<float>(y) / (kSize - 1);
            const float r = 70 + (125 - 70) * t, g = 115 + (60 - 115) * t, b = 225 + (205 - 225) * t;
            // The share of the covered part that is white, not of the whole pixel: tile 0.5 and
            // white 0.25 give 0.5. Partial coverage goes into alpha alone, so edge pixels keep
            // their full colour.
            const float w = tile > 0 ? white / tile : 0;
            // Moves a channel towards 255: 115 with w = 0.5 becomes 185. As w stays within 0 to 1,
            // the result fits in a byte.
            const auto mix = [w](float c) { return static_cast<uint8_t>(std::lround(c + (255 - c) * w)); };
            img.set_pixel(x, y, {mix(r), mix(g), mix(b), static_cast<uint8_t>(std::lround(255 * tile))});
        }
    }
    return std::make_shared<const engine::Image>(std::move(img));
}

}  // namespace

void RegisterPromoPictures(Scene& scene) {
    const std::string_view sprite(kDefaultGamePicture);
    // The store wants the name without its prefix, while the widgets use the full one, so
    // kDefaultGamePicture has to begin with kPrefix; were it shorter than the prefix, substr would
    // throw.
    engine::ui::PictureStore::Of(scene).Pin(sprite.substr(engine::ui::PictureStore::kPrefix.size()),
                                            defaultGamePicture());
}

// Two nested objects: `wrap` stays active and carries WrapperBtOtherGame, while the widget inside
// it is what gets hidden. That way the component can still react when the menu shows and the
// widget is off.
void BuildPromoButton(Scene& scene, MainUI& menu) {
    // Mirrors the quest button on the right; hidden until a promotion has its picture.
    GameObject* wrap =
        node(scene, "BtnOtherGame", &menu.gameObject().transform(), {1, 0}, {150, 150}, {-60, 580});
    zephra::sdk::PromoGame* promo = promoWidget(scene, &wrap->transform());
    // A child of the widget, not of `wrap`, so the caption disappears together with the picture.
    // At -46 with a height of 44 it hangs just below it.
    label(scene, "TxtCaption", &promo->gameObject().transform(), {0.5f, 0}, {200, 44}, {0, -46}, "New game",
          30, kWhite, TextAnchor::MiddleCenter, true);
    // Added after its widget: it hides or fills the widget each time the menu shows.
    wrap->AddComponent<zephra::sdk::WrapperBtOtherGame>()->promo = promo;
}

// Ties the paths to the builders, which run when a path is asked for and not here. The lambdas
// capture nothing; scene and parent arrive as arguments. The roots are returned inactive, so
// whoever asks for one can fill it before activating it. A path must be added before the first
// request for it.
void RegisterMenuTemplates(Scene& scene) {
    auto& reg = engine::TemplateRegistry::of(scene);
    reg.add(kPathShopUI, [](Scene& s, Transform* parent) { return buildShopUI(s, parent); });
    reg.add(kPathUpgradeUI, [](Scene& s, Transform* parent) { return buildUpgradeUI(s, parent); });
    reg.add(kPathSkillsUI, [](Scene& s, Transform* parent) { return buildSkillsUI(s, parent); });
    reg.add(kPathGiftPopup, [](Scene& s, Transform* parent) { return buildGiftPopup(s, parent); });
    reg.add(kPathChestOpenUI, [](Scene& s, Transform* parent) { return buildChestOpenUI(s, parent); });
    reg.add(kPathQuestObj, [](Scene& s, Transform* parent) { return buildQuestObj(s, parent); });
    reg.add(kPathAchievementObj, [](Scene& s, Transform* parent) { return buildAchievementObj(s, parent); });
    reg.add(kPathPackChest, [](Scene& s, Transform* parent) { return buildPackChest(s, parent); });
    reg.add(kPathPackGem, [](Scene& s, Transform* parent) { return buildPackGem(s, parent); });
    reg.add(kPathPackGold, [](Scene& s, Transform* parent) { return buildPackGold(s, parent); });
    reg.add(kPathUIItem, [](Scene& s, Transform* parent) { return buildUIItem(s, parent); });
}

// Builds the panel under the menu and links the pieces: the tab contents go into the QuestUI, and
// the QuestUI goes into `menu`. The root stays inactive, so the fields are filled before anything
// shows it.
QuestUI* BuildQuestPanel(Scene& scene, MainUI& menu) {
    GameObject* root = popupRoot(scene, "QuestUI", &menu.gameObject().transform());
    auto* quest = root->AddComponent<QuestUI>();
    GameObject* panel = node(scene, "Panel", &root->transform(), {0.5f, 0.5f}, {960, 1500});
    image(panel, "panel", kPanel);
    Transform* p = &panel->transform();
    label(scene, "TxtTitle", p, {0.5f, 1}, {700, 90}, {0, -20}, "Quests", 64, kGold, TextAnchor::MiddleCenter,
          true);
    quest->closeBtn =
        button(scene, "BtnClose", p, {1, 1}, {100, 100}, {-15, -15}, "button_close", kRed, "X", 52);

    GameObject* tabs = node(scene, "Tabs", p, {0.5f, 1}, {920, 120}, {0, -120});
    quest->btnDaily = button(scene, "BtnDaily", &tabs->transform(), {0, 0.5f}, {440, 110}, {10, 0}, "tab_on",
                             kBlue, "Daily", 46);
    quest->btnAchivement = button(scene, "BtnAchivement", &tabs->transform(), {1, 0.5f}, {440, 110}, {-10, 0},
                                  "tab_on", kBlue, "Achievements", 46);
    // One body serves both tabs: a pointer to member says which QuestUI field receives the dot.
    // The buttons must have been stored already, as the loop reads them back from `quest`.
    for (auto [btn, field] : {std::pair{quest->btnDaily.get(), &QuestUI::notiDaily},
                              std::pair{quest->btnAchivement.get(), &QuestUI::notiAchievements}}) {
        GameObject* noti = node(scene, "Noti", &btn->gameObject().transform(), {1, 1}, {44, 44}, {-6, -6});
        image(noti, "noti_dot", kRed, false);
        noti->SetActive(false);
        quest->*field = noti;
    }

    // Daily tab: the two chest bars, then the rows.
    GameObject* daily = fill(scene, "PopupDailyQuest", p, 20, 20, 20, 260);
    // Hidden before the component is added, so its fields are set before the tab is first shown.
    // The top offset of 260 clears the tabs, which end at 120 + 120 = 240.
    daily->SetActive(false);
    auto* pd = daily->AddComponent<PopupDailyQuest>();
    Transform* d = &daily->transform();
    GameObject* ms = node(scene, "Milestone", d, {0.5f, 1}, {920, 120}, {0, 0});
    image(ms, "panel_row", kCard, false);
    label(scene, "TxtCaption", &ms->transform(), {0, 1}, {400, 50}, {20, -5}, "Today", 34, kGrey,
          TextAnchor::MiddleLeft);
    // Along the row: the bar covers 20 to 580, the count 600 to 720 and the chest button 760 to
    // 910 of 920.
    pd->fillMilestone =
        progressBar(scene, "Fill", &ms->transform(), {0, 0}, {560, 40}, {20, 20}, "bar_progress", kGold);
    pd->txtMilestone = label(scene, "TxtMilestone", &ms->transform(), {0, 0}, {120, 40}, {600, 20}, "0/0", 34,
                             kWhite, TextAnchor::MiddleLeft, true);
    pd->btnClaimMilestone = button(scene, "BtnClaimMilestone", &ms->transform(), {1, 0.5f}, {150, 100},
                                   {-10, 0}, "icon_chest_big", kWhite);
    GameObject* c5 = node(scene, "Chest5Day", d, {0.5f, 1}, {920, 120}, {0, -130});
    image(c5, "panel_row", kCard, false);
    label(scene, "TxtCaption", &c5->transform(), {0, 1}, {400, 50}, {20, -5}, "5-day chest", 34, kGrey,
          TextAnchor::MiddleLeft);
    pd->fillChest =
        progressBar(scene, "Fill", &c5->transform(), {0, 0}, {560, 40}, {20, 20}, "bar_progress", kPurple);
    pd->txtMilestone5Day = label(scene, "TxtMilestone5Day", &c5->transform(), {0, 0}, {120, 40}, {600, 20},
                                 "0/5", 34, kWhite, TextAnchor::MiddleLeft, true);
    pd->btnClaimChest = button(scene, "BtnClaimChest", &c5->transform(), {1, 0.5f}, {150, 100}, {-10, 0},
                               "icon_chest_royal", kWhite);
    // Starts below the two chest rows: the second ends at 130 + 120 = 250, and 20 more are left
    // free.
    GameObject* holdDaily = fill(scene, "HoldAll", d, 0, 0, 0, 270);
    column(holdDaily, 12, 0);
    pd->holdAll = holdDaily;
    pd->ObjPf = kPathQuestObj;
    quest->popupDailyQuest = pd;

    // Achievements tab.
    GameObject* ach = fill(scene, "PopupAchievements", p, 20, 20, 20, 260);
    // Lies in the same rectangle as the daily tab and starts hidden too, so the two contents do
    // not cover each other.
    ach->SetActive(false);
    auto* pa = ach->AddComponent<PopupAchievements>();
    GameObject* holdAch = fill(scene, "HoldAll", &ach->transform());
    column(holdAch, 12, 0);
    pa->holdAll = holdAch;
    pa->ObjPf = kPathAchievementObj;
    quest->popupAchievements = pa;

    menu.uiQuest = quest;
    return quest;
}

// Adds three things to an existing top bar: the settings button, the two burst effects and the
// settings popup with its promotion list. The popup is a child of the bar, so its place is
// measured from the bar and not from the canvas.
void BuildTopBarSettings(Scene& scene, TopUI& top) {
    Transform* r = &top.gameObject().transform();
    top.settingBtn =
        button(scene, "BtnSetting", r, {1, 0.5f}, {100, 100}, {-20, 0}, "button_setting", kBlue, "=", 56);

    // The count-up bursts beside the counters (idle until a rise is announced).
    for (auto [name, x, field] :
         {std::tuple{"CoinFx", 70.0f, &TopUI::coinFx}, std::tuple{"GemFx", 580.0f, &TopUI::gemFx}}) {
        // `x` is 70 or 580, so the 120 wide objects start at 50 and 560 from the bar's left edge.
        GameObject* fx = node(scene, name, r, {0, 0.5f}, {120, 120}, {x - 20, 0});
        auto* anim = fx->AddComponent<engine::Animator>();
        anim->AddState(engine::AnimatorState{"Idle", 1.0f, true, {}, {}});
        // Not looped, unlike Idle, so a burst does not repeat by itself; the last value names Idle
        // as the state it leads to.
        anim->AddState(engine::AnimatorState{TopUI::kBurstState, 0.6f, false, {}, "Idle"});
        anim->SetDefaultState("Idle");
        top.*field = anim;
    }

    // The settings panel: a dimmed popup below the bar's own row.
    GameObject* popup = scene.CreateObject("PopupSetting", r);
    popup->SetActive(false);
    auto* prt = popup->AddComponent<RectTransform>();
    // Both anchors lie on the parent's top edge and the pivot is at the top, so the popup spans
    // the bar's width (a sizeDelta of 0 across) and grows downwards by its fixed height.
    prt->anchorMin = Vec2{0, 1};
    prt->anchorMax = Vec2{1, 1};
    prt->pivot = Vec2{0.5f, 1};
    prt->sizeDelta = Vec2{0, 4000};  // down past the canvas's bottom on any screen shape
    prt->anchoredPosition = Vec2{0, -140};
    image(popup, "panel_dim", kDim);
    top.popupSetting = popup;
    GameObject* panel = node(scene, "Panel", &popup->transform(), {0.5f, 1}, {820, kSettingsPanelHeight},
                             {0, -kSettingsPanelTop});
    image(panel, "panel", kPanel);
    Transform* p = &panel->transform();
    label(scene, "TxtTitle", p, {0.5f, 1}, {700, 100}, {0, -30}, "Settings", 68, kWhite,
          TextAnchor::MiddleCenter, true);
    top.closeSetingBtn =
        button(scene, "BtnClose", p, {1, 1}, {100, 100}, {-15, -15}, "button_close", kRed, "X", 52);

    auto* setting = popup->AddComponent<TopUISetting>();
    struct SwitchRow {
        const char* name;
        const char* caption;
        float y;
    };
    // The first row covers 200 to 330 from the panel's top and the second 360 to 490. The buttons
    // at the bottom reach up to 200 + 130 = 330, which is 540 from the top of the 870 high panel,
    // so 50 stay free.
    for (const SwitchRow& sw : {SwitchRow{"Music", "Music", -200}, SwitchRow{"Sound", "Sound", -360}}) {
        GameObject* rowObj = node(scene, sw.name, p, {0.5f, 1}, {720, 130}, {0, sw.y});
        label(scene, "TxtCaption", &rowObj->transform(), {0, 0.5f}, {300, 100}, {0, 0}, sw.caption, 52,
              kWhite, TextAnchor::MiddleLeft, true);
        Button* toggle = button(scene, "BtnToggle", &rowObj->transform(), {1, 0.5f}, {220, 100}, {-140, 0},
                                "switch_bg", TopUISetting::kOnBackground);
        // An offset of 55 is the on position: the 90 wide dot then covers 10 to 100 of the
        // button's right half, 10 short of its edge at 110.
        GameObject* dot =
            node(scene, "Dot", &toggle->gameObject().transform(), {0.5f, 0.5f}, {90, 90}, {55, 0});
        Image* dotImg = image(dot, "switch_dot", TopUISetting::kOnDot, false);
        Text* state = label(scene, "TxtState", &rowObj->transform(), {1, 0.5f}, {120, 100}, {0, 0}, "On", 46,
                            kWhite, TextAnchor::MiddleRight, true);
        Image* bg = toggle->gameObject().GetComponent<Image>();
        // Going through std::string compares the letters; with two const char pointers == would
        // compare addresses. Whatever is not "Music" lands in the sound fields, so a third row
        // would overwrite them and needs a branch of its own.
        if (sw.name == std::string("Music")) {
            setting->btnMusicToggle = toggle;
            setting->imgMusicToggleBackground = bg;
            setting->imgMusicToggleDot = dotImg;
            setting->txtMusicToggle = state;
            setting->rectTransformMusicDot = dot->GetComponent<RectTransform>();
        } else {
            setting->btnSoundToggle = toggle;
            setting->imgSoundToggleBackground = bg;
            setting->imgSoundToggleDot = dotImg;
            setting->txtSoundToggle = state;
            setting->rectTransformSoundDot = dot->GetComponent<RectTransform>();
        }
    }
    // Two different buttons with similar names: this one belongs to TopUI as rateUsBtn, the next
    // to TopUISetting as btnRateUs.
    top.rateUsBtn =
        button(scene, "BtnRateUs", p, {0.5f, 0}, {520, 130}, {0, 200}, "button_rate", kGold, "Rate us", 52);
    setting->btnRateUs =
        button(scene, "BtnRate", p, {0.5f, 0}, {520, 100}, {0, 50}, "button_blue", kBlue, "Like us", 44);

    // The promotion list just below the panel. It hides itself when it has no game; each opening
    // of the settings shows it again so that it asks for the list anew.
    engine::Handle<GameObject> moreGames(
        buildMoreGames(scene, &popup->transform(), kSettingsPanelTop + kSettingsPanelHeight + 20));
    // The handle is copied into the listener, so a press after the list is destroyed finds null
    // and does nothing. The panel is not opened here; this listener takes care of the list alone.
    top.settingBtn.get()->onClick.AddListener([moreGames] {
        if (GameObject* g = moreGames.get()) g->SetActive(true);
    });
}

}  // namespace Quelvane::screens
