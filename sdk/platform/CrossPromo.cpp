/*
 * Keeps a list of promoted games in the preferences store and chooses which of them to show. A
 * remote text is reduced to a fixed form and stored; the selection methods read that stored text
 * and prefer games missing from the click record. Only the current promotion is held in memory,
 * while the list, the mark of the next game, the click record and the list position each have a
 * key. A click is recorded before the next promotion is chosen, and old clicks are dropped before
 * the start-up choice, so both work from an up-to-date record.
 */
#include "sdk/platform/CrossPromo.h"

#include <algorithm>
#include <charconv>

#include "engine/json/Json.h"
#include "engine/log/Log.h"
#include "progression/PlayerPrefsBase.h"
#include "sdk/platform/FIRhelper.h"
#include "sdk/platform/GameHelper.h"
#include "sdk/platform/ImageLoader.h"
#include "sdk/platform/SdkClock.h"

namespace zephra::sdk {

namespace {

constexpr const char* kKeyList = "cf_game_promo";
// Package id of the game to promote after the current one.
constexpr const char* kKeyWill = "mem_game_will_promo";
// Clicks, each appended as ";package,milliseconds".
constexpr const char* kKeyClick = "mem_game_promo_click";
// Index in the stored list at which the next getListGamePromo call starts.
constexpr const char* kKeyIdx = "mem_idx_promo_ed";

PlayerPrefsBase& store() {
    return PlayerPrefsBase::Instance();
}

// The pieces are views into `s`, so its text must outlive them. Empty pieces are kept: ";a,1"
// split at ';' gives "" and "a,1", and an empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        const size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}

// A member that is absent or not a string reads as empty, so a wrong type in the remote text
// raises no exception.
std::string text_member(const engine::Json& obj, const char* key) {
    const auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool clicked(const std::vector<std::string>& clicks, const std::string& pkg) {
    return std::find(clicks.begin(), clicks.end(), pkg) != clicks.end();
}

// The first picture URL of a game.
std::string first_icon(const PromoGameOb& g) {
    return g.getImg(0);
}

}  // namespace

std::vector<PromoGameOb> CrossPromo::ReadList(std::string_view text) {
    std::vector<PromoGameOb> games;
    // Parsing with exceptions off marks a malformed text as discarded, which then gives an empty
    // list.
    const auto doc = engine::Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return games;
    const auto list = doc.find("games");
    if (list == doc.end() || !list->is_array()) return games;
    for (const auto& g : *list) {
        if (!g.is_object()) continue;
        PromoGameOb game;
        game.name = text_member(g, "name");
        game.pkg = text_member(g, "pkg");
        game.appid = text_member(g, "appid");
        game.setImg(text_member(g, "icon"));
        game.link = text_member(g, "link");
        game.des = text_member(g, "des");
        // The click record and the mark know a game only by its package id, so an entry without
        // one could not be tracked.
        if (game.pkg.empty()) continue;
        games.push_back(std::move(game));
    }
    return games;
}

std::string CrossPromo::WriteList(const std::vector<PromoGameOb>& games) {
    // Members keep the order in which they are set, so equal lists give equal texts. The
    // comparison in parserPromo depends on that.
    engine::OrderedJson list = engine::OrderedJson::array();
    for (const PromoGameOb& g : games) {
        engine::OrderedJson o;
        o["name"] = g.name;
        o["pkg"] = g.pkg;
        o["appid"] = g.appid;
        o["icon"] = g.icons;
        o["link"] = g.link;
        o["des"] = g.des;
        list.push_back(std::move(o));
    }
    engine::OrderedJson doc;
    doc["games"] = std::move(list);
    // Invalid UTF-8 is written as replacement characters; the strict default would throw.
    return doc.dump(-1, ' ', false, engine::OrderedJson::error_handler_t::replace);
}

std::vector<std::string> CrossPromo::ClickedPackages(std::string_view record) {
    std::vector<std::string> out;
    for (std::string_view entry : split(record, ';')) {
        const auto parts = split(entry, ',');
        // Skips the empty piece before the leading ';' and pieces that do not split into exactly
        // two parts: ";com.a,5;com.b" gives only com.a.
        if (parts.size() == 2 && !parts[0].empty()) out.emplace_back(parts[0]);
    }
    return out;
}

bool CrossPromo::parserPromo(std::string_view remoteText) {
    if (remoteText.empty()) return false;
    engine::log::info("quillo: cf_game_promo");
    const auto doc = engine::Json::parse(remoteText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::log::warning("quillo: cf_game_promo is not a JSON object; the stored list is kept");
        return false;
    }
    // Both the number 1 and the text "1" clear. The code then goes on to "games", so one text can
    // drop the old list and bring a new one. The click record is left as it is.
    const auto clear = doc.find("clear");
    if (clear != doc.end() && ((clear->is_number_integer() && clear->get<int64_t>() == 1) ||
                               (clear->is_string() && clear->get<std::string>() == "1"))) {
        gamePromoCurr.reset();
        store().setString(kKeyList, "");
        store().setString(kKeyWill, "");
    }
    const auto list = doc.find("games");
    if (list == doc.end() || !list->is_array()) return true;
    // Reading and rewriting removes differences in spacing and unknown members, so these alone do
    // not count as a changed list.
    const std::string text = WriteList(ReadList(remoteText));
    if (text != store().getString(kKeyList, "")) {
        store().setString(kKeyList, text);
        getGamePromo();
    }
    return true;
}

CrossPromo::GamePtr CrossPromo::getGamePromo() {
    if (gamePromoCurr) return gamePromoCurr;
    const std::string stored = store().getString(kKeyList, "");
    // Also covers the empty text that a clear leaves behind.
    if (stored.size() < 11) return nullptr;
    const std::vector<std::string> clicks = ClickedPackages(store().getString(kKeyClick, ""));
    const std::vector<PromoGameOb> games = ReadList(stored);
    if (games.empty()) return nullptr;
    const std::string mark = store().getString(kKeyWill, "");
    // A mark of four characters or fewer, the empty one included, is ignored, and the first
    // unclicked game is taken.
    const bool useMark = mark.size() > 4;
    int current = -1, fallback = -1;
    for (size_t i = 0; i < games.size(); ++i) {
        if (clicked(clicks, games[i].pkg)) continue;
        // Remembers the first unclicked game in case the marked one has been clicked or has left
        // the list.
        if (fallback < 0) fallback = static_cast<int>(i);
        if (!useMark || games[i].pkg == mark) {
            current = static_cast<int>(i);
            break;
        }
    }
    if (current >= 0) {
        if (games.size() >= 2) {
            // Searches onward from the chosen game, wrapping round, for the next unclicked one.
            // With com.a, com.b (clicked) and com.c, choosing com.a marks com.c, and choosing
            // com.c then marks com.a. The last step returns to the chosen game itself, so a sole
            // unclicked game marks itself.
            for (size_t k = 1; k <= games.size(); ++k) {
                const PromoGameOb& next = games[(static_cast<size_t>(current) + k) % games.size()];
                if (!clicked(clicks, next.pkg)) {
                    store().setString(kKeyWill, next.pkg);
                    break;
                }
            }
        }
    } else {
        current = fallback;
    }
    // Reached with -1 only when every game has been clicked.
    if (current < 0) return nullptr;
    gamePromoCurr = std::make_shared<PromoGameOb>(games[static_cast<size_t>(current)]);
    return gamePromoCurr;
}

CrossPromo::GamePtr CrossPromo::nextGamePromo() {
    // getGamePromo answers a held promotion unchanged, so it must be dropped before a new choice.
    gamePromoCurr.reset();
    return getGamePromo();
}

CrossPromo::GamePtr CrossPromo::getGameHasIcon() {
    const std::vector<PromoGameOb> games = ReadList(store().getString(kKeyList, ""));
    const std::vector<std::string> clicks = ClickedPackages(store().getString(kKeyClick, ""));
    // The first pass wants a game that is both unclicked and cached; the second accepts clicked
    // games, so that a picture can still be shown.
    for (const PromoGameOb& g : games)
        if (!clicked(clicks, g.pkg) && !first_icon(g).empty() && ImageLoader::IsCached(first_icon(g)))
            return std::make_shared<PromoGameOb>(g);
    for (const PromoGameOb& g : games)
        if (!first_icon(g).empty() && ImageLoader::IsCached(first_icon(g)))
            return std::make_shared<PromoGameOb>(g);
    return nullptr;
}

std::vector<CrossPromo::GamePtr> CrossPromo::getListGamePromo(int num) {
    std::vector<GamePtr> result;
    const std::vector<PromoGameOb> games = ReadList(store().getString(kKeyList, ""));
    if (games.empty() || num <= 0) return result;
    const std::vector<std::string> clicks = ClickedPackages(store().getString(kKeyClick, ""));
    const int size = static_cast<int>(games.size());
    int idx = store().getInt(kKeyIdx, 0);
    // The list may have become shorter since the position was stored.
    if (idx < 0 || idx >= size) idx = 0;
    engine::log::info("quillo: getListGamePromo idxproed=" + std::to_string(idx));
    std::vector<GamePtr> reserve;
    // Visits each game at most once and stops when `num` unclicked games are found. With A, B
    // (clicked), C, D, position 1 and `num` 2, it sets B aside, takes C and D, and stores position
    // 0. With `num` 4 it takes C, D and A, and the loop below adds B.
    for (int visited = 0; visited < size && static_cast<int>(result.size()) < num; ++visited) {
        const PromoGameOb& g = games[static_cast<size_t>(idx)];
        (clicked(clicks, g.pkg) ? reserve : result).push_back(std::make_shared<PromoGameOb>(g));
        idx = (idx + 1) % size;
    }
    store().setInt(kKeyIdx, idx);
    for (size_t i = 0; i < reserve.size() && static_cast<int>(result.size()) < num; ++i)
        result.push_back(reserve[i]);
    return result;
}

void CrossPromo::onClickPromoGame(const PromoGameOb& game) {
    // Clicking com.a at time 5 appends ";com.a,5". This comes before the new choice below, which
    // would otherwise still see the game as unclicked.
    store().setString(
        kKeyClick, store().getString(kKeyClick, "") + ";" + game.pkg + "," + std::to_string(SdkNowUtcMs()));
    FIRhelper::logEvent("click_promo");
    if (!gamePromoCurr || gamePromoCurr->name == game.name) {
        gamePromoCurr.reset();
        getGamePromo();
    }
    if (GameHelper::Instance) {
        // A link shorter than 11 characters, the empty one included, counts as none, and the store
        // page opens instead.
        if (game.link.size() >= 11)
            GameHelper::Instance->gotoLink(game.link);
        else
            GameHelper::Instance->gotoStore(game.pkg);
    } else {
        engine::log::info("quillo: promo click: no platform bridge to open " + game.pkg);
    }
}

void CrossPromo::checkOvertimePromoClick() {
    const std::string record = store().getString(kKeyClick, "");
    if (record.empty()) return;
    const int64_t now = SdkNowUtcMs();
    std::string kept;
    bool expired = false;
    for (std::string_view entry : split(record, ';')) {
        const auto parts = split(entry, ',');
        if (parts.size() != 2) continue;
        int64_t t = 0;
        // The whole piece must be a number: "12x" reads as 12 but stops early, so it is treated as
        // unreadable.
        const auto [p, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), t);
        // A time that cannot be read would hold its game back for ever: it counts as expired.
        if (ec != std::errc() || p != parts[1].data() + parts[1].size() || now - t > kClickHoldMs) {
            expired = true;
            continue;
        }
        kept += ";";
        kept += entry;
    }
    // The store is written only if a record expired. Kept entries get their leading ';' back, so
    // the format stays the same for later appends.
    if (expired) store().setString(kKeyClick, kept);
}

// Cached pictures are skipped, so a repeated call asks only for those still lacking.
void CrossPromo::downloadIcons() {
    for (const PromoGameOb& g : ReadList(store().getString(kKeyList, ""))) {
        const std::string url = first_icon(g);
        if (!url.empty() && !ImageLoader::IsCached(url))
            ImageLoader::loadImageTexture(url, 100, 100, nullptr);
    }
}

std::vector<PromoGameOb> CrossPromo::loadMoreGame() {
    std::vector<PromoGameOb> games = ReadList(store().getString(kKeyList, ""));
    engine::log::info("quillo: Sdkmanager loadMoreGame games=" + std::to_string(games.size()));
    if (games.empty()) return games;
    // Expired clicks go first, so a game whose 24 hours are over can be chosen again at once.
    checkOvertimePromoClick();
    getGamePromo();
    return games;
}

int CrossPromo::downMoreGame() {
    const std::vector<PromoGameOb> games = ReadList(store().getString(kKeyList, ""));
    std::vector<std::string> queued;
    for (const PromoGameOb& g : games) {
        for (const std::string& url : g.listImgs) {
            if (url.empty() || ImageLoader::IsCached(url)) continue;
            // Games may share a picture, and the cache check cannot catch a URL that is only
            // waiting in this list.
            if (std::find(queued.begin(), queued.end(), url) != queued.end()) continue;
            if (static_cast<int>(queued.size()) >= kMaxMorePictures) {
                engine::log::warning("quillo: Sdkmanager downMoreGame: more than " +
                                     std::to_string(kMaxMorePictures) +
                                     " pictures; the rest wait for the next launch");
                return static_cast<int>(queued.size());
            }
            queued.push_back(url);
        }
    }
    engine::log::info("quillo: Sdkmanager downMoreGame pictures=" + std::to_string(queued.size()));
    // Without a loader the answer is 0, even though pictures are lacking.
    if (!queued.empty() && !ImageLoader::Instance) {
        engine::log::info("quillo: Sdkmanager downMoreGame: no image loader; nothing fetched");
        return 0;
    }
    for (const std::string& url : queued) ImageLoader::loadImageTexture(url, 100, 100, nullptr);
    return static_cast<int>(queued.size());
}

}  // namespace zephra::sdk
