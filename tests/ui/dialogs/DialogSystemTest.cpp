/*
 * Opens dialogs through a DialogSystem, taps their buttons and checks what they show, charge,
 * refund and report. The fixture builds the system over fakes for the shop, toasts, offer opener
 * and package purchases, so a test sets an answer on one fake and reads the effect from another.
 * Dialogs are looked up by name among the children of the canvas, after a step has let them
 * appear. Payments are answered at once or held open, and the held ones cover what may happen
 * between the press and the answer, such as a second press or the loss of the window.
 */
#include "ui/dialogs/DialogSystem.hpp"

#include <gtest/gtest.h>

#include "economy/stats/GameStatsSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/CompletionSource.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/controls/Button.hpp"
#include "support/fakes/FakePremiumCatalog.hpp"
#include "support/fakes/FakePremiumShop.hpp"
#include "ui/dialogs/PackageSelectionUI.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"

using namespace QMX::UI;
using engine::SceneObject;

namespace {

// A boostable job whose answers the test sets. The field acceptsFree tells whether a free boost
// may pay, and takesBoost whether the boost succeeds. The counter rises only for a boost that was
// taken, so a refused one leaves it at 0.
struct Job final : QMX::Core::IPremiumBoostable
{
    bool paused = false;
    int boosts = 0;
    int32_t price = 12;
    bool acceptsFree = true;
    bool takesBoost = true;
    bool ProgressPaused() const override { return paused; }
    void SetProgressPaused(bool p) override { paused = p; }
    bool BoostWithPremium() override
    {
        if (takesBoost) ++boosts;
        return takesBoost;
    }
    QMX::Core::DiamondSpendReason PremiumBoostSpendReason() const override
    {
        return QMX::Core::DiamondSpendReason::Upgradeable;
    }
    int32_t GetCurrentBoostPrice() const override { return price; }
    bool CanUseFreeBoosts() const override { return acceptsFree; }
};

struct Stats final : QMX::Economy::IGameStatsSystem
{
    QMX::Economy::IGlobalStats global;
    QMX::Economy::IRegionalStats regional;
    QMX::Economy::IGlobalStats& Global() override { return global; }
    // The id is ignored: all regions share one record.
    QMX::Economy::IRegionalStats& Regional(int32_t) override { return regional; }
    void OnLoadSignal(const QMX::Persistence::LoadSignal&) override {}
    void OnSaveSignal(const QMX::Persistence::SaveSignal&) override {}
    int Boosts() { return global.Premium->BoostsPurchased; }
};

struct Toasts final : IToastSystem
{
    // Each message is kept with the number passed beside it, so a test can check both.
    std::vector<std::pair<std::string, float>> shown;
    void ShowToast(const std::string& m, float d) override { shown.emplace_back(m, d); }
};

struct Opener final : QMX::Core::IPremiumOfferOpener
{
    std::vector<QMX::Core::PremiumShopOpenIntent> opened;
    void OpenPremiumOffer(const QMX::Core::PremiumShopOpenIntent& i) override { opened.push_back(i); }
};

/// A store whose purchases wait until the test answers them.
struct ScriptedPurchases final : QMX::Core::IPremiumPackagePurchase
{
    std::vector<std::string> bought;
    // Empty until the first purchase starts. The test answers through it, so it must not be
    // touched before a purchase was asked for.
    std::optional<engine::CompletionSource<bool>> pending;
    // Not owned, and used only to compare addresses.
    engine::SceneObject* indicatorHost = nullptr;
    engine::Task<bool> PurchasePackageAsync(const QMX::Core::IPremiumPackage& package,
                                            engine::SceneObject& host) override
    {
        // Noted before the wait, so the list tells which purchases were started, not which
        // succeeded. The reference parameters are also read only before the coroutine suspends, so
        // they need not outlive the wait.
        bought.push_back(package.PackageId());
        indicatorHost = &host;
        // Each purchase gets a fresh source, because a source is answered once. It replaces the
        // previous one, so a test answers the earlier purchase before it starts another.
        pending.emplace();
        co_return co_await pending->Task();
    }
};

// The price strings are display text, while value is the amount that must be affordable; neither
// is derived from the other. Package("b", "40", "80") shows 40 and 80 yet has a value of 50.
qmxtest::FakePremiumPackage Package(std::string id, std::string price, std::string oldPrice = {},
                                    std::string sticker = {},
                                    QMX::Core::PaymentCurrencyType currency = QMX::Core::PaymentCurrencyType::Diamonds,
                                    int32_t value = 50)
{
    qmxtest::FakePremiumPackage p;
    p.Id = id;
    p.PackageName = "Name of " + id;
    p.PackageDescription = "About " + id;
    p.PackageSticker = std::move(sticker);
    p.Icon = "\xF0\x9F\x92\x8E"; // gem
    p.Price.PriceValue = value;
    p.Price.Display = std::move(price);
    // Takes the old price, not the reduced one: for "40" and "80" the card strikes out the 80
    // stored here and offers the 40 stored in Display.
    p.Price.Discounted = std::move(oldPrice);
    p.Price.Currency = currency;
    return p;
}

// Member order matters here. The dialog system is declared after the services it is given and is
// therefore destroyed before them, and the subscription comes after the vector its callback fills.
struct DialogTest : test::UiTest
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    engine::ManualClock monotonic;
    engine::MainThreadScheduler scheduler{clock, monotonic};
    engine::SignalBus bus;
    // The opening balance of 100 diamonds is what the later sums start from, such as 100 - 40 =
    // 60.
    qmxtest::FakePremiumShop shop{100};
    Stats stats;
    Toasts toasts;
    Opener opener;
    ScriptedPurchases purchases;
    std::unique_ptr<IDialogSystem> dialogs;
    std::vector<QMX::UI::SpecialOfferHotTriggerType> triggers;
    engine::Subscription onTrigger;

