// SDL events reach the widgets first and the arena only when no widget takes them; keys move the
// joystick; losing focus lets go of everything.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "present/DemoScene.h"
#include "present/InputRouter.h"
#include "present/Renderer.h"
#include "tests/support/SceneFixture.h"

namespace {

// Hand-made SDL events go through InputRouter::handle over a small demo scene, and the effects are
// read back from the scene's Input system, the click listeners of buttons and the joystick. The
// fixture fits the scene and the router to the same size, so a widget's centre can serve directly
// as a pointer position. Effects are checked right after handle returns, mostly with no step
// between. Some tests also check the Action that handle returns, which tells the caller about
// requests such as quit or back.
class InputRouterTest : public qvtest::SceneFixture {
protected:
    void SetUp() override {
        present::DemoScene::Options o;
        o.enemies = 2;
        present::DemoScene::Build(*scene, o);
        present::Renderer::FitScene(*scene, 540, 960);
        step();
        router = std::make_unique<present::InputRouter>(*scene);
        router->setSize(540, 960);
    }
    // The router was built on *scene, so it is destroyed before the base fixture takes its turn.
    void TearDown() override {
        router.reset();
        SceneFixture::TearDown();
    }
    // The path must name an existing object with a RectTransform, since neither lookup is checked.
    // The result is in drawn pixels.
    engine::Vec2 centre(const char* path) {
        return scene->Find(path)->GetComponent<engine::ui::RectTransform>()->screenRect().center();
    }
    // Always the left button. The casts drop any fraction of a pixel, so the event can lie just
    // under a pixel up and left of p. Passing SDL_TOUCH_MOUSEID as `which` makes the event one
    // that SDL synthesises from a touch.
    static SDL_Event mouse(Uint32 type, engine::Vec2 p, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(p.x);
        e.button.y = static_cast<Sint32>(p.y);
        return e;
    }
    // Zeroing the event leaves repeat and the modifiers at 0, so this is a fresh, plain key press;
    // tests set those fields themselves when they matter.
    static SDL_Event keyEvent(Uint32 type, SDL_Keycode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        return e;
    }
    engine::Input& input() { return scene->system<engine::Input>(); }
    std::unique_ptr<present::InputRouter> router;
};

TEST_F(InputRouterTest, AClickOnAButtonGoesToTheButtonAndIsMarkedForTheArena) {
    int clicks = 0;
    scene->Find("Canvas/BtnUpgrade")->GetComponent<engine::ui::Button>()->onClick.AddListener([&] {
        ++clicks;
    });
    engine::Vec2 p = centre("Canvas/BtnUpgrade");
    // Press and release land on the same point, and the click is counted only once the release has
    // been handled.
    router->handle(mouse(SDL_MOUSEBUTTONDOWN, p));
    EXPECT_TRUE(input().GetMouseButtonDown());
    EXPECT_TRUE(input().overUi()) << "the arena must ignore a press a widget took";
    router->handle(mouse(SDL_MOUSEBUTTONUP, p));
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputRouterTest, APressOnTheArenaReachesTheGameAtItsPixel) {
    // A spot no widget takes. Its coordinates are whole numbers, so the cast in mouse() loses
    // nothing and the position can be compared exactly.
    engine::Vec2 p{60, 500};
    router->handle(mouse(SDL_MOUSEBUTTONDOWN, p));
    EXPECT_TRUE(input().GetMouseButtonDown());
    EXPECT_FALSE(input().overUi());
    EXPECT_EQ(input().mousePosition(), p);
    router->handle(mouse(SDL_MOUSEBUTTONUP, p));
    EXPECT_TRUE(input().GetMouseButtonUp());
}

// A disabled button still counts as being under the pointer: the press does not fall through to
// the arena behind it.
TEST_F(InputRouterTest, ADisabledButtonSwallowsThePressWithoutAClick) {
    int clicks = 0;
    scene->Find("Canvas/BtnLocked")->GetComponent<engine::ui::Button>()->onClick.AddListener([&] {
        ++clicks;
    });
    engine::Vec2 p = centre("Canvas/BtnLocked");
    router->handle(mouse(SDL_MOUSEBUTTONDOWN, p));
    router->handle(mouse(SDL_MOUSEBUTTONUP, p));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(input().overUi());
}

TEST_F(InputRouterTest, TouchEchoesAsMouseAreIgnoredAndFingersRouteByFraction) {
    int clicks = 0;
    scene->Find("Canvas/BtnUpgrade")->GetComponent<engine::ui::Button>()->onClick.AddListener([&] {
        ++clicks;
    });
    engine::Vec2 p = centre("Canvas/BtnUpgrade");
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 3;
    // SDL gives finger positions as fractions of the window, so a centre at x 270 would become
    // 0.5.
    f.tfinger.x = p.x / 540.0f;
    f.tfinger.y = p.y / 960.0f;
    router->handle(f);
    // The echo's press and release come while the finger is still down. If they were routed too,
    // they could add a click of their own and the count would no longer be 1.
    router->handle(mouse(SDL_MOUSEBUTTONDOWN, p, SDL_TOUCH_MOUSEID));
    router->handle(mouse(SDL_MOUSEBUTTONUP, p, SDL_TOUCH_MOUSEID));
    f.type = SDL_FINGERUP;
    router->handle(f);
    EXPECT_EQ(clicks, 1) << "one touch, one click";
}

TEST_F(InputRouterTest, MovementKeysDriveTheJoystickAndFocusLossReleasesThem) {
    auto* joy = scene->Find("Canvas/Joystick")->GetComponent<engine::ui::Joystick>();
    router->handle(keyEvent(SDL_KEYDOWN, SDLK_w));
    router->handle(keyEvent(SDL_KEYDOWN, SDLK_RIGHT));
    // The bound of 0.5 leaves room for a diagonal scaled to unit length, where each axis would be
    // about 0.707.
    EXPECT_GT(joy->Vertical(), 0.5f);
    EXPECT_GT(joy->Horizontal(), 0.5f);
    EXPECT_TRUE(input().GetKey(engine::Key::W));
    router->handle(keyEvent(SDL_KEYUP, SDLK_w));
    EXPECT_NEAR(joy->Vertical(), 0.0f, 1e-5f);

    // Right is still held from above and the mouse now goes down as well, so losing focus has both
    // a key and a button to let go of.
    router->handle(mouse(SDL_MOUSEBUTTONDOWN, {60, 500}));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_EQ(router->handle(focus), present::InputRouter::Action::FocusLost);
    EXPECT_FALSE(input().GetMouseButton());
    EXPECT_FALSE(input().GetKey(engine::Key::Right));
    EXPECT_NEAR(joy->Horizontal(), 0.0f, 1e-5f);

    EXPECT_EQ(router->handle(keyEvent(SDL_KEYDOWN, SDLK_F11)),
              present::InputRouter::Action::ToggleFullscreen);
    EXPECT_EQ(router->handle(keyEvent(SDL_KEYDOWN, SDLK_ESCAPE)), present::InputRouter::Action::Back)
        << "Escape is the back key";
    // Escape is both returned as an action and recorded as a key press in Input.
    EXPECT_TRUE(input().GetKeyDown(engine::Key::Escape));
    SDL_Event again = keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
    // SDL sets repeat on the key-down events it generates while a key stays held.
    again.key.repeat = 1;
    EXPECT_EQ(router->handle(again), present::InputRouter::Action::None)
        << "a held key does not go back again";
}

}  // namespace

