/*
 * Keeps screens in a cache keyed by identifier and serves every request through ShowUI. Start
 * registers the placed screens first, because the opening request looks them up there. ShowUI
 * checks that a request can be served before hiding anything, then loads through `dir` if no live
 * screen is cached, shows the screen and sets the top bar last. A destroyed screen leaves its
 * entry behind with a dead handle, which a later load fills again.
 */
#include "ui/UIManager.h"

#include <charconv>
#include <string>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/resources/TemplateRegistry.h"
#include "ui/BottomUI.h"
#include "ui/TopUI.h"

namespace Quelvane {

UIManager* UIManager::Instance = nullptr;

namespace {

// One parsed load-table entry: "<sibling index>-<resource path>".
struct DirEntry {
    int sibling = 0;
    std::string path;
    bool ok = false;
};

// "2-ui/shop" gives sibling 2 and path "ui/shop", and "2-ui/shop-old" gives the same, since text
// after the second dash is dropped. A negative index cannot be written: in "-1-ui/shop" the first
// piece is empty and parsing fails. `ok` turns true only once both pieces are valid.
DirEntry parseDir(std::string_view entry) {
    DirEntry out;
    size_t dash = entry.find('-');
    if (dash == std::string_view::npos) return out;
    std::string_view first = entry.substr(0, dash);
    std::string_view rest = entry.substr(dash + 1);
    // The second piece ends at the next "-" (a path cannot contain one).
    std::string_view second = rest.substr(0, rest.find('-'));
    int value = 0;
    auto [ptr, ec] = std::from_chars(first.data(), first.data() + first.size(), value);
    // The end pointer check rejects partly numeric pieces such as "2a", which from_chars alone
    // would accept as 2.
    if (ec != std::errc() || ptr != first.data() + first.size() || second.empty()) return out;
    out.sibling = value;
    out.path = std::string(second);
    out.ok = true;
    return out;
}

}  // namespace

void UIManager::Awake() {
    Instance = this;
}

void UIManager::OnDestroy() {
    // Clears the pointer only if it is still this one, so an old manager destroyed late does not
    // wipe out its successor.
    if (Instance == this) Instance = nullptr;
}

void UIManager::Start() {
    registrationFailed_ = !registerScreens();
    if (auto* bottom = bottomUI.get()) {
        bottom->Show();
    } else {
        engine::log::warning("UIManager: no bottom bar wired; opening MAIN directly");
        ShowUI(UIName::MAIN, true, true);
    }
    if (auto* top = topUI.get()) top->UpdateCoinGem();
}

// A faulty element is logged and skipped while the loop goes on, so one bad entry does not keep
// the remaining screens out of the cache.
bool UIManager::registerScreens() {
    bool ok = true;
    for (size_t i = 0; i < listScreen.size(); ++i) {
        UIBase* screen = listScreen[i].get();
        if (!screen) {
            engine::log::error("UIManager: listScreen[" + std::to_string(i) +
                               "] is empty or destroyed; skipped");
            ok = false;
            continue;
        }
        if (auto* existing = findEntry(screen->uiName); existing && existing->second.get()) {
            // A configuration fault: keep the first screen and say which one was left out.
            engine::log::error(std::string("UIManager: two screens registered as ") +
                               UINameText(screen->uiName) + " (\"" + existing->second->gameObject().name +
                               "\" and \"" + screen->gameObject().name + "\"); the second is not registered");
            ok = false;
            continue;
        }
        cacheScreen.emplace_back(screen->uiName, listScreen[i]);
    }
    return ok;
}

// The pointer leads into the vector and becomes invalid once cacheScreen grows, so it must not be
// kept across an emplace_back.
std::pair<UIName, engine::Handle<UIBase>>* UIManager::findEntry(UIName id) {
    for (auto& e : cacheScreen) {
        if (e.first == id) return &e;
    }
    return nullptr;
}

UIBase* UIManager::GetUI(UIName uIScreen) const {
    for (const auto& e : cacheScreen) {
        if (e.first == uIScreen) return e.second.get();
    }
    return nullptr;
}

UIBase* UIManager::loadScreen(UIName id) {
    auto it = dir.find(id);
    if (it == dir.end()) return nullptr;
    DirEntry entry = parseDir(it->second);
    if (!entry.ok) {
        engine::log::error(std::string("UIManager: bad load entry for ") + UINameText(id) + ": \"" +
                           it->second + "\"");
        return nullptr;
    }
    engine::GameObject* root = rootOb.get();
    if (!root) {
        engine::log::error(std::string("UIManager: no root to load ") + UINameText(id) + " under");
        return nullptr;
    }
    engine::GameObject* copy =
        engine::TemplateRegistry::of(scene()).instantiate(entry.path, &root->transform());
    if (!copy) {
        engine::log::error(std::string("UIManager: could not load ") + UINameText(id) + " from \"" +
                           entry.path + "\"");
        return nullptr;
    }
    UIBase* screen = copy->GetComponent<UIBase>();
    if (!screen) {
        engine::log::error("UIManager: template \"" + entry.path + "\" has no screen component");
        // Without this the useless copy would stay in the scene under the root.
        scene().Destroy(copy);
        return nullptr;
    }
    copy->transform().SetSiblingIndex(entry.sibling);
    return screen;
}

UIBase* UIManager::ShowUI(UIName uIScreen, bool hasTopUI, bool hideAllScreen) {
    auto* entry = findEntry(uIScreen);
    UIBase* screen = entry ? entry->second.get() : nullptr;
    if (!screen) {
        // Check before hiding anything, so a request that cannot be served leaves the screens as they are.
        auto it = dir.find(uIScreen);
        bool loadable = it != dir.end() && parseDir(it->second).ok &&
                        engine::TemplateRegistry::of(scene()).contains(parseDir(it->second).path) &&
                        rootOb.get();
        if (!loadable) {
            engine::log::error(std::string("UIManager: no screen for ") + UINameText(uIScreen) +
                               " (not in the scene and no load entry); nothing shown");
            return nullptr;
        }
    }

    if (hideAllScreen) {
        // By index: a deactivation may show a previous panel, never add to the cache.
        for (size_t i = 0; i < cacheScreen.size(); ++i) {
            // Uses SetActive, not Hide, which would destroy screens whose isCache is false. The
            // requested screen is switched off too if it is cached, and comes back through Show
            // below.
            if (UIBase* s = cacheScreen[i].second.get()) s->gameObject().SetActive(false);
        }
    }

    // Looked up again because deactivating screens runs their OnDisable code, which may have
    // changed what is alive.
    entry = findEntry(uIScreen);
    screen = entry ? entry->second.get() : nullptr;
    if (!screen) {
        screen = loadScreen(uIScreen);
        if (!screen) return nullptr;
        if (entry) {
            // The dead entry is refilled in place: lookups stop at the first match, so an appended
            // duplicate would stay hidden behind it.
            entry->second = engine::Handle<UIBase>(screen);
        } else {
            cacheScreen.emplace_back(uIScreen, engine::Handle<UIBase>(screen));
        }
    }

    // Show is virtual and may end with the screen destroyed; going through a handle then returns
    // null instead of a dangling pointer.
    engine::Handle<UIBase> shown(screen);
    screen->Show();
    // Runs after Show, so this request's `hasTopUI` overrides a top bar state set while the screen
    // was being shown.
    SetTopUI(hasTopUI);
    return shown.get();
}

void UIManager::SetTopUI(bool hasTopUI) {
    if (auto* top = topUI.get()) top->gameObject().SetActive(hasTopUI);
}

void UIManager::ShowToast(std::string_view /*desc*/) {}

void UIManager::ShowToast(std::string_view /*desc*/, engine::Vec2 /*anchored*/) {}

}  // namespace Quelvane