    DialogTest()
    {
        texts.LoadFromAssets(assets);
        // The translator is set through a static call, so this pointer reaches beyond the fixture
        // and has to be withdrawn again in the destructor.
        Translator::SetStringDatabase(&texts);
        bus.Declare<SpecialOfferHotTriggerSignal>();
        onTrigger = bus.Subscribe<SpecialOfferHotTriggerSignal>(
            [this](const SpecialOfferHotTriggerSignal& s) { triggers.push_back(s.Type); });
        dialogs = std::make_unique<DialogSystem>(
            *canvasObject, DialogSystem::Services{shop, toasts, opener, bus, tweens, &stats, &purchases});
        // Pumps the scheduler on the fixture's ticks, so work queued on it moves on while a test
        // steps.
        onTick = [this] { scheduler.Pump(); };
    }
    // The destructor body runs before the members are destroyed, so the translator lets go of the
    // texts while they still exist.
    ~DialogTest() override { Translator::SetStringDatabase(nullptr); }

    // Finds the live dialog of that name at the given position among its namesakes, or null. The
    // counter moves only when the first two conditions hold, so other children and dialogs being
    // destroyed take up no index. With one closing ConfirmDialog followed by two live ones, index
    // 1 gives the last.
    SceneObject* Dialog(const char* name, int index = 0)
    {
        int seen = 0;
        for (SceneObject& c : canvasObject->Children())
            if (c.Name() == name && !c.IsDestroying() && seen++ == index) return &c;
        return nullptr;
    }
    // Dialogs being destroyed are left out, so a closed one counts as gone even while its object
    // is still a child. One that is merely fading out still counts.
    int Count(const char* name)
    {
        int n = 0;
        for (SceneObject& c : canvasObject->Children())
            if (c.Name() == name && !c.IsDestroying()) ++n;
        return n;
    }
};

TEST_F(DialogTest, MessageDialogHasOneButtonAndHonoursItsValidation)
{
    int ran = 0;
    bool allow = false;
    dialogs->ShowMessageDialog(
        "Title", "Body", [&] { ++ran; }, [&] { return allow; });
    Step();
    SceneObject* d = Dialog("ConfirmDialog");
    ASSERT_TRUE(d);
    EXPECT_EQ(TextOf(*d, "Panel/Title"), "Title");
    EXPECT_EQ(TextOf(*d, "Panel/Text"), "Body");
    // The button is present but inactive, which is why the lookup itself succeeds.
    EXPECT_FALSE(Find(*d, "Panel/Cancel")->ActiveSelf());
    EXPECT_EQ(TextOf(*d, "Panel/Confirm/Label"), "Confirm");

    // Opened just before the refused press, so the message can only come from that press.
    engine::ScopedMemorySink log;
    Tap(*Find(*d, "Panel/Confirm"));
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(
        log->Contains(engine::LogLevel::Information, "ConfirmDialog confirm button validation returned false."));
    EXPECT_EQ(Count("ConfirmDialog"), 1);
    allow = true;
    // The validation reads the flag by reference at each press, so the same dialog now lets the
    // action through. The earlier refusal must not have locked it.
    Tap(*Find(*d, "Panel/Confirm"));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(Count("ConfirmDialog"), 0);
}

