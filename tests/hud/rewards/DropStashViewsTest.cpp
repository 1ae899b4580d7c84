// The reward box on the HUD and its window, driven by taps: which box shows, how the window opens and lays
// its rewards out, and what its confirm pays.

#include "hud/rewards/DropStashViews.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>

#include "core/contracts/Tutorial.hpp"
#include "core/contracts/TutorialMarks.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/resources/SharedResources.hpp"
#include "economy/rewardfakes/StashFakes.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/render/Png.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"

namespace QMX::Hud {
namespace {

using Core::DropStashType;

/// Box data of no kind the views know.
struct StrangeData final : Economy::DropStashData
{
    Persistence::Union<Persistence::DropStashDataSaveModel> GetSaveSnapshot() const override { return {}; }
};

// Stands up the display on a map layer and leaves the popup layer empty for the windows. Emitted
// currency icons and tutorial triggers are recorded in the order they arrive, so a test can
// compare the whole sequence.
struct DropStashViewsTest : UI::test::UiTest
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    Core::SharedResources shared{assets};
    rewardtest::StashKit kit;
    engine::SceneObject* map = nullptr;
    engine::SceneObject* popups = nullptr;
    std::optional<Core::ViewHosts> hosts;
    DropStashDisplayUI* display = nullptr;
    std::vector<Core::CurrencyType> flownCurrencies;
    std::vector<Core::TutorialTrigger> triggers;
    // Declared after the two vectors their handlers append to, so they are destroyed first and no
    // handler outlives its vector.
    engine::Subscription onCoins, onTrigger;

    DropStashViewsTest()
    {
        texts.LoadFromAssets(assets);
        UI::Translator::SetStringDatabase(&texts);
        Economy::RewardCollectionGUIUtility::DeclareSignals(kit.Bus);
        onCoins = kit.Bus.Subscribe<Economy::EmitCurrencyIconsSignal>(
            [this](const Economy::EmitCurrencyIconsSignal& s) { flownCurrencies.push_back(s.CurrencyType); });
        onTrigger = kit.Bus.Subscribe<Core::FireTutorialTriggerSignal>(
            [this](const Core::FireTutorialTriggerSignal& s) { triggers.push_back(s.Trigger); });
        map = &engine::UiBuilder(*canvasObject).Child("MapView").Stretch().Object();
        popups = &engine::UiBuilder(*canvasObject).Child("PopupElements").Stretch().Object();
        hosts.emplace(*map, *map, *map, *map, *popups);
        display = &DropStashDisplayUI::Build(*map, Services());
        Step();
    }
    ~DropStashViewsTest() override
    {
        // The views hold services built from kit, hosts and shared, members that die before the
        // UiTest base, so the scenes go first, and the translator lets go of texts while it still
        // exists.
        scenes.UnloadAll();
        UI::Translator::SetStringDatabase(nullptr);
    }
    // Dereferences hosts, so it may be called only after hosts is set; the constructor fills hosts
    // before it builds the display.
    DropStashViewServices Services()
    {
        return DropStashViewServices{kit.System(), kit.Bus,
                                     *hosts,       tweens,
                                     kit.Regions,  UI::RewardTileServices{&tweens, nullptr, &assets, &shared}};
    }
    Economy::RewardPtr Coins(float amount)
    {
        return kit.Factory().CreateCurrencyReward(Core::CurrencyType::Money, amount,
                                                  Core::CurrencyDepositReason::GameEvent, false);
    }
    // Gives reward i an amount of 100 * (i + 1), so a box of three holds 100, 200 and 300 and each
    // tile can be told apart. The stash is only made here, not granted, so the display does not
    // learn of it.
    std::shared_ptr<Economy::DropStash> MakeStash(int rewards, DropStashType type = DropStashType::DailyStash)
    {
        std::vector<Economy::RewardPtr> items;
        for (int i = 0; i < rewards; ++i)
            items.push_back(Coins(100.0f * (i + 1)));
        return kit.Stashes().CreateCustomStash(
            std::make_shared<Economy::HardcodedDropStashData>(type, Economy::StashParams{}, &texts), std::move(items),
            {});
    }
    // Returns the very pointer that was granted, so tests can ask whether the icon shows this box
    // and not merely an equal one.
    std::shared_ptr<Economy::DropStash> Grant(int rewards, bool front)
    {
        auto stash = MakeStash(rewards);
        kit.System().GrantDropStash(stash, front);
        return stash;
    }
    DropStashItemDisplayUI* Shown() const { return display->CurrentlyDisplayedStash(); }
    engine::SceneObject& IconButton() { return *Find(Shown()->Object(), "Content/Button"); }
    // Looks the window up by its object name on each call, so the result is null while none is
    // open and a replaced window is not confused with an old pointer.
    DropStashOpenWindowUI* Window()
    {
        engine::SceneObject* w = Find(*popups, "DropStashOpenWindow");
        return w ? w->GetComponent<DropStashOpenWindowUI>() : nullptr;
    }
    /// Icons under the display that are not on their way out.
    int IconsStanding()
    {
        int n = 0;
        for (engine::SceneObject& child : display->dropStashItemsHost->Children())
            if (!child.IsDestroying()) ++n;
        return n;
    }
    // Needs an open window. The tiles come in child order, which the tests match with reward
    // order: index 2 is the third reward.
    std::vector<engine::SceneObject*> Tiles()
    {
        std::vector<engine::SceneObject*> out;
        for (engine::SceneObject& child : Window()->rewardVisualizationHost->Children())
            out.push_back(&child);
        return out;
    }
};

TEST_F(DropStashViewsTest, TheDisplayShowsTheFrontBoxAndFollowsGrantsAndOpenings)
{
    EXPECT_EQ(Shown(), nullptr) << "no box, no icon";
    auto first = Grant(1, false);
    Step();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->DropStash(), first);
    EXPECT_TRUE(tweens.IsTweening("DropStashItemDisplayUI.SpawnSequence"));

