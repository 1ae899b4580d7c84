/*
 * Runs toast requests against a simulated clock and checks what a player would see: the fades, the
 * hold, the order of queued requests and the canvas they draw on. The fixture's tick hook advances
 * the system and then records a text that differs from the last one. A test therefore only
 * requests toasts, lets time pass with Seconds or Step, and reads the current alpha or the
 * recorded list.
 */
#include "ui/dialogs/ToastSystem.hpp"

#include <gtest/gtest.h>

#include "engine/ui/Canvas.hpp"
#include "ui/support/UiTest.hpp"

using namespace QMX::UI;

namespace {

struct ToastTest : test::UiTest
{
    ToastSystem toasts{scenes, tweens, clock};
    std::vector<std::string> seen; // each toast's text, once, as it first shows
    ToastTest()
    {
        onTick = [this] {
            toasts.Tick();
            if (DorVaneToastUI* t = toasts.Current())
                if (seen.empty() || seen.back() != t->Label().GetText()) seen.push_back(t->Label().GetText());
        };
    }
    // With no toast it gives -1, a value no real alpha takes.
    float Alpha() { return toasts.Current() ? toasts.Current()->Group().Alpha() : -1; }
};

TEST_F(ToastTest, FadesInHoldsAndFadesOutThenDestroysItself)
{
    toasts.ShowToast("Saved", 3.5f);
    ASSERT_TRUE(toasts.Current());
    EXPECT_FLOAT_EQ(Alpha(), 0);
    Seconds(0.125);
    // An eighth of a second is half of a 0.25 s fade; the tolerance leaves room for whole frames.
    EXPECT_NEAR(Alpha(), 0.5f, 0.08f);
    Seconds(0.15);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    Seconds(2.9); // 3.175 s
    EXPECT_FLOAT_EQ(Alpha(), 1);
    Seconds(0.2); // 3.375 s: fading out
    // A 3.5 s toast starts to fade at 3.25 s, so 0.125 s later it is about half gone.
    EXPECT_LT(Alpha(), 0.6f);
    EXPECT_GT(Alpha(), 0.4f);
    Seconds(0.2);
    EXPECT_FALSE(toasts.Current());
    EXPECT_FALSE(toasts.ToastInProgress());
}

TEST_F(ToastTest, ItsOwnCanvasCoversEveryOther)
{
    MakeCanvas("HighDialog", 30000);
    toasts.ShowToast("On top", 3.5f);
    Step();
    auto* canvas = toasts.Current()->Object().GetComponent<engine::Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->SortingOrder(), 32767);
    EXPECT_EQ(canvas->Mode(), engine::RenderMode::ScreenSpaceOverlay);
    EXPECT_FALSE(toasts.Current()->Object().Parent()); // a root, outside every other canvas
}

TEST_F(ToastTest, RequestsShowOneAfterAnotherInOrderEachForItsFullTime)
{
    toasts.ShowToast("one", 3.5f);
    toasts.ShowToast("two", 3.5f);
    toasts.ShowToast("three", 3.5f);
    // The first request shows at once and does not count as queued.
    EXPECT_EQ(toasts.Queued(), 2u);
    Seconds(3.4);
    EXPECT_EQ(toasts.Current()->Label().GetText(), "one");
    toasts.ShowToast("four", 3.5f); // while one shows: queued, never cutting it short
    Seconds(0.2);
    EXPECT_EQ(toasts.Current()->Label().GetText(), "two");
    // Now at 6.8 s: "two" began at about 3.5 s and stays until about 7 s.
    Seconds(3.2);
    EXPECT_EQ(toasts.Current()->Label().GetText(), "two");
    Seconds(3.6 * 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_FALSE(toasts.ToastInProgress());
}

TEST_F(ToastTest, BelowHalfASecondThereIsNoHold)
{
    // Two fades of 0.25 s need 0.5 s, so the toast outlasts the 0.3 s asked for: full at 0.25 s,
    // fading at 0.35 s, gone by 0.55 s.
    toasts.ShowToast("short", 0.3f);
    Seconds(0.25);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    Seconds(0.1);
    EXPECT_LT(Alpha(), 0.7f);
    Seconds(0.2);
    EXPECT_FALSE(toasts.Current());
}

} // namespace
