// A headless picture of a part's overlay over a HUD: the dialog window with its bubble, text and portrait is
// drawn, and the dark overlay darkens the HUD everywhere but in the hole over the cut-out element.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "engine/render/RenderDevice.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "guidance/tutorial/ObjectPointerSystem.hpp"
#include "guidance/tutorial/TutorialOverlayFactory.hpp"
#include "guidance/tutorial/overlay/OverlayTestKit.hpp"
#include "ui/widgets/EmojiSprites.hpp"

namespace QMX::Guidance {
namespace {

// Mid grey lies between the two limits the test reads, below 60 for darkened and above 220 for
// uncovered light elements, so a HUD that stays undarkened fails the dark checks.
constexpr engine::Color kHud{0.5f, 0.5f, 0.5f, 1};

struct TutorialOverlayScreenshot : test::OverlayTest
{
    engine::UiResources fonts;
    // Null when no offscreen renderer can be made, and the test then skips. The size is repeated
    // as 2560 and 1439 in the pixel arithmetic of Grey and Colours, so the three must change
    // together.
    std::unique_ptr<engine::RenderDevice> device = engine::RenderDevice::CreateOffscreen(2560, 1440);
    std::vector<std::uint8_t> pixels;
    TutorialOverlayFactory factory{TutorialDialogWindowServices{bus, texts, clock, tweens, hosts}};

    // Updates the UI with no time passing, draws it on black and keeps the picture in pixels. Grey
    // and Colours read that stored picture, so a change to the window shows in them only after
    // another Shoot.
    void Shoot(const std::string& name)
    {
        ui.Update(0);
        device->Clear(engine::Color::Black());
        ui.Render(*device);
        pixels = device->ReadPixelsRgb();
        if (const char* dump = std::getenv("QMX_DUMP_SHOTS")) device->SavePng(std::string(dump) + "/" + name + ".png");
    }
    /// The grey level (0..255) of a screen point, counted from the lower left.
    int Grey(float x, float y) const
    {
        // The picture's rows run from the top while y counts from the bottom, hence 1439 - y, with
        // three bytes a pixel. Grey(460, 980) reads row 459, so i = (459 * 2560 + 460) * 3 =
        // 3526500. The point must lie on the screen, as nothing clamps it.
        const std::size_t i =
            (static_cast<std::size_t>(1439 - static_cast<int>(y)) * 2560 + static_cast<std::size_t>(x)) * 3;
        return (pixels[i] + pixels[i + 1] + pixels[i + 2]) / 3;
    }
    // Counts the distinct colours in a rectangle, reading every second pixel and leaving a margin
    // of 2 so that the edge does not count. A flat area gives 1, so a higher count means that
    // something is drawn there.
    std::size_t Colours(const engine::Rect& r) const
    {
        std::set<int> seen;
        for (float y = r.Y + 2; y < r.Y + r.Height - 2; y += 2)
            for (float x = r.X + 2; x < r.X + r.Width - 2; x += 2) {
                const std::size_t i =
                    (static_cast<std::size_t>(1439 - static_cast<int>(y)) * 2560 + static_cast<std::size_t>(x)) * 3;
                // Packs the three channels into one integer, so that two pixels are equal only if
                // all three channels are.
                seen.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
            }
        return seen.size();
    }
};

TEST_F(TutorialOverlayScreenshot, TheWindowTheDarkOverlayWithItsHoleAndAPointerAreDrawn)
{
    if (!device) GTEST_SKIP() << "no offscreen renderer";
    engine::UiBuilder background = mainHud.Child("Background");
    background.Stretch().Image(kHud);
    engine::UiBuilder button = Element("BuildButton", {300, 900}, {320, 160});
    // Almost white, so that the button reads above 220 when the overlay leaves it alone and fails
    // that check when it is darkened.
    button.Get<engine::Image>()->SetColor({0.95f, 0.95f, 0.95f, 1});
    Step();
    TutorialDialogWindow& window = factory.Build();
    window.SetLettersPerSecond(0);
    Step();
    window.DisplayDialog(Part("Welcome! Tap the <b>build</b> button to start your first farm."));
    window.UnmaskElement(button.Object(), false);
    ObjectPointerSystem pointers(scenes, hosts, PointerServices{{}, clock, tweens});
    // The returned key is what finds this pointer again below, when its icon is looked up.
    const std::string tap =
        pointers.SpawnPointerRaw(button.Object().Transform(), Core::PointablePointerType::Tap, false);
    Step(2);
    Shoot("tutorial_overlay");

    // The element starts at 300, 900 and measures 320 by 160, so 460, 980 is its centre. The probe
    // at 250 has the same height but lies 50 left of the element's edge.
    EXPECT_GT(Grey(460, 980), 220) << "the cut-out element shows as it is";
    EXPECT_LT(Grey(1200, 1200), 60) << "the HUD around it is darkened";
    EXPECT_LT(Grey(250, 980), 60) << "right beside the hole too";
    // The device was cleared to black, so any level above 0 shows that the grey HUD still comes
    // through the overlay.
    EXPECT_GT(Grey(100, 100), 0) << "dark, not black";

    const engine::Rect bubble = window.Parts().SpeechBubble->ScreenRect();
    EXPECT_GT(Grey(bubble.X + 20, bubble.Y + 20), 220) << "the bubble is drawn over its own overlay";
    // Bubble and one flat text colour would make 2; the smoothed edges of drawn letters bring
    // more.
    EXPECT_GT(Colours(window.Parts().DialogText->Rect()->ScreenRect()), 2u) << "its text is drawn";
    const engine::Rect finger = UI::test::UiTest::Find(pointers.Pointer(tap)->Object(), "Icon")
                                    ->GetComponent<engine::RectTransform>()
                                    ->ScreenRect();
    EXPECT_GT(Colours(finger), 3u) << "the pointer is drawn over the dark overlay";
    // The portrait is checked only where the emoji's sprite can be found, so a setup without it
    // still tests the rest.
    if (UI::EmojiSprites::Get("\U0001F477")) {
        EXPECT_GT(Colours(window.Parts().Portrait->Rect()->ScreenRect()), 8u) << "the character's emoji";
    }

    window.PositionWindow(Core::TutorialWindowPosition::Left);
    Step();
    Shoot("tutorial_overlay_left");
    const engine::Rect portrait = window.Parts().Portrait->Rect()->ScreenRect();
    const engine::Rect leftBubble = window.Parts().SpeechBubble->ScreenRect();
    // Compares the portrait's middle, not its right edge, with the bubble's left edge, so the two
    // may overlap a little.
    EXPECT_LT(portrait.X + portrait.Width / 2, leftBubble.X) << "the character speaks from the left";
    EXPECT_GT(Grey(leftBubble.X + 20, leftBubble.Y + 20), 220);
    EXPECT_LT(Grey(2400, 300), 60) << "the right side is dark again";
    if (UI::EmojiSprites::Get("\U0001F477")) {
        EXPECT_GT(Colours(portrait), 8u) << "the mirrored character is drawn too";
    }
}

} // namespace
} // namespace QMX::Guidance