TEST_F(DialogTest, ConfirmWithoutCancelActionStillShowsCancelThatOnlyCloses)
{
    int confirmed = 0;
    // With no cancel action passed, the cancel button has nothing to run, and the counter proves
    // that it does not fall back to the confirm action.
    dialogs->ShowConfirmDialog("Sell?", "Really?", [&] { ++confirmed; });
    Step();
    SceneObject* d = Dialog("ConfirmDialog");
    ASSERT_TRUE(d);
    ASSERT_TRUE(Find(*d, "Panel/Cancel")->ActiveSelf());
    EXPECT_EQ(TextOf(*d, "Panel/Cancel/Label"), "Cancel");
    Tap(*Find(*d, "Panel/Cancel"));
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(Count("ConfirmDialog"), 0);
}

TEST_F(DialogTest, StackedDialogsCloseIndependentlyAndAnActionSeesItsDialogStanding)
{
    // Starting at -1 tells an action that never ran from one that counted no dialogs.
    int lower = 0, seen = -1;
    dialogs->ShowConfirmDialog("Lower", "", [&] { ++lower; });
    dialogs->ShowConfirmDialog("Upper", "", [&] { seen = Count("ConfirmDialog"); });
    Step();
    ASSERT_EQ(Count("ConfirmDialog"), 2);
    Tap(*Find(*Dialog("ConfirmDialog", 1), "Panel/Confirm")); // the newest lies on top
    // Two means the pressed dialog was still standing while its action ran. Had it closed first,
    // the action would have counted 1.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(Count("ConfirmDialog"), 1);
    EXPECT_EQ(TextOf(*Dialog("ConfirmDialog"), "Panel/Title"), "Lower");
    Tap(*Find(*Dialog("ConfirmDialog"), "Panel/Confirm"));
    EXPECT_EQ(lower, 1);
}

TEST_F(DialogTest, BoostDialogPausesTheJobChargesThePriceAtThePressAndResumes)
{
    Job job;
    dialogs->ShowPremiumPurchaseConfirmDialog("Finish now?", "Finish it", job);
    Step();
    SceneObject* d = Dialog("PremiumPurchaseDialog");
    ASSERT_TRUE(d);
    // The pause begins when the dialog opens, before anything is pressed, so the job cannot run on
    // while the player decides.
    EXPECT_TRUE(job.paused);
    EXPECT_EQ(TextOf(*d, "Panel/Confirm/Amount"), "12");
    EXPECT_FALSE(Find(*d, "Panel/Busy")->ActiveSelf());
    // The label was drawn with 12. Raising the price while the dialog is open shows that the
    // charge is read from the job at the press: 15 is spent, not 12.
    job.price = 15;
    Tap(*Find(*d, "Panel/Confirm"));
    ASSERT_EQ(shop.Spends.size(), 1u);
    EXPECT_EQ(shop.Spends[0], std::make_pair(15, QMX::Core::DiamondSpendReason::Upgradeable));
    EXPECT_EQ(job.boosts, 1);
    EXPECT_FALSE(job.paused);
    EXPECT_EQ(Count("PremiumPurchaseDialog"), 0);
    EXPECT_EQ(stats.Boosts(), 1);
}

