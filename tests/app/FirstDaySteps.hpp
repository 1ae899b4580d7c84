#pragma once
/// What a new player does on the map once the first lessons are over, in the window with the mouse and Escape:
/// reads the task board and claims a finished task, opens a reward box, buys diamonds in the shop the diamond
/// counter opens and spends them, watches an advert for the speed boost, draws a card at a fortune teller, sends
/// goods to the headquarters and unloads them in the warehouse, and quits by the quit question. Every input is checked
/// for its effect.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FirstLessons.hpp"
#include "Milestones.hpp"
#include "PhysicsMinigameHands.hpp"
#include "ProgramRunner.hpp"
#include "WindowPlayer.hpp"
#include "core/contracts/Premium.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/adstack/AdStackBuffSystem.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Text.hpp"
#include "guidance/tasks/PlayerGuidanceSystem.hpp"
#include "guidance/tasks/TaskIds.hpp"
#include "guidance/taskviews/PlayerGuidancePanel.hpp"
#include "guidance/taskviews/PlayerTaskViews.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/rewards/DropStashViews.hpp"
#include "hud/status/TimedStatusDisplayUI.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "minigames/fortuneteller/FortuneTellerCard.hpp"
#include "minigames/fortuneteller/FortuneTellerMinigame.hpp"
#include "minigames/fortuneteller/FortuneTellerSystem.hpp"
#include "minigames/host/MinigameSystem.hpp"
#include "premium/inventory/PremiumItemData.hpp"
#include "premium/store/PlayfabPremiumStore.hpp"
#include "premium/views/PremiumProductDisplays.hpp"
#include "premium/views/PremiumStoreView.hpp"
#include "ui/widgets/SelectableItems.hpp"

