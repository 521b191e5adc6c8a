/*
 * Writes pushed values straight into the HUD's widgets and turns button presses into panel, camera
 * and pause changes. Show puts the panels in their closed state, while Init resets the values for
 * a run. Combo progress lives in the gauge image itself, so UpdateFillCombo reads the fill back,
 * adds to it and lets CheckComboActive unlock buttons by level. The upgrade panel is steered by
 * currBtnSelect, which tells ShowPopupUpgrade whether a press opens, switches or closes. Unwired
 * widgets are skipped throughout.
 */
#include "ui/UIInGame.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/tween/TweenSystem.h"
#include "game/GameController.h"
#include "game/Player.h"
#include "progression/ItemUpgrade.h"
#include "ui/ClickSound.h"

namespace Quelvane {

namespace {

// The archer of the live controller, or null.
Player* currentPlayer() {
    auto* gc = GameController::Instance;
    return gc ? gc->player.get() : nullptr;
}

// Falls back to level 1 without a controller, which is enough for the first combo button only.
int currentLevel() {
    auto* gc = GameController::Instance;
    return gc ? gc->levelInGame : 1;
}

void setText(const engine::Handle<engine::ui::Text>& t, int value) {
    if (auto* text = t.get()) text->text = std::to_string(value);
}

}  // namespace

void UIInGame::Awake() {
    UIBase::Awake();
    engine::Handle<UIInGame> self(this);
    for (int i = 0; i < 3; ++i) {
        if (auto* b = upgradeBtns[static_cast<size_t>(i)].get())
            b->onClick.AddListener([self, i] {
                if (auto* s = self.get()) s->ShowPopupUpgrade(i);
            });
    }
    if (auto* b = stopBtn.get())
        b->onClick.AddListener([self] {
            if (auto* s = self.get()) s->ShowStopPopup();
        });
}

void UIInGame::Show() {
    UIBase::Show();
    currBtnSelect = -1;
    // Placed directly instead of through slideBottom, so a newly shown HUD does not start with a
    // visible slide.
    if (auto* rt = bottom.get()) rt->anchoredPosition = engine::Vec2{0.0f, kBottomClosedY};
    resetGroups();
    if (auto* popup = stopPopup.get()) popup->SetActive(false);
}

void UIInGame::Init() {
    setText(coinTxt, 0);
    setText(starTxt, 0);
    // A starting display only; the real figures replace it with the next UpdateHealthBar call.
    UpdateHealthBar("10/10", 1.0f);
    ResetCombo();
    CheckComboActive(currentLevel());
    for (auto& h : itemsUpgrade) {
        if (auto* item = h.get()) {
            item->Init();
            item->CheckActive();
        }
    }
}

void UIInGame::UpdateCoin(int _coin) {
    setText(coinTxt, _coin);
}

void UIInGame::UpdateStar(int _star) {
    setText(starTxt, _star);
    for (auto& h : itemsUpgrade) {
        if (auto* item = h.get()) item->CheckActive();
    }
}

void UIInGame::UpdateHealthBar(std::string_view _text, float _value) {
    // Copies by pointer and length, so the view needs no terminating zero and may expire after the
    // call.
    if (auto* t = healthTxt.get()) t->text.assign(_text.data(), _text.size());
    if (auto* fill = fillHealth.get()) fill->setFillAmount(_value);
}

void UIInGame::UpdateLevel(int _level) {
    if (StartCoroutine(IE_UpdateLevel(_level)) == 0) {
        // The HUD is not shown: keep the texts right, without the banner.
        setText(levelTxt, _level);
        if (auto* banner = levelUpTxt.get()) banner->text = "Level " + std::to_string(_level);
    }
}

// Timeline for one call: the number changes at once, the banner appears after 1 second and goes
// away 2 seconds later, at 3 seconds. The banner handle is read again after each wait because the
// object may be destroyed in between.
engine::Routine UIInGame::IE_UpdateLevel(int _level) {
    setText(levelTxt, _level);
    if (auto* banner = levelUpTxt.get()) {
        banner->gameObject().SetActive(false);
        banner->text = "Level " + std::to_string(_level);
    }
    co_await engine::wait(1.0f);
    if (auto* banner = levelUpTxt.get()) banner->gameObject().SetActive(true);
    co_await engine::wait(2.0f);
    if (auto* banner = levelUpTxt.get()) banner->gameObject().SetActive(false);
}

void UIInGame::UpdateFillCombo(float _value) {
    auto* fill = fillCombo.get();
    if (!fill) return;
    // `_value` is an increment, not a new total: a gauge at 0.5 given 0.25 goes to 0.75.
    fill->setFillAmount(fill->fillAmount() + _value);
    CheckComboActive(currentLevel());
    if (fill->fillAmount() >= 1.0f) {
        if (auto* player = currentPlayer()) {
            if (auto* head = player->headFire.get())
                head->transform().localScale = engine::Vec3{3.0f, 3.0f, 3.0f};
        }
    }
}

void UIInGame::ResetCombo() {
    if (auto* fill = fillCombo.get()) fill->setFillAmount(0.0f);
    for (int i = 0; i < 3; ++i) setComboButton(i, false);
}

// Below a full gauge this returns without switching anything off; ResetCombo does that. With a
// full gauge, level 3 enables only the first button, level 4 the first two and level 6 all three.
void UIInGame::CheckComboActive(int _levelInGame) {
    auto* fill = fillCombo.get();
    if (!fill || fill->fillAmount() < 1.0f) return;
    setComboButton(0, true);
    setComboButton(1, _levelInGame > 3);
    setComboButton(2, _levelInGame > 5);
}

// `index` must be 0 to 2, as the array access is unchecked. The glow follows the interactable
// flag, and a button without an Animator still gets the flag.
void UIInGame::setComboButton(int index, bool on) {
    auto* btn = comboBtns[static_cast<size_t>(index)].get();
    if (!btn) return;
    btn->interactable = on;
    if (auto* glow = btn->gameObject().GetComponent<engine::Animator>()) glow->set_enabled(on);
}

void UIInGame::resetGroups() {
    for (auto& g : popupUpgrade) {
        if (auto* panel = g.get()) panel->SetActive(false);
    }
    for (auto& b : upgradeBtns) {
        if (auto* btn = b.get()) btn->transform().localScale = engine::Vec3{1.0f, 1.0f, 1.0f};
    }
}

void UIInGame::slideBottom(float y) {
    // The old slide is stopped first, otherwise two tweens would write the same position in turn.
    tween.kill();
    auto* rt = bottom.get();
    if (!rt) return;
    engine::Vec2 to{rt->anchoredPosition.x, y};
    tween = engine::TweenSystem::of(scene())
                .to([rt] { return rt->anchoredPosition; }, [rt](engine::Vec2 v) { rt->anchoredPosition = v; },
                    to, kSlideTime, &rt->gameObject())
                .set_ease(engine::Ease::Linear);
}

// From a closed panel, pressing group 1 slides it open and moves the camera; pressing 2 then only
// swaps the group and the enlarged button; pressing 2 again closes the panel and sets the
// selection back to -1.
void UIInGame::ShowPopupUpgrade(int id) {
    if (id < 0 || id > 2) {
        engine::log::warning("UIInGame: no upgrade group " + std::to_string(id));
        return;
    }
    Player* player = currentPlayer();
    // Comes before PlayClick, so a refused press makes no sound. Without a player the panel still
    // works, only without the camera change.
    if (player && player->m_IsRun) return;
    PlayClick();
    if (id == currBtnSelect) {
        currBtnSelect = -1;
        slideBottom(kBottomClosedY);
        resetGroups();
        if (player) player->SetCamUpgrade(false);
        return;
    }
    if (currBtnSelect == -1) {
        slideBottom(kBottomOpenY);
        if (player) player->SetCamUpgrade(true);
    }
    currBtnSelect = id;
    for (int i = 0; i < 3; ++i) {
        if (auto* panel = popupUpgrade[static_cast<size_t>(i)].get()) panel->SetActive(i == id);
        if (auto* btn = upgradeBtns[static_cast<size_t>(i)].get()) {
            float s = i == id ? 1.1f : 1.0f;
            btn->transform().localScale = engine::Vec3{s, s, 1.0f};
        }
    }
}

void UIInGame::HideBottom() {
    slideBottom(kBottomClosedY);
    resetGroups();
    if (auto* player = currentPlayer()) player->SetCamUpgrade(false);
}

void UIInGame::ShowStopPopup() {
    PlayClick();
    // The scene's time scale stays at 0 after this call; nothing in this class raises it again.
    scene().time().timeScale = 0.0f;
    if (auto* popup = stopPopup.get()) popup->SetActive(true);
}

}  // namespace Quelvane