TEST_F(DialogTest, PaymentLocksTheButtonsAndARefusalKeepsTheDialogAndTheJobPaused)
{
    Job job;
    // Holds the payment open, so the test can look at the dialog between the press and the answer
    // it gives through Pending.
    shop.AnswerAtOnce = false;
    dialogs->ShowPremiumPurchaseConfirmDialog("Finish now?", "", job);
    Step();
    SceneObject* d = Dialog("PremiumPurchaseDialog");
    Tap(*Find(*d, "Panel/Confirm"));
    ASSERT_TRUE(shop.Pending);
    EXPECT_TRUE(Find(*d, "Panel/Busy")->ActiveSelf());
    EXPECT_FALSE(Find(*d, "Panel/Confirm")->GetComponent<engine::Button>()->Interactable());
    Tap(*Find(*d, "Panel/Confirm")); // a second press while paying starts nothing
    Tap(*Find(*d, "Panel/Cancel"));
    EXPECT_EQ(shop.Spends.size(), 1u);
    EXPECT_EQ(Count("PremiumPurchaseDialog"), 1);
    // A refusal. The steps after it let the waiting dialog take up the answer.
    shop.Pending->TrySetResult(false);
    Step(2);
    EXPECT_EQ(Count("PremiumPurchaseDialog"), 1);
    // The window is still open, so the job stays paused for another try. Only the cancel below
    // sets it going again.
    EXPECT_TRUE(job.paused);
    EXPECT_EQ(job.boosts, 0);
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].first, "The purchase did not go through. Please try again.");
    EXPECT_FLOAT_EQ(toasts.shown[0].second, 3.5f);
    // The busy mark is gone and the cancel button works again, though the same button did nothing
    // during the payment.
    EXPECT_FALSE(Find(*d, "Panel/Busy")->ActiveSelf());
    Tap(*Find(*d, "Panel/Cancel"));
    EXPECT_FALSE(job.paused);
    EXPECT_EQ(Count("PremiumPurchaseDialog"), 0);
}

TEST_F(DialogTest, AFreeBoostPaysOnlyWhenTheJobTakesFreeBoosts)
{
    // The last two columns are the diamond payments made and the free boosts left. In the first
    // case the one free boost pays, so it drops from 1 to 0 with nothing spent. In the last there
    // is none to use, so the price of 12 is shown and charged.
    struct Case
    {
        int32_t freeBoosts;
        bool acceptsFree;
        const char* label;
        size_t spends;
        int32_t freeLeft;
    } const cases[] = {
        {1, true, "Free", 0, 0},
        {1, false, "12", 1, 1}, // a sale slot, a queue: paid in diamonds, the free boost kept
        {0, true, "12", 1, 0},
    };
    for (const auto& c : cases) {
        // Spends and free boosts are set anew for each case, but the balance is not: the two paid
        // cases take 12 each, from 100 down to 76.
        shop.Spends.clear();
        shop.Boosts = c.freeBoosts;
        // Lives for one pass only, while the dialog works on it by reference. The tap has to
        // finish the dialog within the pass, and a leftover one would also be found first by the
        // next lookup.
        Job job;
        job.acceptsFree = c.acceptsFree;
        dialogs->ShowPremiumPurchaseConfirmDialog("Finish now?", "", job);
        Step();
        SceneObject* d = Dialog("PremiumPurchaseDialog");
        EXPECT_EQ(TextOf(*d, "Panel/Confirm/Amount"), c.label);
        Tap(*Find(*d, "Panel/Confirm"));
        EXPECT_EQ(shop.Spends.size(), c.spends);
        EXPECT_EQ(shop.Boosts, c.freeLeft);
        EXPECT_EQ(job.boosts, 1);
    }
}

TEST_F(DialogTest, ABoostTheJobRefusesGivesThePaymentBack)
{
    Job job;
    job.takesBoost = false;
    dialogs->ShowPremiumPurchaseConfirmDialog("Finish now?", "", job);
    Step();
    Tap(*Find(*Dialog("PremiumPurchaseDialog"), "Panel/Confirm"));
    // The refund repeats the amount and the reason of the charge, so the balance goes from 100 to
    // 88 and back to 100.
    ASSERT_EQ(shop.Refunds.size(), 1u);
    EXPECT_EQ(shop.Refunds[0], std::make_pair(12, QMX::Core::DiamondSpendReason::Upgradeable));
    EXPECT_EQ(shop.Balance, 100);

    // The same refusal with a free boost as payment: it comes back as a free boost, so the count
    // ends at 1 again.
    shop.Boosts = 1;
    dialogs->ShowPremiumPurchaseConfirmDialog("Finish now?", "", job);
    Step();
    Tap(*Find(*Dialog("PremiumPurchaseDialog"), "Panel/Confirm"));
    EXPECT_EQ(shop.Boosts, 1);
    // The job runs on although its boost was refused, so the pause does not depend on the boost
    // succeeding.
    EXPECT_FALSE(job.paused);
    EXPECT_EQ(stats.Boosts(), 0); // a refused boost is not counted
}