namespace apptest {

inline engine::Container& MainScene(WindowPlayer& player)
{
    return *player.Game().Scenes().GetSceneByName("MainScene")->GetContainer();
}

/// Back on the map with nothing over it: the shop's showcase, which pops up by itself once the shop is open, is
/// closed as a person closes it.
inline void ClearTheMap(WindowPlayer& player, QMX::Hud::HUDViewController& hud)
{
    ASSERT_TRUE(ToTheMap(player, hud));
    player.Frames(10);
    if (player.ShownUnder("Close", "SpecialOfferShowcaseWindow")) {
        ASSERT_TRUE(player.TapSettledUnder("Close", "SpecialOfferShowcaseWindow"));
        ASSERT_TRUE(player.RunUntil([&] { return !player.ShownUnder("Close", "SpecialOfferShowcaseWindow"); }, 10))
            << "the showcase closes";
    }
}

/// The task cards the map's panel shows, in list order.
inline std::vector<QMX::Guidance::PlayerTaskUI*> TaskCards(WindowPlayer& player)
{
    std::vector<QMX::Guidance::PlayerTaskUI*> cards;
    if (auto* list = player.Find<QMX::Guidance::PlayerTaskListUI>())
        for (const auto& card : list->SpawnedTaskUIs())
            if (card && card->Object().ActiveInHierarchy() && !card->Object().IsDestroying())
                cards.push_back(card.Get());
    return cards;
}

inline bool OnTheBoard(WindowPlayer& player, QMX::Guidance::TaskId id)
{
    for (const auto& task : MainScene(player).Get<QMX::Guidance::IPlayerGuidanceSystem>().CurrentTasks())
        if (task->TaskDefinition().TaskId() == id) return true;
    return false;
}

/// The claim button of a finished task's card, unfolding the panel first if it is folded; null when no card
/// offers one.
inline engine::SceneObject* ClaimOnTheBoard(WindowPlayer& player)
{
    auto* panel = player.Find<QMX::Guidance::PlayerGuidanceExpandButtonUI>();
    if (panel && !panel->IsExpanded()) {
        player.TapSettledUnder("ExpandButton", "ExpandButtonContainer", 5);
        player.RunUntil([&] { return panel->IsExpanded(); }, 5);
    }
    for (QMX::Guidance::PlayerTaskUI* card : TaskCards(player))
        if (engine::SceneObject* claim = card->Object().FindChild("Buttons/Claim"); claim && claim->ActiveInHierarchy())
            return claim;
    return nullptr;
}

/// The clock runs fast while the player waits for the extractor's next cycle.
inline void WaitForTheExtractor(WindowPlayer& player, QMX::MapObjects::Building& extractor)
{
    auto& clock = MainScene(player).Get<QMX::Core::ITimeSystem>();
    auto* buffer = extractor.GetComponent<QMX::MapObjects::StorageBuffer>();
    clock.SetTimeSpeed(20);
    player.RunUntil([&] { return !buffer->IsEmpty(); }, 30);
    clock.SetTimeSpeed(1);
}

/// The board's first tasks, each card saying what to do; the player works on (collecting the extractor's goods
/// and sending them to the headquarters, the clock running fast while they wait for its cycles) until one is
/// finished, and claims it: it leaves the board and the next task takes its slot, the third the player has seen.
inline void ClaimTheFirstFinishedTask(WindowPlayer& player, QMX::Hud::HUDViewController& hud,
                                      QMX::MapObjects::Building& extractor, const std::string& product)
{
    auto& board = MainScene(player).Get<QMX::Guidance::IPlayerGuidanceSystem>();
    ASSERT_TRUE(ToTheMap(player, hud));
    const auto full = [&] {
        return TaskCards(player).size() == static_cast<std::size_t>(board.MaxSimultaneousTasks());
    };
    ASSERT_TRUE(player.RunUntil(full, 20)) << "a card for each of the board's " << board.MaxSimultaneousTasks()
                                           << " tasks; the board holds " << board.CurrentTasks().size();
    std::vector<QMX::Guidance::TaskId> seen;
    const auto look = [&] {
        for (QMX::Guidance::PlayerTaskUI* card : TaskCards(player))
            if (card->Task() &&
                std::find(seen.begin(), seen.end(), card->Task()->TaskDefinition().TaskId()) == seen.end())
                seen.push_back(card->Task()->TaskDefinition().TaskId());
    };
    look();
    for (QMX::Guidance::PlayerTaskUI* card : TaskCards(player)) {
        engine::SceneObject* instruction = card->Object().FindChild("Instruction");
        ASSERT_NE(instruction, nullptr);
        EXPECT_FALSE(instruction->GetComponent<engine::Text>()->GetText().empty()) << "each card says what to do";
    }
    engine::SceneObject* claim = nullptr;
    for (int round = 0; round < 6 && !(claim = ClaimOnTheBoard(player)); ++round) {
        WaitForTheExtractor(player, extractor);
        int64_t sent = 0;
        ASSERT_NO_FATAL_FAILURE(CollectAndSend(player, hud, extractor, product, sent));
    }
    ASSERT_NE(claim, nullptr) << "a task of the first three is finished";
    QMX::Guidance::PlayerTaskUI* card = nullptr;
    for (QMX::Guidance::PlayerTaskUI* c : TaskCards(player))
        if (claim->Parent() && claim->Parent()->Parent() == &c->Object()) card = c;
    ASSERT_TRUE(card && card->Task());
    const QMX::Guidance::TaskId claimed = card->Task()->TaskDefinition().TaskId();
    ASSERT_TRUE(player.TapUi(*claim));
    ASSERT_TRUE(player.RunUntil([&] { return !OnTheBoard(player, claimed) && full(); }, 20))
        << "the claimed task leaves the board and a new one takes its slot";
    look();
    EXPECT_GE(seen.size(), 3u) << "the board showed the first three tasks";
}

/// The smart notification that shows `icon`, tapped; false when none shows.
inline bool TapNotification(WindowPlayer& player, const std::string& icon)
{
    engine::SceneObject* found = nullptr;
    player.RunUntil(
        [&] {
            for (engine::Text* text : player.All<engine::Text>())
                if (engine::SceneObject* parent = text->Object().Parent();
                    text->GetText() == icon && text->Object().Name() == "Icon" && parent &&
                    parent->Name() == "SmartNotification" && parent->ActiveInHierarchy())
                    found = parent;
            return found != nullptr;
        },
        20);
    return found && player.TapUi(*found);
}

/// What the map's counters show, left to right.
inline std::vector<std::string> CountersShown(WindowPlayer& player)
{
    std::vector<std::string> shown;
    if (engine::SceneObject* row = player.Shown("Counters"))
        for (std::size_t i = 0; i < row->ChildCount(); ++i)
            if (engine::SceneObject* value = row->Child(i).FindChild("Value"))
                if (auto* text = value->GetComponent<engine::Text>()) shown.push_back(text->GetText());
    return shown;
}

/// The box the HUD shows first is tapped; its window lays out its rewards, and its claim opens it. With no box
/// waiting, the free daily box is claimed first from its notification.
inline void OpenARewardBox(WindowPlayer& player, QMX::Hud::HUDViewController& hud,
                           const std::filesystem::path& pictures)
{
    auto& stashes = MainScene(player).Get<QMX::Economy::DropStashSystem>();
    ASSERT_NO_FATAL_FAILURE(ClearTheMap(player, hud));
    if (stashes.UnopenedDropStashes().empty()) {
        ASSERT_TRUE(TapNotification(player, "🎁")) << "the daily boxes' notification";
        ASSERT_TRUE(player.TapSettledUnder("Claim", "FreeBox")) << "the daily boxes' window offers the free box";
        ASSERT_TRUE(player.RunUntil([&] { return !stashes.UnopenedDropStashes().empty(); }, 10));
        ASSERT_TRUE(player.TapSettledUnder("Close", "DailyBoxesWindow"));
    }
    auto* display = player.Find<QMX::Hud::DropStashDisplayUI>();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(player.RunUntil([&] { return display->CurrentlyDisplayedStash() != nullptr; }, 10))
        << "the HUD shows the waiting box";
    const std::shared_ptr<QMX::Economy::DropStash> box = display->CurrentlyDisplayedStash()->DropStash();
    // A box still sliding in may miss the tap: a person taps again.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        player.Wait(600);
        ASSERT_NO_FATAL_FAILURE(ClearTheMap(player, hud));
        ASSERT_TRUE(display->CurrentlyDisplayedStash() && display->CurrentlyDisplayedStash()->displayItemButton);
        ASSERT_TRUE(player.TapUi(display->CurrentlyDisplayedStash()->displayItemButton->Object()));
        opened = player.RunUntil([&] { return player.ShownUnder("Confirm", "DropStashOpenWindow") != nullptr; }, 5);
    }
    if (!opened) { // what lies under the box, for the failure's message
        player.Picture(pictures, "stuck-reward-box");
        const engine::Vec2 at = WindowPlayer::Middle(display->CurrentlyDisplayedStash()->displayItemButton->Object());
        std::string over;
        for (engine::Graphic* g : player.All<engine::Graphic>()) {
            if (!g->RaycastTarget || !g->Object().ActiveInHierarchy()) continue;
            const engine::Rect r = QMX::UI::SeenRect(*g->Object().GetComponent<engine::RectTransform>());
            if (at.x < r.X || at.y < r.Y || at.x > r.X + r.Width || at.y > r.Y + r.Height) continue;
            std::string path = g->Object().Name();
            for (const engine::SceneObject* o = g->Object().Parent(); o; o = o->Parent())
                path = o->Name() + "/" + path;
            over += " " + path;
        }
        ADD_FAILURE() << "at " << at.x << "," << at.y << " lie:" << over;
    }
    ASSERT_TRUE(opened) << "the box's window opens";
    player.Wait(1500); // the box flies in and lays its rewards out
    Milestone(player, pictures, "first-day-5-reward-box");
    const std::vector<std::string> counters = CountersShown(player);
    ASSERT_TRUE(player.TapSettledUnder("Confirm", "DropStashOpenWindow"));
    EXPECT_TRUE(player.RunUntil([&] { return box->IsOpened(); }, 10)) << "its claim opens the box";
    EXPECT_TRUE(player.RunUntil([&] { return !player.ShownUnder("Confirm", "DropStashOpenWindow"); }, 10));
    EXPECT_TRUE(player.RunUntil([&] { return CountersShown(player) != counters; }, 20))
        << "the box's contents land on the counters";
}

