#pragma once
// The in-house open ad's image popup: the campaign's picture over the whole screen and a close
// button that appears 3 s after the popup opened when the campaign may be closed. A click on the
// picture closes the popup and opens the campaign's link when it is an http(s) or store link;
// an empty link opens nothing.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace zephra::sdk {

class MyOpenAdsStaticCtrl final : public engine::Component {
public:
    // Seconds (SDK clock) before the close button appears.
    static constexpr float kCloseDelay = 3.0f;
    // Size the picture is asked for.
    static constexpr int kPictureWidth = 720;
    static constexpr int kPictureHeight = 1280;

    // The popup of the running scene; the first one created.
    static MyOpenAdsStaticCtrl* Instance;

    // A click on the picture closes the popup.
    bool isClose = true;
    // The close button.
    engine::Handle<engine::GameObject> btCclose;
    // The picture.
    engine::Handle<engine::ui::Image> imgBg;
    // The link a click opens.
    std::string _link;

    void Awake() override;
    void OnDestroy() override;
    bool wants_update() const override { return false; }

    // Opens the popup for one campaign: `close` lets the close button appear after 3 s.
    void initAds(bool close, const std::string& imgurl, const std::string& linkstore);
    // A click on the picture.
    void onClickAds();
    // The close button.
    void onClose();
    // Whether the popup is up.
    bool isOpen() const;

    // Builds the popup (inactive) under `canvas`: picture, close button, wiring.
    static MyOpenAdsStaticCtrl* Build(engine::Scene& scene, engine::Transform* canvas);

private:
    // Counts openings, so a close-button timer of an earlier opening does nothing.
    unsigned opening_ = 0;
};

}  // namespace zephra::sdk