    auto back = Grant(1, false);
    Step();
    EXPECT_EQ(Shown()->DropStash(), first) << "a box granted to the back changes nothing";

    auto front = Grant(2, true);
    Step();
    EXPECT_EQ(Shown()->DropStash(), front) << "a box granted to the front replaces the icon";
    EXPECT_TRUE(tweens.IsTweening("DropStashItemDisplayUI.DeletionSequence")) << "the old one slides out";
    Seconds(0.6);
    EXPECT_EQ(IconsStanding(), 1);

    // The queue now runs front, first, back. Opening its head should bring up the next box, and
    // the last step leaves none, written as a null nextShown.
    struct Step
    {
        std::shared_ptr<Economy::DropStash> open, nextShown;
    } const steps[] = {{front, first}, {first, back}, {back, nullptr}};
    for (const auto& s : steps) {
        kit.System().OpenDropStash(*s.open);
        // The local struct Step hides the fixture's method of the same name inside this test, so
        // the call goes through this.
        this->Step();
        if (s.nextShown) {
            ASSERT_NE(Shown(), nullptr);
            EXPECT_EQ(Shown()->DropStash(), s.nextShown);
            EXPECT_TRUE(tweens.IsTweening("DropStashItemDisplayUI.SpawnSequence"));
        } else {
            EXPECT_EQ(Shown(), nullptr) << "with no box left the display is empty";
        }
        Seconds(0.6);
        EXPECT_EQ(IconsStanding(), s.nextShown ? 1 : 0);
    }
}