/// What the diamond counter shows: the map's, or the shop's while the shop is open.
inline std::string DiamondsShown(WindowPlayer& player)
{
    engine::SceneObject* counter = player.ShownUnder("PremiumCounter", "Counters");
    if (!counter) counter = player.ShownUnder("StoreBalance", "PremiumStoreView");
    engine::SceneObject* value = counter ? counter->FindChild("Value") : nullptr;
    return value ? value->GetComponent<engine::Text>()->GetText() : "<none>";
}

inline bool ShowsDiamonds(WindowPlayer& player, int64_t balance)
{
    auto& shop = MainScene(player).Get<QMX::Core::IPremiumShopSystem>();
    return player.RunUntil(
        [&] { return shop.Diamonds() == balance && DiamondsShown(player) == std::to_string(balance); }, 30);
}

/// The diamond counter's "+" opens the shop.
inline void EnterTheShop(WindowPlayer& player, QMX::Hud::HUDViewController& hud, const std::filesystem::path& pictures)
{
    const auto open = [&] { return hud.CurrentHUDViewState() == QMX::Hud::HUDViewState::PremiumStoreView; };
    // A tap while something still slides over the counter may miss: a person taps again.
    for (int attempt = 0; attempt < 3 && !open(); ++attempt) {
        ASSERT_NO_FATAL_FAILURE(ClearTheMap(player, hud));
        ASSERT_TRUE(player.TapSettledUnder("TopUp", "PremiumCounter")) << "the diamond counter's +";
        player.RunUntil(open, 10);
    }
    if (!open()) player.Picture(pictures, "stuck-shop");
    ASSERT_TRUE(open()) << "the shop opens; the HUD shows " << static_cast<int>(hud.CurrentHUDViewState());
    player.Wait(1000); // the mode and its cards fade in
    Milestone(player, pictures, "first-day-shop");
}

