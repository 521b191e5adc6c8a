/*
 * Runs the shop of a scene: it loads the product catalogue, picks one country's list, sends
 * purchase requests to the store and handles the answers. A manager created while another is
 * registered loads nothing. BuyPackage records a single waiting request; the answer comes back
 * through the listener set in connectStore, is queued for the main thread, and onStoreAnswer
 * matches it, grants the rewards and calls the buyer's callback. Subscription listeners and the
 * store for new scenes live in statics, outside any one manager.
 */
#include "sdk/purchase/InappHelper.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/device/DataFolder.h"
#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/AssetStore.h"
#include "engine/time/Clock.h"
#include "sdk/purchase/HandleSub.h"
#include "sdk/purchase/InappRewarder.h"
#include "sdk/purchase/InappUtil.h"

namespace zephra::sdk {

namespace fs = std::filesystem;

InappHelper* InappHelper::Instance = nullptr;

namespace {

// Files the manager reads are small; anything larger is not ours.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

// Ids count up from 1 and are not reused, even after the list is cleared, so an old id cannot
// remove a newer listener.
struct SubListeners {
    int nextId = 1;
    std::vector<std::pair<int, InappHelper::SubListener>> list;
};
SubListeners& subListeners() {
    static SubListeners s;
    return s;
}

std::shared_ptr<host::PurchaseStore>& storeForNewScenes() {
    static std::shared_ptr<host::PurchaseStore> s;
    return s;
}

// The whole text of `file`, or none when it is missing, too large or unreadable.
std::optional<std::string> readSmallFile(const fs::path& file, const char* what) {
    std::error_code ec;
    // A missing file is a normal case and stays silent; the failures below are logged.
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kMaxFileBytes) {
        engine::log::warning(std::string("quillo: IAP ") + what + " " + file.string() +
                             " is unreadable or too large");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // A short read also ends here, for example when the file shrank after its size was taken, so
    // no partly filled text is returned.
    if (!in || static_cast<std::uintmax_t>(in.gcount()) != size) {
        engine::log::warning(std::string("quillo: IAP ") + what + " " + file.string() + " could not be read");
        return std::nullopt;
    }
    return text;
}

const char* statusName(int st) {
    switch (st) {
        case PurchaseCallback::kPurchased:
            return "purchased";
        case PurchaseCallback::kCancelled:
            return "cancelled";
        case PurchaseCallback::kAlreadyOwned:
            return "already owned";
        default:
            return "failed";
    }
}

}  // namespace

// Turns a language or country code into the key of a catalogue list: "VI" is lowered to "vi" and
// becomes "vn", while "US" is not in the table and comes back as "us".
std::string InappHelper::CountryRule(std::string_view code) {
    std::string c(code);
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return std::tolower(ch); });
    static const std::pair<const char*, const char*> kLanguages[] = {
        {"sq", "al"}, {"ar", "ae"}, {"ps", "af"}, {"fa", "af"},
        {"vi", "vn"}, {"hy", "am"}, {"ca", "ad"}, {"zh-hans", "cn"},
    };
    for (const auto& [lang, country] : kLanguages) {
        if (c == lang) return country;
    }
    return c;
}

// Returns a copy of the list, but the copy holds the same product objects as `all`, so a price
// changed through one is seen through the other. Without a match or a "default" list, the result
// is an empty list.
InappCountryOb InappHelper::ChooseCountry(const std::map<std::string, InappCountryOb>& all,
                                          std::string_view code) {
    auto it = all.find(CountryRule(code));
    if (it == all.end()) it = all.find("default");
    if (it == all.end()) {
        engine::log::error("quillo: IAP the catalogue has no \"default\" list; no products");
        return InappCountryOb("default");
    }
    return it->second;
}

// The override file in the data folder wins over the built-in asset. An override of nine bytes or
// fewer is passed over without a warning; a longer one that does not parse is logged before the
// built-in catalogue is tried.
bool InappHelper::ReadCatalogue(std::map<std::string, InappCountryOb>& out) {
    out.clear();
    const fs::path overrideFile = engine::data_folder() / kOverrideFile;
    if (std::optional<std::string> text = readSmallFile(overrideFile, "catalogue override");
        text && text->size() > 9) {
        if (InappUtil::parserDataSkus(*text, out)) return true;
        engine::log::warning("quillo: IAP catalogue override " + overrideFile.string() +
                             " is unusable; using the built-in catalogue");
    }
    std::optional<std::string> builtIn = engine::AssetStore::load_text(kCatalogueAsset);
    if (builtIn && InappUtil::parserDataSkus(*builtIn, out)) return true;
    engine::log::error("quillo: IAP no catalogue could be read; no products");
    return false;
}