namespace {

TEST_F(InputRouterTest, TheJoystickFollowsTheMouseWhileItIsHeld) {
    auto* joy = scene->Find("Canvas/Joystick")->GetComponent<engine::ui::Joystick>();
    engine::Vec2 c = centre("Canvas/Joystick");
    router->handle(mouse(SDL_MOUSEBUTTONDOWN, c));
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    // A motion event carries the buttons held during the move; this one says the left button is
    // down.
    move.motion.state = SDL_BUTTON_LMASK;
    move.motion.x = static_cast<Sint32>(c.x + 200);
    move.motion.y = static_cast<Sint32>(c.y);
    router->handle(move);
    EXPECT_TRUE(joy->isHeld());
    EXPECT_GT(joy->Horizontal(), 0.9f) << "dragged right past the radius";
    EXPECT_NEAR(joy->Vertical(), 0.0f, 0.05f);
    // The release comes 200 pixels away from the joystick's centre and must still free it.
    router->handle(mouse(SDL_MOUSEBUTTONUP, {c.x + 200, c.y}));
    EXPECT_FALSE(joy->isHeld());
    EXPECT_NEAR(joy->Horizontal(), 0.0f, 1e-5f);
}

}  // namespace

namespace {

// A letter key and the arrow for the same direction, held together: letting go of either one keeps
// the stick pushed that way until the other goes up too.
struct TwinKeys {
    SDL_Keycode letter, arrow;
    float x, y;  // the stick's direction while either is held
};

TEST_F(InputRouterTest, ControlQQuitsAndAPlainQDoesNot) {
    SDL_Event q = keyEvent(SDL_KEYDOWN, SDLK_q);
    EXPECT_EQ(router->handle(q), present::InputRouter::Action::None);
    // The same event is sent again with only the modifier changed; either Ctrl key alone is
    // enough.
    q.key.keysym.mod = KMOD_LCTRL;
    EXPECT_EQ(router->handle(q), present::InputRouter::Action::Quit);
    q.key.keysym.mod = KMOD_RCTRL;
    EXPECT_EQ(router->handle(q), present::InputRouter::Action::Quit);
}

TEST_F(InputRouterTest, ADirectionStaysHeldWhileEitherOfItsTwoKeysIsDown) {
    auto* joy = scene->Find("Canvas/Joystick")->GetComponent<engine::ui::Joystick>();
    const TwinKeys cases[] = {{SDLK_a, SDLK_LEFT, -1, 0},
                              {SDLK_d, SDLK_RIGHT, 1, 0},
                              {SDLK_w, SDLK_UP, 0, 1},
                              {SDLK_s, SDLK_DOWN, 0, -1}};
    // Every pass ends with both keys up and the stick at rest, so all eight passes can share one
    // router.
    for (const TwinKeys& c : cases) {
        for (bool letterFirst : {true, false}) {
            SCOPED_TRACE(std::string(SDL_GetKeyName(c.letter)) +
                         (letterFirst ? ", letter up first" : ", arrow up first"));
            router->handle(keyEvent(SDL_KEYDOWN, c.letter));
            router->handle(keyEvent(SDL_KEYDOWN, c.arrow));
            // With A and Left held, letting go of A must leave x at -1, because Left still pushes
            // that way.
            router->handle(keyEvent(SDL_KEYUP, letterFirst ? c.letter : c.arrow));
            EXPECT_NEAR(joy->Horizontal(), c.x, 1e-5f) << "the other key is still down";
            EXPECT_NEAR(joy->Vertical(), c.y, 1e-5f);
            router->handle(keyEvent(SDL_KEYUP, letterFirst ? c.arrow : c.letter));
            EXPECT_NEAR(joy->Horizontal(), 0.0f, 1e-5f) << "both up: the stick is free";
            EXPECT_NEAR(joy->Vertical(), 0.0f, 1e-5f);
        }
    }
    // Opposite directions cancel; letting go of one leaves the other.
    router->handle(keyEvent(SDL_KEYDOWN, SDLK_a));
    // A letter against an arrow: -1 and +1 add up to 0, and releasing A leaves +1.
    router->handle(keyEvent(SDL_KEYDOWN, SDLK_RIGHT));
    EXPECT_NEAR(joy->Horizontal(), 0.0f, 1e-5f);
    router->handle(keyEvent(SDL_KEYUP, SDLK_a));
    EXPECT_NEAR(joy->Horizontal(), 1.0f, 1e-5f);
}

}  // namespace

