/*
 * Fills the promotion widget each time the button is enabled. The widget is hidden first, then a
 * game is chosen or kept, and the widget is shown with a cached picture where one can be loaded.
 */
#include "sdk/platform/WrapperBtOtherGame.h"

#include "engine/core/GameObject.h"
#include "sdk/platform/ImageLoader.h"
#include "sdk/platform/PromoGame.h"
#include "sdk/platform/SdkClock.h"

namespace zephra::sdk {

void WrapperBtOtherGame::OnEnable() {
    if (!promo) return;
    promo->gameObject().SetActive(false);
    const int64_t now = SdkNowUtcMs();
    if (!shownOnce_) {
        chosen_ = CrossPromo::getGamePromo();
        if (!chosen_) return;
        shownOnce_ = true;
        chosenAt_ = now;
    } else if (now - chosenAt_ >= kRotateMs) {
        // Without a next game the current one stays, but its 90 seconds start again.
        if (CrossPromo::GamePtr next = CrossPromo::nextGamePromo()) chosen_ = next;
        chosenAt_ = now;
    }
    if (!chosen_) return;
    const std::string first = chosen_->getImg(0);
    const std::string name = ImageLoader::url2nameData(first, 1);
    if (!first.empty()) {
        if (Texture2D tex =
                ImageLoader::loadTexttureFromCache(name, PromoGame::kPictureSize, PromoGame::kPictureSize)) {
            promo->intitGame(chosen_);
            promo->show(ImageLoader::CreateSprite(tex, name));
            return;
        }
    }
    // The game shown here does not replace chosen_, so the next activation tries the picture of
    // the chosen game again.
    if (CrossPromo::GamePtr cached = CrossPromo::getGameHasIcon()) {
        const std::string cname = ImageLoader::url2nameData(cached->getImg(0), 1);
        if (Texture2D tex =
                ImageLoader::loadTexttureFromCache(cname, PromoGame::kPictureSize, PromoGame::kPictureSize)) {
            promo->intitGame(cached);
            promo->show(ImageLoader::CreateSprite(tex, cname));
            return;
        }
    }
    // No cached picture could be loaded, so the chosen game is shown with a null sprite.
    promo->intitGame(chosen_);
    promo->show(nullptr);
}

}  // namespace zephra::sdk
