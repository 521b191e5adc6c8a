#pragma once
// The shop (SHOP): the chest, ad-gated and resource packs, one row per pack of DataManager's
// tables. Rows are copies of each kind's template (a resource path), made under the kind's parent
// the first time they are needed and kept; every show initialises every row again from its pack.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "ui/PackChest.h"
#include "ui/PackGem.h"
#include "ui/PackGold.h"
#include "ui/UIBase.h"

namespace Quelvane {

class ShopUI final : public UIBase {
public:
    // Resource path of the chest pack row template.
    std::string packChestPf;
    // Resource path of the ad-gated pack row template.
    std::string packGemPf;
    // Resource path of the resource pack row template.
    std::string packGoldPf;
    // Parent of the chest pack rows.
    engine::Handle<engine::GameObject> holdPackChest;
    // Parent of the ad-gated pack rows.
    engine::Handle<engine::GameObject> holdPackGem;
    // Parent of the resource pack rows.
    engine::Handle<engine::GameObject> holdPackGold;
    // Chest pack rows made so far.
    std::vector<engine::Handle<PackChest>> listPackChest;
    // Ad-gated pack rows made so far.
    std::vector<engine::Handle<PackGem>> listPackGem;
    // Resource pack rows made so far.
    std::vector<engine::Handle<PackGold>> listPackGold;

    // Base show, then InitPack.
    void Show() override;
    // Fills the three kinds of rows, chests first.
    void InitPack();
    // Fills the chest pack rows.
    void InitPackChest();
    // Fills the ad-gated pack rows.
    void InitPackGem();
    // Fills the resource pack rows.
    void InitPackGold();
};

}  // namespace Quelvane