/// The shop's back button returns to the map.
inline void LeaveTheShop(WindowPlayer& player, QMX::Hud::HUDViewController& hud)
{
    ASSERT_TRUE(player.TapSettledUnder("Back", "PremiumStoreView"));
    ASSERT_TRUE(player.RunUntil([&] { return hud.CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; }, 10))
        << "the back button returns to the map";
}

/// The diamond counter's "+" opens the shop on the diamond packs; a pack of 500 bought in the app store's own
/// window raises the balance on screen; then a day of the car-speed booster bought for 80 diamonds lowers it and
/// runs on the map.
inline void BuyDiamondsAndSpendThem(WindowPlayer& player, QMX::Hud::HUDViewController& hud,
                                    const std::filesystem::path& pictures)
{
    auto& shop = MainScene(player).Get<QMX::Core::IPremiumShopSystem>();
    ASSERT_NO_FATAL_FAILURE(ClearTheMap(player, hud));
    ASSERT_TRUE(player.RunUntil([&] { return shop.Diamonds().has_value(); }, 20)) << "the account's balance";
    int64_t balance = *shop.Diamonds();
    ASSERT_TRUE(ShowsDiamonds(player, balance)) << DiamondsShown(player);
    ASSERT_NO_FATAL_FAILURE(EnterTheShop(player, hud, pictures));
    const auto packages = [&] {
        engine::SceneObject* cards = player.ShownUnder("Cards", "PackageSelection");
        return cards ? cards->ChildCount() : std::size_t{0};
    };
    ASSERT_TRUE(player.TapSettledUnder("Buy", "PremiumStoreView"));
    ASSERT_TRUE(player.RunUntil([&] { return packages() == 5; }, 10)) << "the diamond packs' five packages";
    player.Wait(400);
    Milestone(player, pictures, "first-day-package-selection");
    ASSERT_TRUE(player.TapUi(player.ShownUnder("Cards", "PackageSelection")->Child(1))) << "the pack of 500";
    ASSERT_TRUE(player.TapSettledUnder("Buy", "PackageSelection"));
    ASSERT_TRUE(player.RunUntil([&] { return player.ShownUnder("Confirm", "ConfirmDialog") != nullptr; }, 20))
        << "the app store's own window";
    Milestone(player, pictures, "first-day-app-store");
    // A second thought: cancelled in the app store's window, the purchase says so and buys nothing.
    const auto indicatorSays = [&] {
        engine::SceneObject* label = player.ShownUnder("Label", "PremiumPurchaseProcessingIndicator");
        return label ? label->GetComponent<engine::Text>()->GetText() : std::string("<no message>");
    };
    const std::string cancelled =
        player.Game().Project().Get<engine::Localization>().Get("QMXLang", "PaymentCancelledIndicatorMessage");
    ASSERT_TRUE(player.TapSettledUnder("Cancel", "ConfirmDialog")) << "the app store's own window: Cancel";
    EXPECT_TRUE(player.RunUntil([&] { return indicatorSays() == cancelled; }, 10))
        << "the cancelled purchase is told: " << indicatorSays();
    ASSERT_TRUE(player.RunUntil([&] { return !player.ShownUnder("PremiumPurchaseProcessingIndicator", "HUD"); }, 20));
    EXPECT_EQ(shop.Diamonds(), balance) << "and buys nothing";
    ASSERT_TRUE(player.TapSettledUnder("Buy", "PackageSelection"));
    ASSERT_TRUE(player.TapSettledUnder("Confirm", "ConfirmDialog")) << "the app store's own window: Buy";
    balance += 500;
    ASSERT_TRUE(ShowsDiamonds(player, balance)) << "the bought diamonds: " << DiamondsShown(player);
    ASSERT_TRUE(player.RunUntil([&] { return !player.ShownUnder("PremiumPurchaseProcessingIndicator", "HUD"); }, 20));
    ASSERT_TRUE(player.TapSettledUnder("Close", "PackageSelection"));
    ASSERT_TRUE(player.RunUntil([&] { return packages() == 0; }, 10));

    // A purchase refreshes the store, and a refresh makes the cards anew: the player goes on once the store has
    // been quiet for a moment, and looks for the card again at each step.
    auto& store = MainScene(player).Get<QMX::Premium::IPremiumStore>();
    auto lastRefresh = std::chrono::steady_clock::now();
    engine::Subscription onRefresh =
        store.OnStoreRefreshed().Subscribe([&] { lastRefresh = std::chrono::steady_clock::now(); });
    player.RunUntil([&] { return std::chrono::steady_clock::now() - lastRefresh > std::chrono::milliseconds(1500); },
                    30);

    // The boosters' tab, the car-speed booster's card and Buy: its first package, a day's, paid with diamonds.
    ASSERT_TRUE(player.TapSettledUnder("boostersTab", "PremiumStoreView"));
    auto* view = player.Find<QMX::Premium::PremiumStoreViewUI>();
    ASSERT_NE(view, nullptr);
    const auto boosterCard = [&] { return view->CardOf("1767225600.boosters.carspeed"); };
    ASSERT_TRUE(player.RunUntil([&] { return boosterCard() != nullptr; })) << "the boosters' cards";
    player.Wait(600);
    ASSERT_TRUE(boosterCard() && player.TapUi(boosterCard()->Object())) << "the car-speed booster's card";
    ASSERT_TRUE(player.RunUntil([&] {
        QMX::Premium::PremiumProductDisplayUI* card = boosterCard();
        return card &&
               view->GetParts().SelectionGroup->SelectedItem() == card->GetComponent<QMX::UI::SelectableItemUI>();
    })) << "its card is selected";
    // A tap while the card's details still change over may miss: a person taps again.
    for (int attempt = 0; attempt < 3 && packages() == 0; ++attempt) {
        ASSERT_TRUE(player.TapSettledUnder("Buy", "PremiumStoreView"));
        player.RunUntil([&] { return packages() != 0; }, 15);
    }
    ASSERT_GT(packages(), 0u) << "its packages";
    ASSERT_TRUE(player.TapSettledUnder("Buy", "PackageSelection")) << "the first, a day's, is picked";
    balance -= 80;
    ASSERT_TRUE(ShowsDiamonds(player, balance)) << "the booster's 80 diamonds: " << DiamondsShown(player);
    ASSERT_TRUE(player.RunUntil([&] { return !player.ShownUnder("PremiumPurchaseProcessingIndicator", "HUD"); }, 20));
    Milestone(player, pictures, "first-day-shop-booster");
    ASSERT_TRUE(player.TapSettledUnder("Close", "PackageSelection"));
    ASSERT_NO_FATAL_FAILURE(LeaveTheShop(player, hud));
    // The booster runs: the cars' speed effect is owned, and the map's strip of timed statuses shows it.
    auto& effects = MainScene(player).Get<QMX::Economy::IEffectSystem>();
    const auto boost = [&]() -> QMX::Economy::EffectPtr {
        const auto owned = effects.GetOwnedEffects(QMX::Premium::PremiumItemData::PremiumCarsSpeedEffectOwnedId);
        return owned && !owned->empty() ? owned->front() : nullptr;
    };
    ASSERT_TRUE(player.RunUntil([&] { return boost() != nullptr; }, 20)) << "the booster is applied";
    EXPECT_TRUE(player.RunUntil([&] {
        for (auto* strip : player.All<QMX::Hud::TimedStatusDisplayUI>())
            for (const auto& row : strip->SpawnedStatusUIs())
                if (row && row->Effect() == boost()) return true;
        return false;
    })) << "the map shows the booster and its time";
}

