// The premium shop across a restart and a language change, in the real program with its own backend: diamonds
// bought in the app store and a car-speed booster bought with them from its card in the store; the game is left by its
// quit question and started again on the same data folder, and shows the same balance, the same inventory and the
// booster's timer going on from where it was. A language chosen in the settings processes the store again.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/game/BackButtonHandler.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/contracts/Premium.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/loop/FrameLoop.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "hud/status/TimedStatusDisplayUI.hpp"
#include "premium/inventory/PlayfabPremiumInventory.hpp"
#include "premium/inventory/PremiumItemData.hpp"
#include "premium/offers/PurchaseHistory.hpp"
#include "premium/store/PlayfabPremiumStore.hpp"
#include "premium/views/PremiumProductDisplays.hpp"
#include "premium/views/PremiumStoreView.hpp"
#include "ui/widgets/Dropdown.hpp"
#include "ui/widgets/SelectableItems.hpp"

using apptest::FindActiveUnder;
using apptest::RunUntil;
using apptest::TempDir;

namespace {

using namespace QMX;

// What one pack adds. The restart test also counts on it being the booster's price: two packs make
// 160, the booster takes 80, and the balance is one pack again.
constexpr int32_t SmallestPack = 80;                                    // qmx_diamonds_80
// Compared with a card's ProductId when the store is searched; the longer id below it is compared
// with the PackageId of a purchase record.
constexpr const char* CarSpeedBooster = "1767225600.boosters.carspeed"; // its first package: 80 diamonds, 24 h
constexpr const char* CarSpeedForADay = "1767225600.boosters.carspeed.1d";
// In seconds, the unit TimeLeft is checked in: 86400.
constexpr double ADay = 24 * 3600.0;

// One run of the program together with the taps a player makes in it. Making a second one on the
// same folder is the restart, so the first has to be gone by then.
struct Game
{
    std::unique_ptr<App::GameSession> game;
    // Built on the session's Input, so it is declared after the session and destroyed before it.
    std::unique_ptr<engine::InputInjector> pointer;

    explicit Game(const std::filesystem::path& data)
    {
        game = std::make_unique<App::GameSession>(App::GameSessionOptions{.DataDir = data});
        game->Start();
        game->Project().Get<engine::Input>().SetMousePresent(true);
        pointer = std::make_unique<engine::InputInjector>(game->Project().Get<engine::Input>());
    }

    // Dereferences the scene unchecked, so it is for use after Ready has found MainScene; Store
    // and the helpers that read the scene's systems depend on this too.
    engine::Container& Scene() { return *game->Scenes().GetSceneByName("MainScene")->GetContainer(); }
    Premium::IPremiumStore& Store() { return Scene().Get<Premium::IPremiumStore>(); }

    // Runs frames until the conditions hold together or the time is up, and then returns false.
    bool Ready(double seconds = 60)
    {
        return RunUntil(
            *game,
            [&] {
                // The scene test comes first because Store() dereferences the scene. Diamonds() is
                // tested for having arrived, not for being above zero: a new player passes here
                // with a balance of 0.
                return game->Scenes().GetSceneByName("MainScene") && Store().IsReady() && Store().Diamonds() &&
                       FindActiveUnder(*game, "PremiumCounter", "Counters") &&
                       !FindActiveUnder(*game, "LoadingScreen", "LoadingScreenCanvas") &&
                       !FindActiveUnder(*game, "BenchmarkCover", "BenchmarkCanvas");
            },
            seconds);
    }

    // Looks the label up afresh on each call. The text returned when it is missing equals no
    // number, so Shows goes on waiting, and a failed assertion prints it.
    std::string Counter()
    {
        engine::SceneObject* counter = FindActiveUnder(*game, "PremiumCounter", "Counters");
        engine::SceneObject* value = counter ? counter->FindChild("Value") : nullptr;
        return value ? value->GetComponent<engine::Text>()->GetText() : "<none>";
    }

    bool Shows(int64_t balance, double seconds = 30)
    {
        // Both have to agree, the store's balance and the label drawn from it, as either may
        // change first. The label is compared as bare digits, 160 as "160".
        return RunUntil(
            *game, [&] { return Store().Diamonds() == balance && Counter() == std::to_string(balance); }, seconds);
    }

    // The second name narrows the search: "Buy" is found under the store view as well as under the
    // package selection, and the tap must reach the right one.
    bool TapUnder(const std::string& name, const std::string& under, double seconds = 15)
    {
        return apptest::TapWhenShown(*game, *pointer, name, under, seconds);
    }

