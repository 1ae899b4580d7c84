// The reward waiting room's button and window, driven by taps: when the button shows and kicks, what the
// window lists and marks as new, and where an applied reward's icon flies.

#include "hud/rewards/WaitingRoomViews.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/contracts/MapView.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/rewardfakes/RewardFakes.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/counters/ItemCollectionEmitter.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"
#include "hud/modes/HudSignals.hpp"

namespace QMX::Hud {
namespace {

using Core::MapViewState;

// Changing State tells nobody: a test that moves to another map also has to fire MapViewChanged
// itself.
struct FakeMapView final : Core::IMapViewState
{
    MapViewState State = MapViewState::Local;
    MapViewState CurrentMapViewState() const override { return State; }
};

// Builds the open button over the kit's waiting room, with region 1 active, and an emitter with
// its own icon layer for applied rewards to fly through. Tests add rewards straight to the room
// and then act through taps.
struct WaitingRoomViewsTest : UI::test::UiTest
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    rewardtest::RewardKit kit;
    FakeMapView mapView;
    engine::SceneObject* map = nullptr;
    engine::SceneObject* popups = nullptr;
    std::optional<Core::ViewHosts> hosts;
    ItemCollectionEmitter* emitter = nullptr;
    RewardWaitingRoomOpenButtonUI* button = nullptr;