/// The speed boost's notification opens its window; its advert, watched to the end of its countdown and closed,
/// adds a boost.
inline void WatchAnAdvertForTheSpeedBoost(WindowPlayer& player, QMX::Hud::HUDViewController& hud,
                                          const std::filesystem::path& pictures)
{
    auto& boosts = MainScene(player).Get<QMX::Economy::AdStackBuffSystem>();
    ASSERT_NO_FATAL_FAILURE(ClearTheMap(player, hud));
    const int32_t before = boosts.GetCurrentlyWorkingAdStacks();
    // On a busy machine the tap can land while the notification still slides in: a person taps it again.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        ASSERT_TRUE(TapNotification(player, boosts.AdStackingNotificationIcon())) << "the speed boost's notification";
        opened = player.RunUntil([&] { return player.ShownUnder("AddStack", "AdStackingWindow") != nullptr; }, 10);
    }
    ASSERT_TRUE(opened) << "the speed boost's window opens";
    ASSERT_TRUE(player.TapSettledUnder("AddStack", "AdStackingWindow"));
    ASSERT_TRUE(player.RunUntil([&] { return player.ShownUnder("Close", "HouseAdvert") != nullptr; }, 15))
        << "the advert fills the window";
    // The test's frames step faster than the wall clock, the backend's clock does not: a person watches the
    // advert for its whole length in real seconds before closing it.
    const auto shownAt = std::chrono::steady_clock::now();
    const auto countdown = [&] {
        engine::SceneObject* o = player.ShownUnder("Countdown", "HouseAdvert");
        return o ? o->GetComponent<engine::Text>()->GetText() : std::string();
    };
    const std::string rewarded =
        player.Game().Project().Get<engine::Localization>().Get("QMXLang", "HouseAdvertRewarded");
    ASSERT_TRUE(player.RunUntil([&] { return countdown() == rewarded; }, 20))
        << "the advert counts down to its reward: " << countdown();
    Milestone(player, pictures, "first-day-advert");
    player.RunUntil([&] { return std::chrono::steady_clock::now() - shownAt > std::chrono::milliseconds(5500); }, 10);
    ASSERT_TRUE(player.TapSettledUnder("Close", "HouseAdvert", 5));
    ASSERT_TRUE(player.RunUntil([&] { return boosts.GetCurrentlyWorkingAdStacks() == before + 1; }, 15))
        << "the watched advert adds a boost";
    ASSERT_TRUE(player.TapSettledUnder("Close", "AdStackingWindow"));
    ASSERT_TRUE(ToTheMap(player, hud));
}

