// The wallet as the player opens it: every currency in its order, amounts that follow the balances, names that
// follow the language, and the top-up that opens the store on the currency's page.

#include "hud/notifications/CurrencyWallet.hpp"

#include <filesystem>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include <set>

#include "core/config/LocaleConfig.hpp"
#include "core/contracts/Premium.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "support/fakes/FakePremiumShop.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"

namespace QMX::Hud {
namespace {

using Core::CurrencyType;

// Balances that a test sets directly in the map. Writing to Amounts raises no event, so the wallet
// has to notice a new amount by asking again.
struct Balances final : Economy::ICurrencyInformation
{
    std::map<CurrencyType, double> Amounts;
    Economy::CurrencyChangedEvent Changed;
    Economy::CurrencyChangedEvent& OnCurrencyChanged() override { return Changed; }
    double GetAbsoluteValue(CurrencyType type, int32_t regionScope) override
    {
        EXPECT_EQ(regionScope, -1) << "the current region's balance";
        // operator[] inserts a missing currency with 0, so a type without an entry reads as an
        // empty balance.
        return Amounts[type];
    }
};

// Records the intents instead of opening a store, so that a test can check which page was asked
// for last.
struct Offers final : Core::IPremiumOfferOpener
{
    std::vector<Core::PremiumShopOpenIntent> Opened;
    void OpenPremiumOffer(const Core::PremiumShopOpenIntent& intent) override { Opened.push_back(intent); }
};

struct CurrencyWalletTest : UI::test::UiTest
{
    // Declared ahead of definitions, which is constructed from it; members are initialised in the
    // order of their declaration.
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    Economy::CurrencyDefinitions definitions{assets};
    engine::SignalBus bus;
    Balances balances;
    // Starts without a balance, which is why the Premium row shows "..." until a test sets one.
    qmxtest::FakePremiumShop shop{std::nullopt};
    Offers offers;
    CurrencyWalletWindowUI* wallet = nullptr;