    /// The diamond counter's plus, the diamond packs' Buy, the first pack, and Buy in the app store's own window.
    void BuySmallestPack()
    {
        // A failed ASSERT leaves only this helper, not the test, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        engine::SceneObject* counter = FindActiveUnder(*game, "PremiumCounter", "Counters");
        ASSERT_NE(counter, nullptr);
        ASSERT_TRUE(apptest::TapUi(*game, *pointer, *counter->FindChild("TopUp")));
        ASSERT_TRUE(TapUnder("Buy", "PremiumStoreView")) << "the store opens on the diamond packs";
        ASSERT_TRUE(TapUnder("Buy", "PackageSelection")) << "their selection, the first picked";
        ASSERT_TRUE(TapUnder("Confirm", "ConfirmDialog")) << "the app store asks";
        // The selection stays open after a purchase and is closed before the store's own Back is
        // tapped.
        ASSERT_TRUE(TapUnder("Close", "PackageSelection"));
        ASSERT_TRUE(TapUnder("Back", "PremiumStoreView")) << "back to the map";
    }

    /// The map's 🛒, the boosters' tab, the car-speed booster's card and Buy; its package selection opens with the
    /// day's package picked, and its Buy pays it with diamonds.
    void BuyCarSpeedForADay()
    {
        ASSERT_TRUE(TapUnder("PremiumStoreButton", "HUD")) << "the store button on the map";
        ASSERT_TRUE(TapUnder("boostersTab", "PremiumStoreView"));
        auto* view = game->Scenes().FindObjectOfType<Premium::PremiumStoreViewUI>(true);
        ASSERT_NE(view, nullptr);
        Premium::PremiumProductDisplayUI* card = nullptr;
        // The cards are read again on each pass, since they may not be there yet right after the
        // tab is tapped; a card without a product is skipped.
        ASSERT_TRUE(RunUntil(*game, [&] {
            for (Premium::PremiumProductDisplayUI* shown : view->Cards())
                if (shown->DisplayedPremiumProduct() &&
                    shown->DisplayedPremiumProduct()->ProductId() == CarSpeedBooster)
                    card = shown;
            return card != nullptr;
        })) << "the boosters' cards";
        ASSERT_TRUE(apptest::TapUi(*game, *pointer, card->Object())) << "the car-speed booster's card";
        UI::SelectableItemUI* selected = nullptr;
        ASSERT_TRUE(RunUntil(*game, [&] {
            selected = view->GetParts().SelectionGroup->SelectedItem();
            // The null test matters: without it, no selection would equal a card that lacks the
            // component. Buy is tapped only after this card is the selected one.
            return selected && selected == card->GetComponent<UI::SelectableItemUI>();
        })) << "its card is selected";
        ASSERT_TRUE(TapUnder("Buy", "PremiumStoreView"));
        engine::SceneObject* cards = nullptr;
        ASSERT_TRUE(RunUntil(*game, [&] {
            cards = FindActiveUnder(*game, "Cards", "PackageSelection");
            // Waits for the full list before Buy is tapped. That the day's package was the one
            // picked is proved later, by the id in the purchase record.
            return cards && cards->ChildCount() == 3;
        })) << "its three packages";
        // Returns with the selection still open; the caller closes it once the purchase is
        // recorded.
        ASSERT_TRUE(TapUnder("Buy", "PackageSelection")) << "the first, a day's, is picked";
    }

    /// The car-speed booster's effect, once the booster was applied.
    Economy::EffectPtr CarSpeed()
    {
        // Gives null both when there is no list and when it is empty, so callers can poll it. Only
        // the first effect is returned, enough for a test that buys the booster once.
        const auto owned = Scene().Get<Economy::IEffectSystem>().GetOwnedEffects(
            Premium::PremiumItemData::PremiumCarsSpeedEffectOwnedId);
        return owned && !owned->empty() ? owned->front() : nullptr;
    }
    double TimeLeft(const Economy::IEffect& effect)
    {
        // Worked out from the end time at each call, so a fresh day's booster gives about 86400
        // and the value shrinks as the clock moves.
        return effect.EndTime() - Scene().Get<Core::ITimeSystem>().RealTime();
    }

    /// The map's strip of timed statuses shows the booster, with its time.
    bool StripShows(const Economy::IEffect& effect)
    {
        return RunUntil(*game, [&] {
            for (auto* strip : game->Scenes().FindObjectsOfType<Hud::TimedStatusDisplayUI>())
                for (const auto& row : strip->SpawnedStatusUIs())
                    if (row && row->Effect().get() == &effect) return true;
            return false;
        });
    }

