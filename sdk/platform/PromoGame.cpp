/*
 * Cycles through a promoted game's pictures on a button. intitGame binds the game and the button,
 * then show puts up the first picture and requests the rest, which arrive through callbacks into
 * the game's ListTT. Update waits until that list is complete before it starts cycling. Callbacks
 * may outlive the widget, so they check the shared alive_ flag, which OnDestroy clears.
 */
#include "sdk/platform/PromoGame.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PictureStore.h"
#include "sdk/platform/ImageLoader.h"

namespace zephra::sdk {

void PromoGame::intitGame(CrossPromo::GamePtr g) {
    game_ = std::move(g);
    idx_ = 0;
    loaded_ = false;
    animating_ = false;
    timer_ = 0;
    // bound_ remembers which button holds the listener, so a repeated call with the same button
    // adds no second one and a new button first releases the old.
    if (bt && bt != bound_) {
        if (bound_) bound_->onClick.RemoveListener(listener_);
        bound_ = bt;
        listener_ = bt->onClick.AddListener([this] { onClick(); });
    }
}

void PromoGame::intitGame(CrossPromo::GamePtr g, engine::ui::Button* button, engine::ui::Image* image) {
    bt = button;
    img = image;
    intitGame(std::move(g));
}

void PromoGame::onClick() {
    if (game_) CrossPromo::onClickPromoGame(*game_);
}

void PromoGame::setSprite(SpritePtr sp) {
    shown_ = std::move(sp);
    if (img && shown_ && engine::ui::PictureStore::Of(scene()).Put(shown_->name, shown_->texture))
        engine::ui::PictureStore::SpriteName(img->sprite, shown_->name);
}

void PromoGame::show(const SpritePtr& sp) {
    if (!img || !game_ || game_->listImgs.empty()) return;
    std::shared_ptr<bool> alive = alive_;
    CrossPromo::GamePtr g = game_;
    if (!sp) {
        ImageLoader::LoadImageSprite(g->getImg(0), kPictureSize, kPictureSize, [this, alive, g](SpritePtr s) {
            // alive is tested first because game_ belongs to the widget. The answer is dropped if
            // another game was bound meanwhile, and a null sprite must not reach show, which would
            // request the picture again.
            if (*alive && game_ == g && s) show(std::move(s));
        });
        return;
    }
    setSprite(sp);
    // One empty slot per URL: Update reads a null slot as a picture that has not arrived.
    g->ListTT.assign(g->listImgs.size(), nullptr);
    g->ListTT[0] = sp;
    gameObject().SetActive(true);
    for (size_t i = 1; i < g->listImgs.size(); ++i) {
        ImageLoader::LoadImageSprite(g->listImgs[i], kPictureSize, kPictureSize, [alive, g, i](SpritePtr s) {
            // Writes through the captured game, not the widget; the index is checked again because
            // the list may have changed size since the request.
            if (*alive && s && i < g->ListTT.size()) g->ListTT[i] = std::move(s);
        });
    }
}

void PromoGame::Update() {
    if (!game_ || game_->ListTT.empty()) return;
    if (!animating_) {
        for (const SpritePtr& s : game_->ListTT)
            if (!s) return;
        if (game_->ListTT.size() < 2) return;
        animating_ = true;
        idx_ = 0;
        timer_ = 0;
        setSprite(game_->ListTT[0]);
        return;
    }
    // Scaled time is stopped by ads; the pictures follow the unscaled frame time.
    timer_ += time().unscaledDeltaTime;
    const size_t n = game_->ListTT.size();
    // The last picture also carries the pause. With three pictures the times are 0.3, 0.3 and 3.8
    // s, a cycle of 4.4 s.
    const float shownFor =
        static_cast<size_t>(idx_) + 1 == n ? kPictureSeconds + kPauseSeconds : kPictureSeconds;
    if (timer_ < shownFor) return;
    // Subtracting instead of zeroing carries the surplus of a long frame over to the next picture.
    timer_ -= shownFor;
    idx_ = (idx_ + 1) % static_cast<int>(n);
    setSprite(game_->ListTT[static_cast<size_t>(idx_)]);
}

void PromoGame::OnDestroy() {
    *alive_ = false;
    if (bound_) bound_->onClick.RemoveListener(listener_);
    bound_ = nullptr;
}

}  // namespace zephra::sdk