    CurrencyWalletTest()
    {
        texts.LoadFromAssets(assets);
        UI::Translator::SetStringDatabase(&texts);
        bus.Declare<Core::OnLocaleChangedSignal>(true);
        balances.Amounts = {{CurrencyType::Money, 1500},
                            {CurrencyType::Lands, 3},
                            {CurrencyType::Certificates, 0},
                            {CurrencyType::BusinessPoints, 25000},
                            {CurrencyType::AdTickets, 2}};
    }
    // The scenes go first, while the texts, balances and shop that the wallet was given still
    // exist; members are destroyed only after this body has run. The translator's static pointer
    // is then cleared because texts is about to go as well.
    ~CurrencyWalletTest() override
    {
        scenes.UnloadAll();
        UI::Translator::SetStringDatabase(nullptr);
    }
    // May be called again after a wallet has closed. Until then the pointer refers to the closed
    // window, so a test that closes the wallet checks the result through a Ref instead.
    void Open()
    {
        wallet = &CurrencyWalletWindowUI::Open(
            *canvasObject, WalletServices{clock, texts, &bus, &balances, &definitions, &shop, &offers});
        Step();
        WaitForPop(*Find(wallet->Object(), "Panel")); // as the player sees it once it has popped in
    }
    // Finds the row by the number of its type in the object name, not by its place in the list.
    // The wallet must be open and the row must exist, as the result is dereferenced.
    engine::SceneObject& Row(CurrencyType type)
    {
        return *Find(wallet->Object(), "Panel/CurrencyList/Currency" + std::to_string(int(type)));
    }
    std::string Amount(CurrencyType type) { return TextOf(Row(type), "Amount"); }
};

TEST_F(CurrencyWalletTest, EveryCurrencyIsListedInItsOrderWithItsIconNameDescriptionAndAmount)
{
    Open();
    engine::SceneObject& list = *Find(wallet->Object(), "Panel/CurrencyList");
    ASSERT_EQ(list.ChildCount(), 6u);
    struct Case
    {
        CurrencyType type;
        // The text on the row, not the stored number: 25000 is shortened to 25k while 1500 stays
        // whole.
        const char* amount;
    } const cases[] = {
        {CurrencyType::Money, "1500"},     {CurrencyType::Premium, "..."},        {CurrencyType::Lands, "3"},
        {CurrencyType::Certificates, "0"}, {CurrencyType::BusinessPoints, "25k"}, {CurrencyType::AdTickets, "2"}};
    std::size_t index = 0;
    for (const auto& c : cases) {
        engine::SceneObject& row = list.Child(index++);
        // The row at this position must be the very object found by name, so a correct row in the
        // wrong place fails.
        EXPECT_EQ(&row, &Row(c.type)) << "in the wallet's order";
        EXPECT_EQ(TextOf(row, "Name"), Economy::CurrencyPresentation::GetCurrencyName(c.type, texts));
        EXPECT_EQ(TextOf(row, "Description"), Economy::CurrencyPresentation::GetCurrencyDescription(c.type, texts));
        EXPECT_EQ(TextOf(row, "Icon"), Economy::CurrencyPresentation::GetCurrencyIcon(c.type, definitions));
        // Without this, an icon that was empty on both sides would pass the comparison above.
        EXPECT_FALSE(TextOf(row, "Icon").empty());
        EXPECT_EQ(TextOf(row, "Amount"), c.amount) << int(c.type);
    }
}

TEST_F(CurrencyWalletTest, AmountsFollowTheBalancesAtMostEveryTwoAndAHalfSeconds)
{
    Open();
    balances.Amounts[CurrencyType::Money] = 2750;
    shop.Balance = 120;
    Step();
    EXPECT_EQ(Amount(CurrencyType::Money), "1500") << "not every frame";
    Seconds(5.1); // the first refresh comes within two cooldowns, spread over the rows
    EXPECT_EQ(Amount(CurrencyType::Money), "2750");
    EXPECT_EQ(Amount(CurrencyType::Premium), "120") << "the diamonds once the shop has them";
    balances.Amounts[CurrencyType::Money] = 10;
    // Just over one cooldown of 2.5 s. The spread over the rows concerns the first refresh, so a
    // single period is enough from here on.
    Seconds(2.6);
    EXPECT_EQ(Amount(CurrencyType::Money), "10");
}

TEST_F(CurrencyWalletTest, ALanguageChangeRewritesNamesAndDescriptionsAtOnce)
{
    Open();
    texts.AddEntry("de", "QMXLang", "CurrencyNameMoney", "Münzen");
    texts.SetCurrentLocale("de");
    // No step lies between the signal and the check, so the names must be rewritten while the
    // signal is handled, unlike the amounts, which wait for their next refresh.
    bus.Fire(Core::OnLocaleChangedSignal{});
    EXPECT_EQ(TextOf(Row(CurrencyType::Money), "Name"), "Münzen");
}

TEST_F(CurrencyWalletTest, TopUpOpensTheStoreOnTheCurrencysPageAndClosesTheWallet)
{
    struct Case
    {
        CurrencyType type;
        Core::PremiumShopOpenIntentType page;
    } const cases[] = {{CurrencyType::Money, Core::PremiumShopOpenIntentType::Coins},
                       {CurrencyType::Premium, Core::PremiumShopOpenIntentType::Diamonds},
                       {CurrencyType::Lands, Core::PremiumShopOpenIntentType::Lands},
                       {CurrencyType::AdTickets, Core::PremiumShopOpenIntentType::AdTicket}};
    for (const auto& c : cases) {
        // Each top-up closes the wallet, so every case needs a new one.
        Open();
        // Tests false once the object is destroyed, where the plain wallet pointer would dangle.
        engine::Ref<engine::SceneObject> object(&wallet->Object());
        Tap(*Find(Row(c.type), "TopUp"));
        ASSERT_FALSE(offers.Opened.empty());
        EXPECT_EQ(offers.Opened.back().Type, c.page) << int(c.type);
        EXPECT_FALSE(object) << "the wallet closed";
    }
    // The close button has to end the window too, with no top-up involved.
    Open();
    engine::Ref<engine::SceneObject> object(&wallet->Object());
    Tap(*Find(wallet->Object(), "Panel/CloseButton"));
    EXPECT_FALSE(object);
}

TEST_F(CurrencyWalletTest, ScreenshotOfTheWalletWithEveryCurrency)
{
    engine::UiResources fonts;
    Open();
    auto device = engine::RenderDevice::CreateOffscreen(2560, 1440);
    ui.Update(0);
    device->Clear(engine::Color::Black());
    ui.Render(*device);
    const std::vector<std::uint8_t> px = device->ReadPixelsRgb();
    // Counts the different colours in a rectangle, sampling every third pixel in both directions
    // and keeping 2 pixels away from the edges. An area of one flat colour gives 1.
    const auto colours = [&px](const engine::Rect& r) {
        std::set<int> seen;
        for (float x = r.X + 2; x < r.X + r.Width - 2; x += 3)
            for (float y = r.Y + 2; y < r.Y + r.Height - 2; y += 3) {
                // Screen y and the rows of the buffer run in opposite directions: y = 1439 is row
                // 0 and y = 0 is row 1439. A pixel takes three bytes, so x = 10 at y = 1439 starts
                // at (0 * 2560 + 10) * 3 = 30.
                const std::size_t i =
                    (static_cast<std::size_t>(1439 - static_cast<int>(y)) * 2560 + static_cast<std::size_t>(x)) * 3;
                // Packs red, green and blue into one number, so that the set tells whole colours
                // apart and not single channels.
                seen.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
            }
        return seen.size();
    };
    const auto rect = [](engine::SceneObject& o) { return o.GetComponent<engine::RectTransform>()->ScreenRect(); };
    // Each row draws its coloured icon, its name and its amount.
    for (CurrencyType type : {CurrencyType::Money, CurrencyType::Premium, CurrencyType::Lands,
                              CurrencyType::Certificates, CurrencyType::BusinessPoints, CurrencyType::AdTickets}) {
        engine::SceneObject& row = Row(type);
        // Two colours are the least that tell drawn text from a flat area. The icon has to reach
        // 8, so that a glyph drawn in one plain colour is unlikely to pass.
        EXPECT_GE(colours(rect(*Find(row, "Icon"))), 8u) << int(type) << " icon";
        EXPECT_GE(colours(rect(*Find(row, "Amount"))), 2u) << int(type) << " amount";
        EXPECT_GE(colours(rect(*Find(row, "Name"))), 2u) << int(type) << " name";
    }
}

} // namespace
} // namespace QMX::Hud
