#pragma once
// Cross-promotion of the maker's other games: the list that comes from remote configuration,
// stored in the preferences store, the current promotion and its rotation, the clicked games kept
// out of promotion for 24 hours, and the lists shown by the promotion widgets. These are the
// analytics component's list operations; they keep no state but the current promotion.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/platform/PromoGameOb.h"

namespace zephra::sdk {

class CrossPromo {
public:
    using GamePtr = std::shared_ptr<PromoGameOb>;

    // A clicked game stays out of promotion this long.
    static constexpr int64_t kClickHoldMs = 24LL * 3600 * 1000;

    // The current promotion (none until asked for).
    static inline GamePtr gamePromoCurr;
    // Forgets the current promotion (a new process).
    static void ResetForTests() { gamePromoCurr.reset(); }

    // Applies the remote list (the text of "cf_game_promo_android"): "clear" = 1 forgets the
    // current promotion and the stored list; a "games" list different from the stored one replaces
    // it. False when the text is empty or not a JSON object.
    static bool parserPromo(std::string_view remoteText);
    // The current promotion, choosing one when none is held; none without an eligible game.
    static GamePtr getGamePromo();
    // Forgets the current promotion and chooses the next.
    static GamePtr nextGamePromo();
    // The first eligible game whose first picture is cached, else the first of the whole list
    // whose first picture is cached, else none.
    static GamePtr getGameHasIcon();
    // Up to `num` games from where the last list stopped, clicked games only to fill up.
    static std::vector<GamePtr> getListGamePromo(int num);
    // Records a click on `game`, rotates the promotion if it was the current one, and opens the
    // game's link or store page.
    static void onClickPromoGame(const PromoGameOb& game);
    // Drops click records older than 24 hours.
    static void checkOvertimePromoClick();
    // Starts the download of each stored game's first picture into the image cache.
    static void downloadIcons();
    // Start-up read of the stored list: expires old clicks and chooses the current promotion.
    // Answers the stored games (none without a usable list).
    static std::vector<PromoGameOb> loadMoreGame();
    // Queues every picture of the stored games that the image cache lacks on the image loader
    // (which fetches one at a time), each URL once, at most kMaxMorePictures. Answers how many
    // were queued.
    static int downMoreGame();
    // Most pictures one downMoreGame call queues, so a long remote list cannot flood the loader.
    static constexpr int kMaxMorePictures = 48;

    // The games of a list text ({"games":[{"name","pkg","appid","icon","link","des"}...]}); games
    // that are not objects or have no package id are skipped; a bad text gives no games.
    static std::vector<PromoGameOb> ReadList(std::string_view text);
    // The stored form of a list: the same members in the same order, written by a JSON writer.
    static std::string WriteList(const std::vector<PromoGameOb>& games);
    // The package ids of the click record that have both parts, in order.
    static std::vector<std::string> ClickedPackages(std::string_view record);
};

}  // namespace zephra::sdk
