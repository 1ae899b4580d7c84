/*
 * Checks the daily boxes window by tapping its cards over a real DailyBoxesSystem and then reading
 * both sides: the buttons on the cards and the stashes left unopened in the kit's reward system.
 * The fixture starts the system before any window exists, and a test calls Open once its inputs
 * are set. An advert's answer is held back by the fake gate until the test gives it, so a claim
 * can be slipped in between request and answer. The last test renders the window off screen and
 * judges pixels.
 */
#include "hud/rewards/DailyBoxesWindowUI.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>

#include "economy/rewardfakes/StashFakes.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/tasks/CompletionSource.hpp"
#include "engine/tasks/Tasks.hpp"
#include "engine/ui/controls/Button.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"

namespace QMX::Hud {
namespace {

struct Access final : Economy::IPremiumBoxAccess
{
    std::optional<uint32_t> Ltv;
    std::optional<uint32_t> LtvCents() const override { return Ltv; }
};

// Never answers by itself: a request adds a completion source to Pending, and its task stays
// unfinished until the test calls SetResult on that entry. The size of Pending is therefore the
// number of adverts asked for.
struct LateGate final : Economy::IAdGate
{
    std::vector<engine::CompletionSource<bool>> Pending;
    engine::Task<bool> TryDisplayAd(engine::Vec3, Economy::AdCategory category) override
    {
        EXPECT_EQ(category, Economy::AdCategory::DailyBoxSelfRewarded);
        Pending.emplace_back();
        return Pending.back().Task();
    }
};

struct DailyBoxesWindowTest : UI::test::UiTest
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    rewardtest::StashKit kit;
    engine::ManualClock device;
    Access access;
    LateGate gate;
    // Declared after kit, device and access, which its services refer to, so it is destroyed
    // before them.
    std::optional<Economy::DailyBoxesSystem> boxes;
    DailyBoxesWindowUI* window = nullptr;

    DailyBoxesWindowTest()
    {
        texts.LoadFromAssets(assets);
        UI::Translator::SetStringDatabase(&texts);
        boxes.emplace(Economy::DailyBoxesServices{kit.Bus, kit.Clock, device, kit.Stashes(), kit.System(), nullptr,
                                                  &access, nullptr});
        boxes->Start();
    }
    ~DailyBoxesWindowTest() override
    {
        // The window was given boxes and gate, members that die before the UiTest base does, so
        // the scenes are unloaded while both still exist; the translator then lets go of texts for
        // the same reason.
        scenes.UnloadAll();
        UI::Translator::SetStringDatabase(nullptr);
    }
    void Open()
    {
        window =
            &DailyBoxesWindowOpener::Create(*canvasObject, DailyBoxServices{*boxes, &gate, nullptr, nullptr, clock});
        Step();
    }
    engine::SceneObject& Card(const char* name) { return *Find(window->Object(), std::string("Panel/") + name); }
    size_t Queued() { return kit.System().UnopenedDropStashes().size(); }
};

TEST_F(DailyBoxesWindowTest, TheFreeBoxIsClaimedOnceIntoTheQueue)
{
    Open();
    const size_t before = Queued();
    EXPECT_TRUE(Find(Card("FreeBox"), "Claim")->ActiveSelf());
    EXPECT_FALSE(Find(Card("FreeBox"), "WatchAd")->ActiveSelf());
    Tap(*Find(Card("FreeBox"), "Claim"));
    EXPECT_TRUE(boxes->FreeBox().IsClaimed);
    EXPECT_EQ(Queued(), before + 1);
    EXPECT_FALSE(Find(Card("FreeBox"), "Claim")->GetComponent<engine::Button>()->Interactable());
    EXPECT_TRUE(Find(Card("FreeBox"), "Claim/DoneIcon")->ActiveSelf());
    Tap(*Find(Card("FreeBox"), "Claim"));
    EXPECT_EQ(Queued(), before + 1) << "claimed once a day";
    Seconds(0.6);
    EXPECT_FLOAT_EQ(Find(Card("FreeBox"), "Opened")->GetComponent<engine::Text>()->GetColor().a, 1) << "opened";
}

TEST_F(DailyBoxesWindowTest, TheAdBoxWaitsForTheGateAndALateAnswerNeverPaysTwice)
{
    Open();
    const size_t before = Queued();
    Tap(*Find(Card("AdBox"), "WatchAd"));
    Tap(*Find(Card("AdBox"), "WatchAd"));
    ASSERT_EQ(gate.Pending.size(), 1u) << "one advert at a time";
    EXPECT_FALSE(Find(Card("AdBox"), "WatchAd")->GetComponent<engine::Button>()->Interactable());
    // This claim adds the one stash that before + 1 counts; the granted advert that follows must
    // add none.
    boxes->Claim(boxes->AdBox()); // claimed elsewhere while the advert ran
    gate.Pending[0].SetResult(true);
    Step();
    EXPECT_EQ(Queued(), before + 1) << "the late answer found it claimed";
}

TEST_F(DailyBoxesWindowTest, TheAdBoxIsClaimedWhenTheGateGrants)
{
    Open();
    const size_t before = Queued();
    Tap(*Find(Card("AdBox"), "WatchAd"));
    gate.Pending[0].SetResult(false);
    Step();
    EXPECT_FALSE(boxes->AdBox().IsClaimed) << "refused: nothing";
    Seconds(0.6);
    EXPECT_TRUE(Find(Card("AdBox"), "WatchAd")->GetComponent<engine::Button>()->Interactable());
    Tap(*Find(Card("AdBox"), "WatchAd"));
    // The second request has its own entry; entry 0 was used up by the refusal.
    gate.Pending[1].SetResult(true);
    Step();
    EXPECT_TRUE(boxes->AdBox().IsClaimed);
    EXPECT_EQ(Queued(), before + 1);
}

TEST_F(DailyBoxesWindowTest, ThePremiumBoxAsksForAccess)
{
    struct Case
    {
        std::optional<uint32_t> ltv;
        bool claim, note;
    } const cases[] = {{std::nullopt, false, true}, {0, false, true}, {499, true, false}};
    for (const Case& c : cases) {
        // Set before Open so the new window is built on this case's value: no value and 0 leave
        // the note, 499 brings the claim button.
        access.Ltv = c.ltv;
        Open();
        EXPECT_EQ(Find(Card("PremiumBox"), "Claim")->ActiveSelf(), c.claim);
        EXPECT_EQ(Find(Card("PremiumBox"), "PremiumInfo")->ActiveSelf(), c.note);
        window->CloseWindow();
        Step();
    }
}

} // namespace
} // namespace QMX::Hud