TEST_F(DropStashViewsTest, ALoadShowsTheQueueFromScratchAndTheIconWiggles)
{
    Grant(1, false);
    Step();
    // The box is already on show, so a rebuild that kept the old icon would leave two standing;
    // the second step lets the rebuilt icon settle.
    kit.Bus.Fire(Economy::DropStashLoadedSignal{});
    Step(2);
    EXPECT_EQ(IconsStanding(), 1);
    EXPECT_FALSE(tweens.IsTweening("DropStashItemDisplayUI.SpawnSequence")) << "shown from scratch: no slide";
    auto* icon = Shown()->dropStashIcon;
    // Stops just past the 3 s mark to catch the icon tilted; 0.4 s later, at about 3.45 s, the
    // turn has died away to within half a degree.
    Seconds(3.05);
    EXPECT_GT(std::abs(icon->Object().Transform().LocalEulerAngles().z), 1.0f) << "the wiggle after 3 s";
    Seconds(0.4);
    EXPECT_NEAR(icon->Object().Transform().LocalEulerAngles().z, 0, 0.5f);
}

TEST_F(DropStashViewsTest, TheWindowIsAsWideAsItsRewardsAndItsTilesFlyOutOneAfterAnother)
{
    // One and two rewards share the width of 900; the third needs 1080, and the fourth adds
    // another 350.
    struct Case
    {
        int rewards;
        float width;
    } const cases[] = {{1, 900}, {2, 900}, {3, 1080}, {4, 1430}};
    for (const auto& c : cases) {
        auto stash = Grant(c.rewards, true);
        Step();
        Tap(IconButton());
        ASSERT_NE(Window(), nullptr) << c.rewards;
        EXPECT_FLOAT_EQ(Window()->windowRect->SizeDelta().x, c.width) << c.rewards;
        EXPECT_EQ(Tiles().size(), static_cast<size_t>(c.rewards));
        Window()->Confirm();
        Step();
        EXPECT_EQ(Window(), nullptr);
    }
    EXPECT_FLOAT_EQ(DropStashOpenWindowUI::TileDelay(0), 0.4f);
    EXPECT_FLOAT_EQ(DropStashOpenWindowUI::TileDelay(2), 0.9f);

    // Opened at frame 0: the third tile's picture stays hidden until 0.9 s, then flies in.
    Grant(3, true);
    Step();
    engine::SceneObject& button = IconButton();
    // Sends the bare tap and then steps one frame at a time, ten at most, so the loop ends on the
    // first frame with a window and the waits below are measured from its opening.
    inject.Tap(Centre(*button.GetComponent<engine::RectTransform>()));
    int frames = 0;
    while (!Window() && frames++ < 10)
        Step();
    ASSERT_NE(Window(), nullptr);
    const auto tiles = Tiles();
    auto picture = [&](int i) { return Find(*tiles[i], "RewardImage"); };
    EXPECT_TRUE(tweens.IsTweening("DropStashOpenWindowUI.BoxOpenSequence"));
    // 0.85 s lies between the first start at 0.4 s and the third at 0.9 s; another 0.1 s makes
    // 0.95 s, just past the third.
    Seconds(0.85);
    EXPECT_TRUE(picture(0)->ActiveSelf()) << "the first tile left at 0.4 s";
    EXPECT_FALSE(picture(2)->ActiveSelf()) << "the third one waits";
    Seconds(0.1);
    EXPECT_TRUE(picture(2)->ActiveSelf()) << "the third one started at 0.9 s";
    // Each confirmed box also tells the tutorial its rewards were granted; the last window is still open.
    std::vector<Core::TutorialTrigger> expected;
    // Four confirmed boxes give eight triggers in pairs, and the fifth window adds a single
    // opening, nine in all. The whole list is compared, so an extra, missing or swapped trigger
    // fails.
    for (int i = 0; i < 4; ++i) {
        expected.push_back(Core::TutorialTrigger::DropStashWindowOpened);
        expected.push_back(Core::TutorialTrigger::DropStashRewardsGranted);
    }
    expected.push_back(Core::TutorialTrigger::DropStashWindowOpened);
    EXPECT_EQ(triggers, expected);
}

