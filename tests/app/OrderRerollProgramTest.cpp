// A city's order replaced by the mouse in the real game in its window, against a backend of the test's own, in a
// region of the level whose orders may be replaced: the first new order is free and its button then names the
// price; without diamonds the paid one offers the top-up window instead. The next start comes while the backend's clock is an hour ahead of the machine's:
// the game's clock follows the server, so the hour counts as time away and frees the next new order; the one
// after it is paid with the diamonds the account was given, and the counter shows them gone.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FirstLessons.hpp"
#include "ProgramRunner.hpp"
#include "SavedGame.hpp"
#include "SessionSteps.hpp"
#include "WindowPlayer.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "backend/BackendService.hpp"
#include "backend/Store.hpp"
#include "core/contracts/Premium.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/time/ITimeSystem.hpp"
#include "core/time/ServerTime.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Text.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/cities/City.hpp"
#include "online/cloudsave/ISessionHandler.hpp"
#include "ui/localisation/Translations.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "ui/localisation/Translator.hpp"
#include "world/strategic/RegionLevelingData.hpp"

using apptest::RunUntil;
using apptest::TempDir;

namespace {

using namespace QMX;

constexpr int32_t Region = 1572; // the one the saved game plays in
/// Orders are as strong as their region's level, and only those above 3 may be replaced.
constexpr int32_t RerollableLevel = 5;
constexpr int64_t RerollPrice = 15;

/// One start of the game in its window on the test's backend, in Bavaria's map.
class CityOrders
{
public:
    CityOrders(const std::filesystem::path& data, const std::string& backendUrl)
        : game_(std::make_unique<App::GameSession>(
              App::GameSessionOptions{.DataDir = data, .BackendUrl = backendUrl, .Window = true}))
    {
        entered_ = apptest::EnterRegion(*game_, Region) != nullptr;
        player_ = std::make_unique<apptest::WindowPlayer>(*game_);
        hud_ = player_->Find<Hud::HUDViewController>();
    }
    ~CityOrders()
    {
        player_.reset();
        game_->Quit();
    }
    bool Entered() const { return entered_ && hud_; }
    apptest::WindowPlayer& Player() { return *player_; }
    App::GameSession& Game() { return *game_; }
    engine::Container& Scene() { return *game_->Scenes().GetSceneByName("MainScene")->GetContainer(); }
    Core::IPremiumShopSystem& Shop() { return Scene().Get<Core::IPremiumShopSystem>(); }

    /// An open order of a city that may be replaced, or null.
    Economy::ProductOrder* RerollableOrder()
    {
        for (auto* order : player_->All<Economy::ProductOrder>())
            if (!order->IsDiscarded() && order->GetComponent<MapObjects::City>() && order->IsValidForReroll() &&
                order->CurrentOrderState() != Core::ProductOrderState::ReadyToClaim)
                return order;
        return nullptr;
    }

    /// Taps the order's city on the map until its details show the order's new-order button; the button's text.
    std::string OpenOrder(Economy::ProductOrder& order)
    {
        const engine::Ref<Economy::ProductOrder> alive(&order);
        for (int attempt = 0; attempt < 3 && alive; ++attempt) {
            DismissWindows();
            if (!apptest::ToTheMap(*player_, *hud_)) break;
            player_->Settle();
            if (!player_->TapWorld(order.Object().Transform().Position())) break;
            engine::SceneObject* button = nullptr;
            if (RunUntil(
                    *game_, [&] { return (button = player_->ShownUnder("Reroll", "ProductOrderDetailsView")); }, 5)) {
                player_->Frames(3);
                auto* label = button->GetComponentInChildren<engine::Text>();
                return label ? label->GetText() : std::string();
            }
        }
        ADD_FAILURE() << "the city's details show its order with a new-order button";
        return {};
    }