    std::vector<std::string> Inventory()
    {
        std::vector<std::string> ids;
        for (const auto& owned : Scene().Get<Premium::IPremiumInventorySystem>().OwnedPackages())
            ids.push_back(owned.InstanceId);
        // Sorted so that two runs compare equal whatever order the packages are listed in.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    /// Escape on the map asks whether to quit; its Confirm ends the run, which saves.
    void QuitByItsQuestion()
    {
        engine::InputInjector keys(game->Project().Get<engine::Input>());
        auto* back = game->Scenes().FindObjectOfType<App::BackButtonHandler>();
        ASSERT_NE(back, nullptr);
        keys.Key(engine::KeyCode::Escape);
        ASSERT_TRUE(RunUntil(*game, [&] { return back->QuitDialog() != nullptr; })) << "the map asks whether to quit";
        ASSERT_TRUE(TapUnder("Confirm", "ConfirmDialog"));
        // Confirm only requests the end. The test drives the frames itself, so it checks the
        // request and then calls Quit.
        ASSERT_TRUE(game->Project().Get<engine::FrameLoop>().QuitRequested());
        EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
        game->Quit();
    }
};

} // namespace

TEST(PremiumShopProgram, ARestartShowsTheSameBalanceInventoryAndABoostersTimerGoingOn)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    // Plain values kept outside the first run's block, because its session and effect are gone
    // when the second run is checked.
    double leftAtQuit = 0, endAtQuit = 0;
    std::vector<std::string> inventory;
    std::size_t purchases = 0;
    std::chrono::steady_clock::time_point quitAt;
    {
        Game g(data.Path());
        ASSERT_TRUE(g.Ready()) << "the store is ready with the backend's balance";
        ASSERT_TRUE(g.Shows(0)) << g.Counter();
        // The balance is awaited after each pack, 80 and then 160, so the second purchase starts
        // only when the first has been credited.
        for (int pack = 1; pack <= 2; ++pack) {
            ASSERT_NO_FATAL_FAILURE(g.BuySmallestPack());
            ASSERT_TRUE(g.Shows(pack * SmallestPack)) << g.Counter();
        }
        // No effect beforehand, so the one found later comes from this purchase.
        ASSERT_EQ(g.CarSpeed(), nullptr);
        ASSERT_NO_FATAL_FAILURE(g.BuyCarSpeedForADay());
        ASSERT_TRUE(RunUntil(
            *g.game,
            [&] {
                // The record is awaited before the windows are closed; the empty test guards
                // back().
                const auto& records = g.Scene().Get<Premium::PurchaseHistory>().Records();
                return !records.empty() && records.back().PackageId == CarSpeedForADay;
            },
            30))
            << "the day's package was bought";
        ASSERT_TRUE(g.TapUnder("Close", "PackageSelection"));
        ASSERT_TRUE(g.TapUnder("Back", "PremiumStoreView")) << "back to the map";
        ASSERT_TRUE(g.Shows(SmallestPack)) << "the booster's 80 diamonds were taken: " << g.Counter();
        Economy::EffectPtr boost;
        ASSERT_TRUE(RunUntil(
            *g.game, [&] { return (boost = g.CarSpeed()) != nullptr; }, 20))
            << "applied";
        EXPECT_TRUE(boost->IsExpirable());
        EXPECT_NEAR(g.TimeLeft(*boost), ADay, 60) << "a day of faster cars";
        EXPECT_TRUE(g.StripShows(*boost)) << "the map shows the booster and its time";

        // It runs a while before the game is left.
        const auto bought_at = std::chrono::steady_clock::now();
        // The result is of no interest: the wait just keeps frames running for over three seconds,
        // so less than 86398 must be left below.
        RunUntil(*g.game, [&] { return std::chrono::steady_clock::now() - bought_at > std::chrono::seconds(3); });
        leftAtQuit = g.TimeLeft(*boost);
        endAtQuit = boost->EndTime();
        EXPECT_LT(leftAtQuit, ADay - 2) << "the time runs";
        inventory = g.Inventory();
        purchases = g.Scene().Get<Premium::PurchaseHistory>().Records().size();
        ASSERT_NO_FATAL_FAILURE(g.QuitByItsQuestion());
        // Taken after Quit has returned, while leftAtQuit was read before the quit dialog, so the
        // time between the two is not part of the measured absence.
        quitAt = std::chrono::steady_clock::now();
    }
    // Away for a few seconds; the timer goes by the clock, not by the game running.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Game again(data.Path());
    ASSERT_TRUE(again.Ready());
    ASSERT_TRUE(again.Shows(SmallestPack)) << "the same balance, from the backend: " << again.Counter();
    EXPECT_EQ(again.Inventory(), inventory) << "the same inventory";
    EXPECT_EQ(again.Scene().Get<Premium::PurchaseHistory>().Records().size(), purchases);
    Economy::EffectPtr boost;
    ASSERT_TRUE(RunUntil(
        *again.game, [&] { return (boost = again.CarSpeed()) != nullptr; }, 20))
        << "the booster was not lost";
    const double away = std::chrono::duration<double>(std::chrono::steady_clock::now() - quitAt).count();
    const double left = again.TimeLeft(*boost);
    EXPECT_NEAR(boost->EndTime(), endAtQuit, 2) << "it ends when it would have";
    // With 86397 left at the quit and 10 seconds away, at most 86389 may remain; a timer begun
    // anew would show about 86400 and fail.
    EXPECT_LE(left, leftAtQuit - away + 2) << "the time away counted: not reset";
    // The wide margin below takes in the quitting itself, which the measured absence leaves out.
    // In the same example more than 86327 must remain.
    EXPECT_GT(left, leftAtQuit - away - 60) << "and nothing more than it";
    EXPECT_TRUE(again.StripShows(*boost)) << "the map shows it again";
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
}