    WaitingRoomViewsTest()
    {
        texts.LoadFromAssets(assets);
        UI::Translator::SetStringDatabase(&texts);
        kit.Bus.Declare<Core::MapViewChanged>(true);
        Economy::RewardCollectionGUIUtility::DeclareSignals(kit.Bus); // the flying icons the HUD declares
        kit.Bus.Declare<HUDStateChangedSignal>(true);
        kit.Start();
        kit.Regions.Active(1);
        map = &engine::UiBuilder(*canvasObject).Child("MapView").Stretch().Object();
        popups = &engine::UiBuilder(*canvasObject).Child("PopupElements").Stretch().Object();
        engine::SceneObject& icons = engine::UiBuilder(*canvasObject).Child("Icons").Stretch().Object();
        hosts.emplace(*map, *map, *map, *map, *popups);
        emitter = &canvasObject->AddComponent<ItemCollectionEmitter>(kit.Bus, tweens, icons, nullptr);
        button = &RewardWaitingRoomOpenButtonUI::Build(
            *map, WaitingRoomServices{kit.Room(), kit.Bus, *hosts, tweens, kit.Regions, mapView});
        Step();
    }
    ~WaitingRoomViewsTest() override
    {
        // The button and windows were given the kit, hosts and mapView, which die before the
        // UiTest base, so the scenes are unloaded first and the translator is cleared before texts
        // goes.
        scenes.UnloadAll();
        UI::Translator::SetStringDatabase(nullptr);
    }
    // Puts the reward into the room as a new, unread entry. The returned pointer keeps the reward
    // alive after it is applied and leaves the room, so its amount can still be read.
    std::shared_ptr<Economy::IRegionalReward> Experience(float amount)
    {
        auto reward = kit.Factory().CreateExperienceReward(amount, std::nullopt);
        kit.Room().AddToInventory(reward);
        return reward;
    }
    std::shared_ptr<Economy::IRegionalReward> Van()
    {
        auto reward = kit.Factory().CreateVehicleReward("Van");
        kit.Room().AddToInventory(reward);
        return reward;
    }
    engine::SceneObject* Window() { return Find(*popups, "RewardWaitingRoomWindow"); }
    // Needs an open window. Rows being destroyed are skipped, so an applied reward stops counting
    // once its fade has ended it.
    std::vector<RewardWaitingRoomItemUI*> Items()
    {
        std::vector<RewardWaitingRoomItemUI*> out;
        for (engine::SceneObject& row : Find(*Window(), "Panel/Items/Viewport/Content")->Children())
            if (!row.IsDestroying()) out.push_back(row.GetComponent<RewardWaitingRoomItemUI>());
        return out;
    }
    bool Badge() { return button->newItemNotification->Object().ActiveSelf(); }
};

TEST_F(WaitingRoomViewsTest, TheButtonShowsOnTheRegionalMapWhileRewardsWaitAndKicksWhileSomeAreUnread)
{
    struct Case
    {
        const char* what;
        MapViewState view;
        bool withReward;
        bool shown;
    } const cases[] = {{"regional map, empty room", MapViewState::Local, false, false},
                       {"strategic map, a reward waits", MapViewState::Global, true, false},
                       {"regional map, a reward waits", MapViewState::Local, true, true}};
    for (const auto& c : cases) {
        // The cases build on one another: the room is empty in the first, the second adds the one
        // reward, and the third finds it still there. Only the map view differs between the last
        // two.
        if (c.withReward && kit.Room().RewardInventory().empty()) Experience(10);
        mapView.State = c.view;
        kit.Bus.Fire(Core::MapViewChanged{c.view});
        Step();
        EXPECT_EQ(button->Shown().ActiveSelf(), c.shown) << c.what;
    }
    EXPECT_TRUE(Badge()) << "an unread reward";
    EXPECT_TRUE(button->Kicking());
    EXPECT_TRUE(tweens.IsTweening("RewardWaitingRoomButtonNotification.Kick"));
    // 5.4 s is still inside the first kick; 0.2 s more makes 5.6 s, past its 5.5 s, so Kicking can
    // only hold if another one has begun.
    Seconds(5.4);
    EXPECT_TRUE(button->Kicking()) << "one kick lasts 5.5 s";
    Seconds(0.2);
    EXPECT_TRUE(button->Kicking()) << "the next kick follows at once";

    Tap(*Find(*map, "RewardWaitingRoom/OpenButton"));
    ASSERT_NE(Window(), nullptr);
    EXPECT_FALSE(Badge()) << "opening the window marks every reward read";
    EXPECT_FALSE(kit.Room().HasUnreadItems());
}

TEST_F(WaitingRoomViewsTest, TheWindowListsTheNewestFirstAndMarksOnlyUnreadOnesNew)
{
    Experience(40);
    Van();
    // Falls between the second and third reward, so the 40 and the van are read and only the 75
    // stays unread.
    kit.Room().MarkAllAsRead();
    Experience(75);
    Step();
    Tap(*Find(*map, "RewardWaitingRoom/OpenButton"));
    ASSERT_NE(Window(), nullptr);
    const auto items = Items();
    ASSERT_EQ(items.size(), 3u);
    // The order added was 40, van, 75; newest first turns it into 75, 1, 40, where 1 is the van's
    // amount.
    struct Row
    {
        float amount;
        bool isNew;
    } const rows[] = {{75, true}, {1, false}, {40, false}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(items[i]->Reward()->Amount(), rows[i].amount) << i;
        EXPECT_EQ(items[i]->newLabel->ActiveSelf(), rows[i].isNew) << i;
        EXPECT_EQ(items[i]->newFrame->ActiveSelf(), rows[i].isNew) << i;
        EXPECT_EQ(items[i]->newExclamationMarkIcon->ActiveSelf(), rows[i].isNew) << i;
        EXPECT_EQ(items[i]->descriptionLabel->GetText().find('\n'), std::string::npos) << "the first line only";
    }
    EXPECT_EQ(items[0]->amountLabel->GetText(), "75");
    EXPECT_EQ(TextOf(*Window(), "Panel/RegionLabel"), "One");
    Tap(*Find(*Window(), "Panel/Close"));
    EXPECT_EQ(Window(), nullptr);
}

TEST_F(WaitingRoomViewsTest, AnAppliedRewardFliesToTheStarsOrTheRegionNameAndLeavesTheRoom)
{
    struct Case
    {
        bool experience;
        const char* receiver;
    } const cases[] = {{true, "WR_1"}, {false, "RewardWaitingRoomRegionLabel"}};
    for (const auto& c : cases) {
        auto reward = c.experience ? Experience(30) : Van();
        // Experience aims at an id built with the region number, 1 giving WR_1; a vehicle aims at
        // the region label.
        EXPECT_EQ(RewardWaitingRoomItemUI::ReceiverIdFor(*reward, 1), c.receiver);
        Step();
        Tap(*Find(*map, "RewardWaitingRoom/OpenButton"));
        ASSERT_NE(Window(), nullptr);
        ASSERT_EQ(Items().size(), 1u);
        RewardWaitingRoomItemUI* item = Items()[0];
        Tap(*Find(item->Object(), "Apply"));
        EXPECT_TRUE(kit.Room().RewardInventory().empty()) << c.receiver;
        // The room is empty at once while the row still has to fade, so the button is locked and
        // the icon hidden at the moment of the tap; a second tap cannot apply the reward again.
        EXPECT_FALSE(item->applyButton->IsInteractable());
        EXPECT_FALSE(item->rewardIcon->Object().ActiveSelf());
        // Read while the icon is still in flight. Receivers sharing the id are summed, so the
        // amount must be announced exactly once: 30 for the experience.
        float incoming = 0;
        for (ItemCollectionReceiver* r : scenes.FindObjectsOfType<ItemCollectionReceiver>(true))
            if (r->ItemCollectionReceiverId() == c.receiver) incoming += r->IncomingAmount();
        EXPECT_FLOAT_EQ(incoming, reward->Amount()) << c.receiver;
        EXPECT_TRUE(tweens.IsTweening("RewardWaitingRoomItemUI.FadeOut"));
        Seconds(0.4);
        EXPECT_TRUE(Items().empty()) << "the row fades out and goes";
        Tap(*Find(*Window(), "Panel/Close"));
        // Gives the flight time to end before the next case starts.
        Seconds(1.2);
    }
    // One entry each after both cases: neither reward was delivered twice or to the wrong store.
    EXPECT_EQ(kit.Experience.size(), 1u) << "the experience went to the current region";
    EXPECT_EQ(kit.Vehicles.Cars.size(), 1u) << "the car went to the current region";
}

} // namespace
} // namespace QMX::Hud