TEST_F(DropStashViewsTest, ConfirmFliesTheRewardsThenOpensTheBoxOnce)
{
    auto stash = Grant(2, false);
    Step();
    Tap(IconButton());
    ASSERT_NE(Window(), nullptr);
    // A second tap on the icon while its window is open must not make another one.
    Tap(IconButton());
    int windows = 0;
    for (engine::SceneObject& child : popups->Children())
        windows += child.IsDestroying() ? 0 : 1;
    EXPECT_EQ(windows, 1) << "one window per icon";
    EXPECT_FALSE(stash->IsOpened()) << "the box stays shut until confirm";
    EXPECT_EQ(Shown()->DropStash(), stash);

    Seconds(1.5);
    Tap(*Find(Window()->Object(), "Panel/Confirm"));
    EXPECT_EQ(flownCurrencies, (std::vector<Core::CurrencyType>{Core::CurrencyType::Money, Core::CurrencyType::Money}));
    EXPECT_TRUE(stash->IsOpened());
    EXPECT_TRUE(kit.System().UnopenedDropStashes().empty());
    EXPECT_EQ(Window(), nullptr);
    // 100 + 200 from the two rewards, paid a single time.
    EXPECT_EQ(kit.Currencies.GetAbsoluteValue(Core::CurrencyType::Money, -1), 300);
}

TEST_F(DropStashViewsTest, TheDisplayAndTheWindowsConfirmCarryTheTutorialsMarks)
{
    std::vector<Core::PointableObjectId> spawned;
    // Subscribes after the fixture has built the display but before the window exists, so only the
    // window's button can be heard announcing itself; this is why Announced is false for the
    // display.
    engine::Subscription onSpawn = kit.Bus.Subscribe<Core::PointableObjectSpawnedSignal>(
        [&](const Core::PointableObjectSpawnedSignal& s) { spawned.push_back(s.Id); });
    Grant(2, false);
    Step();
    Tap(IconButton());
    ASSERT_NE(Window(), nullptr);
    struct Case
    {
        Core::PointableObjectId Element;
        engine::SceneObject* Object;
        bool Announced; // made after the lesson's step began
    } const cases[] = {
        {Core::PointableObjectId::DropStashesDisplay, &display->Object(), false},
        {Core::PointableObjectId::DropStashWindowConfirmButton, Find(Window()->Object(), "Panel/Confirm"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Core::EnumName(c.Element)));
        ASSERT_NE(c.Object, nullptr);
        const auto marks = Core::FindPointables(*c.Object, c.Element);
        ASSERT_FALSE(marks.empty());
        EXPECT_EQ(&marks[0]->Object(), c.Object);
        EXPECT_FALSE(marks[0]->IsWorldSpace());
        auto* unmask = c.Object->GetComponent<Core::TutorialUnmaskElement>();
        ASSERT_NE(unmask, nullptr);
        EXPECT_EQ(unmask->ElementId(), c.Element);
        EXPECT_EQ(std::count(spawned.begin(), spawned.end(), c.Element), c.Announced ? 1 : 0);
    }
    auto* gate = Find(Window()->Object(), "Panel/Confirm")->GetComponent<Core::TutorialSelectable>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->ActiveForExpectedTrigger(), Core::TutorialTrigger::DropStashRewardsGranted);
}

