// The finish-now-for-diamonds button: its price text (bare or in an override, "Free" while free boosts are held),
// rendered again only when the price changes, and where a press leads (the confirmation or the top-up window), for
// a job and for a fixed price.

#include <gtest/gtest.h>

#include "hud/production/PremiumPurchaseButton.hpp"

#include "core/contracts/Premium.hpp"
#include "core/util/NumbersFormat.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/construction/ConstructionTestKit.hpp"
#include "support/fakes/FakePremiumShop.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"

namespace {

using namespace QMX;
using Hud::PremiumPurchaseButton;
using T = UI::Translations;

// A job whose price and permission for free boosts the tests set directly. BoostWithPremium
// reports success without doing anything, since a press in these tests leads to a dialog and goes
// no further.
struct Job final : Core::IPremiumBoostable
{
    int32_t Price = 120;
    bool Free = true;
    mutable int PriceReads = 0;
    bool ProgressPaused() const override { return false; }
    void SetProgressPaused(bool) override {}
    bool BoostWithPremium() override { return true; }
    Core::DiamondSpendReason PremiumBoostSpendReason() const override
    {
        return Core::DiamondSpendReason::BoostPurchase;
    }
    int32_t GetCurrentBoostPrice() const override
    {
        ++PriceReads;
        return Price;
    }
    bool CanUseFreeBoosts() const override { return Free; }
};

// Builds one real button over a fake shop, with dialogs that write each request to a log. A test
// changes the job or the shop, lets a frame pass to read the label, or presses the button and
// compares the log.
struct PurchaseButton : UI::test::UiTest
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    qmxtest::FakePremiumShop shop{100};
    hudtest::Dialogs dialogs;
    Hud::FeatureViewServices services;
    PremiumPurchaseButton* button = nullptr;
    Job job;

    // The texts are installed and the services filled in before Build runs, because Build is
    // handed the services and the label needs translations.
    PurchaseButton()
    {
        texts.LoadFromAssets(assets);
        UI::Translator::SetStringDatabase(&texts);
        services.Dialogs = &dialogs;
        services.Shop = &shop;
        engine::UiBuilder row(canvasObject->AddChild("Row"));
        button = &PremiumPurchaseButton::Build(row, "Boost", services, 300, 90);
    }
    // Translator keeps a static pointer to texts. The destructor's body runs before the members
    // are destroyed, so the pointer is cleared while texts still exists.
    ~PurchaseButton() override { UI::Translator::SetStringDatabase(nullptr); }
    std::string Label() { return button->Object().GetComponentInChildren<engine::Text>()->GetText(); }
    // Uses the same formatter as the game, so the tests check which price is shown and not how it
    // is written.
    static std::string Price(int32_t diamonds)
    {
        return Core::NumbersFormat::FormatCurrencyPrice(static_cast<float>(diamonds), Core::CurrencyType::Premium);
    }
};

TEST_F(PurchaseButton, AJobShowsItsPriceWhichFollowsItAndReadsFreeWhileFreeBoostsAreHeld)
{
    button->Initialize(job, "Finish?").SetTimeBased();
    Step();
    EXPECT_EQ(Label(), Price(120));
    EXPECT_TRUE(button->Object().FindChild("TimeIcon")->ActiveSelf()) << "the clock of a job's finish";
    job.Price = 80;
    Step();
    EXPECT_EQ(Label(), Price(80)) << "the price follows the time left";

    // An override set now shows from the next change of price, not before.
    button->OverrideDefaultButtonLabel(&T::UnlockLabelWithPrice);
    Step();
    EXPECT_EQ(Label(), Price(80));
    job.Price = 70;
    Step();
    EXPECT_EQ(Label(), UI::Translator::GetTranslation(T::UnlockLabelWithPrice, {engine::LogValue::From(Price(70))}));

    // A free boost reads "Free", also for a job that may not take one.
    job.Free = false;
    shop.Boosts = 1;
    Step();
    EXPECT_EQ(Label(), UI::Translator::GetTranslation(T::FreeLabel));
    shop.Boosts = 0;
    Step();
    EXPECT_NE(Label(), UI::Translator::GetTranslation(T::FreeLabel)) << "the price comes back once they are spent";
}

// At a price of 120, a balance of 500 pays and 50 does not. A free boost stands in for the
// diamonds if the job accepts it: with a balance of 0 it still leads to the confirmation, but a
// job that refuses it falls back to the balance.
TEST_F(PurchaseButton, APressConfirmsWhatCanBePaidAndOffersTheTopUpOtherwise)
{
    const std::string confirm = "premium " + UI::Translator::GetTranslation(T::PremiumPurchaseQueryTitle);
    // The first number is the full price, not the 70 diamonds missing at a balance of 50.
    const std::string topUp = "topup 120 500 store";
    struct Case
    {
        const char* What;
        int64_t Balance;
        int32_t FreeBoosts;
        bool JobTakesFree;
        // Refers to one of the two strings above, which must therefore outlive the table.
        const std::string& Expected;
    };
    const Case cases[] = {
        {"the diamonds pay", 500, 0, true, confirm},
        {"too few diamonds", 50, 0, true, topUp},
        {"a free boost pays", 0, 1, true, confirm},
        {"a free boost the job may not take", 50, 1, false, topUp},
    };
    button->Initialize(job, "Finish?");
    for (const Case& c : cases) {
        shop.Balance = c.Balance;
        shop.Boosts = c.FreeBoosts;
        job.Free = c.JobTakesFree;
        dialogs.Log.clear();
        // No frame passes between the changes and the press, so the balance and boosts must be
        // read at the moment of pressing.
        button->OnPressed();
        EXPECT_EQ(dialogs.Log, std::vector<std::string>{c.Expected}) << c.What;
    }
}

TEST_F(PurchaseButton, AFixedPriceShowsOnceAndAsksToConfirmOrToTopUp)
{
    int bought = 0;
    button->Initialize(
        40, Core::DiamondSpendReason::PremiumVehiclePurchase, [&] { ++bought; }, "A truck");
    Step(3);
    EXPECT_EQ(Label(), Price(40));
    EXPECT_FALSE(button->Object().FindChild("TimeIcon")->ActiveSelf());
    shop.Boosts = 2;
    Step();
    EXPECT_EQ(Label(), Price(40)) << "free boosts pay jobs, not fixed prices";
    // A balance equal to the price is enough and leads to the confirmation; one diamond less leads
    // to the top-up.
    shop.Balance = 40;
    button->OnPressed();
    shop.Balance = 39;
    button->OnPressed();
    EXPECT_EQ(dialogs.Log,
              (std::vector<std::string>{"premium " + UI::Translator::GetTranslation(T::PremiumPurchaseQueryTitle),
                                        "topup 40 500 store"}));
}

} // namespace