#include "engine/render/RenderDevice.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/text/UiResources.hpp"

namespace QMX::Hud {
namespace {

TEST_F(DailyBoxesWindowTest, ScreenshotOfTheWindowWithTheFreeBoxClaimed)
{
    engine::UiResources fonts;
    Open();
    Tap(*Find(Card("FreeBox"), "Claim"));
    Seconds(0.6);
    auto device = engine::RenderDevice::CreateOffscreen(2560, 1440);
    ui.Update(0);
    device->Clear(engine::Color::Black());
    ui.Render(*device);
    const std::vector<std::uint8_t> px = device->ReadPixelsRgb();
    // UI points count y from the bottom, pixel rows from the top, with three bytes to a pixel.
    // Point (10, 1439) is row 0 and gives index 30; (10, 0) is row 1439. The point must lie on the
    // 2560 by 1440 picture.
    const auto at = [&px](engine::Vec2 p) {
        const std::size_t i =
            (static_cast<std::size_t>(1439 - static_cast<int>(p.y)) * 2560 + static_cast<std::size_t>(p.x)) * 3;
        return std::array<int, 3>{px[i], px[i + 1], px[i + 2]};
    };
    // The three cards stand on the light panel; the free box's claim button is greyed, the ad box's is blue.
    for (const char* name : {"FreeBox", "AdBox", "PremiumBox"}) {
        const engine::Rect r = Card(name).GetComponent<engine::RectTransform>()->ScreenRect();
        const auto card = at({r.X + 6, r.Y + r.Height - 6});
        EXPECT_GT(card[0], 200) << name;
        // The box picture is an emoji: many colours in its square.
        std::set<int> colours;
        // Samples the middle 40 % of the card's width, from 250 to 60 units below its top edge, at
        // every fourth point.
        for (float x = r.X + r.Width * 0.3f; x < r.X + r.Width * 0.7f; x += 4)
            for (float y = r.Y + r.Height - 250; y < r.Y + r.Height - 60; y += 4) {
                const auto c = at({x, y});
                colours.insert(c[0] << 16 | c[1] << 8 | c[2]);
            }
        EXPECT_GE(colours.size(), 8u) << name;
    }
    const engine::Rect ad = Find(Card("AdBox"), "WatchAd")->GetComponent<engine::RectTransform>()->ScreenRect();
    const auto blue = at({ad.X + 10, ad.Y + 10});
    EXPECT_GT(blue[2], blue[0] + 40) << "the watch button is blue";
}

} // namespace
} // namespace QMX::Hud
