// The premium shop in the real program with its own backend, headless, with the mouse: a new game's diamond
// counter shows the backend's balance; a level-up box's diamonds reach the backend and the counter; closing the
// top-up window of a "finish now" that the diamonds do not pay is harmless; its open-store button offers the
// diamond packs, one of which is bought in the desktop's app store (Buy in its own window) and raises the balance
// once, once again when the backend's reply to the next one is lost and the game asks again; a cancelled one
// gives nothing. "Finish now" then finishes the upgrade for its diamonds. A second start shows the same balance.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "backend/BackendService.hpp"
#include "core/contracts/HudSignals.hpp"
#include "core/contracts/Premium.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "hud/rewards/DropStashViews.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "premium/inventory/PlayfabPremiumInventory.hpp"
#include "premium/offers/PurchaseHistory.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

using apptest::FindActiveUnder;
using apptest::RunUntil;
using apptest::TempDir;

namespace {

using namespace QMX;

constexpr int32_t Bavaria = 1591;
constexpr int32_t SmallestPack = 80; // qmx_diamonds_80, the first of the diamond packs

struct Session
{
    std::unique_ptr<App::GameSession> game;
    MapObjects::Building* hq = nullptr;
    engine::InputInjector* pointer = nullptr;
    std::unique_ptr<engine::InputInjector> ownedPointer;

    engine::Container& Scene() { return *game->Scenes().GetSceneByName("MainScene")->GetContainer(); }
    Core::IPremiumShopSystem& Shop() { return Scene().Get<Core::IPremiumShopSystem>(); }

    /// What the diamond counter shows.
    std::string Counter()
    {
        engine::SceneObject* counter = FindActiveUnder(*game, "PremiumCounter", "Counters");
        engine::SceneObject* value = counter ? counter->FindChild("Value") : nullptr;
        return value ? value->GetComponent<engine::Text>()->GetText() : "<none>";
    }

    bool TapUnder(const std::string& name, const std::string& under, double seconds = 15)
    {
        return apptest::TapWhenShown(*game, *pointer, name, under, seconds);
    }

    /// The backend's balance, as the store last heard it, and the counter showing it.
    bool Shows(int64_t balance, double seconds = 20)
    {
        return RunUntil(
            *game, [&] { return Shop().Diamonds() == balance && Counter() == std::to_string(balance); }, seconds);
    }

    void Start(const std::filesystem::path& data, bool enterRegion)
    {
        game = std::make_unique<App::GameSession>(App::GameSessionOptions{.DataDir = data, .BackendFaults = true});
        if (enterRegion) {
            hq = apptest::EnterRegion(*game, Bavaria);
            ASSERT_NE(hq, nullptr);
        } else
            game->Start();
        game->Project().Get<engine::Input>().SetMousePresent(true);
        ownedPointer = std::make_unique<engine::InputInjector>(game->Project().Get<engine::Input>());
        pointer = ownedPointer.get();
    }

    /// Opens the store from the counter's plus and buys the first diamond pack: Buy in the pack choice, then Buy
    /// (or Cancel) in the app store's own window.
    void BuySmallestPack(bool buy)
    {
        engine::SceneObject* counter = FindActiveUnder(*game, "PremiumCounter", "Counters");
        ASSERT_NE(counter, nullptr);
        ASSERT_TRUE(apptest::TapUi(*game, *pointer, *counter->FindChild("TopUp")));
        ASSERT_TRUE(TapUnder("Buy", "PremiumStoreView")) << "the store opens on the diamond packs";
        ASSERT_TRUE(TapUnder("Buy", "PackageSelection")) << "which come in several packages";
        ASSERT_TRUE(TapUnder(buy ? "Confirm" : "Cancel", "ConfirmDialog")) << "the app store asks";
        if (!buy) {
            // The player is told that the payment did not happen.
            const std::string said = UI::Translator::GetTranslation(UI::Translations::PaymentCancelledIndicatorMessage);
            EXPECT_TRUE(RunUntil(
                *game,
                [&] {
                    for (engine::Text* text : game->Scenes().FindObjectsOfType<engine::Text>())
                        if (text->GetText() == said && text->IsActiveAndEnabled() &&
                            engine::CanvasGroup::Resolve(text->Object()).Alpha > 0.9f)
                            return true;
                    return false;
                },
                5))
                << "a cancelled payment says so";
        }
        ASSERT_TRUE(TapUnder("Close", "PackageSelection"));
        ASSERT_TRUE(TapUnder("Back", "PremiumStoreView")) << "back to the map";
    }
};

} // namespace

