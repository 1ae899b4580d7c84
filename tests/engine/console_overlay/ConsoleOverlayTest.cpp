#include "engine/console_overlay/ConsoleOverlay.hpp"

#include <gtest/gtest.h>

#include "engine/console/ConsoleRegistry.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"

using namespace engine;

namespace {

struct ConsoleOverlayTest : ::testing::Test
{
    ConsoleRegistry registry;
    Input input;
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
    EXPECT_EQ(overlay.Output().front(), "> money.add 250");

    overlay.Submit("money.add lots");
    EXPECT_EQ(money, 250);
    EXPECT_EQ(overlay.Output().back().rfind("! ", 0), 0u) << overlay.Output().back();
}

TEST_F(ConsoleOverlayTest, CompletesNamesAndWalksTheHistory)
{
    EXPECT_EQ(overlay.CompleteLine("time"), "time.skip ");
    EXPECT_EQ(overlay.CompleteLine("mon"), "money.");
    EXPECT_EQ(overlay.Output().back(), "money.add  money.reset");
    EXPECT_EQ(overlay.CompleteLine("zzz"), "zzz");
    overlay.Submit("money.add 1");
    overlay.Submit("money.reset");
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

} // namespace