    /// Confirms the windows a start may show over the map (the level's unlocks, a reward box).
    void DismissWindows()
    {
        for (int shown = 0; shown < 6; ++shown) {
            engine::SceneObject* confirm = nullptr;
            for (const char* window : {"DropStashOpenWindow", "UnlockDisplayWindow"})
                if (!confirm) confirm = player_->ShownUnder("Confirm", window);
            if (!confirm) return;
            player_->TapUi(*confirm);
            player_->Frames(30);
        }
    }
    bool ToTheMap() { return apptest::ToTheMap(*player_, *hud_); }
    /// What the new-order button says while the free one is there.
    static std::string Free() { return UI::Translator::Get(UI::Translations::RerollLabel); }

    /// New order, then `confirm` under the window `dialog`; the order the city got instead, or null.
    Economy::ProductOrder* Reroll(Economy::ProductOrder& order, const std::string& dialog)
    {
        const Core::ProductOrderCategory category = order.OrderCategory();
        const engine::Ref<Economy::ProductOrder> old(&order);
        if (!player_->TapUnder("Reroll", "ProductOrderDetailsView")) return nullptr;
        if (!player_->TapUnder("Confirm", dialog)) {
            ADD_FAILURE() << "the new order asks in " << dialog;
            return nullptr;
        }
        Economy::ProductOrder* replacement = nullptr;
        RunUntil(
            *game_,
            [&] {
                if (old && !old->IsDiscarded()) return false;
                for (auto* o : player_->All<Economy::ProductOrder>())
                    if (o != old.Get() && !o->IsDiscarded() && o->OrderCategory() == category &&
                        o->GetComponent<MapObjects::City>() && !Seen(o))
                        replacement = o;
                return replacement != nullptr;
            },
            10);
        if (replacement) seen_.emplace_back(replacement);
        return replacement;
    }
    void Remember(Economy::ProductOrder* order)
    {
        for (auto* o : player_->All<Economy::ProductOrder>())
            seen_.emplace_back(o);
        seen_.emplace_back(order);
    }

private:
    // By reference, not by address: a new order may be made where a replaced one was.
    bool Seen(Economy::ProductOrder* order) const
    {
        return std::any_of(seen_.begin(), seen_.end(), [&](const auto& ref) { return ref.Get() == order; });
    }