void InappHelper::Awake() {
    if (Instance) return;  // only the first manager acts
    Instance = this;
    acting_ = true;
    CurrStatePurchase = 0;
    tCurrPurchase = 0;
    ReadCatalogue(listAll);
    // The list is chosen once, here; a country code stored later does not change listCurr by
    // itself.
    listCurr = ChooseCountry(listAll, engine::prefs().GetString("mem_countryCode", ""));
}

void InappHelper::Start() {
    if (acting_) engine::log::info("quillo: IAP Start4");
}

// The store is disconnected first so that it no longer calls this manager's listener. The shared
// subscription listeners are dropped only by the registered manager, so destroying a second one
// leaves them in place.
void InappHelper::OnDestroy() {
    connectStore(nullptr);
    if (Instance == this) {
        Instance = nullptr;
        subListeners().list.clear();
    }
}

int InappHelper::isPurchase() {
    return engine::prefs().GetInt("iap_isPurchase", 0);
}

int InappHelper::SubscribeSub(SubListener listener) {
    auto& s = subListeners();
    int id = s.nextId++;
    s.list.emplace_back(id, std::move(listener));
    return id;
}

void InappHelper::UnsubscribeSub(int id) {
    auto& l = subListeners().list;
    // An unknown id matches nothing, so unsubscribing twice does no harm.
    l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& e) { return e.first == id; }), l.end());
}

bool InappHelper::HasSubListeners() {
    return !subListeners().list.empty();
}

void InappHelper::handleSub(const std::string& skuid, int dayRcv) {
    // A listener may subscribe or unsubscribe while being called: call a copy.
    std::vector<std::pair<int, SubListener>> listeners = subListeners().list;
    // Because the copy is walked, a listener removed by an earlier one is still called in this
    // round, and one added during it waits for the next.
    for (auto& [id, fn] : listeners) {
        if (fn) fn(skuid, dayRcv);
    }
}

// Sends one request to the store and answers whether it was accepted, not whether the purchase
// succeeded. The outcome comes later through `cb`, which is not called when this returns false.
// `skuid` is the catalogue id; the store is asked for the product's sku, and that sku is kept to
// match the answer.
bool InappHelper::BuyPackage(const std::string& skuid, const std::string& where, PurchaseResultFn cb) {
    buyWhere = where;
    PkgObject* product = listCurr.byId(skuid);
    if (!product) {
        if (!skuid.empty()) engine::log::error("quillo: IAP err " + skuid);
        return false;
    }
    const int64_t now = scene().clock().now_utc_seconds();
    // One request may wait at a time. A new one is refused until kPurchaseWaitSeconds have passed;
    // from then on the old request is dropped, and its callback is replaced without being called.
    if (CurrStatePurchase != 0 && now - tCurrPurchase < kPurchaseWaitSeconds) {
        engine::log::error("quillo: IAP err in pre processing");
        return false;
    }
    if (CurrStatePurchase != 0) {
        engine::log::warning("quillo: IAP the request for " + pendingSku_ + " was never answered; dropped");
        CurrStatePurchase = 0;
        pendingSku_.clear();
    }
    _callback = std::move(cb);
    if (!store_) return false;  // no store: the request goes nowhere
    host::StoreRequest request;
    request.productId = product->sku;
    // The cast relies on StoreProductKind numbering its kinds as PkgObject does; changing one
    // without the other would request the wrong kind.
    request.kind = static_cast<host::StoreProductKind>(product->typeInapp);
    if (!store_->Purchase(request)) {
        engine::log::error("quillo: IAP " + store_->Name() + " refused the request for " + skuid);
        _callback = nullptr;
        return false;
    }
    // Set only after the store accepts, so a refusal leaves nothing waiting. An answer that
    // arrives meanwhile sits in the main-thread queue and finds this state in place.
    CurrStatePurchase = 1;
    tCurrPurchase = now;
    pendingSku_ = product->sku;
    engine::log::info("quillo: IAP buy " + skuid + " where=" + where + " sent to the " + store_->Name());
    return true;
}

