/*
 * Taps a buy button with exactly its price in the wallet and then with one less. The first tap
 * must move the money, add one unit of the purchased currency and emit a single icon flight on the
 * bus; the second must leave the purchase undone and open the top-up dialog. Wallet, dialogs and
 * bus are handed over in Bind, and both fakes record what the button does to them.
 */
#include "ui/shared/BuyUtilCurrencyButton.hpp"

#include <gtest/gtest.h>

#include "core/shared/CollectionSignals.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "support/fakes/FakeWallet.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/support/UiTest.hpp"

using namespace QMX;
using namespace QMX::UI;

namespace {

struct Dialogs final : IDialogSystem
{
    std::vector<std::pair<int32_t, Core::CurrencyType>> topUps;
    void ShowMessageDialog(const std::string&, const std::string&, DialogAction, DialogValidation) override {}
    void ShowConfirmDialog(const std::string&, const std::string&, DialogAction, DialogAction, DialogValidation,
                           DialogValidation) override
    {}
    void ShowPremiumPurchaseConfirmDialog(const std::string&, const std::string&,
                                          QMX::Core::IPremiumBoostable&) override
    {}
    void ShowPremiumPurchaseConfirmDialog(const std::string&, const std::string&, int32_t,
                                          QMX::Core::DiamondSpendReason, DialogAction) override
    {}
    void ShowTopUpDialog(int32_t price, Core::CurrencyType type, bool) override { topUps.emplace_back(price, type); }
    void ShowPremiumPackageSelectionDialog(const QMX::Core::IPremiumProduct&) override {}
};

TEST(BuyUtilCurrencyButton, ExactlyTheCostBuysOneAndLessOpensTheTopUp)
{
    struct Fixture : test::UiTest
    {
        // GoogleTest leaves TestBody pure virtual, so the empty override is what lets the fixture
        // be created as a plain local. The framework doesn't run this object, so it won't call
        // SetUp or TearDown on it either.
        void TestBody() override {}
    } ui;
    qmxtest::FakeWallet wallet;
    wallet.Balance[Core::CurrencyType::Money] = 1500;
    Dialogs dialogs;
    engine::SignalBus bus;
    bus.Declare<QMX::Core::EmitCurrencyIconsSignal>(true);
    // Declared ahead of the subscription, whose lambda writes into it by reference, so it outlives
    // the handle.
    std::vector<QMX::Core::EmitCurrencyIconsSignal> flown;
    auto sub = bus.Subscribe<QMX::Core::EmitCurrencyIconsSignal>(
        [&](const QMX::Core::EmitCurrencyIconsSignal& s) { flown.push_back(s); });
    engine::UiBuilder b = engine::UiBuilder(*ui.canvasObject).AddButton("Buy", "", {});
    auto& buy = b.Add<BuyUtilCurrencyButton>();
    buy.PurchasedCurrencyType = Core::CurrencyType::Lands;
    buy.Bind(*b.Get<engine::Button>(), *b.Object().Child(0).GetComponent<engine::Text>(), {wallet, dialogs, bus});
    ui.Tap(b.Object());
    EXPECT_DOUBLE_EQ(wallet.Balance[Core::CurrencyType::Money], 0);
    EXPECT_DOUBLE_EQ(wallet.Balance[Core::CurrencyType::Lands], 1);
    ASSERT_EQ(flown.size(), 1u);
    EXPECT_EQ(flown[0].CurrencyType, Core::CurrencyType::Lands);
    EXPECT_FLOAT_EQ(flown[0].Amount, 1);
    auto* flight = dynamic_cast<const QMX::Core::FlyFromTransformAnimation*>(flown[0].AnimationSettings.get());
    ASSERT_TRUE(flight);
    EXPECT_EQ(flight->StartSize, (engine::Vec2{150, 150}));
    // One short of the price: 1499 against 1500. The dialog is told the full price of 1500, not
    // the missing 1, and Lands stays at the 1 bought before.
    wallet.Balance[Core::CurrencyType::Money] = 1499;
    ui.Tap(b.Object());
    EXPECT_DOUBLE_EQ(wallet.Balance[Core::CurrencyType::Lands], 1);
    ASSERT_EQ(dialogs.topUps.size(), 1u);
    EXPECT_EQ(dialogs.topUps[0], std::make_pair(1500, Core::CurrencyType::Money));
}

} // namespace
