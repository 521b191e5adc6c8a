#pragma once
// The SDK's purchase manager: loads the product catalogue when it is created, picks the product
// list of the player's country, answers what each product grants, its price and reward period, and
// offers the purchase entry points.
//
// No app store is connected by default: IsInitialized() is false, a purchase request goes nowhere
// and answers false, restoring fails with a log line. A store can be connected (the test store of
// --test-store); its answers come back on the scene's main-thread queue, are matched to the request
// that is waiting, granted once, and reported to the caller.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "host/services/PurchaseStore.h"
#include "sdk/purchase/InappCountryOb.h"
#include "sdk/purchase/InappRcvObject.h"
#include "sdk/purchase/PurchaseCallback.h"

namespace zephra::sdk {

class InappHelper final : public engine::Component {
public:
    // Receives (product id, day number) of each subscription reward.
    using SubListener = std::function<void(const std::string&, int)>;

    // The registered manager (the first one created); null when none.
    static InappHelper* Instance;

    // Name of the built-in catalogue asset.
    static constexpr const char* kCatalogueAsset = "Inapp/Android/data";
    // The catalogue override and the price cache, below the data folder.
    static constexpr const char* kOverrideFile = "files/cf_ina_ga.txt";
    static constexpr const char* kPriceCacheFile = "files/mem_iap_price.txt";
    // Seconds a purchase request blocks the next one while no answer came.
    static constexpr int64_t kPurchaseWaitSeconds = 1200;

    // Country code -> its products.
    std::map<std::string, InappCountryOb> listAll;
    // The chosen country's products (empty when the catalogue has neither that country nor "default").
    InappCountryOb listCurr;
    // The "where" of the last purchase request.
    std::string buyWhere;
    // The callback of the last accepted purchase request.
    PurchaseResultFn _callback;
    // 1 while a request waits for the store's answer.
    int CurrStatePurchase = 0;
    // When the waiting request was made, seconds since 1970-01-01 UTC.
    int64_t tCurrPurchase = 0;
    // Addresses of the privacy policy and the terms of use (settings of the scene).
    std::string urlPolicy = "https://quelvane.app/privacy";
    std::string urlTermsofuse = "https://quelvane.app/terms";
    // Opens a checked http(s) address; when empty the address is only logged (no browser here).
    std::function<void(const std::string&)> openUrl;

    // The first manager registers, loads the catalogue and chooses the country; later ones do nothing.
    void Awake() override;
    // Logs the start of the registered manager.
    void Start() override;
    // Disconnects the store and gives up the registration.
    void OnDestroy() override;
    // Nothing to do per frame.
    bool wants_update() const override { return false; }

    // The int stored under "iap_isPurchase" (default 0).
    static int isPurchase();
    // Subscribes to subscription rewards; answers an id for UnsubscribeSub.
    static int SubscribeSub(SubListener listener);
    // Drops one subscription listener.
    static void UnsubscribeSub(int id);
    // Whether anything listens to subscription rewards.
    static bool HasSubListeners();

    // Purchase request for the product with catalogue id `skuid`; true only when a connected store
    // took it. `cb` is called once with the result when the store answers.
    bool BuyPackage(const std::string& skuid, const std::string& where, PurchaseResultFn cb);
    // Purchase request for a subscription that is not already active; as BuyPackage.
    bool BuySubscription(const std::string& skuid, const std::string& where, PurchaseResultFn cb);
    // Restoring purchases: logs its attempt and its failure.
    void RestorePurchases();
    // Whether a store is connected.
    bool IsInitialized() const { return store_ != nullptr; }
    // Whether the subscription `skuid` is expired (true when no subscription is known).
    bool isExpireSub(const std::string& skuid) const;
    // The store's price text of product `skuid`; "" while no store is connected.
    std::string getPrice(const std::string& skuid) const;
    // The reward period of product `skuid`, 0 when unknown.
    int getDayReward(const std::string& skuid) const;
    // What product `skuId` grants, null when unknown.
    InappRcvObject* getReceiver(const std::string& skuId) const;
    // An amount of money product `skuId` grants, 0 when unknown.
    int getMoneyRcv(const std::string& skuId, std::string_view key) const;
    // An amount of an item product `skuId` grants, 0 when unknown.
    int getItemRcv(const std::string& skuId, std::string_view key) const;
    // An equipment entry product `skuId` grants, null when unknown.
    const InappRcvItemsObject* getEquipmentRcv(const std::string& skuId, std::string_view key) const;
    // Announces subscription reward `dayRcv` of `skuid` to the listeners.
    void handleSub(const std::string& skuid, int dayRcv);
    // Writes the chosen country's price texts to the price cache (a whole new file each time).
    void savePrice();
    // Reads the price cache into the chosen country's products; a cache that does not parse
    // changes nothing.
    void getMemPrice();
    // Opens the privacy-policy page.
    void onclickPolicy();
    // Opens the terms-of-use page.
    void onclickTermsofuse();

    // Connects a store (null disconnects). Its answers are handled on this scene's main thread.
    void connectStore(std::shared_ptr<host::PurchaseStore> store);
    // The store that the game scene connects when it builds this manager (set by --test-store).
    static void UseStoreForNewScenes(std::shared_ptr<host::PurchaseStore> store);
    static std::shared_ptr<host::PurchaseStore> StoreForNewScenes();

    // Reads the catalogue the way start-up does (override file, else the built-in asset) into
    // `out`; false (logged, `out` empty) when neither could be read.
    static bool ReadCatalogue(std::map<std::string, InappCountryOb>& out);
    // The country rule: lower case, and language codes mapped to country codes ("vi" -> "vn").
    static std::string CountryRule(std::string_view code);
    // The list for `code` after the country rule, else "default", else an empty list.
    static InappCountryOb ChooseCountry(const std::map<std::string, InappCountryOb>& all,
                                        std::string_view code);

private:
    void onStoreAnswer(const host::StoreAnswer& answer);
    void finishRequest(const PurchaseCallback& result);
    void openChecked(const std::string& url, const char* what);

    std::shared_ptr<host::PurchaseStore> store_;
    uint64_t storeToken_ = 0;
    std::string pendingSku_;
    std::set<std::string> seenOrders_;
    bool acting_ = false;
};

}  // namespace zephra::sdk