/// With the clock running fast a fortune teller comes beside a road; the map dragged to it and the teller tapped,
/// its free draw turns a card, and confirming grants it and sends the teller away.
inline void DrawAtAFortuneTeller(WindowPlayer& player, QMX::Hud::HUDViewController& hud,
                                 const std::filesystem::path& pictures)
{
    auto* tellers = player.Find<QMX::Minigames::FortuneTellerSystem>();
    ASSERT_NE(tellers, nullptr) << "the region has its fortune tellers";
    ASSERT_NO_FATAL_FAILURE(ClearTheMap(player, hud));
    auto& clock = MainScene(player).Get<QMX::Core::ITimeSystem>();
    clock.SetTimeSpeed(100);
    const bool came = player.RunUntil([&] { return !tellers->SpawnedFortuneTellers().empty(); }, 60);
    clock.SetTimeSpeed(1);
    ASSERT_TRUE(came) << "a teller once its timer has run";
    QMX::Minigames::FortuneTellerObject* teller = tellers->SpawnedFortuneTellers().front();
    const auto draw = [&]() -> QMX::Minigames::FortuneTellerMinigame* {
        for (auto* m : player.All<QMX::Minigames::FortuneTellerMinigame>())
            if (m->Object().ActiveInHierarchy() && !m->HasExited()) return m;
        return nullptr;
    };
    ASSERT_TRUE(player.TapWorld(teller->Object().Transform().Position()));
    ASSERT_TRUE(player.RunUntil([&] { return draw() && draw()->SpawnedCards().size() == 4; }, 20))
        << "the tap on the teller opens the card draw";
    player.Wait(600);
    QMX::Minigames::FortuneTellerCard* card = draw()->SpawnedCards().front();
    ASSERT_TRUE(player.TapUi(card->Object()));
    ASSERT_TRUE(player.RunUntil([&] { return card->IsUnwinded(); }, 5)) << "the free draw turns the card";
    player.Frames(40);
    Milestone(player, pictures, "first-day-fortune-teller");
    ASSERT_TRUE(player.TapSettledUnder("ConfirmButton", "FortuneTellerMinigame"));
    ASSERT_TRUE(player.RunUntil([&] { return !draw() && tellers->SpawnedFortuneTellers().empty(); }, 20))
        << "confirming closes the draw and the teller leaves";
}