TEST_F(DialogTest, PriceDialogRunsItsActionOnlyOncePaid)
{
    int bought = 0;
    // The shop refuses at once. The action must not run, and the window stays open for another
    // press.
    shop.SpendAnswer = false;
    dialogs->ShowPremiumPurchaseConfirmDialog("Buy?", "A truck", 40,
                                              QMX::Core::DiamondSpendReason::PremiumVehiclePurchase, [&] { ++bought; });
    Step();
    SceneObject* d = Dialog("PremiumPurchaseDialog");
    EXPECT_EQ(TextOf(*d, "Panel/Confirm/Amount"), "40");
    Tap(*Find(*d, "Panel/Confirm"));
    EXPECT_EQ(bought, 0);
    EXPECT_EQ(Count("PremiumPurchaseDialog"), 1);
    shop.SpendAnswer = true;
    // The second press uses the same window, which shows that a refused payment leaves it usable.
    // Only this one is charged: 100 - 40 = 60.
    Tap(*Find(*d, "Panel/Confirm"));
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(Count("PremiumPurchaseDialog"), 0);
    EXPECT_EQ(shop.Balance, 60);
}

TEST_F(DialogTest, AWindowDestroyedWhileItsPaymentRunsGivesThePaymentBack)
{
    struct Case
    {
        const char* what;
        bool boost;
    } const cases[] = {
        {"a paid reroll", false},
        {"a boost paid in diamonds", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one shop, so its records and balance start afresh, and the counts of
        // one spend and one refund hold for each case alone.
        shop.Spends.clear();
        shop.Refunds.clear();
        shop.Balance = 100;
        shop.AnswerAtOnce = false;
        // Both outcomes are declared in each pass, though only one belongs to the case at hand.
        // They are locals captured or passed by reference, so the payment must be settled before
        // the pass ends.
        int rerolls = 0;
        Job job;
        if (c.boost)
            dialogs->ShowPremiumPurchaseConfirmDialog("Finish now?", "", job);
        else
            dialogs->ShowPremiumPurchaseConfirmDialog("Reroll?", "", 30, QMX::Core::DiamondSpendReason::RerollOrder,
                                                      [&] { ++rerolls; });
        Step();
        SceneObject* d = Dialog("PremiumPurchaseDialog");
        ASSERT_NE(d, nullptr);
        Tap(*Find(*d, "Panel/Confirm"));
        ASSERT_TRUE(shop.Pending);
        d->Destroy(); // the scene goes while the backend takes the diamonds
        // Lets the destruction take effect before the answer arrives, so the payment finishes with
        // no window left to return to.
        Step();
        // The payment succeeds, yet nothing is left that may act on it. Neither the reroll nor the
        // boost may run, and the 30 or 12 diamonds go back.
        shop.Pending->TrySetResult(true);
        Step(2);
        EXPECT_EQ(shop.Spends.size(), 1u);
        EXPECT_EQ(shop.Refunds.size(), 1u);
        EXPECT_EQ(shop.Balance, 100) << "the diamonds came back";
        EXPECT_EQ(rerolls, 0);
        EXPECT_EQ(job.boosts, 0);
        // No button closed this window, so its destruction alone has to release the job.
        EXPECT_FALSE(job.paused);
    }
}

TEST_F(DialogTest, TopUpClosedForDiamondsFiresTheLowDiamondsTriggerButTheStoreWayDoesNot)
{
    dialogs->ShowTopUpDialog(250, QMX::Core::CurrencyType::Premium, false);
    Step();
    SceneObject* d = Dialog("TopUpDialog");
    ASSERT_TRUE(d);
    EXPECT_NE(TextOf(*d, "Panel/Text").find("250"), std::string::npos);
    Tap(*Find(*d, "Panel/Close"));
    // Closing the window without going to the store is what sends the signal. The count is kept
    // through the rest of the test, so each later check for 1 means that no further signal came.
    EXPECT_EQ(triggers.size(), 1u);
    EXPECT_EQ(Count("TopUpDialog"), 0);

    dialogs->ShowTopUpDialog(250, QMX::Core::CurrencyType::Premium, false);
    Step();
    Tap(*Find(*Dialog("TopUpDialog"), "Panel/OpenStore"));
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].Type, QMX::Core::PremiumShopOpenIntentType::Diamonds);
    EXPECT_EQ(Count("TopUpDialog"), 1); // fading out
    // Long enough for the fade to finish. Until then the window still counts, unlike after the
    // close button above, which removed it by the time the tap returned.
    Seconds(0.3);
    EXPECT_EQ(Count("TopUpDialog"), 0);
    EXPECT_EQ(triggers.size(), 1u);

    // This call differs in both the currency and the flag. The store button is hidden, and closing
    // the window sends no signal.
    dialogs->ShowTopUpDialog(1500, QMX::Core::CurrencyType::Money, true);
    Step();
    // Looked up again, since the pointer from the first window refers to one already closed.
    d = Dialog("TopUpDialog");
    EXPECT_FALSE(Find(*d, "Panel/OpenStore")->ActiveSelf());
    // A search with rfind from position 0 can match only at the start, so this checks that the
    // text begins with these words.
    EXPECT_EQ(TextOf(*d, "Panel/Text").rfind("You need", 0), 0u);
    Tap(*Find(*d, "Panel/Close"));
    EXPECT_EQ(triggers.size(), 1u);
}

