/*
 * Drives the console overlay frame by frame and checks toggling, typing, completion, history and
 * the command list. Most tests use a fixture that injects keys into Input and steps the overlay
 * without a window. One test instead pushes SDL events through a hidden window, whose observer
 * passes them to the overlay. Either way a frame begins the input first and updates the overlay
 * last, and commands show their effect in a money counter.
 */
#include "engine/console_overlay/ConsoleOverlay.hpp"

#include <cstdio>

#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/console/ConsoleRegistry.hpp"
#include "engine/drivers/sdl/SdlWindow.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"

using namespace engine;

namespace {

struct ConsoleOverlayTest : ::testing::Test
{
    ConsoleRegistry registry;
    Input input;
    // The injector and the overlay are built from the members above them, so the declaration order
    // must stay.
    InputInjector inject{input};
    ConsoleOverlay overlay{registry};
    int money = 0;

    ConsoleOverlayTest()
    {
        registry.RegisterBuiltins();
        registry.RegisterInt("money.add", "Adds money", [this](int v) { money += v; });
        registry.Register("money.reset", "Sets money to zero", [this] { money = 0; });
        registry.Register("time.skip", "Skips an hour", [] {});
        input.SetScreenSize(1280, 720);
    }
    // Injected input takes effect only as frames pass, so tests step after each key or text and
    // before checking the result.
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            input.BeginFrame();
            overlay.Update(input, 1.0f / 60, 1280, 720);
        }
    }
};

TEST_F(ConsoleOverlayTest, BackquoteTogglesItAndItTakesInputOnlyWhileOpen)
{
    Step();
    EXPECT_FALSE(overlay.IsOpen());
    EXPECT_FALSE(overlay.WantsInput());
    inject.Key(KeyCode::BackQuote);
    Step(3);
    EXPECT_TRUE(overlay.IsOpen());
    EXPECT_TRUE(overlay.WantsInput());
    inject.Key(KeyCode::BackQuote);
    Step(3);
    EXPECT_FALSE(overlay.IsOpen());
}

TEST_F(ConsoleOverlayTest, TypedLinesRunOnEnter)
{
    inject.Key(KeyCode::BackQuote);
    Step(3);
    inject.Type("`money.add 250");
    Step(2);
    EXPECT_EQ(overlay.InputLine(), "money.add 250"); // the toggle key is not typed
    inject.Key(KeyCode::Return);
    Step(3);
    EXPECT_EQ(money, 250);
    EXPECT_EQ(overlay.InputLine(), "");
    ASSERT_FALSE(overlay.Output().empty());
    // Each run line is echoed with "> " in front, ahead of whatever it prints.
    EXPECT_EQ(overlay.Output().front(), "> money.add 250");

    // A rejected argument leaves money alone and puts an error starting with "! " last in the
    // output.
    overlay.Submit("money.add lots");
    EXPECT_EQ(money, 250);
    EXPECT_EQ(overlay.Output().back().rfind("! ", 0), 0u) << overlay.Output().back();
}

TEST_F(ConsoleOverlayTest, CompletesNamesAndWalksTheHistory)
{
    // A single match is completed with a trailing space, ready for an argument. Several matches
    // complete only to their common prefix, so "mon" becomes "money." and the candidates are
    // listed. No match returns the text unchanged.
    EXPECT_EQ(overlay.CompleteLine("time"), "time.skip ");
    EXPECT_EQ(overlay.CompleteLine("mon"), "money.");
    EXPECT_EQ(overlay.Output().back(), "money.add  money.reset");
    EXPECT_EQ(overlay.CompleteLine("zzz"), "zzz");
    overlay.Submit("money.add 1");
    overlay.Submit("money.reset");
    // Steps of -1 go to older lines and stop at the oldest, which is why money.add 1 comes back
    // twice. Stepping +1 past the newest gives an empty line.
    EXPECT_EQ(overlay.HistoryStep(-1), "money.reset");
    EXPECT_EQ(overlay.HistoryStep(-1), "money.add 1");
    EXPECT_EQ(overlay.HistoryStep(-1), "money.add 1");
    EXPECT_EQ(overlay.HistoryStep(+1), "money.reset");
    EXPECT_EQ(overlay.HistoryStep(+1), "");
}

