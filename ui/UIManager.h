#pragma once
// The screen manager: knows every screen by its UIName, keeps the screens that exist in a cache,
// shows one on request (optionally hiding every cached screen first) and switches the top bar on
// or off with each request. Game code never activates a screen directly.
//
//   UIManager::Instance->ShowUI(UIName::GAMEPLAY, false, true);
//   if (auto* hud = UIManager::Instance->GetUI<UIInGame>(UIName::GAMEPLAY)) hud->UpdateStar(3);
//
// A request for a screen that is neither cached alive nor loadable through `dir` is reported in
// the log and changes nothing (no screen is hidden, the top bar stays as it is).

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "ui/UIBase.h"
#include "ui/UIName.h"

namespace Quelvane {

class TopUI;
class BottomUI;

class UIManager final : public engine::Component {
public:
    // The live manager; set when created, cleared when destroyed.
    static UIManager* Instance;

    // The screens placed in the scene; registered in the cache on the first frame.
    std::vector<engine::Handle<UIBase>> listScreen;
    // Parent of the screens loaded on demand through `dir`.
    engine::Handle<engine::GameObject> rootOb;
    // The top bar (kept out of the cache).
    engine::Handle<TopUI> topUI;
    // The bottom tab bar (kept out of the cache).
    engine::Handle<BottomUI> bottomUI;
    // The screen cache in insertion order; an entry whose screen was destroyed counts as missing.
    std::vector<std::pair<UIName, engine::Handle<UIBase>>> cacheScreen;
    // Load table: "<sibling index>-<resource path>" per identifier, for screens not in the scene.
    std::map<UIName, std::string> dir;

    // Shows one screen; see the class comment. Returns the screen shown, or null.
    UIBase* ShowUI(UIName uIScreen, bool hasTopUI = true, bool hideAllScreen = false);
    // The same, returning the screen as a T (null when it is not a T; it is shown anyway).
    template <class T>
    T* ShowUI(UIName uIScreen, bool hasTopUI = true, bool hideAllScreen = false) {
        return dynamic_cast<T*>(ShowUI(uIScreen, hasTopUI, hideAllScreen));
    }
    // The live cached screen, or null when absent or destroyed. Never loads.
    UIBase* GetUI(UIName uIScreen) const;
    // The same, typed; null also when the screen is not a T.
    template <class T>
    T* GetUI(UIName uIScreen) const {
        return dynamic_cast<T*>(GetUI(uIScreen));
    }
    // Sets the top bar active or inactive and does nothing else.
    void SetTopUI(bool hasTopUI);
    // A short message; no behaviour in this build.
    void ShowToast(std::string_view desc);
    // A short message at an anchored position; no behaviour in this build.
    void ShowToast(std::string_view desc, engine::Vec2 anchored);

    // Whether the first-frame registration found a configuration fault (a duplicate identifier).
    bool registrationFailed() const { return registrationFailed_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool wants_update() const override { return false; }

private:
    // The cache entry for `id` (alive or not), or null.
    std::pair<UIName, engine::Handle<UIBase>>* findEntry(UIName id);
    // Builds the screen of `id` through `dir`; null (logged) when it cannot.
    UIBase* loadScreen(UIName id);
    // Registers `listScreen`; false (logged) on a duplicate identifier or a missing element.
    bool registerScreens();

    bool registrationFailed_ = false;
};

}  // namespace Quelvane