bool InappHelper::BuySubscription(const std::string& skuid, const std::string& where, PurchaseResultFn cb) {
    // Looks at the list from the handler's last rebuild; without a handler this check is skipped
    // and the request goes ahead.
    if (HandleSub::Instance && HandleSub::Instance->hasSub(skuid)) {
        engine::log::info("quillo: IAP subscription " + skuid + " is already active");
        return false;
    }
    return BuyPackage(skuid, where, std::move(cb));
}

void InappHelper::RestorePurchases() {
    engine::log::info("quillo: IAP RestorePurchases Click ...");
    if (!store_) {
        engine::log::info("quillo: IAP RestorePurchases FAIL. Not initialized.");
        return;
    }
    engine::log::info("quillo: IAP RestorePurchases FAIL. The " + store_->Name() + " cannot restore.");
}

bool InappHelper::isExpireSub(const std::string& skuid) const {
    // Without a handler nothing can be confirmed as active, so the answer is expired.
    return HandleSub::Instance ? HandleSub::Instance->isExpired(skuid) : true;
}

std::string InappHelper::getPrice(const std::string& skuid) const {
    // No price is given without a store, even when the catalogue has one.
    if (!store_) return "";
    PkgObject* p = listCurr.byId(skuid);
    return p ? p->price : "";
}

int InappHelper::getDayReward(const std::string& skuid) const {
    PkgObject* p = listCurr.byId(skuid);
    return p ? p->periodSub : 0;
}

InappRcvObject* InappHelper::getReceiver(const std::string& skuId) const {
    PkgObject* p = listCurr.byId(skuId);
    // The pointer leads into the product itself, so the caller does not own it and must not keep
    // it beyond the product's life.
    return p ? &p->rcv : nullptr;
}

int InappHelper::getMoneyRcv(const std::string& skuId, std::string_view key) const {
    PkgObject* p = listCurr.byId(skuId);
    return p ? p->rcv.getMoney(key) : 0;
}

int InappHelper::getItemRcv(const std::string& skuId, std::string_view key) const {
    PkgObject* p = listCurr.byId(skuId);
    return p ? p->rcv.getItem(key) : 0;
}

const InappRcvItemsObject* InappHelper::getEquipmentRcv(const std::string& skuId,
                                                        std::string_view key) const {
    PkgObject* p = listCurr.byId(skuId);
    return p ? p->rcv.getEquipment(key) : nullptr;
}

// Writes the prices keyed by sku, the form getMemPrice reads back. The text goes to a temporary
// file that is then renamed over the real one, so a failed write leaves the earlier cache as it
// was.
void InappHelper::savePrice() {
    engine::OrderedJson doc = engine::OrderedJson::object();
    for (const auto& [sku, product] : listCurr.listWithSku) doc[sku] = product->price;
    const fs::path file = engine::data_folder() / kPriceCacheFile;
    fs::path tmp = file;
    tmp += ".tmp";
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        engine::log::error("quillo: IAP ex=" + ec.message());
        return;
    }
    {
        // The enclosing braces close the stream before the rename, since some systems refuse to
        // rename an open file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << doc.dump();
        out.flush();
        if (!out) {
            engine::log::error("quillo: IAP ex=cannot write " + tmp.string());
            out.close();
            fs::remove(tmp, ec);
            return;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        engine::log::error("quillo: IAP ex=" + ec.message());
        fs::remove(tmp, ec);
    }
}

// Copies cached prices onto the products of the current list. Entries are handled one by one: an
// unknown sku is skipped and a value that is not text keeps the present price, while the others
// still apply.
void InappHelper::getMemPrice() {
    const fs::path file = engine::data_folder() / kPriceCacheFile;
    std::optional<std::string> text = readSmallFile(file, "price cache");
    if (!text) return;
    std::optional<engine::OrderedJson> doc = engine::parse_ordered_json(*text, "quillo: IAP price cache");
    if (!doc || !doc->is_object()) {
        engine::log::warning("quillo: IAP ex=the price cache does not parse; prices kept");
        return;
    }
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        PkgObject* p = listCurr.bySku(it.key());
        if (!p) continue;
        if (!it->is_string()) {
            engine::log::warning("quillo: IAP ex=cached price of " + it.key() + " is not text; kept");
            continue;
        }
        p->price = it->get<std::string>();
    }
}

