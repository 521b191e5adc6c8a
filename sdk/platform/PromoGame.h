#pragma once
// The promotion widget: shows one promoted game's pictures in turn (0.3 s each, then a 3.5 s
// pause) and opens the game when tapped.

#include <memory>

#include "engine/core/Component.h"
#include "sdk/platform/CrossPromo.h"
#include "sdk/platform/Sprite.h"

namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

namespace zephra::sdk {

class PromoGame final : public engine::Component {
public:
    // Time each picture is shown.
    static constexpr float kPictureSeconds = 0.3f;
    // Pause after the last picture.
    static constexpr float kPauseSeconds = 3.5f;
    // Size the pictures are asked for.
    static constexpr int kPictureSize = 100;

    // The picture and the button (scene).
    engine::ui::Image* img = nullptr;
    engine::ui::Button* bt = nullptr;

    // Keeps `g`, resets the picture index and load flag and binds the button to the click.
    void intitGame(CrossPromo::GamePtr g);
    // The same, also setting the button and the picture.
    void intitGame(CrossPromo::GamePtr g, engine::ui::Button* button, engine::ui::Image* image);
    // Shows `sp` as the first picture and loads the others; with none, loads the first picture.
    void show(const SpritePtr& sp);

    void Update() override;
    void OnDestroy() override;

    // The game shown (none before intitGame).
    const CrossPromo::GamePtr& game() const { return game_; }
    // The picture on screen (none before one arrived).
    const SpritePtr& shownSprite() const { return shown_; }
    // Whether the pictures are cycling.
    bool animating() const { return animating_; }

private:
    void setSprite(SpritePtr sp);
    void onClick();

    CrossPromo::GamePtr game_;
    SpritePtr shown_;
    int idx_ = 0;
    bool loaded_ = false;
    bool animating_ = false;
    float timer_ = 0;
    uint64_t listener_ = 0;
    engine::ui::Button* bound_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zephra::sdk