TEST(PremiumShopProgram, ALanguageChosenInTheSettingsProcessesTheStoreAgain)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    Game g(data.Path());
    ASSERT_TRUE(g.Ready());
    ASSERT_TRUE(RunUntil(
        *g.game, [&] { return !g.Store().ShopCategories().empty(); }, 20));
    int refreshes = 0;
    // The subscription is held in a local so that counting lasts to the end of the test; being
    // declared after the game, it is dropped first.
    engine::Subscription counted = g.Store().OnStoreRefreshed().Subscribe([&] { ++refreshes; });
    // A copy, because a reference could show the new list later and the last comparison would set
    // it against itself.
    const auto before = g.Store().ShopCategories();
    // Lets refreshes still due from the start arrive first. If one has been counted by then, idle
    // is 1 and the language change has to bring a second.
    for (int i = 0; i < 30; ++i)
        g.game->RunFrame();
    const int idle = refreshes;

    // The settings' language list, and another language in it.
    ASSERT_TRUE(g.TapUnder("SettingsButton", "ShellCorner"));
    engine::SceneObject* languages = nullptr;
    ASSERT_TRUE(
        RunUntil(*g.game, [&] { return (languages = FindActiveUnder(*g.game, "Dropdown", "Language")) != nullptr; }));
    auto& dropdown = *languages->GetComponent<UI::DorVaneDropdown>();
    ASSERT_TRUE(apptest::TapUi(*g.game, *g.pointer, *languages));
    engine::SceneObject* list = languages->FindChild("List");
    ASSERT_TRUE(RunUntil(*g.game, [&] { return list->ActiveSelf(); })) << "the language list opens";
    // Kept as a string of its own, to be compared with the selection after it has changed.
    const std::string was = dropdown.SelectedItem()->OptionValue();
    std::size_t other = 0;
    const auto& rows = dropdown.SpawnedItems();
    // Stops at the first row whose value differs from the current one: row 1 if the current
    // language is row 0, otherwise row 0. With no such row it reaches the size and the assertion
    // fails.
    while (other < rows.size() && rows[other]->DropdownData()->OptionValue() == was)
        ++other;
    ASSERT_LT(other, rows.size()) << "there is another language to choose";
    ASSERT_TRUE(apptest::TapUi(*g.game, *g.pointer, rows[other]->Object()));
    ASSERT_TRUE(RunUntil(*g.game, [&] { return dropdown.SelectedItem()->OptionValue() != was; }))
        << "another language chosen";
    ASSERT_TRUE(RunUntil(
        *g.game, [&] { return refreshes > idle; }, 5))
        << "the store was processed again";
    const auto& after = g.Store().ShopCategories();
    ASSERT_FALSE(after.empty());
    // Compares the objects, not their texts, so a list that was kept and merely refreshed in place
    // would fail.
    EXPECT_NE(after.front().get(), before.front().get()) << "its categories and their texts are made anew";
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
}