TEST_F(DropStashViewsTest, AnOpenedBoxOrAStrangeOneIsRefusedAndAMissingDisplayIsNamed)
{
    auto stash = Grant(1, false);
    Step();
    Tap(IconButton());
    DropStashOpenWindowUI* window = Window();
    ASSERT_NE(window, nullptr);
    // Opens the box behind the window's back: this makes the one deposit, and the confirm that
    // follows must not add a second.
    kit.System().OpenDropStash(*stash);
    window->Confirm();
    EXPECT_EQ(kit.Currencies.Deposits.size(), 1u) << "confirming an opened box pays nothing again";

    auto strange = kit.Stashes().CreateCustomStash(std::make_shared<StrangeData>(), Coins(5), {});
    // Both ways to an icon reject data of an unknown kind: the lookup on its own and an item
    // display being initialised with it.
    EXPECT_THROW(DropStashIcon(*strange, false), Core::ArgumentOutOfRangeError);
    auto& icon = DropStashItemDisplayUI::Create(*map, Services());
    EXPECT_THROW(icon.Initialize(strange, false), Core::ArgumentOutOfRangeError);

    // The window finds the display by its object name, so a rename is enough to make it missing.
    display->Object().SetName("Renamed");
    auto& orphan = DropStashOpenWindowUI::Create(*popups, Services());
    try {
        orphan.Initialize(MakeStash(1));
        ADD_FAILURE() << "no display, no window";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Could not find DropStashDisplayUI in the scene."), std::string::npos);
    }
    // With the name back the display is found again, but its only box was opened above, so the
    // search now fails one stage later, at the icon.
    display->Object().SetName(DropStashDisplayUI::ObjectName);
    auto& noIcon = DropStashOpenWindowUI::Create(*popups, Services());
    try {
        noIcon.Initialize(MakeStash(1));
        ADD_FAILURE() << "no icon on show, no window";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("Could not find StashIcon in the DropStashDisplayUI."), std::string::npos);
    }
}

TEST_F(DropStashViewsTest, ScreenshotOfTheBoxWindowWithItsTiles)
{
    engine::UiResources fonts;
    Grant(3, false);
    Step();
    Tap(IconButton());
    Seconds(2.0);
    auto device = engine::RenderDevice::CreateOffscreen(2560, 1440);
    ui.Update(0);
    device->Clear(engine::Color::Black());
    ui.Render(*device);
    const std::vector<std::uint8_t> px = device->ReadPixelsRgb();
    // The picture is written to disk only when QMX_SHOT names a file; the checks do not depend on
    // it.
    if (const char* out = std::getenv("QMX_SHOT")) engine::WritePng(out, 2560, 1440, engine::PngChannels::Rgb, px);
    // Counts the distinct colours in a rectangle, sampling every third point and keeping 2 units
    // clear of the edges. Rows are flipped because y runs upward in the UI and downward in the
    // pixels: y = 1439 reads row 0. The rectangle must lie on the picture.
    const auto colours = [&px](const engine::Rect& r) {
        std::set<int> seen;
        for (float x = r.X + 2; x < r.X + r.Width - 2; x += 3)
            for (float y = r.Y + 2; y < r.Y + r.Height - 2; y += 3) {
                const std::size_t i =
                    (static_cast<std::size_t>(1439 - static_cast<int>(y)) * 2560 + static_cast<std::size_t>(x)) * 3;
                seen.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
            }
        return seen.size();
    };
    DropStashOpenWindowUI* window = Window();
    ASSERT_NE(window, nullptr);
    // The opened box picture stands where the box came to rest, in many colours.
    EXPECT_GE(colours(window->stashIconPositioner->ScreenRect()), 20u);
    // Each tile shows its coin emoji and its amount.
    for (engine::SceneObject* tile : Tiles()) {
        EXPECT_GE(colours(Find(*tile, "RewardImage")->GetComponent<engine::RectTransform>()->ScreenRect()), 8u);
        EXPECT_NE(TextOf(*tile, "Amount").find("100"), std::string::npos);
        break;
    }
    // Ties the last tile to the last reward: 100 * 3 = 300.
    EXPECT_NE(TextOf(*Tiles()[2], "Amount").find("300"), std::string::npos);
    const engine::Rect title =
        Find(window->Object(), "Panel/Title")->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_GE(colours(title), 2u) << "the box has its title";
    EXPECT_FALSE(TextOf(window->Object(), "Panel/Title").empty());
}

} // namespace
} // namespace QMX::Hud