TEST_F(ConsoleOverlayTest, TabCompletesInThePanel)
{
    inject.Key(KeyCode::BackQuote);
    Step(3);
    inject.Type("time");
    Step(2);
    inject.Key(KeyCode::Tab);
    Step(3);
    EXPECT_EQ(overlay.InputLine(), "time.skip ");
}

// The window's path: SDL's own events, through the window's pump, to the overlay and the game's input.
TEST(ConsoleOverlayWindow, AQuickReturnInTheWindowIsTaken)
{
    SdlWindow window({.Hidden = true});
    ConsoleRegistry registry;
    int money = 0;
    registry.RegisterInt("money.add", "Adds money", [&](int v) { money += v; });
    Input input;
    input.SetScreenSize(window.PixelWidth(), window.PixelHeight());
    ConsoleOverlay overlay(registry, window.Handle());
    // Without this observer the overlay would not see the window's events, since frame() hands it
    // only Input.
    window.SetEventObserver([&](const SDL_Event& e) { overlay.ProcessEvent(e); });
    // SDL_PushEvent copies the event into the queue, so the local may go out of scope.
    auto key = [](Uint32 type, SDL_Keycode sym, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    };
    // Events must be pumped after BeginFrame and before Update for the overlay to see them in the
    // same frame.
    auto frame = [&] {
        input.BeginFrame();
        window.PumpEvents(input);
        overlay.Update(input, 1.0f / 60, window.PixelWidth(), window.PixelHeight());
    };
    // Drops events left from creating the window, so only the ones pushed below are handled.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    key(SDL_KEYDOWN, SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE);
    frame();
    key(SDL_KEYUP, SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE);
    frame();
    frame();
    ASSERT_TRUE(overlay.IsOpen());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL's text field is a small fixed array, so the copy is bounded by its size.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "money.add 5");
    SDL_PushEvent(&text);
    frame();
    frame();
    ASSERT_EQ(overlay.InputLine(), "money.add 5");

    // Both events are queued before one pump, so the key is already up again when the overlay
    // updates.
    key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
    key(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN);
    frame();
    frame();
    EXPECT_EQ(money, 5) << "a press and release within one frame runs the line";
    EXPECT_EQ(overlay.InputLine(), "");

    // A held Return still runs it once.
    frame(); // the line takes the keyboard again
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "money.add 1");
    SDL_PushEvent(&text);
    frame();
    frame();
    ASSERT_EQ(overlay.InputLine(), "money.add 1");
    // The key stays down for two frames. Money goes from 5 to 6, and a repeated run would make it
    // 7 or more.
    key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
    frame();
    frame();
    key(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN);
    frame();
    EXPECT_EQ(money, 6);
}

TEST_F(ConsoleOverlayTest, TheCommandListShowsPlainDescriptionsInFull)
{
    const std::string longText = "applies a preset of effects with a single command. Preset names are "
                                 "case-insensitive. ";
    // The description starts with a newline and its own bold name, and colours a word. The list
    // must drop the tags, that newline and the "effectpreset - " lead, but keep the inner line
    // break.
    registry.Register("effectpreset", "\n<b>effectpreset</b> - " + longText + "\nFast - <color=#ff0>quick</color>",
                      [] {});
    bool found = false;
    for (const auto& line : overlay.CommandList())
        if (line.Head == "effectpreset") {
            found = true;
            EXPECT_EQ(line.Description, longText + "\nFast - quick");
        }
    EXPECT_TRUE(found);

    inject.Key(KeyCode::BackQuote);
    Step(3);
    overlay.Submit("help");
    std::string shown;
    // Joined into one text so the searches do not depend on which output entry holds a phrase.
    for (const auto& l : overlay.Output())
        shown += l + "\n";
    EXPECT_EQ(shown.find("<b>"), std::string::npos) << shown;
    EXPECT_NE(shown.find("effectpreset - " + longText), std::string::npos) << shown;
    // Further lines of a description are indented by four spaces under their command.
    EXPECT_NE(shown.find("    Fast - quick"), std::string::npos) << shown;
}

} // namespace
