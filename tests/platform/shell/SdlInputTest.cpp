/*
 * Turns hand-built SDL events into engine input and checks what a game would read. Each test
 * queues events with a window size, calls BeginFrame and then looks at the touch, mouse or key
 * state, so no real window is needed. Positions are expected in pixels counted from the bottom
 * left, whereas SDL counts from the top left.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>  // the test target has no SDL include path of its own

#include "platform/shell/SdlInput.h"

namespace {

// A 2x high-DPI window: 400 x 300 window units, 800 x 600 pixels.
const SdlInputSpace kSpace{400, 300, 800, 600};

// SDL gives finger positions as fractions of the window from 0 to 1, not in window units as for
// the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Button(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
}

}  // namespace

TEST(SdlInput, TouchesArriveInPixelsFromTheBottomLeft) {
    Input in;
    // x is 0.25 * 800 = 200; y is 0.25 * 600 = 150 from the top, so 450 from the bottom.
    EXPECT_TRUE(QueueSdlEvent(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f), kSpace, in));
    in.BeginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 7);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(in.touch(0).position.x, 200);
    EXPECT_FLOAT_EQ(in.touch(0).position.y, 450);
    QueueSdlEvent(Finger(SDL_FINGERMOTION, 7, 0.5f, 1.0f), kSpace, in);
    in.BeginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.touch(0).position.y, 0);
    QueueSdlEvent(Finger(SDL_FINGERUP, 7, 0.5f, 1.0f), kSpace, in);
    in.BeginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(in.mouseHeld()) << "a touch is not also a click";
}

TEST(SdlInput, MouseIsScaledFlippedAndTouchMiceAreDropped) {
    Input in;
    // Window units are doubled to pixels before the flip: x = 100 becomes 200, and y = 50 becomes
    // 100 from the top, or 500 from the bottom.
    EXPECT_TRUE(QueueSdlEvent(Button(SDL_MOUSEBUTTONDOWN, 100, 50), kSpace, in));
    in.BeginFrame();
    EXPECT_TRUE(in.mouseDown());
    EXPECT_FLOAT_EQ(in.mousePosition().x, 200);
    EXPECT_FLOAT_EQ(in.mousePosition().y, 500);
    // Clicks SDL made up from a touch, and buttons other than the primary, are ignored.
    EXPECT_FALSE(QueueSdlEvent(Button(SDL_MOUSEBUTTONUP, 0, 0, SDL_TOUCH_MOUSEID), kSpace, in));
    EXPECT_FALSE(QueueSdlEvent(Button(SDL_MOUSEBUTTONUP, 0, 0, 0, SDL_BUTTON_RIGHT), kSpace, in));
    in.BeginFrame();
    // Still held, so neither of the two ignored releases has let go of the button.
    EXPECT_TRUE(in.mouseHeld());
    QueueSdlEvent(Button(SDL_MOUSEBUTTONUP, 400, 300), kSpace, in);
    in.BeginFrame();
    EXPECT_TRUE(in.mouseUp());
    EXPECT_FLOAT_EQ(in.mousePosition().x, 800);
    EXPECT_FLOAT_EQ(in.mousePosition().y, 0);
}

TEST(SdlInput, KeysHaveLowerCaseNamesAndRepeatsAreDropped) {
    struct Case {
        SDL_Keycode code;
        const char* name;
    };
    for (const Case c : {Case{SDLK_w, "w"}, Case{SDLK_UP, "up"}, Case{SDLK_LEFT, "left"}, Case{SDLK_SPACE, "space"},
                         Case{SDLK_ESCAPE, "escape"}, Case{SDLK_F11, "f11"}, Case{SDLK_m, "m"}})
        EXPECT_EQ(SdlKeyName(c.code), c.name);
    Input in;
    QueueSdlEvent(Key(SDL_KEYDOWN, SDLK_d), kSpace, in);
    in.BeginFrame();
    EXPECT_TRUE(in.keyDown("d"));
    // A repeat must not count as a new press: the key stays held below, but keyDown is false.
    EXPECT_FALSE(QueueSdlEvent(Key(SDL_KEYDOWN, SDLK_d, 1), kSpace, in));
    in.BeginFrame();
    EXPECT_TRUE(in.key("d"));
    EXPECT_FALSE(in.keyDown("d"));
    QueueSdlEvent(Key(SDL_KEYUP, SDLK_d), kSpace, in);
    in.BeginFrame();
    EXPECT_TRUE(in.keyUp("d"));
}
