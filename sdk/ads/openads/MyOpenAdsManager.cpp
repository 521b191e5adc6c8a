/*
 * Runs one open-ad campaign from its remote document to the show attempt, with shared static
 * fields for the current campaign and preferences for what must outlast the process. parserOpenAds
 * checks a document in full, stores it and starts the downloads, while loadMyOpenAds restores the
 * stored campaign at a later start. showMyOpenAds spends a stored show and opens the popup when
 * the campaign is an image. addCbMyOpenAds has to run before a media file is loaded, or the
 * bridge's answer reaches no handler here.
 */
#include "sdk/ads/openads/MyOpenAdsManager.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "sdk/ads/openads/DownLoadUtil.h"
#include "sdk/ads/openads/MyAdsOpenBridge.h"
#include "sdk/ads/openads/MyOpenAdsStaticCtrl.h"
#include "sdk/platform/RemoteConfigReaders.h"

namespace zephra::sdk {

namespace {

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// A whole number: a JSON integer, or a text holding one.
std::optional<int> intField(const engine::Json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end()) return std::nullopt;
    if (it->is_number_integer()) {
        const auto v = it->get<int64_t>();
        // The range is checked before narrowing, so 3000000000 yields no value instead of a
        // wrapped int.
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return static_cast<int>(v);
    }
    if (it->is_number_unsigned()) {
        const auto v = it->get<uint64_t>();
        if (v > INT32_MAX) return std::nullopt;
        return static_cast<int>(v);
    }
    int v = 0;
    if (it->is_string() && RemoteConfigReaders::parseInt(it->get_ref<const std::string&>(), v)) return v;
    return std::nullopt;
}

// A text field; `present` tells whether the key was there at all.
std::optional<std::string> textField(const engine::Json& doc, const char* key, bool& present) {
    auto it = doc.find(key);
    // Callers need present to tell an absent optional key, which is fine, from a value of the
    // wrong type, which rejects the document.
    present = it != doc.end();
    if (!present) return std::nullopt;
    if (!it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Digits, signs, points, exponents, spaces and commas: what a list of numbers is written with.
bool isPositionText(const std::string& text) {
    // Only the characters are checked, so "1,,2" passes and getPosBtNo does the real parsing.
    // Barring the colon matters here: fromString rejoins only position pieces without one.
    for (char c : text) {
        const bool ok = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E' ||
                        c == ' ' || c == ',';
        if (!ok) return false;
    }
    return true;
}

void loadMediaFile(const std::string& url) {
    const std::string path = DownLoadUtil::cachePathOf(url, 0);
    if (fileExists(path)) {
        if (MyAdsOpenBridge* bridge = MyAdsOpenBridge::Instance) bridge->load(path, false);
        return;
    }
    // The download may end later, so the callback holds its own copy of path and looks the bridge
    // up again, as the scene may have lost it by then.
    DownLoadUtil::downloadText(url, "", [path](int state) {
        if (state != 1) return;
        if (MyAdsOpenBridge* bridge = MyAdsOpenBridge::Instance) bridge->load(path, true);
    });
}

}  // namespace

void MyOpenAdsManager::addCbMyOpenAds() {
    // A second pass would append the handlers again and make each event run them twice.
    if (subscribed_) return;
    subscribed_ = true;
    MyAdsOpenBridge::onLoaded.push_back(&onMyAdsOpenLoaded);
    MyAdsOpenBridge::onLoadFail.push_back(&onMyAdsOpenLoadFail);
    MyAdsOpenBridge::onOpen.push_back(&onMyAdsOpenOpen);
    MyAdsOpenBridge::onClose.push_back(&onMyAdsOpenClose);
}

void MyOpenAdsManager::loadMyOpenAds() {
    engine::Prefs& prefs = engine::prefs();
    const std::string data = prefs.GetString(kKeyData, "");
    // Reading into a fresh object keeps a failed read away from myAdsOpen and gives absent parts
    // their defaults.
    MyOpenAdsOb stored;
    if (stored.fromString(data)) {
        myAdsOpen = stored;
        hasCampaign = true;
    } else if (!data.empty()) {
        engine::log::warning("quillo: Sdkmanager loadMyOpenAds stored campaign unreadable");
    }
    // The shows left live under their own key: the stored text keeps the original countShow, and
    // only this number goes down.
    const int count = prefs.GetInt(kKeyCount, 0);
    engine::log::info("quillo: Sdkmanager loadMyOpenAds data=" + data +
                      ", countshow=" + std::to_string(count));
    if (!hasCampaign || count <= 0 || myAdsOpen.status <= 0 || !myAdsOpen.hasLink()) return;
    if (myAdsOpen.isStatic == 1) {
        // No callback is needed, as the popup asks ImageLoader for the picture by its URL when it
        // opens.
        DownLoadUtil::downloadImg(myAdsOpen.linkAds, "", nullptr);
    } else {
        loadMediaFile(myAdsOpen.linkAds);
    }
}

void MyOpenAdsManager::downMyopenAds() {
    engine::log::info("quillo: Sdkmanager downMyopenAds");
    if (myAdsOpen.hasLink()) {
        if (myAdsOpen.isStatic == 1) {
            DownLoadUtil::downloadImg(myAdsOpen.linkAds, "", nullptr);
        } else {
            const std::string path = DownLoadUtil::cachePathOf(myAdsOpen.linkAds, 0);
            DownLoadUtil::downloadText(myAdsOpen.linkAds, "", [path](int state) {
                if (state != 1) return;
                if (MyAdsOpenBridge* bridge = MyAdsOpenBridge::Instance) bridge->load(path, false);
            });
        }
    }
    // The button picture is separate from the main file and is fetched only when its cache file is
    // absent.
    if (myAdsOpen.btNo.size() >= 11) {
        engine::log::info("quillo: downloadImg=" + myAdsOpen.btNo);
        if (!fileExists(DownLoadUtil::cachePathOf(myAdsOpen.btNo, 1)))
            DownLoadUtil::downloadImg(myAdsOpen.btNo, "", nullptr);
    }
}

bool MyOpenAdsManager::showMyOpenAds() {
    engine::log::info("quillo: Sdkmanager showMyOpenAds");
    if (!hasCampaign) return false;
    engine::Prefs& prefs = engine::prefs();
    const int count = prefs.GetInt(kKeyCount, 0);
    engine::log::info("quillo: Sdkmanager showMyOpenAds countshow=" + std::to_string(count));
    if (count <= 0) return false;
    // A show attempt uses up one show even when it then fails.
    prefs.SetInt(kKeyCount, count - 1);
    // The count is already written here: with 2 shows left and status 0, the store now holds 1 and
    // nothing opens.
    if (myAdsOpen.status < 1 || !myAdsOpen.hasLink()) return false;
    engine::log::info("quillo: Sdkmanager showMyOpenAds isStatic=" + std::to_string(myAdsOpen.isStatic) +
                      ", isload=" + (isMyAdsOpenLoaded ? "True" : "False"));
    if (myAdsOpen.isStatic == 1) {
        MyOpenAdsStaticCtrl* popup = MyOpenAdsStaticCtrl::Instance;
        if (!popup) {
            engine::log::warning("quillo: Sdkmanager showMyOpenAds no popup in the scene");
            return false;
        }
        // Status 1 brings the close button; a status of 2 still shows the popup, which then closes
        // by a click on the picture.
        popup->initAds(myAdsOpen.status == 1, myAdsOpen.linkAds, myAdsOpen.linkStore);
        return true;
    }
    return isMyAdsOpenLoaded && MyAdsOpenBridge::Instance;
}

bool MyOpenAdsManager::parserOpenAds(std::string_view json) {
    if (json.empty()) return false;
    if (json.size() > kMaxDocument) {
        engine::log::warning("quillo: parserOpenAds ignored: document too long");
        return false;
    }
    std::optional<engine::Json> doc = engine::parse_json(json, "quillo: parserOpenAds");
    if (!doc) return false;
    if (!doc->is_object()) {
        engine::log::warning("quillo: parserOpenAds ignored: not an object");
        return false;
    }
    const std::optional<int> id = intField(*doc, "id");
    if (!id) {
        engine::log::warning("quillo: parserOpenAds ignored: id is not a whole number");
        return false;
    }
    engine::Prefs& prefs = engine::prefs();
    const int idMem = prefs.GetInt(kKeyId, 0);
    engine::log::info("quillo: parserOpenAds idcf=" + std::to_string(*id) +
                      ", idmem=" + std::to_string(idMem));
    // Ids must grow: with 5 stored, 5 and 4 are ignored and 6 is taken. This keeps a repeated
    // document from refilling the shows left, and with nothing stored the id must be at least 1.
    if (*id <= idMem) return false;

    // The fields gather in a local object, so a return on a bad field leaves both the preferences
    // and myAdsOpen as they were.
    MyOpenAdsOb cf;
    cf.idOb = *id;
    struct NumberField {
        const char* key;
        int* field;
    };
    for (const NumberField& f :
         {NumberField{"status", &cf.status}, NumberField{"countShow", &cf.countShow},
          NumberField{"playOnClient", &cf.playOnClient}, NumberField{"isStatic", &cf.isStatic}}) {
        const std::optional<int> v = intField(*doc, f.key);
        if (!v) {
            engine::log::warning(std::string("quillo: parserOpenAds ignored: ") + f.key +
                                 " is missing or not a whole number");
            return false;
        }
        *f.field = *v;
    }
    bool present = false;
    std::optional<std::string> link = textField(*doc, "linkAds", present);
    if (!link) {
        engine::log::warning("quillo: parserOpenAds ignored: linkAds is missing or not a text");
        return false;
    }
    cf.linkAds = std::move(*link);
    for (auto [key, field] : {std::pair{"buttonNo", &cf.btNo}, std::pair{"posNo", &cf.posBtNo}}) {
        std::optional<std::string> v = textField(*doc, key, present);
        if (!present) continue;
        if (!v) {
            engine::log::warning(std::string("quillo: parserOpenAds ignored: ") + key + " is not a text");
            return false;
        }
        *field = std::move(*v);
    }
    // The stored text form is comma-separated: a link with a comma would not read back whole.
    if (cf.linkAds.find(',') != std::string::npos) {
        engine::log::warning("quillo: parserOpenAds ignored: linkAds holds a comma");
        return false;
    }
    // The button is optional, so a comma costs only the picture link and not the whole campaign.
    if (cf.btNo.find(',') != std::string::npos) {
        engine::log::warning("quillo: parserOpenAds buttonNo dropped: it holds a comma");
        cf.btNo.clear();
    }
    if (!isPositionText(cf.posBtNo)) {
        engine::log::warning("quillo: parserOpenAds posNo dropped: not a list of numbers");
        cf.posBtNo.clear();
    }
    prefs.SetInt(kKeyId, cf.idOb);
    prefs.SetInt(kKeyCount, cf.countShow);
    prefs.SetString(kKeyData, cf.ToString());
    myAdsOpen = std::move(cf);
    hasCampaign = true;
    // The flag belongs to the previous file and is lowered before the download starts, so an
    // answer for the new file is not wiped.
    isMyAdsOpenLoaded = false;
    downMyopenAds();
    return true;
}

void MyOpenAdsManager::onMyAdsOpenLoaded() {
    engine::log::info("quillo: Sdkmanager onMyAdsOpenLoaded");
    isMyAdsOpenLoaded = true;
}

void MyOpenAdsManager::onMyAdsOpenLoadFail(const std::string&) {
    engine::log::info("quillo: Sdkmanager onMyAdsOpenLoadFail");
}

void MyOpenAdsManager::onMyAdsOpenOpen() {
    engine::log::info("quillo: Sdkmanager onMyAdsOpenOpen");
}

void MyOpenAdsManager::onMyAdsOpenClose() {
    engine::log::info("quillo: Sdkmanager onMyAdsOpenClose");
}

void MyOpenAdsManager::ResetForTests() {
    myAdsOpen = MyOpenAdsOb{};
    hasCampaign = false;
    isMyAdsOpenLoaded = false;
    // The flag falls together with the subscriber lists; left true, it would make addCbMyOpenAds
    // return early with no handlers registered.
    subscribed_ = false;
    MyAdsOpenBridge::clearCallbacks();
}

}  // namespace zephra::sdk