/// Taps `building` on the map until its details show `view`: a car standing at it takes a tap as a boost, and a
/// person taps again.
inline bool OpenDetails(WindowPlayer& player, QMX::Hud::HUDViewController& hud, QMX::MapObjects::Building& building,
                        const std::string& view)
{
    const engine::Vec3 middle = building.Object().Transform().Position();
    const auto* door = building.GetComponent<QMX::MapObjects::Targetable>();
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!ToTheMap(player, hud)) return false;
        player.Settle();
        // A car loading at the entrance can stand over the building's middle on screen, and a tap on a car boosts
        // it: as a player would, each tap after a miss aims further towards the side away from the entrance.
        const engine::Vec3 at =
            door && attempt > 0 ? middle + (middle - door->EntrancePosition()) * (0.25f * attempt) : middle;
        if (!player.TapWorld(at)) return false;
        if (player.RunUntil([&] { return player.Shown(view) != nullptr; }, 10)) return true;
    }
    return false;
}

/// A car takes the extractor's goods to the headquarters. Once it has unloaded there (the clock runs fast while the
/// player waits), the headquarters' unload button plays the warehouse: every crate dragged over the arch into the
/// drop zone, and what they held moves into the region's storage. Back on the map, the extractor's next tap opens
/// its details, which follow the car's trips and offer its collection again once they are over.
inline void UnloadInTheWarehouse(WindowPlayer& player, QMX::Hud::HUDViewController& hud, QMX::MapObjects::Building& hq,
                                 QMX::MapObjects::Building& extractor, const std::string& product,
                                 const std::filesystem::path& pictures)
{
    QMX::MapObjects::StorageBuffer* buffer = HeadquartersBuffer(hq);
    ASSERT_NE(buffer, nullptr) << "the headquarters unload into their buffer";
    ASSERT_NO_FATAL_FAILURE(ClearTheMap(player, hud));
    ASSERT_NO_FATAL_FAILURE(WaitForTheExtractor(player, extractor));
    int64_t sent = 0;
    ASSERT_NO_FATAL_FAILURE(CollectAndSend(player, hud, extractor, product, sent));
    auto& clock = MainScene(player).Get<QMX::Core::ITimeSystem>();
    clock.SetTimeSpeed(20);
    const bool delivered = player.RunUntil([&] { return !buffer->IsEmpty(); }, 120);
    clock.SetTimeSpeed(1);
    ASSERT_TRUE(delivered) << "the car unloads at the headquarters";

    ASSERT_TRUE(OpenDetails(player, hud, hq, "RegionAccessBuildingDetailsView")) << "a tap opens the headquarters";
    ASSERT_TRUE(player.TapSettledUnder("Collect", "ResourceCollection")) << "the headquarters' unload button";
    QMX::Minigames::WarehouseSystem* warehouse = WaitForTheWarehouse(player.Game());
    ASSERT_NE(warehouse, nullptr) << "the unload button opens the warehouse";
    // From here the buffer waits for the player: what it holds now is the stack, and only a car adds to it.
    const auto units = [&] {
        int64_t n = 0;
        for (const auto& stack : buffer->CollectedProducts())
            n += stack->Amount();
        return n;
    };
    std::vector<std::string> products;
    for (const auto& stack : buffer->CollectedProducts())
        products.push_back(stack->ProductDefinition().ProductId());
    const auto stored = [&] {
        int64_t n = 0;
        for (const std::string& id : products)
            n += buffer->AttachedStorage()->GetStoredProductAmount(id);
        return n;
    };
    const int64_t onTheStack = units(), storedBefore = stored();
    int64_t arrived = 0;
    engine::Subscription onDeposit =
        buffer->OnDeposit().Subscribe([&](const QMX::MapObjects::DepositArgs& d) { arrived += d.AddedAmount; });
    EXPECT_EQ(warehouse->CratesToDeliver(), onTheStack) << "a crate for each unit";
    player.Frames(120); // the stack settles while the player looks at it
    Milestone(player, pictures, "first-day-warehouse");
    const Haul hand = [&](engine::Vec2 from, engine::Vec2 to) { player.Drag(from, to, 40, 20, 60, 90); };
    std::string lastHeader;
    ASSERT_TRUE(UnloadToTheEnd(player.Game(), *warehouse, hand, lastHeader));
    EXPECT_EQ(lastHeader, player.Game().Project().Get<engine::Localization>().Get("QMXLang", "MiniGameYouDidIt"));
    EXPECT_EQ(stored() - storedBefore, onTheStack) << "every crate's goods are in the region's storage";
    EXPECT_EQ(units(), arrived) << "and out of the buffer";
    ASSERT_TRUE(ToTheMap(player, hud)) << "the map is back";

    ASSERT_TRUE(OpenDetails(player, hud, extractor, "ExtractorBuildingDetailsView"))
        << "the extractor's next tap opens its details";
    clock.SetTimeSpeed(100);
    const bool over = player.RunUntil(
        [&] {
            return player.Shown("ExtractorActionDecider/ResourceCollection/Collect") ||
                   player.Shown("ExtractorActionDecider/SetDestination/ReadyState/Send");
        },
        60);
    clock.SetTimeSpeed(1);
    EXPECT_TRUE(over) << "the car's trips end and the details offer the extractor's goods again";
    ASSERT_TRUE(ToTheMap(player, hud));
}

