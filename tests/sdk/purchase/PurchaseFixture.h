#pragma once
// A scene with the preferences store, the main-thread queue and the purchase objects over a small
// catalogue written as the override file, plus a store whose answers the test hands out itself.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/device/DataFolder.h"
#include "host/services/PurchaseStore.h"
#include "sdk/purchase/HandleSub.h"
#include "sdk/purchase/InappHelper.h"
#include "sdk/purchase/InappRewarder.h"
#include "tests/progression/ProgressionFixture.h"

namespace qvtest {

// A store that keeps each request until the test answers it, on the test's own thread.
class HandStore final : public host::PurchaseStore {
public:
    uint64_t SetListener(Listener l) override {
        listener = std::move(l);
        return ++token;
    }
    void ClearListener(uint64_t t) override {
        if (t == token) listener = nullptr;
    }
    bool Purchase(const host::StoreRequest& r) override {
        requests.push_back(r);
        return true;
    }
    std::string Name() const override { return "hand store"; }

    // Answers the oldest request (or repeats the last answer when none waits).
    void answer(host::StoreResult result, const std::string& order = "") {
        host::StoreAnswer a;
        if (!requests.empty()) {
            a.productId = requests.front().productId;
            requests.pop_front();
        } else {
            a.productId = last.productId;
        }
        a.result = result;
        a.orderId = order.empty() ? "O" + std::to_string(++orders) : order;
        last = a;
        if (listener) listener(a);
    }

    Listener listener;
    std::deque<host::StoreRequest> requests;
    host::StoreAnswer last;
    int orders = 0;
    uint64_t token = 0;
};

// The catalogue most tests read: a 3-day pass, a gem pack and a remove-ads product, and a "vn" list.
inline const char* kSmallCatalogue = R"({
  "default": {
    "sub": [{"id": "pass", "pkg": "com.quelvane.app.pass", "price": "$1", "period": 3,
             "receiver": {"money": "gem:10,gold:20"}}],
    "consum": [{"id": "gems", "pkg": "com.quelvane.app.gems", "price": "$2",
                "receiver": {"money": "gem:50,gold:100", "items": "heart:2"}}],
    "non_consum": [{"id": "noads", "pkg": "com.quelvane.app.noads", "price": "$3", "period": 9,
                    "receiver": {"removeads": 1, "money": "gold:100,gem:5"}}]
  },
  "vn": {
    "consum": [{"id": "gems", "pkg": "com.quelvane.app.vn.gems", "price": "10.000 d",
                "receiver": {"money": "gem:40"}}]
  }
})";

class PurchaseFixture : public ProgressionFixture {
protected:
    // Writes `text` as the catalogue override in the data folder.
    void writeOverride(const std::string& text) { writeFile("files/cf_ina_ga.txt", text); }
    void writeFile(const std::string& rel, const std::string& text) {
        auto file = engine::data_folder() / rel;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Builds the purchase objects (the catalogue loads at once); with `connect` the hand store too.
    zephra::sdk::InappHelper* build(bool connect = true, bool withHandler = true, bool withRewarder = true) {
        engine::GameObject* obj = scene->CreateObject("Inapp");
        helper = obj->AddComponent<zephra::sdk::InappHelper>();
        if (withHandler) handler = obj->AddComponent<zephra::sdk::HandleSub>();
        if (withRewarder) obj->AddComponent<zephra::sdk::InappRewarder>();
        if (connect) helper->connectStore(hand);
        return helper;
    }
    int gold() { return store().GetInt("game_res_gold", 0); }
    int gem() { return store().GetInt("game_res_gem", 0); }
    int heart() { return store().GetInt("game_res_heart", 0); }
    int removedAds() { return store().GetInt("key_mem_rm_ads", 0); }

    std::shared_ptr<HandStore> hand = std::make_shared<HandStore>();
    zephra::sdk::InappHelper* helper = nullptr;
    zephra::sdk::HandleSub* handler = nullptr;
};

}  // namespace qvtest