    std::unique_ptr<App::GameSession> game_;
    std::unique_ptr<apptest::WindowPlayer> player_;
    Hud::HUDViewController* hud_ = nullptr;
    bool entered_ = false;
    std::vector<engine::Ref<Economy::ProductOrder>> seen_;
};

int64_t DeviceMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

TEST(OrderRerollProgram, NewOrdersAreFreeThenPaidAndAnHourAheadOnTheServerFreesTheNext)
{
    TempDir data, backendData;
    // A player who chose the quality in the settings: no device check covers the first start.
    apptest::AcceptTermsAtHighQuality(data.Path());
    std::atomic<int64_t> serverAheadMs{0};
    backend::BackendOptions options = backend::EmbeddedOptions(backendData.Path());
    options.NowMs = [&] { return DeviceMs() + serverAheadMs.load(); };
    std::unique_ptr<backend::BackendService> service = backend::StartEmbeddedBackend(options);

    // A player whose region has reached the level from which its orders may be replaced.
    {
        std::string key;
        {
            App::GameSession game({.DataDir = data.Path(), .BackendUrl = service->BaseUrl()});
            ASSERT_TRUE(apptest::StartAndWaitUntilPlayable(game));
            key = game.Project().Get<Persistence::SqlitePersistenceSystem>().SigningKey();
            game.Quit();
        }
        Persistence::SaveWrapper save = apptest::ReadCurrentSave(data.Path());
        auto& region = apptest::PlayedRegion(*save.Model());
        // Not the first region, whose cities wait for the lessons' first claimed order before posting more.
        region.RegionActivationOrderIndex = 1;
        auto& level = *region.LevelData;
        level.Level = RerollableLevel;
        level.CurrentExperience = World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(RerollableLevel);
        apptest::WriteCurrentSave(data.Path(), save, key);
    }

    std::string playFabId;
    {
        CityOrders run(data.Path(), service->BaseUrl());
        ASSERT_TRUE(run.Entered());
        ASSERT_TRUE(run.Player().HasWindow());
        Economy::ProductOrder* order = nullptr;
        // The cities post their orders over a while, shortened here.
        auto& clock = run.Scene().Get<Core::ITimeSystem>();
        clock.SetTimeSpeed(20);
        ASSERT_TRUE(RunUntil(run.Game(), [&] { return (order = run.RerollableOrder()) != nullptr; }, 30))
            << "a city posts an order that may be replaced";
        clock.SetTimeSpeed(1);
        run.Remember(order);
        EXPECT_EQ(run.OpenOrder(*order), CityOrders::Free()) << "a new game's first new order is free";
        Economy::ProductOrder* replacement = run.Reroll(*order, "ConfirmDialog");
        ASSERT_NE(replacement, nullptr) << "the confirmed new order replaces the old one with one of its kind";

        // The next one costs diamonds until a quarter of an hour has passed; the button says both.
        const std::string paid = run.OpenOrder(*replacement);
        EXPECT_NE(paid, CityOrders::Free());
        EXPECT_NE(paid.find(std::to_string(RerollPrice)), std::string::npos) << paid;
        ASSERT_TRUE(RunUntil(run.Game(), [&] { return run.Shop().Diamonds().has_value(); }, 20));
        EXPECT_EQ(*run.Shop().Diamonds(), 0);
        ASSERT_TRUE(run.Player().TapUnder("Reroll", "ProductOrderDetailsView"));
        ASSERT_TRUE(run.Player().TapUnder("Close", "TopUpDialog")) << "without diamonds: the top-up window";
        run.Player().Frames(10);
        EXPECT_FALSE(replacement->IsDiscarded()) << "and the order stays";
        const std::optional<std::string> account = run.Game().Project().Get<Online::ISaveAccount>().PlayFabId();
        ASSERT_TRUE(account.has_value());
        playFabId = *account;
        ASSERT_FALSE(Core::ExceptionHandler::HasCrashed());
    }

    // Diamonds bought meanwhile on another device; the server's clock is an hour ahead of this machine's.
    service->Data().SetBalance(playFabId, "DI", RerollPrice);
    serverAheadMs = 3600 * 1000;
    {
        CityOrders run(data.Path(), service->BaseUrl());
        ASSERT_TRUE(run.Entered());
        const auto ahead = Core::ServerTime::UtcNow() - std::chrono::system_clock::now();
        EXPECT_NEAR(std::chrono::duration<double>(ahead).count(), 3600, 60) << "the game's clock is the server's";

        Economy::ProductOrder* order = nullptr;
        ASSERT_TRUE(RunUntil(run.Game(), [&] { return (order = run.RerollableOrder()) != nullptr; }, 30));
        run.Remember(order);
        EXPECT_EQ(run.OpenOrder(*order), CityOrders::Free()) << "the server's hour counted as time away: free again";
        Economy::ProductOrder* replacement = run.Reroll(*order, "ConfirmDialog");
        ASSERT_NE(replacement, nullptr);

        ASSERT_TRUE(RunUntil(run.Game(), [&] { return run.Shop().Diamonds() == RerollPrice; }, 20))
            << "the account's diamonds";
        EXPECT_NE(run.OpenOrder(*replacement), CityOrders::Free());
        Economy::ProductOrder* paidFor = run.Reroll(*replacement, "PremiumPurchaseDialog");
        ASSERT_NE(paidFor, nullptr) << "the paid new order replaces it";
        ASSERT_TRUE(run.ToTheMap());
        EXPECT_TRUE(RunUntil(
            run.Game(),
            [&] {
                return run.Shop().Diamonds() == 0 &&
                       run.Player().TextOf("Counters/PremiumCounter/Value") == std::to_string(0);
            },
            20))
            << "the price is paid and the counter shows it: " << run.Player().TextOf("Counters/PremiumCounter/Value");
        EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    }
    service.reset();
}