void InappHelper::openChecked(const std::string& url, const char* what) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    if (!startsWith("https://") && !startsWith("http://")) {
        engine::log::warning(std::string("quillo: IAP ") + what + " address is not http(s); not opened");
        return;
    }
    if (openUrl) {
        openUrl(url);
    } else {
        engine::log::info(std::string("quillo: IAP ") + what + " " + url + " (no browser in this build)");
    }
}

void InappHelper::onclickPolicy() {
    openChecked(urlPolicy, "policy");
}

void InappHelper::onclickTermsofuse() {
    openChecked(urlTermsofuse, "terms of use");
}

void InappHelper::UseStoreForNewScenes(std::shared_ptr<host::PurchaseStore> store) {
    storeForNewScenes() = std::move(store);
}

std::shared_ptr<host::PurchaseStore> InappHelper::StoreForNewScenes() {
    return storeForNewScenes();
}

void InappHelper::connectStore(std::shared_ptr<host::PurchaseStore> store) {
    // No call of this manager's listener runs after this (a manager connected since keeps its own).
    if (store_) store_->ClearListener(storeToken_);
    store_ = std::move(store);
    if (!store_) return;
    // Answers arrive on the store's thread; they go through the scene's main-thread queue, which
    // outlives every component, and reach this manager only while it is alive.
    engine::Dispatcher* queue = &scene().dispatcher();
    engine::Handle<InappHelper> self(this);
    storeToken_ = store_->SetListener([queue, self](const host::StoreAnswer& answer) {
        // The answer is captured by value because the task runs later, when the store's reference
        // may no longer be valid.
        queue->Enqueue([self, answer] {
            if (InappHelper* h = self.get()) h->onStoreAnswer(answer);
        });
    });
    engine::log::info("quillo: IAP connected to the " + store_->Name());
}

void InappHelper::onStoreAnswer(const host::StoreAnswer& answer) {
    // Inserting fails for an order id seen before, so a repeated answer cannot grant twice. An
    // answer without an order id skips this test and depends on the waiting request below.
    if (!answer.orderId.empty() && !seenOrders_.insert(answer.orderId).second) {
        engine::log::warning("quillo: IAP order " + answer.orderId + " was already handled; ignored");
        return;
    }
    if (CurrStatePurchase == 0 || answer.productId != pendingSku_) {
        engine::log::warning("quillo: IAP answer for " + answer.productId +
                             " without a waiting request; ignored");
        return;
    }
    // The request is closed before anything is granted or called, so the buyer's callback can
    // start the next purchase at once.
    CurrStatePurchase = 0;
    pendingSku_.clear();
    auto found = listCurr.listWithSku.find(answer.productId);
    if (found == listCurr.listWithSku.end())
        return;  // cannot happen: the request named a product of the list
    const std::shared_ptr<PkgObject>& product = found->second;
    int status = PurchaseCallback::kFailed;
    // Only Purchased and AlreadyOwned grant something, each through its own path; Cancelled and
    // Failed just set the status for the callback.
    switch (answer.result) {
        case host::StoreResult::Purchased:
            InappRewarder::grantPurchase(product, scene().clock().now_utc_seconds());
            status = PurchaseCallback::kPurchased;
            break;
        case host::StoreResult::AlreadyOwned:
            InappRewarder::grantOwned(*product);
            status = PurchaseCallback::kAlreadyOwned;
            break;
        case host::StoreResult::Cancelled:
            status = PurchaseCallback::kCancelled;
            break;
        case host::StoreResult::Failed:
            status = PurchaseCallback::kFailed;
            break;
    }
    engine::log::info("quillo: IAP result " + product->id + " order=" + answer.orderId + " " +
                      statusName(status));
    // The callback gets the catalogue id that BuyPackage was given, not the store's sku.
    finishRequest(PurchaseCallback(status, product->id));
}

void InappHelper::finishRequest(const PurchaseCallback& result) {
    // The callback is moved out and the member emptied before the call. If it buys again,
    // BuyPackage stores a new callback in the member, and clearing it afterwards would lose that
    // one.
    PurchaseResultFn cb = std::move(_callback);
    _callback = nullptr;
    if (cb) cb(result);
}

}  // namespace zephra::sdk
