/*
 * Checks LocalAppStore through a scripted dialog and a recording listener. A purchase goes from
 * InitiatePurchase to the dialog, on a yes to the listener's ProcessPurchase, and stays pending
 * until ConfirmPendingPurchase. Tests play a restart by building another store on the same pending
 * file, and late answers by keeping the dialog's callback and calling it after the listener or
 * dialog is gone.
 */
#include "platform/app_store/LocalAppStore.hpp"

#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "wire/LocalStoreReceipt.hpp"

namespace platform {

namespace {

/// The person at the store's dialog: answers with what the test says, or holds the answer.
struct Person final : IAppStoreConfirmDialog
{
    // Without a value the question is left open and its callback goes to Held.
    std::optional<bool> Answer = true;
    // Holds one callback, the latest; the test answers by calling it.
    std::function<void(bool)> Held;
    // Counts questions, answered or held, so it shows which purchases were refused without asking.
    int Asked = 0;
    void Ask(const AppStoreProduct&, std::function<void(bool)> answer) override
    {
        ++Asked;
        if (Answer)
            answer(*Answer);
        else
            Held = std::move(answer);
    }
};

// Only records and never confirms, so what it is given stays pending in the store.
struct Listener final : IAppStoreListener
{
    IAppStoreController* Controller = nullptr;
    std::optional<AppStoreInitFailure> InitFailure;
    std::vector<AppStorePurchase> Delivered;
    std::vector<AppStorePurchaseFailure> Failed;
    void OnInitialized(IAppStoreController& controller) override { Controller = &controller; }
    void OnInitializeFailed(AppStoreInitFailure reason, const std::string&) override { InitFailure = reason; }
    void ProcessPurchase(const AppStorePurchase& purchase) override { Delivered.push_back(purchase); }
    void OnPurchaseFailed(const AppStoreProduct&, AppStorePurchaseFailure reason) override { Failed.push_back(reason); }
};

// The only two products with a price; tests use other ids for products that cannot be sold.
std::map<std::string, LocalStorePrice> Prices()
{
    return {{"qmx_diamonds_80", {0.99, "EUR"}}, {"qmx_diamonds_500", {4.99, "EUR"}}};
}

// The process id keeps test processes running side by side apart. Within one process the path is
// the same each time and the call deletes the file, so a test calls it once and keeps the path.
std::filesystem::path PendingFile()
{
    auto path = std::filesystem::temp_directory_path() / ("qmx-app-store-" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(path);
    return path;
}

} // namespace

TEST(LocalAppStore, SellsOnlyWhatItPricesAtItsLocalPrice)
{
    LocalAppStore store(Prices(), "secret", {});
    Listener listener;
    // A product needs both a price and a registration: "qmx_unpriced" lacks the first,
    // "qmx_diamonds_500" the second.
    store.Initialize(listener, {"qmx_diamonds_80", "qmx_unpriced"});
    ASSERT_TRUE(listener.Controller);
    ASSERT_TRUE(store.Product("qmx_diamonds_80"));
    EXPECT_EQ(store.Product("qmx_diamonds_80")->LocalizedPriceString, "0.99 EUR");
    EXPECT_FALSE(store.Product("qmx_unpriced"));
    EXPECT_FALSE(store.Product("qmx_diamonds_500")) << "priced but not registered";

    LocalAppStore unsigned_(Prices(), "", {});
    Listener refused;
    unsigned_.Initialize(refused, {"qmx_diamonds_80"});
    EXPECT_EQ(refused.InitFailure, AppStoreInitFailure::AppNotKnown);
}

TEST(LocalAppStore, TheDialogDecidesAndACancelledPurchaseIsNeverDelivered)
{
    auto file = PendingFile();
    LocalAppStore store(Prices(), "secret", file);
    Person person;
    store.SetConfirmDialog(&person);
    Listener listener;
    store.Initialize(listener, {"qmx_diamonds_80", "qmx_diamonds_500"});

    person.Answer = false;
    store.InitiatePurchase("qmx_diamonds_80");
    EXPECT_TRUE(listener.Delivered.empty());
    EXPECT_EQ(listener.Failed, std::vector{AppStorePurchaseFailure::UserCancelled});

    person.Answer = true;
    store.InitiatePurchase("qmx_diamonds_80");
    ASSERT_EQ(listener.Delivered.size(), 1u);
    // A reference into the vector. It stays good because the later purchases on this listener fail
    // and add no element.
    const AppStorePurchase& bought = listener.Delivered.front();
    EXPECT_EQ(bought.Signature, wire::LocalStoreReceiptSignature("secret", "qmx_diamonds_80", bought.TransactionId));

    // Refused because the first purchase was delivered but not confirmed.
    store.InitiatePurchase("qmx_diamonds_80");
    EXPECT_EQ(listener.Failed.back(), AppStorePurchaseFailure::ExistingPurchasePending) << "one at a time";
    store.InitiatePurchase("qmx_nothing");
    EXPECT_EQ(listener.Failed.back(), AppStorePurchaseFailure::ProductUnavailable);

    person.Answer.reset();
    // The first call is the third question, after the cancelled and the accepted one; the second
    // call is refused and leaves Asked at 3.
    store.InitiatePurchase("qmx_diamonds_500");
    store.InitiatePurchase("qmx_diamonds_500");
    EXPECT_EQ(person.Asked, 3) << "a second purchase while the dialog stands is refused, not asked";
    // Turns down the held question, so only the 80 diamonds are pending for the next run.
    person.Held(false);

    // Unconfirmed, the purchase is delivered again at the next start, signed anew.
    LocalAppStore nextRun(Prices(), "next-secret", file);
    Listener again;
    nextRun.Initialize(again, {"qmx_diamonds_80"});
    ASSERT_EQ(again.Delivered.size(), 1u);
    // The transaction keeps its id over the restart; only the signature changes with the secret.
    EXPECT_EQ(again.Delivered.front().TransactionId, bought.TransactionId);
    EXPECT_EQ(again.Delivered.front().Signature,
              wire::LocalStoreReceiptSignature("next-secret", "qmx_diamonds_80", bought.TransactionId));
    nextRun.ConfirmPendingPurchase("qmx_diamonds_80");
    // Reads the file again, which shows that the confirmation was written there and not just kept
    // in memory.
    LocalAppStore third(Prices(), "s", file);
    Listener none;
    third.Initialize(none, {"qmx_diamonds_80"});
    EXPECT_TRUE(none.Delivered.empty()) << "a confirmed purchase is done";
    std::filesystem::remove(file);
}

// The game confirms a delivered purchase it took before (a quit while completing it) as soon as it hears of it: every
// pending purchase is still delivered once, and none is left pending.
TEST(LocalAppStore, APurchaseConfirmedAsItIsDeliveredAgainLeavesTheOthersDelivered)
{
    auto file = PendingFile();
    {
        // The block ends this store before the next run opens its file. Nothing is confirmed in
        // it, so both purchases are left pending.
        LocalAppStore store(Prices(), "secret", file);
        Person person;
        store.SetConfirmDialog(&person);
        Listener listener;
        store.Initialize(listener, {"qmx_diamonds_80", "qmx_diamonds_500"});
        store.InitiatePurchase("qmx_diamonds_80");
        store.InitiatePurchase("qmx_diamonds_500");
        ASSERT_EQ(store.PendingPurchases().size(), 2u);
    }
    struct Confirming final : IAppStoreListener
    {
        IAppStoreController* Controller = nullptr;
        std::vector<std::string> Delivered;
        // Must be called before the first delivery, as ProcessPurchase uses the pointer unchecked.
        void OnInitialized(IAppStoreController& controller) override { Controller = &controller; }
        void OnInitializeFailed(AppStoreInitFailure, const std::string&) override {}
        void ProcessPurchase(const AppStorePurchase& purchase) override
        {
            Delivered.push_back(purchase.Product.Id);
            // Calls back into the store while Initialize is still delivering, so the pending
            // purchases change under that walk. A store that went on over the changed list could
            // skip the second one.
            Controller->ConfirmPendingPurchase(purchase.Product.Id);
        }
        void OnPurchaseFailed(const AppStoreProduct&, AppStorePurchaseFailure) override {}
    } listener;
    LocalAppStore nextRun(Prices(), "next-secret", file);
    nextRun.Initialize(listener, {"qmx_diamonds_80", "qmx_diamonds_500"});
    EXPECT_EQ(listener.Delivered, (std::vector<std::string>{"qmx_diamonds_80", "qmx_diamonds_500"}));
    EXPECT_TRUE(nextRun.PendingPurchases().empty());
    std::filesystem::remove(file);
}

TEST(LocalAppStore, AListenerThatWentHearsNothingMore)
{
    LocalAppStore store(Prices(), "secret", {});
    Person person;
    person.Answer.reset();
    store.SetConfirmDialog(&person);
    auto gone = std::make_unique<Listener>();
    store.Initialize(*gone, {"qmx_diamonds_80"});
    store.InitiatePurchase("qmx_diamonds_80"); // the dialog stands while its scene goes

    Listener other;
    // This listener was never registered, so forgetting it must change nothing.
    store.Forget(other);
    // Refused, since the first question still stands; the refusal shows that the registered
    // listener is still heard.
    store.InitiatePurchase("qmx_diamonds_80");
    EXPECT_EQ(gone->Failed, std::vector{AppStorePurchaseFailure::ExistingPurchasePending})
        << "forgetting another listener keeps this one";
    // Has to come before the listener is destroyed, or the store would be left with a dangling
    // reference.
    store.Forget(*gone);
    gone.reset();
    // A yes that comes after the listener went must neither reach it nor leave a pending purchase
    // behind.
    person.Held(true);
    EXPECT_TRUE(store.PendingPurchases().empty()) << "nothing is charged for a purchase nobody receives";
    store.InitiatePurchase("qmx_diamonds_80");
    EXPECT_EQ(person.Asked, 1) << "no listener: no dialog";

    Listener next;
    // The same store takes a new listener; a purchase left over from the late answer would make
    // the next one fail as already pending.
    store.Initialize(next, {"qmx_diamonds_80"});
    person.Answer = true;
    store.InitiatePurchase("qmx_diamonds_80");
    EXPECT_EQ(next.Delivered.size(), 1u) << "the dialog's late answer left no purchase standing";
}

TEST(LocalAppStore, AQuestionLeftStandingWhenItsDialogWentRefusesNoLaterPurchase)
{
    LocalAppStore store(Prices(), "secret", {});
    Person gone;
    gone.Answer.reset();
    store.SetConfirmDialog(&gone);
    Listener listener;
    store.Initialize(listener, {"qmx_diamonds_80"});
    store.InitiatePurchase("qmx_diamonds_80"); // the question stands when its scene goes

    // Taking the dialog away drops its open question; otherwise the purchase below would be
    // refused as pending.
    store.SetConfirmDialog(nullptr);
    Person next;
    store.SetConfirmDialog(&next);
    store.InitiatePurchase("qmx_diamonds_80");
    EXPECT_EQ(next.Asked, 1) << "asked again, not refused as pending";
    ASSERT_EQ(listener.Delivered.size(), 1u);
    EXPECT_TRUE(listener.Failed.empty());

    // The same product was bought through the new dialog meanwhile, so this yes must not be taken
    // for an answer to that question.
    gone.Held(true); // the gone dialog's answer, should one still come
    EXPECT_EQ(listener.Delivered.size(), 1u) << "not heard";
    EXPECT_TRUE(listener.Failed.empty());
}

} // namespace platform
