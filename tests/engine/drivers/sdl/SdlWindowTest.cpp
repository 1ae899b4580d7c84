/*
 * Feeds hand-built SDL events to a real but hidden window and checks what arrives in Input. Most
 * go straight to Translate after BeginFrame, so no device is needed; the quit test instead goes
 * through the SDL queue and PumpEvents. SDL measures from the top left, Input from the bottom
 * left, so vertical positions are flipped on the way.
 */
#include "engine/drivers/sdl/SdlWindow.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

/// A real window on SDL's dummy video driver (set for every test), with its software renderer.
struct WindowFixture : ::testing::Test
{
    WindowOptions Options()
    {
        WindowOptions o;
        o.Width = 320;
        o.Height = 200;
        o.Hidden = true;
        o.PreferAccelerated = false;
        return o;
    }
};

} // namespace

TEST_F(WindowFixture, MouseEventsBecomeBottomLeftPixels)
{
    SdlWindow window(Options());
    Input input;
    input.BeginFrame();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    window.Translate(e, input);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(input.MousePosition().x, 10);
    EXPECT_FLOAT_EQ(input.MousePosition().y, window.PixelHeight() - 20.0f);

    // Clears the fields of the previous event, since the event types share one union.
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    window.Translate(e, input);
    EXPECT_FLOAT_EQ(input.MouseScrollDelta().y, 1);
}

TEST_F(WindowFixture, KeysFingersAndText)
{
    SdlWindow window(Options());
    Input input;
    input.BeginFrame();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_BACKQUOTE;
    window.Translate(e, input);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::BackQuote));

    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    window.Translate(e, input);
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_TRUE(input.TouchSupported());
    // Finger positions are fractions of the window: 0.25 from the top is 0.75 from the bottom, or
    // 150 in a height of 200 pixels.
    EXPECT_FLOAT_EQ(input.GetTouch(0).Position.y, window.PixelHeight() * 0.75f);

    e = {};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "ä", sizeof e.text.text);
    window.Translate(e, input);
    EXPECT_EQ(input.InputString(), "ä");
}

TEST_F(WindowFixture, KeyTable)
{
    EXPECT_EQ(KeyFromSdl(SDLK_a), KeyCode::A);
    EXPECT_EQ(KeyFromSdl(SDLK_z), KeyCode::Z);
    EXPECT_EQ(KeyFromSdl(SDLK_7), KeyCode::Alpha7);
    EXPECT_EQ(KeyFromSdl(SDLK_F12), KeyCode::F12);
    EXPECT_EQ(KeyFromSdl(SDLK_ESCAPE), KeyCode::Escape);
    EXPECT_EQ(KeyFromSdl(SDLK_CAPSLOCK), KeyCode::None);
}

TEST_F(WindowFixture, QuitEventClosesTheWindowLoop)
{
    SdlWindow window(Options());
    Input input;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // The first pump takes the quit off the queue and reports false; the second finds none and
    // returns true, so the request is not remembered.
    EXPECT_FALSE(window.PumpEvents(input));
    EXPECT_TRUE(window.PumpEvents(input));
}

TEST_F(WindowFixture, SideButtonsAreNotTheMiddleButton)
{
    // The thumb buttons of a mouse must not press what the game reads as the middle button (or any other).
    SdlWindow window(Options());
    Input input;
    input.BeginFrame();
    for (Uint8 button : {Uint8{SDL_BUTTON_X1}, Uint8{SDL_BUTTON_X2}}) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = button;
        window.Translate(e, input);
    }
    for (int b = 0; b < Input::kMouseButtons; ++b)
        EXPECT_FALSE(input.GetMouseButton(b)) << b;
    // SDL numbers the buttons left 1, middle 2, right 3 while Input has left 0 and middle 2, so
    // subtracting one would be wrong.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_MIDDLE;
    window.Translate(e, input);
    EXPECT_TRUE(input.GetMouseButtonDown(2));
}
