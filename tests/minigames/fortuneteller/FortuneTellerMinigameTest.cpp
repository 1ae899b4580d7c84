// The card draw on its own: one free reveal that locks the other cards and lets confirm end it, one more bought
// (the purchase dialog's boost) or earned with an advert, the advert holding confirm back while it runs, clicks on
// revealed or locked cards doing nothing, the top-up instead of a purchase without diamonds, and a close giving
// nothing.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "../MinigameRig.hpp"
#include "economy/adstack/AdStackBuffSystem.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "minigames/fortuneteller/FortuneTellerCard.hpp"
#include "minigames/fortuneteller/FortuneTellerMinigame.hpp"
#include "support/fakes/FakePremiumShop.hpp"
#include "ui/dialogs/DialogSystem.hpp"

namespace {

using namespace QMX::Minigames;

// Records the two dialogs the minigame can open here, the top-up and the purchase of a boost, and
// shows nothing. The test plays the player's answer itself.
struct RecordingDialogs final : QMX::UI::IDialogSystem
{
    std::vector<int32_t> topUps;
    // Not owned, and null until a purchase dialog has been asked for. Confirming means calling
    // BoostWithPremium on it.
    QMX::Core::IPremiumBoostable* boostable = nullptr;
    void ShowMessageDialog(const std::string&, const std::string&, QMX::UI::DialogAction,
                           QMX::UI::DialogValidation) override
    {}
    void ShowConfirmDialog(const std::string&, const std::string&, QMX::UI::DialogAction, QMX::UI::DialogAction,
                           QMX::UI::DialogValidation, QMX::UI::DialogValidation) override
    {}
    void ShowPremiumPurchaseConfirmDialog(const std::string&, const std::string&,
                                          QMX::Core::IPremiumBoostable& item) override
    {
        boostable = &item;
    }
    void ShowPremiumPurchaseConfirmDialog(const std::string&, const std::string&, int32_t,
                                          QMX::Core::DiamondSpendReason, QMX::UI::DialogAction) override
    {}
    void ShowTopUpDialog(int32_t price, QMX::Core::CurrencyType, bool hideSeeStoreButton) override
    {
        // Holds for each top-up the draw opens: it has to ask for the store button to be hidden.
        EXPECT_TRUE(hideSeeStoreButton);
        topUps.push_back(price);
    }
    void ShowPremiumPackageSelectionDialog(const QMX::Core::IPremiumProduct&) override {}
};

/// An advert that ends when the test says so.
struct HeldAdGate final : QMX::Economy::IAdGate
{
    // Empty while the advert runs; true means watched to the end, false means declined.
    std::optional<bool> answer;
    int shown = 0;
    engine::Task<bool> TryDisplayAd(engine::Vec3, QMX::Economy::AdCategory category) override
    {
        EXPECT_EQ(category, QMX::Economy::AdCategory::FortuneTellerSelfRewarded);
        ++shown;
        // Looks once a frame, so the game keeps running with the advert open until a test sets the
        // answer.
        while (!answer)
            co_await engine::NextFrame();
        const bool rewarded = *answer;
        // Cleared so that the next advert waits for an answer of its own.
        answer.reset();
        co_return rewarded;
    }
};

// A card draw built from bare buttons and cards in a rig scene, with fakes for shop, dialogs and
// adverts. It starts with four cards laid out and one free reveal, and results collects what the
// game returns.
struct Draw
{
    minigametest::MinigameRig rig;
    engine::Container container;
    // Takes the container by reference, so the container is declared first.
    QMX::Economy::RewardFactory rewards{container};
    QMX::Economy::VoidGameStatsSystem stats;
    qmxtest::FakePremiumShop shop;
    RecordingDialogs dialogs;
    HeldAdGate ads;
    FortuneTellerMinigame* game = nullptr;
    engine::Button *buy = nullptr, *watch = nullptr, *confirm = nullptr;
    std::vector<FortuneTellerMinigameResult> results;
    engine::Subscription onResult;