TEST_F(DialogTest, PackageSelectionListsThePackagesAndPicksTheFirstAtOnce)
{
    qmxtest::FakePremiumProduct product;
    product.Id = "coins";
    product.ProductName = "Coin chest";
    product.PackageList = {Package("small", "50"), Package("big", "90")};
    dialogs->ShowPremiumPackageSelectionDialog(product);
    Step();
    SceneObject* view = Dialog("PackageSelection");
    ASSERT_TRUE(view);
    EXPECT_EQ(TextOf(*view, "Panel/Title"), "Coin chest");
    SceneObject& cards = *Find(*view, "Panel/Cards");
    ASSERT_EQ(cards.ChildCount(), 2u);
    EXPECT_EQ(TextOf(cards.Child(0), "Name"), "Name of small");
    EXPECT_EQ(TextOf(cards.Child(1), "Price"), "90");
    // No card was tapped yet, so the frame and the description below come from the selection the
    // view makes when it opens.
    EXPECT_TRUE(Find(cards.Child(0), "SelectionFrame")->ActiveSelf());
    EXPECT_FALSE(Find(cards.Child(1), "SelectionFrame")->ActiveSelf());
    EXPECT_EQ(TextOf(*view, "Panel/Description"), "About small");

    // The buy button works without a tap on a card.
    Tap(*Find(*view, "Panel/Buy"));
    ASSERT_EQ(purchases.bought, std::vector<std::string>{"small"});
    // Answering the purchase frees the buy button. Left pending, the second buy further down would
    // do nothing.
    purchases.pending->SetResult(true);
    Step();

    Tap(cards.Child(1));
    EXPECT_FALSE(Find(cards.Child(0), "SelectionFrame")->ActiveSelf());
    EXPECT_TRUE(Find(cards.Child(1), "SelectionFrame")->ActiveSelf());
    EXPECT_EQ(TextOf(*view, "Panel/Description"), "About big");
    Tap(*Find(*view, "Panel/Buy"));
    EXPECT_EQ(purchases.bought, (std::vector<std::string>{"small", "big"}));
    EXPECT_EQ(Count("PackageSelection"), 1); // buying does not close the view
}

TEST_F(DialogTest, PackageCardsShowDiscountsAndStickers)
{
    struct Case
    {
        const char* name;
        qmxtest::FakePremiumPackage package;
        std::string priceText;
        // The flags tell which of the two stickers must be active. The label texts are checked
        // only for an active one.
        bool discount, sticker;
        std::string stickerText;
    };
    // A discount swaps the places of the prices: the card's price line shows the old 80 struck
    // through, and the current 40 moves to the discount sticker. A sticker made only of spaces
    // counts as none.
    const Case cases[] = {
        {"plain", Package("a", "50"), "50", false, false, ""},
        {"discounted", Package("b", "40", "80"), "<s>80</s>", true, false, ""},
        {"sticker", Package("c", "50", "", "Best value"), "50", false, true, "Best value"},
        {"blank sticker", Package("d", "50", "", "  "), "50", false, false, ""},
    };
    for (const Case& c : cases) {
        qmxtest::FakePremiumProduct product;
        product.ProductName = c.name;
        product.PackageList = {c.package};
        dialogs->ShowPremiumPackageSelectionDialog(product);
        Step();
        // The views of earlier passes stay open, so the newest has the highest index: on the third
        // pass three are open and index 2 is taken.
        SceneObject* view = Dialog("PackageSelection", Count("PackageSelection") - 1);
        SceneObject& card = Find(*view, "Panel/Cards")->Child(0);
        EXPECT_EQ(TextOf(card, "Price"), c.priceText) << c.name;
        EXPECT_EQ(Find(card, "DiscountSticker")->ActiveSelf(), c.discount) << c.name;
        if (c.discount) {
            EXPECT_EQ(TextOf(card, "DiscountSticker/Label"), c.package.Price.Display) << c.name;
            // The old price is also set apart by its colour, not only by the strike markup.
            EXPECT_EQ(Find(card, "Price")->GetComponent<engine::Text>()->GetColor(),
                      PackageItemDisplayUI::StruckPriceColour);
        }
        EXPECT_EQ(Find(card, "GeneralSticker")->ActiveSelf(), c.sticker) << c.name;
        if (c.sticker) {
            EXPECT_EQ(TextOf(card, "GeneralSticker/Label"), c.stickerText) << c.name;
        }
    }
}