TEST(PremiumShopProgram, DiamondsAreCreditedBoughtOnceSpentAndKeptAcrossARestart)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    int64_t balance = 0;
    std::size_t purchases = 0;
    {
        Session s;
        s.Start(data.Path(), true);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(s.Shows(0)) << "a new game's counter shows the backend's balance, not dots: " << s.Counter();
        EXPECT_TRUE(s.Shop().IsRealMoneyStoreAvailable());

        // The headquarters' upgrade runs; its "finish now" costs more than the new game's diamonds, so the top-up
        // window comes, and closing it is harmless.
        s.Scene().Get<Economy::IProgressSystem>().SetUnlocked(Core::ProgressUnlockType::BuildingUpgrades, 0, true);
        MapObjects::Building* hq = s.hq;
        auto* upgradable = hq->Object().GetComponentInChildren<MapObjects::Upgradable>(true);
        for (const auto& [currency, amount] : upgradable->CurrencyToUpgrade())
            s.Scene().Get<Economy::ICurrencyManipulation>().Deposit(currency, amount,
                                                                    Core::CurrencyDepositReason::GameEvent, -1);
        ASSERT_TRUE(apptest::OpenUpgradesByTap(*s.game, *s.pointer, hq->Object()));
        ASSERT_TRUE(s.TapUnder("Upgrade", "UpgradeDetailsView"));
        ASSERT_TRUE(s.TapUnder("Confirm", "ConfirmDialog"));
        ASSERT_EQ(upgradable->CurrentState(), MapObjects::UpgradableState::Upgrading);
        ASSERT_GT(upgradable->GetCurrentBoostPrice(), balance);
        ASSERT_TRUE(s.TapUnder("Boost", "UpgradeDetailsView"));
        ASSERT_TRUE(s.TapUnder("Close", "TopUpDialog")) << "too few diamonds: the top-up window";
        for (int i = 0; i < 10; ++i)
            s.game->RunFrame();
        ASSERT_FALSE(Core::ExceptionHandler::HasCrashed()) << "closing the top-up window never crashes";
        EXPECT_FALSE(FindActiveUnder(*s.game, "Panel", "TopUpDialog"));

        // Its open-store button offers the diamond packs; one bought in the app store raises the balance once.
        ASSERT_TRUE(s.TapUnder("Boost", "UpgradeDetailsView"));
        ASSERT_TRUE(s.TapUnder("OpenStore", "TopUpDialog"));
        ASSERT_TRUE(s.TapUnder("Buy", "PremiumStoreView")) << "the store opens on the diamond packs";
        ASSERT_TRUE(s.TapUnder("Buy", "PackageSelection")) << "which come in several packages";
        ASSERT_TRUE(s.TapUnder("Confirm", "ConfirmDialog")) << "the app store's own window: Buy";
        balance += SmallestPack;
        ASSERT_TRUE(RunUntil(
            *s.game, [&] { return s.Shop().Diamonds() == balance; }, 20));
        ASSERT_TRUE(s.TapUnder("Close", "PackageSelection"));
        ASSERT_TRUE(s.TapUnder("Back", "PremiumStoreView")) << "back to the map";
        ASSERT_TRUE(s.Shows(balance)) << s.Counter();

        // A level up brings its box; opening it credits its diamonds on the backend and on the counter.
        World::IStrategicRegion* region = s.Scene().Get<World::WorldSlot>().Value->CurrentRegion();
        ASSERT_NE(region, nullptr);
        World::RegionLevelingData& levels = region->LevelInformation();
        const int32_t before = levels.Level();
        levels.AddExperience(World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(before + 1) -
                             levels.CurrentExperience());
        for (int i = 0; i < 5; ++i)
            s.game->RunFrame();
        if (FindActiveUnder(*s.game, "UnlockDisplayWindow", "PopupElements")) {
            ASSERT_TRUE(s.TapUnder("Confirm", "UnlockDisplayWindow"));
        }
        auto* display = s.game->Scenes().FindObjectOfType<Hud::DropStashDisplayUI>();
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(RunUntil(
            *s.game, [&] { return display->CurrentlyDisplayedStash() != nullptr; }, 5));
        // On a busy machine the box's button can still be growing in when it is first tapped: a person taps it
        // again when its window does not open.
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            ASSERT_TRUE(s.TapUnder("Button", "DropStashItem"));
            opened = RunUntil(
                *s.game, [&] { return FindActiveUnder(*s.game, "Confirm", "DropStashOpenWindow") != nullptr; }, 5);
        }
        ASSERT_TRUE(opened) << "the box's window opens";
        const auto shown = std::chrono::steady_clock::now();
        RunUntil(*s.game, [&] { return std::chrono::steady_clock::now() - shown > std::chrono::milliseconds(1500); });
        ASSERT_TRUE(s.TapUnder("Confirm", "DropStashOpenWindow"));
        balance += 5;
        ASSERT_TRUE(s.Shows(balance)) << "the level-up box's five diamonds: " << s.Counter();

        // A cancelled purchase gives nothing.
        s.BuySmallestPack(false);
        for (int i = 0; i < 120; ++i)
            s.game->RunFrame();
        EXPECT_EQ(s.Shop().Diamonds(), balance) << "cancelled at the app store: nothing";

        // The backend's reply to the next confirmation is lost after it took the purchase; the game asks again
        // and the balance rises by one pack, not two.
        s.game->Backend()->Faults().Script("Client/ConfirmLocalStorePurchase", backend::Fault::LoseReply());
        s.BuySmallestPack(true);
        balance += SmallestPack;
        ASSERT_TRUE(s.Shows(balance)) << s.Counter();
        for (int i = 0; i < 120; ++i)
            s.game->RunFrame();
        EXPECT_EQ(s.Shop().Diamonds(), balance) << "once";
        EXPECT_GE(s.game->Backend()->Faults().Requests("Client/ConfirmLocalStorePurchase"), 3)
            << "two purchases, one of them asked twice";
        EXPECT_EQ(s.Scene().Get<Premium::PurchaseHistory>().Records().size(), 2u) << "two packs bought";
        EXPECT_TRUE(s.Scene().Get<Premium::IPremiumInventorySystem>().OwnedPackages().empty())
            << "every bought pack is consumed";

        // More packs while "finish now" costs more than the balance (its price follows the time left).
        for (int i = 0; i < 6 && !s.Shop().CanPurchase(upgradable->GetCurrentBoostPrice()); ++i) {
            s.BuySmallestPack(true);
            balance += SmallestPack;
            ASSERT_TRUE(s.Shows(balance)) << s.Counter();
        }

        // "Finish now" for diamonds finishes the upgrade and takes its price.
        ASSERT_TRUE(apptest::OpenUpgradesByTap(*s.game, *s.pointer, hq->Object()));
        ASSERT_EQ(upgradable->CurrentState(), MapObjects::UpgradableState::Upgrading);
        ASSERT_TRUE(s.TapUnder("Boost", "UpgradeDetailsView"));
        ASSERT_FALSE(FindActiveUnder(*s.game, "Panel", "TopUpDialog")) << "the diamonds pay now";
        ASSERT_TRUE(s.TapUnder("Confirm", "PremiumPurchaseDialog"));
        ASSERT_TRUE(RunUntil(
            *s.game, [&] { return upgradable->CurrentState() != MapObjects::UpgradableState::Upgrading; }, 20))
            << "finished at once";
        ASSERT_TRUE(RunUntil(
            *s.game, [&] { return s.Shop().Diamonds() && *s.Shop().Diamonds() < balance; }, 20));
        balance = *s.Shop().Diamonds();
        ASSERT_TRUE(s.TapUnder("Close", "BasicDetailsPanel")) << "back to the map";
        ASSERT_TRUE(s.Shows(balance)) << s.Counter();
        purchases = s.Scene().Get<Premium::PurchaseHistory>().Records().size();
        EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
        s.game->Quit();
    }
    // A second start: the same balance, from the backend, and no purchase left to deliver.
    Session again;
    again.Start(data.Path(), false);
    ASSERT_TRUE(RunUntil(*again.game, [&] { return again.game->Scenes().GetSceneByName("MainScene") != nullptr; }));
    ASSERT_TRUE(again.Shows(balance, 60)) << again.Counter();
    for (int i = 0; i < 60; ++i)
        again.game->RunFrame();
    EXPECT_EQ(again.Shop().Diamonds(), balance);
    EXPECT_EQ(again.Scene().Get<Premium::PurchaseHistory>().Records().size(), purchases)
        << "the purchase history is saved";
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
}