namespace {

// A 1280 x 720 window shows the 405 x 720 picture at x 437 (FrameLayout): clicks and touches are
// found in the picture, and presses on the bars beside it reach neither the widgets nor the arena.
class PillarboxedRouterTest : public InputRouterTest {
protected:
    // Replaces the parent's setup instead of extending it: the scene is fitted to the layout's
    // drawing size, while the router is told the window's size and where the picture lies in it.
    void SetUp() override {
        present::DemoScene::Options o;
        o.enemies = 2;
        present::DemoScene::Build(*scene, o);
        layout = present::FrameLayout::For(1280, 720);
        present::Renderer::FitScene(*scene, layout.drawWidth, layout.drawHeight);
        step();
        router = std::make_unique<present::InputRouter>(*scene);
        router->setView(layout, 1280, 720);
    }
    // Where a drawn point is in the window.
    engine::Vec2 inWindow(engine::Vec2 drawn) const {
        // One scale serves both axes. Drawn x 0 lands at 437 and the drawn right edge at 437 + 405
        // = 842; y needs no offset because the picture fills the window's height.
        const float s = static_cast<float>(layout.shown.w) / static_cast<float>(layout.drawWidth);
        return {static_cast<float>(layout.shown.x) + drawn.x * s, drawn.y * s};
    }
    present::FrameLayout layout;
};

TEST_F(PillarboxedRouterTest, ClicksAndTouchesLandInThePictureAndTheBarsTakeNothing) {
    int clicks = 0;
    scene->Find("Canvas/BtnUpgrade")->GetComponent<engine::ui::Button>()->onClick.AddListener([&] {
        ++clicks;
    });
    const engine::Vec2 button = inWindow(centre("Canvas/BtnUpgrade"));
    router->handle(mouse(SDL_MOUSEBUTTONDOWN, button));
    router->handle(mouse(SDL_MOUSEBUTTONUP, button));
    EXPECT_EQ(clicks, 1) << "the button under the pointer in the window";

    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 5;
    // Divided by the window's width, not the picture's.
    f.tfinger.x = button.x / 1280.0f;
    f.tfinger.y = button.y / 720.0f;
    router->handle(f);
    f.type = SDL_FINGERUP;
    router->handle(f);
    EXPECT_EQ(clicks, 2) << "a touch is a fraction of the whole window";

    const engine::Vec2 arena = inWindow({100, 400});
    router->handle(mouse(SDL_MOUSEBUTTONDOWN, arena));
    EXPECT_TRUE(input().GetMouseButtonDown());
    // The tolerance covers the fraction lost when the window position is cut to whole pixels and
    // then scaled back to drawn pixels.
    EXPECT_NEAR(input().mousePosition().x, 100.0f, 1.5f) << "the arena gets drawn pixels";
    EXPECT_NEAR(input().mousePosition().y, 400.0f, 1.5f);
    router->handle(mouse(SDL_MOUSEBUTTONUP, arena));
    // Moves past the arena press, so the checks below are about the press on the bar alone.
    step();

    // The left bar, level with the button: nothing at all.
    router->handle(mouse(SDL_MOUSEBUTTONDOWN, {200, button.y}));
    EXPECT_FALSE(input().GetMouseButtonDown()) << "a press on a bar is no tap on the arena";
    EXPECT_FALSE(input().GetMouseButton());
    router->handle(mouse(SDL_MOUSEBUTTONUP, {200, button.y}));
    f.type = SDL_FINGERDOWN;
    // x 1200 is right of the picture's edge at 842, so this finger is on the right bar; its y is
    // still the button's height.
    f.tfinger.x = 1200.0f / 1280.0f;
    router->handle(f);
    f.type = SDL_FINGERUP;
    router->handle(f);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(input().GetMouseButton());
}

}  // namespace