TEST_F(DialogTest, PackageSelectionPaysByCurrencyAndKeepsTheViewOpen)
{
    qmxtest::FakePremiumProduct product;
    product.ProductName = "Trucks";
    // The value of 500 is what the balance of 100 fails to meet; the "500" before it is only the
    // text on the card.
    product.PackageList = {Package("dear", "500", "", "", QMX::Core::PaymentCurrencyType::Diamonds, 500)};
    dialogs->ShowPremiumPackageSelectionDialog(product);
    Step();
    SceneObject* view = Dialog("PackageSelection");
    // 100 diamonds do not pay 500: the top-up window opens over the view, nothing is bought.
    Tap(*Find(*view, "Panel/Buy"));
    EXPECT_TRUE(purchases.bought.empty());
    ASSERT_EQ(Count("TopUpDialog"), 1);
    // The window names the full price of 500, not the 400 that are lacking.
    EXPECT_NE(TextOf(*Dialog("TopUpDialog"), "Panel/Text").find("500"), std::string::npos);
    EXPECT_EQ(Count("PackageSelection"), 1);

    qmxtest::FakePremiumProduct money;
    money.ProductName = "Starter";
    // A value of 499 is also above the 100 diamonds, but real money is not measured against that
    // balance, so the purchase goes straight to the store.
    money.PackageList = {Package("real", "$4.99", "", "", QMX::Core::PaymentCurrencyType::RealMoney, 499)};
    dialogs->ShowPremiumPackageSelectionDialog(money);
    Step();
    // Index 1, because the first view was never closed.
    SceneObject* second = Dialog("PackageSelection", 1);
    engine::Button& buy = *Find(*second, "Panel/Buy")->GetComponent<engine::Button>();
    Tap(buy.Object());
    ASSERT_EQ(purchases.bought, std::vector<std::string>{"real"});
    // While the store answers, a second press buys nothing more.
    EXPECT_FALSE(buy.Interactable());
    Tap(buy.Object());
    EXPECT_EQ(purchases.bought.size(), 1u);
    EXPECT_EQ(purchases.indicatorHost, second) << "the purchase's indicator shows over the view";
    // A failed purchase must free the button just as a successful one does, or the player could
    // not try again.
    purchases.pending->SetResult(false);
    Step();
    EXPECT_TRUE(buy.Interactable());
    EXPECT_TRUE(toasts.shown.empty()) << "the indicator, not a toast, tells how the purchase ended";
}

TEST_F(DialogTest, PackageSelectionClosesWithAFadeAndAnEmptyProductShowsNoDetails)
{
    qmxtest::FakePremiumProduct product;
    product.ProductName = "Nothing yet";
    dialogs->ShowPremiumPackageSelectionDialog(product);
    Step();
    SceneObject* view = Dialog("PackageSelection");
    // With no packages there is nothing to pick at opening, so the parts that describe a selection
    // are hidden, not left blank.
    EXPECT_FALSE(Find(*view, "Panel/Description")->ActiveSelf());
    EXPECT_FALSE(Find(*view, "Panel/Picture")->ActiveSelf());
    Tap(*Find(*view, "Panel/Buy")); // nothing picked: nothing happens
    EXPECT_TRUE(purchases.bought.empty());
    EXPECT_EQ(Count("TopUpDialog"), 0);
    Tap(*Find(*view, "Panel/Close"));
    // The view is still there right after the tap because it fades out first; the wait below
    // outlasts the fade.
    EXPECT_EQ(Count("PackageSelection"), 1);
    Seconds(0.3);
    EXPECT_EQ(Count("PackageSelection"), 0);
}

} // namespace