/// Escape on the map asks whether to quit (pictured into `pictures`, if given); confirming saves and ends the run.
inline void QuitByTheQuestion(WindowPlayer& player, QMX::Hud::HUDViewController& hud,
                              const std::filesystem::path& pictures = {})
{
    ASSERT_TRUE(ToTheMap(player, hud));
    player.Back();
    if (!pictures.empty()) {
        ASSERT_TRUE(player.RunUntil([&] { return player.Shown("ConfirmDialog/Panel/Confirm") != nullptr; }, 10))
            << "Escape on the map asks whether to quit";
        Milestone(player, pictures, "first-day-quit-question");
    }
    ASSERT_TRUE(player.Tap("ConfirmDialog/Panel/Confirm", 10)) << "Escape on the map asks whether to quit";
    player.Frames(10);
    EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
    player.Game().Quit();
}

/// The real program started again headless on the data folder, quitting once it has caught up.
inline ProgramRun StartAgainAndQuit(const std::filesystem::path& program, const std::filesystem::path& dataDir,
                                    std::vector<std::string> more = {})
{
    std::vector<std::string> args{"--headless", "--console", "--data-dir", dataDir.string(), "--log-level", "debug"};
    args.insert(args.end(), more.begin(), more.end());
    return RunProgram(program, {.args = args,
                                .input = "quit\n",
                                .inputWhen = "finished processing in",
                                .deadline = std::chrono::milliseconds(120000),
                                .keepLessons = true});
}

} // namespace apptest
