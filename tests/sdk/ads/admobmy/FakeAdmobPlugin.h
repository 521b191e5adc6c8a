#pragma once
// A plugin the test drives by hand: it records every call and answers nothing by itself; the test
// raises the plugin's callbacks through fire(), as the plugin's thread would.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/adnet/AdmobMyPlugin.h"

namespace admobtest {

class FakeAdmobPlugin final : public host::adnet::AdmobMyPlugin {
public:
    std::vector<std::string> calls;  // "loadFull:<unit>", "showBanner:<unit>", "setBannerPos", ...
    bool showAnswer = true;          // what showFull / showGift return
    struct BannerArgs {
        int pos = -1, orien = -1;
        bool iPad = false;
        float dx = 0;
    } lastBanner;

    void setListener(std::shared_ptr<host::adnet::IFAdsAdmobMy> l) override { listener = l; }
    void Initialize() override { calls.push_back("Initialize"); }
    void setBannerPos(int, float) override { calls.push_back("setBannerPos"); }
    void showBanner(const std::string& id, int pos, int orien, bool iPad, float dx) override {
        calls.push_back("showBanner:" + id);
        lastBanner = {pos, orien, iPad, dx};
    }
    void hideBanner() override { calls.push_back("hideBanner"); }
    void clearCurrFull() override { calls.push_back("clearCurrFull"); }
    void loadFull(const std::string& id) override { calls.push_back("loadFull:" + id); }
    bool showFull() override {
        calls.push_back("showFull");
        return showAnswer;
    }
    void clearCurrGift() override { calls.push_back("clearCurrGift"); }
    void loadGift(const std::string& id) override { calls.push_back("loadGift:" + id); }
    bool showGift() override {
        calls.push_back("showGift");
        return showAnswer;
    }

    // Raises a callback on the listener (false when none is set).
    bool fire(const std::function<void(host::adnet::IFAdsAdmobMy&)>& event) {
        auto l = listener.lock();
        if (!l) return false;
        event(*l);
        return true;
    }
    // The calls of one kind ("loadFull", ...) with their units, in order.
    std::vector<std::string> of(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind(kind, 0) == 0) out.push_back(c);
        return out;
    }

    std::weak_ptr<host::adnet::IFAdsAdmobMy> listener;
};

}  // namespace admobtest
