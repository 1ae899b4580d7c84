/*
 * Checks the dialog window from the text helpers up to the finished overlay. The first tests call
 * the reveal and mirror functions directly with small inputs; the fixture's tests build a window
 * through the factory, run frames and compare its label, its layout and the triggers recorded by
 * the kit. Time moves only through Step and Seconds, so what a tap does depends on how many frames
 * a test ran before it. The last two tests cover the cut-out, whose panel leaves the window's tree
 * but must still end with the window.
 */
#include "guidance/tutorial/TutorialDialogWindow.hpp"

#include <gtest/gtest.h>

#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "guidance/tutorial/TutorialDialogText.hpp"
#include "guidance/tutorial/TutorialOverlayFactory.hpp"
#include "guidance/tutorial/overlay/OverlayTestKit.hpp"

namespace QMX::Guidance {
namespace {

using Core::TutorialTrigger;
using Core::TutorialWindowPosition;

struct TutorialDialogWindowTest : test::OverlayTest
{
    TutorialOverlayFactory factory{TutorialDialogWindowServices{bus, texts, clock, tweens, hosts}};

    // Builds a window that already displays the part. Speed 0 shows the dialog whole at once; any
    // other speed leaves it in the middle of the reveal, so the caller must run frames. The window
    // is not owned by the returned reference: a test that needs a second one destroys the first
    // through its Object.
    TutorialDialogWindow& Show(const TutorialPart& part, float lettersPerSecond = 60)
    {
        TutorialDialogWindow& window = factory.Build();
        window.SetLettersPerSecond(lettersPerSecond);
        Step(); // a frame has a length before the first reveal step
        window.DisplayDialog(part);
        return window;
    }
    // Reads the label with its markup, so a comparison also sees the transparent tags around the
    // letters still to come.
    static std::string Label(const TutorialDialogWindow& window) { return window.Parts().DialogText->GetText(); }
};

TEST(TutorialDialogText, TheRestIsLaidOutButTransparent)
{
    struct Case
    {
        const char* text;
        // Byte index of the last character already shown, counted in the marked-up text. In
        // "Hi<b>ab</b>" index 4 is the '>' of the opening tag, so the transparent part starts
        // right behind it, at "ab".
        std::size_t last;
        const char* label;
    } const cases[] = {
        {"Hello", 0, "H<color=#00000000>ello</color>"},
        {"Hi<b>ab</b>", 4, "Hi<b><color=#00000000>ab</b></color>"},
        // A colour of the rest would show through the transparent one.
        {"A<color=red>B</color>", 0, "A<color=#00000000><color=#00000000>B</color></color>"},
        // Icons of the rest take the transparent colour; shown ones keep their own.
        {"<sprite name=coin tint=1>x<sprite name=gem>", 24,
         "<sprite name=coin tint=0><color=#00000000>x<sprite name=gem tint=1></color>"},
        {"Done", 3, "Done<color=#00000000></color>"},
    };
    // The hidden rest stays in the string instead of being cut off, so the layout is that of the
    // full text from the first letter on and words do not jump lines during the reveal.
    for (const Case& c : cases)
        EXPECT_EQ(TutorialDialogText::Revealed(c.text, c.last), c.label) << c.text;
}

TEST(TutorialDialogText, ATagIsOneStepAndAnUnclosedOneTakesTheRest)
{
    struct Case
    {
        const char* text;
        // The end is inclusive: in "a<b>c" the step from 1 covers "<b>" and ends at 3. The
        // unclosed "<b c" runs to the last byte, 4. The two bytes of an accented letter in UTF-8
        // are one step, 0 to 1, so no half character is shown. An index at the text's end, 2 in
        // "ab", comes back unchanged.
        std::size_t index, end;
    } const cases[] = {
        {"ab", 0, 0}, {"a<b>c", 1, 3}, {"a<b c", 1, 4}, {"\xC3\xA9t\xC3\xA9", 0, 1}, {"ab", 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TutorialDialogText::StepEnd(c.text, c.index), c.end) << c.text << " at " << c.index;
}

TEST(TutorialImageMirror, SwapsThePictureLeftToRightAndKeepsTheQuad)
{
    engine::UiMesh mesh;
    // The quad uses just part of the texture, u from 0.25 to 0.5. Mirroring must stay inside that
    // range, or the picture would show a neighbouring region.
    mesh.AddQuad({0, 0}, {10, 10}, {0.25f, 0}, {0.5f, 1}, engine::Color::White());
    // ModifyMesh changes the mesh in place, so the expected values need a copy taken beforehand.
    const engine::UiMesh before = mesh;
    TutorialImageMirror().ModifyMesh(mesh);
    for (std::size_t i = 0; i < mesh.Vertices.size(); ++i) {
        EXPECT_EQ(mesh.Vertices[i].Position, before.Vertices[i].Position);
        // A mirrored u is the sum of both edges minus the old one, here 0.25 + 0.5 = 0.75: the
        // edge at 0.25 gets 0.5 and the one at 0.5 gets 0.25.
        EXPECT_FLOAT_EQ(mesh.Vertices[i].Uv.x, 0.75f - before.Vertices[i].Uv.x);
        EXPECT_FLOAT_EQ(mesh.Vertices[i].Uv.y, before.Vertices[i].Uv.y);
    }
}

TEST_F(TutorialDialogWindowTest, EightLettersAndTwoTagsAreRevealedInTenSteps)
{
    const std::string text = "Hi<b>abcd</b>ef";
    TutorialDialogWindow& window = Show(Part(text));
    // The first letter is visible as soon as the dialog is displayed, so this label counts as the
    // first of the ten steps.
    std::vector<std::string> steps{Label(window)};
    // The bound of 20 frames ends the loop even if the reveal never finishes. Frames that leave
    // the label unchanged add no entry.
    for (int frame = 0; frame < 20 && !window.LettersFilledIn(); ++frame) {
        Step();
        if (Label(window) != steps.back()) steps.push_back(Label(window));
    }
    // Steps 0 to 9 are H, i, the opening tag, a, b, c, d, the closing tag, e and f. Entry 10 is
    // the plain text, without the empty transparent pair left behind the last letter. The
    // assertion must stop the test on a wrong size, as the fixed indices below would otherwise run
    // past the end.
    ASSERT_EQ(steps.size(), 11u) << "ten reveal steps, then the whole text";
    EXPECT_EQ(steps[0], "H<color=#00000000>i<b>abcd</b>ef</color>");
    EXPECT_EQ(steps[2], "Hi<b><color=#00000000>abcd</b>ef</color>") << "the tag is revealed whole";
    EXPECT_EQ(steps[7], "Hi<b>abcd</b><color=#00000000>ef</color>");
    EXPECT_EQ(steps[10], text);
    EXPECT_TRUE(window.LettersFilledIn());
}

TEST_F(TutorialDialogWindowTest, ATapDuringTheRevealCompletesItAndFiresNothing)
{
    TutorialDialogWindow& window = Show(Part("A rather long sentence to reveal"));
    // Three frames are too few for this sentence, so the first tap meets a reveal in progress.
    Step(3);
    window.DialogWindowTapped();
    Step();
    EXPECT_EQ(Label(window), "A rather long sentence to reveal");
    EXPECT_TRUE(fired.empty());
    // The completed text starts a grace period of its own; without this wait the second tap would
    // be swallowed as well.
    Seconds(0.5);
    window.DialogWindowTapped();
    EXPECT_EQ(fired, std::vector{TutorialTrigger::TutorialDialogTap});
}

TEST_F(TutorialDialogWindowTest, TapsOnAWholeDialogWaitForTheGracePeriod)
{
    struct Case
    {
        float lettersPerSecond;
        double waited;
        // The waits bracket the grace period: at speed 0 a tap after 0.45 s is ignored and one
        // after 0.55 s fires. At 250 letters per second the reveal of "Hey" comes first, so its
        // cases keep more distance, 0.3 s and 0.6 s.
        bool fires;
    } const cases[] = {{0, 0.2, false}, {0, 0.45, false}, {0, 0.55, true}, {250, 0.3, false}, {250, 0.6, true}};
    for (const Case& c : cases) {
        fired.clear();
        TutorialDialogWindow& window = Show(Part("Hey"), c.lettersPerSecond);
        if (c.lettersPerSecond == 0) {
            EXPECT_EQ(Label(window), "Hey") << "speed 0 shows it whole at once";
        }
        Seconds(c.waited);
        // A tap during the reveal would fire nothing either, so the text must be whole for a
        // silent tap to prove the grace period.
        ASSERT_TRUE(window.LettersFilledIn());
        window.DialogWindowTapped();
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u) << c.lettersPerSecond << " letters/s after " << c.waited << " s";
        window.Object().Destroy();
        // Runs a frame after Destroy, so the old window is gone before the next case builds its
        // own.
        Step();
    }
}

TEST_F(TutorialDialogWindowTest, OnlyADialogTapPartShowsTheTapSurfaceButTheWindowAlwaysTakesTaps)
{
    struct Case
    {
        TutorialTrigger trigger;
        bool surface;
    } const cases[] = {{TutorialTrigger::TutorialDialogTap, true}, {TutorialTrigger::BuildButtonTap, false}};
    for (const Case& c : cases) {
        fired.clear();
        TutorialDialogWindow& window = Show(Part("Hi", c.trigger), 0);
        EXPECT_EQ(window.Parts().TapToContinueOverlay->ActiveSelf(), c.surface);
        EXPECT_EQ(window.Parts().TapToContinueText->GetText(), "Tap to continue");
        // Longer than the grace period, so the tap is not ignored for coming too early.
        Seconds(0.6);
        Tap(window.Parts().Window->Object());
        // The window reports TutorialDialogTap even for the part that waits for BuildButtonTap;
        // the trigger of the part affects the surface, not what a tap fires.
        EXPECT_EQ(fired, std::vector{TutorialTrigger::TutorialDialogTap}) << "the engine decides whether it counts";
        window.Object().Destroy();
        Step();
    }
}

TEST_F(TutorialDialogWindowTest, TheWindowSidesMirrorThePortraitAndTheBubble)
{
    struct Case
    {
        TutorialWindowPosition side;
        // The portrait sits at the window's outer edge and the bubble's pivot at the opposite one.
        // For Left, the window is at x 0, the portrait at x 0 and the bubble's pivot at x 1; Right
        // swaps them, and the horizontal offsets change sign.
        engine::Vec2 window, portrait, bubble, instruction;
        float windowX;
        engine::Vec2 portraitOffset, instructionOffset;
        bool mirrored;
        float marginLeft, marginRight;
    } const cases[] = {
        {TutorialWindowPosition::Left, {0, 0.5f}, {0, 0}, {1, 0}, {1, 0}, 15, {-25, 0}, {-20, 15}, true, 107, 42},
        {TutorialWindowPosition::Right, {1, 0.5f}, {1, 0}, {0, 0}, {0, 0}, -15, {25, 0}, {20, 15}, false, 42, 107},
    };
    // The part asks for the right side, so the first case has to move the window over and the
    // second has to undo all of it.
    TutorialDialogWindow& window = Show(Part("Hi"));
    const TutorialDialogWindowParts& p = window.Parts();
    const float windowY = p.Window->AnchoredPosition().y, bubbleY = p.SpeechBubble->AnchoredPosition().y;
    for (const Case& c : cases) {
        window.PositionWindow(c.side);
        EXPECT_EQ(p.Window->AnchorMin(), c.window);
        EXPECT_EQ(p.Window->Pivot(), c.window);
        EXPECT_EQ(p.Window->AnchoredPosition(), (engine::Vec2{c.windowX, windowY})) << "keeps its height";
        EXPECT_EQ(p.Portrait->Rect()->AnchorMax(), c.portrait);
        EXPECT_EQ(p.Portrait->Rect()->AnchoredPosition(), c.portraitOffset);
        EXPECT_EQ(p.PortraitMirror->Enabled(), c.mirrored);
        EXPECT_EQ(p.SpeechBubble->Pivot(), c.bubble);
        EXPECT_EQ(p.SpeechBubble->AnchoredPosition().y, bubbleY);
        EXPECT_EQ(p.SpeechBubbleMirror->Enabled(), c.mirrored);
        EXPECT_EQ(p.DialogText->Rect()->OffsetMin().x, c.marginLeft);
        // A right inset is stored as a negative offset, so the sign is turned to compare it with
        // the margin: an OffsetMax of -42 is a margin of 42.
        EXPECT_EQ(-p.DialogText->Rect()->OffsetMax().x, c.marginRight);
        EXPECT_EQ(p.TapToContinueText->Rect()->Pivot(), c.instruction);
        EXPECT_EQ(p.TapToContinueText->Rect()->AnchoredPosition(), c.instructionOffset);
    }
}

TEST_F(TutorialDialogWindowTest, TintedIconsAreShownInTheirOwnColours)
{
    // Speed 0 skips the stepwise reveal, so this shows that the icon's tint is also rewritten when
    // the text appears whole.
    TutorialDialogWindow& window = Show(Part("Get <sprite name=coin tint=1>!"), 0);
    EXPECT_EQ(Label(window), "Get <sprite name=coin tint=0>!");
}

TEST_F(TutorialDialogWindowTest, ALanguageChangeShowsBothTextsAgainInTheNewLanguage)
{
    TutorialDialogWindow& window = Show(Part("Hello there"));
    Step(2);
    window.UpdateInstructionLabel("Drag the map");
    // Changing the locale alone tells the window nothing here; the signal fired next makes it read
    // its texts again.
    texts.SetCurrentLocale("de");
    bus.Fire(Core::OnLocaleChangedSignal{});
    EXPECT_EQ(Label(window), "de:Hello there");
    EXPECT_EQ(window.Parts().TapToContinueText->GetText(), "Weiter mit Tippen") << "a script's line is replaced";
    // Enough frames for the interrupted reveal to go on if it were still running with the English
    // text.
    Step(30);
    EXPECT_EQ(Label(window), "de:Hello there") << "the reveal does not bring the old text back";
}

TEST_F(TutorialDialogWindowTest, AWindowHiddenDuringTheRevealShowsTheWholeDialogAgain)
{
    TutorialDialogWindow& window = Show(Part("Hello there"));
    Step(2);
    window.ShowHideDialogWindow(false);
    // Hiding ends the reveal at once, before any frame runs, so the window does not come back with
    // half a sentence.
    EXPECT_TRUE(window.LettersFilledIn());
    window.ShowHideDialogWindow(true);
    Step();
    EXPECT_EQ(Label(window), "Hello there");
}

TEST_F(TutorialDialogWindowTest, TheCutOutFollowsItsElementAndOnlyItTakesTaps)
{
    engine::UiBuilder target = Element("Target", {400, 300}, {200, 100});
    engine::UiBuilder other = Element("Other", {1400, 1000}, {200, 100});
    int targetTaps = 0, otherTaps = 0;
    target.OnClick([&] { ++targetTaps; });
    other.OnClick([&] { ++otherTaps; });
    TutorialDialogWindow& window = Show(Part("Tap it", TutorialTrigger::BuildButtonTap), 0);
    window.UnmaskElement(target.Object(), false);
    Step();
    const TutorialDialogWindowParts& p = window.Parts();
    EXPECT_EQ(p.UnmaskedPanel->Parent(), &mainHud.Object()) << "drawn over the whole HUD";
    // The dialog must be the last child of the HUD host, with the panel before it. If the panel
    // came last, it would cover the dialog and take its taps.
    EXPECT_EQ(mainHud.Object().ChildCount() - 1, static_cast<std::size_t>(window.Object().SiblingIndex()))
        << "and under the dialog";
    // The hole is empty when there is no cut-out, so it is checked before it is dereferenced.
    ASSERT_TRUE(p.Unmask->Hole());
    EXPECT_EQ(*p.Unmask->Hole(), (engine::Rect{400, 300, 200, 100}));
    EXPECT_FLOAT_EQ(p.UnmaskOverlay->Alpha(), 1);

    target.Rect().SetAnchoredPosition({800, 500});
    Step(2);
    EXPECT_EQ(*p.Unmask->Hole(), (engine::Rect{800, 500, 200, 100})) << "the hole moved with it";
    engine::SceneObject& left = *UI::test::UiTest::Find(*p.UnmaskedPanel, "Left");
    // The strip left of the hole reaches from the HUD's edge to the hole, so its width equals the
    // hole's x, 800.
    EXPECT_FLOAT_EQ(left.GetComponent<engine::RectTransform>()->SizeDelta().x, 800);

    Tap(target.Object());
    Tap(other.Object());
    EXPECT_EQ(targetTaps, 1) << "the element in the hole is usable";
    EXPECT_EQ(otherTaps, 0) << "the dark overlay takes the taps around it";

    window.EndUnmasking();
    Step();
    Tap(other.Object());
    EXPECT_EQ(otherTaps, 1) << "without the overlay the game is usable";
}

TEST_F(TutorialDialogWindowTest, TheAnimatedCutOutFadesInAndGoesWithTheWindow)
{
    engine::UiBuilder target = Element("Target", {400, 300}, {200, 100});
    auto owned = factory.Create();
    // The interface has no access to the parts, so the test goes through the owning type to the
    // window itself. This pointer is valid until owned is reset.
    auto* window = static_cast<OwnedTutorialDialogWindow*>(owned.get())->Window();
    // Show is not used here, so the frame needed before DisplayDialog is run by hand.
    Step();
    owned->DisplayDialog(Part("Look"));
    owned->UnmaskElement(target.Object(), true);
    engine::SceneObject* panel = window->Parts().UnmaskedPanel;
    EXPECT_FLOAT_EQ(window->Parts().UnmaskOverlay->Alpha(), 0);
    EXPECT_TRUE(tweens.IsTweening(TutorialDialogWindow::FadeInTweenId));
    Seconds(0.4);
    // The two waits bracket the fade: still going after 0.4 s, finished after 0.8 s.
    EXPECT_GT(window->Parts().UnmaskOverlay->Alpha(), 0.5f) << "sine-out: fast at first";
    EXPECT_LT(window->Parts().UnmaskOverlay->Alpha(), 1);
    Seconds(0.4);
    EXPECT_FLOAT_EQ(window->Parts().UnmaskOverlay->Alpha(), 1);

    // A Ref reads as null once its object is gone, whereas the raw panel pointer would dangle. It
    // has to be taken before the reset.
    const engine::Ref<engine::SceneObject> panelRef(panel);
    owned.reset();
    Step();
    EXPECT_FALSE(panelRef.Get()) << "the dark overlay left the window's tree but goes with it";
    EXPECT_EQ(UI::test::UiTest::Find(mainHud.Object(), "TutorialOverlay"), nullptr);
}

} // namespace
} // namespace QMX::Guidance