    Draw()
    {
        rig.scenes.CreateScene("FortuneTellerMinigame");
        engine::UiBuilder root(rig.scenes.CreateObject("FortuneTellerMinigame"));
        buy = root.AddButton("BuyDrawButton", "", {}).Get<engine::Button>();
        watch = root.AddButton("WatchAdButton", "", {}).Get<engine::Button>();
        confirm = root.AddButton("ConfirmButton", "", {}).Get<engine::Button>();
        engine::SceneObject& buyDone = root.Child("BuyDone").Object();
        engine::SceneObject& adDone = root.Child("AdDone").Object();
        engine::SceneObject& host = root.Child("CardHost").Object();
        // A pointer the card template can copy. Capturing the local by reference would dangle
        // after the constructor.
        engine::TweenManager* tweens = &rig.tweens;
        // The buttons, icons and card host must exist before the game is added, as it is
        // constructed with them.
        FortuneTellerMinigame::Parts parts{
            .BuyDrawButton = buy,
            .WatchAdButton = watch,
            .ConfirmButton = confirm,
            .CardTemplate = [tweens](engine::SceneObject& at) -> FortuneTellerCard& {
                engine::UiBuilder card = engine::UiBuilder(at).Child("FortuneTellerCard");
                engine::UiBuilder visuals = card.Child("Visuals");
                visuals.Stretch().Image(engine::Color::White());
                auto& button = card.Add<engine::Button>();
                button.SetTargetGraphic(visuals.Get<engine::Image>());
                return card.Add<FortuneTellerCard>(
                    FortuneTellerCard::Parts{.CardVisuals = &visuals.Rect(),
                                             .CardBackground = visuals.Get<engine::Image>(),
                                             .CardButton = &button},
                    *tweens);
            },
            .BuyDoneIcon = &buyDone,
            .AdDoneIcon = &adDone,
            .CardHost = &host};
        game = &root.Add<FortuneTellerMinigame>(FortuneTellerMinigameServices{shop, dialogs, rewards, stats, ads},
                                                std::move(parts));
        FortuneTellerMinigameSettings settings;
        // The weights 100 to 103 serve as name tags: card i carries 100 + i, which lets the tests
        // read from a result which cards were revealed.
        for (int i = 0; i < 4; ++i)
            settings.RewardCards.emplace_back(100 + i, nullptr);
        game->Init(settings);
        onResult = game->OnResult.Subscribe([this](const FortuneTellerMinigameResult& r) { results.push_back(r); });
        rig.Frames(3);
    }
    // at() throws on an index outside the four cards instead of reading past them.
    FortuneTellerCard& Card(int i) { return *game->SpawnedCards().at(static_cast<std::size_t>(i)); }
    void Click(int i)
    {
        // The press may start tweens. 40 frames, two thirds of a second, let them play before the
        // test looks at the card.
        Card(i).Button()->Press();
        rig.Frames(40);
    }
    int Left() const { return game->Draws()->CountLeft(); }
    // Counts locked cards, and a revealed card reports itself locked as well.
    int Locked()
    {
        int n = 0;
        for (FortuneTellerCard* card : game->SpawnedCards())
            n += card->IsLocked() ? 1 : 0;
        return n;
    }
};

TEST(FortuneTellerMinigame, OneFreeRevealLocksTheRestAndConfirmReturnsIt)
{
    Draw d;
    ASSERT_EQ(d.game->SpawnedCards().size(), 4u);
    EXPECT_EQ(d.Left(), 1);
    EXPECT_EQ(d.Locked(), 0);
    // Confirm stays off while a reveal is still open, so the player cannot leave a draw unused by
    // mistake.
    EXPECT_FALSE(d.confirm->Interactable());

    d.Click(2);
    EXPECT_TRUE(d.Card(2).IsUnwinded());
    EXPECT_EQ(d.Left(), 0);
    // The count is 4 and not 3 because the revealed card is included.
    EXPECT_EQ(d.Locked(), 4) << "the other three lock at once";
    EXPECT_TRUE(d.confirm->Interactable());
    d.Click(1); // locked
    d.Click(2); // revealed
    EXPECT_FALSE(d.Card(1).IsUnwinded());
    EXPECT_EQ(d.Left(), 0) << "clicks on locked or revealed cards do nothing";

    d.confirm->Press();
    ASSERT_EQ(d.results.size(), 1u);
    EXPECT_TRUE(d.results[0].IsSuccessful());
    EXPECT_EQ(d.results[0].CardFlips(), 1);
    ASSERT_EQ(d.results[0].Rewards().size(), 1u);
    // Card 2 was revealed, hence the weight 100 + 2.
    EXPECT_EQ(d.results[0].Rewards()[0].first.PickChanceWeight, 102);
}

TEST(FortuneTellerMinigame, ABoughtAndAnAdvertDrawGiveThreeRevealsAtMost)
{
    Draw d;
    // Without diamonds the top-up comes instead of the purchase.
    d.shop.Balance = 5;
    d.buy->Press();
    // Balance 5 does not cover the price of 10. The top-up is given the whole price, not the 5
    // that are lacking.
    EXPECT_EQ(d.dialogs.topUps, std::vector<int32_t>{10});
    EXPECT_EQ(d.dialogs.boostable, nullptr);
    // With them the purchase dialog sells one draw; its confirmation boosts the draws.
    d.shop.Balance = 50;
    d.buy->Press();
    // The dialog gets the game's own draw counter, so boosting it below adds to the count the game
    // uses.
    ASSERT_EQ(d.dialogs.boostable, d.game->Draws());
    EXPECT_EQ(d.dialogs.boostable->GetCurrentBoostPrice(), 10);
    EXPECT_EQ(d.dialogs.boostable->PremiumBoostSpendReason(), QMX::Core::DiamondSpendReason::DrawExtraCard);
    EXPECT_FALSE(d.dialogs.boostable->CanUseFreeBoosts());
    ASSERT_TRUE(d.dialogs.boostable->BoostWithPremium());
    // The free draw is still unused, so buying one makes two.
    EXPECT_EQ(d.Left(), 2);
    EXPECT_FALSE(d.buy->Interactable()) << "one bought draw a visit";
    EXPECT_EQ(d.stats.Global().Premium->DrawsPurchased, 0) << "the void statistics keep nothing";
    d.Click(0);
    // One of the two draws is left, so confirm has to wait for the second reveal.
    EXPECT_FALSE(d.confirm->Interactable());
    d.Click(1);
    EXPECT_TRUE(d.confirm->Interactable());

    // The advert: confirm waits while it runs; a declined one gives nothing and the button comes back.
    d.watch->Press();
    // No answer is set yet, so the advert is still open after these frames.
    d.rig.Frames(2);
    EXPECT_EQ(d.ads.shown, 1);
    EXPECT_FALSE(d.watch->Interactable());
    EXPECT_FALSE(d.confirm->Interactable()) << "held while the advert runs";
    d.ads.answer = false;
    // Frames are needed for the waiting task to see the answer and hand it on to the game.
    d.rig.Frames(3);
    EXPECT_EQ(d.Left(), 0);
    EXPECT_TRUE(d.watch->Interactable());
    EXPECT_TRUE(d.confirm->Interactable());
    // Watched to the end, it adds the third reveal; the button stays off.
    d.watch->Press();
    // The last answer was cleared, so this second advert needs its own.
    d.ads.answer = true;
    d.rig.Frames(3);
    EXPECT_EQ(d.Left(), 1);
    EXPECT_FALSE(d.watch->Interactable());
    // The new draw switches confirm off again until it is used.
    EXPECT_FALSE(d.confirm->Interactable());
    d.Click(3);
    EXPECT_TRUE(d.confirm->Interactable());
    // One free, one bought and one advert draw make three reveals for four cards.
    EXPECT_FALSE(d.Card(2).IsUnwinded()) << "one card always stays hidden";

    d.confirm->Press();
    ASSERT_EQ(d.results.size(), 1u);
    EXPECT_EQ(d.results[0].CardFlips(), 3);
    std::vector<int32_t> order;
    for (const auto& [reward, image] : d.results[0].Rewards())
        order.push_back(reward.PickChanceWeight);
    // Cards 0, 1 and 3 were clicked, giving 100, 101 and 103.
    EXPECT_EQ(order, (std::vector<int32_t>{100, 101, 103})) << "in reveal order";
}

TEST(FortuneTellerMinigame, ClosingAfterRevealsGivesAnEmptyUnsuccessfulResult)
{
    Draw d;
    d.Click(0);
    // Ends the game with its cancel result, after a card has already been revealed. That reveal
    // must not count: no rewards and zero flips.
    d.game->ExitWithResult(d.game->GetResultForUserCancel());
    ASSERT_EQ(d.results.size(), 1u);
    EXPECT_FALSE(d.results[0].IsSuccessful());
    EXPECT_TRUE(d.results[0].Rewards().empty());
    EXPECT_EQ(d.results[0].CardFlips(), 0);
    // Confirm was usable after the reveal, but the game has ended, so the press must not add a
    // second result.
    d.confirm->Press();
    EXPECT_EQ(d.results.size(), 1u) << "it ends once";
}

} // namespace
