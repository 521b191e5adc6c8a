#include "ui/ShopUI.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/resources/TemplateRegistry.h"
#include "progression/DataManager.h"
#include "ui/UIManager.h"

namespace Quelvane {

namespace {

// Row i of `list`, made from `path` under `hold` when the list is shorter; null (logged) when it cannot be
// made.
template <class Row>
Row* rowAt(engine::Scene& scene, std::vector<engine::Handle<Row>>& list, size_t i, const std::string& path,
           const engine::Handle<engine::GameObject>& hold) {
    if (i < list.size()) {
        if (Row* row = list[i].get()) return row;
    }
    engine::GameObject* parent = hold.get();
    engine::GameObject* copy =
        parent ? engine::TemplateRegistry::of(scene).instantiate(path, &parent->transform()) : nullptr;
    Row* row = copy ? copy->GetComponent<Row>() : nullptr;
    if (!row) {
        engine::log::error("ShopUI: no pack row from \"" + path + "\"; pack " + std::to_string(i) +
                           " not shown");
        if (copy) scene.Destroy(copy);
        return nullptr;
    }
    if (i < list.size()) {
        list[i] = engine::Handle<Row>(row);
    } else {
        list.emplace_back(row);
    }
    return row;
}

// Fills one kind of pack rows from its table.
template <class Row, class Data>
void fill(engine::Scene& scene, std::vector<engine::Handle<Row>>& list, const std::vector<Data>& data,
          const std::string& path, const engine::Handle<engine::GameObject>& hold) {
    list.reserve(data.size());
    for (size_t i = 0; i < data.size(); ++i) {
        Row* row = rowAt(scene, list, i, path, hold);
        if (!row) {
            if (list.size() <= i) return;  // rows after a missing one would take the wrong slots
            continue;
        }
        row->gameObject().SetActive(true);
        row->Init(data[i]);
    }
}

const DataManager* tables() {
    const DataManager* dm = DataManager::instance;
    if (!dm) engine::log::warning("ShopUI: no DataManager; the shop shows no packs");
    return dm;
}

}  // namespace

void ShopUI::Show() {
    // Opened over another screen (the top bar's plus buttons) the shop offers its close button;
    // as a tab of the menu (every other screen hidden first) it is the screen itself.
    bool over = false;
    if (UIManager* m = UIManager::Instance) {
        for (const auto& [name, screen] : m->cacheScreen) {
            const UIBase* s = screen.get();
            if (s && s != this && s->gameObject().activeInHierarchy()) over = true;
        }
    }
    if (auto* b = closeBtn.get()) b->gameObject().SetActive(over);
    UIBase::Show();
    InitPack();
}

void ShopUI::InitPack() {
    InitPackChest();
    InitPackGem();
    InitPackGold();
}

void ShopUI::InitPackChest() {
    if (const DataManager* dm = tables())
        fill(scene(), listPackChest, dm->packChest.data, packChestPf, holdPackChest);
}

void ShopUI::InitPackGem() {
    if (const DataManager* dm = tables())
        fill(scene(), listPackGem, dm->packGem.data, packGemPf, holdPackGem);
}

void ShopUI::InitPackGold() {
    if (const DataManager* dm = tables())
        fill(scene(), listPackGold, dm->packGold.data, packGoldPf, holdPackGold);
}

}  // namespace Quelvane
