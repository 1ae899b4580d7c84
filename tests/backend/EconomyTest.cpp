// The virtual currency, purchases, the inventory and app-store confirmations over loopback: what a forged or
// foreign caller, a bad amount, a repeat and a race can and cannot do to a balance.

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/backend/BackendFixture.hpp"
#include "wire/LocalStoreReceipt.hpp"

namespace backend::test {

using nlohmann::json;

namespace {

constexpr const char* DiamondPack = "qmx_diamonds_2600";          // 2600 diamonds for money
constexpr const char* CoinPack = "1767225600.currencies.coins.l"; // 240 diamonds

// Each helper sends one request as the game would and returns the raw reply, so that a test can
// check refusals as well as successes. The tests choose the request ids: a new id is a new
// request, and a reused one is a repeat.
class Economy : public BackendFixture
{
protected:
    int requestCounter = 0;

    // GoogleTest builds a new fixture object for each test, so the numbers start again at 1. Tests
    // use this for requests that must not count as repeats, and write an id out where they repeat
    // it or refer to it.
    std::string NextId() { return "req-" + std::to_string(++requestCounter); }

    // The signature covers the product and the transaction under the given secret, so passing
    // another secret produces a forged receipt.
    Reply Confirm(const std::string& ticket, const std::string& product, const std::string& transaction,
                  const std::string& secret = "test-store-secret", const json& hotTrigger = nullptr)
    {
        json body{{"ProductId", product},
                  {"TransactionId", transaction},
                  {"Signature", wire::LocalStoreReceiptSignature(secret, product, transaction)},
                  {"CurrencyCode", "EUR"},
                  {"LocalPrice", 19.99}};
        // A null trigger leaves the field out altogether, which is a different request from one
        // with an empty trigger.
        if (!hotTrigger.is_null()) body["HotTrigger"] = hotTrigger;
        return Post("/Client/ConfirmLocalStorePurchase", body, ticket);
    }

    Reply Consume(const std::string& ticket, const std::string& instance, const std::string& requestId)
    {
        return Post("/Client/ConsumeItem",
                    {{"ItemInstanceId", instance}, {"ConsumeCount", 1}, {"ClientRequestId", requestId}}, ticket);
    }

    Reply Grant(const std::string& ticket, json fields)
    {
        fields["VirtualCurrency"] = "DI";
        // A caller can set its own id; otherwise each grant is a new request. A refusal is then
        // the server's judgement of this grant and not the answer to an earlier one.
        if (!fields.contains("ClientRequestId")) fields["ClientRequestId"] = NextId();
        return Post("/Client/AddUserVirtualCurrency", fields, ticket);
    }

    // The amount is JSON rather than a number so that a test can also send text or a fraction. The
    // request id doubles as the name of the spend, which a refund quotes in "RefundOf".
    Reply Spend(const std::string& ticket, json amount, const std::string& requestId)
    {
        return Post("/Client/SubtractUserVirtualCurrency",
                    {{"VirtualCurrency", "DI"},
                     {"Amount", amount},
                     {"Reason", "BoostPurchase"},
                     {"ClientRequestId", requestId}},
                    ticket);
    }

    // The price is only what the client claims to pay. The default 240 matches the coin pack, so a
    // test of another item has to pass its own.
    Reply Purchase(const std::string& ticket, const std::string& requestId, const std::string& item = CoinPack,
                   json price = 240)
    {
        return Post("/Client/PurchaseItem",
                    {{"ItemId", item},
                     {"Price", price},
                     {"VirtualCurrency", "DI"},
                     {"StoreId", "FullStore"},
                     {"ClientRequestId", requestId}},
                    ticket);
    }

    int64_t Balance(const std::string& ticket)
    {
        auto r = Post("/Client/GetUserInventory", json::object(), ticket);
        EXPECT_EQ(r.Status, 200) << r.Body.dump();
        // A missing currency reads as -1, which keeps it distinct from an empty balance.
        return r.Data()["VirtualCurrency"].value("DI", int64_t{-1});
    }

    json Inventory(const std::string& ticket)
    {
        return Post("/Client/GetUserInventory", json::object(), ticket).Data();
    }

    /// Buys the diamond pack for money and consumes it, which credits its 2600 diamonds, as the game does.
    void BuyDiamonds(const std::string& ticket, const std::string& transaction)
    {
        // The fatal assertions need a function that returns void, and they leave only this
        // function. The calling test goes on after a failure, so its later balance checks may fail
        // as well.
        auto bought = Confirm(ticket, DiamondPack, transaction);
        ASSERT_EQ(bought.Status, 200) << bought.Body.dump();
        std::string instance = bought.Data()["Items"][0]["ItemInstanceId"];
        auto consumed = Consume(ticket, instance, NextId());
        ASSERT_EQ(consumed.Status, 200) << consumed.Body.dump();
        ASSERT_EQ(consumed.Data()["DiamondsGranted"], 2600);
    }
};

} // namespace

TEST_F(Economy, StoreListsItsItemsAndAnUnknownStoreIsTheClientOutdatedError)
{
    auto [id, ticket] = Login("store-reader");
    auto store = Post("/Client/GetStoreItems", {{"StoreId", "FullStore"}, {"CatalogVersion", "1"}}, ticket);
    ASSERT_EQ(store.Status, 200) << store.Body.dump();
    EXPECT_EQ(store.Data()["Store"][0]["ItemId"], "qmx_diamonds_80");
    EXPECT_EQ(store.Data()["Store"][0]["VirtualCurrencyPrices"]["RM"], 99);
    EXPECT_FALSE(store.Data()["Store"][0].contains("Grants")) << "what a package grants stays on the server";
    // A client that asks for a store the server does not have gets its own error code, 1221.
    auto missing = Post("/Client/GetStoreItems", {{"StoreId", "OldStore"}}, ticket);
    EXPECT_EQ(missing.Body["errorCode"], 1221);
}

// The same body goes to all the routes although it suits only the store's. A purchase without an
// item still answers 401, so the ticket is checked before the fields.
TEST_F(Economy, EveryRouteRefusesAForgedOrMissingTicket)
{
    for (const char* route : {"/Client/GetStoreItems", "/Client/PurchaseItem", "/Client/AddUserVirtualCurrency",
                              "/Client/SubtractUserVirtualCurrency", "/Client/GetUserInventory", "/Client/ConsumeItem",
                              "/Client/ConfirmLocalStorePurchase"}) {
        for (const char* ticket : {"", "forged-ticket-0123456789"}) {
            auto r = Post(route, {{"StoreId", "FullStore"}}, ticket);
            EXPECT_EQ(r.Status, 401) << route;
            EXPECT_EQ(r.Body["errorCode"], 1074) << route;
        }
    }
}

TEST_F(Economy, BadAmountsAndPricesAreRefusedAndChangeNothing)
{
    auto [id, ticket] = Login("bad-amounts");
    BuyDiamonds(ticket, "tx-bad");
    // An amount must be a whole number within the server's range. The last case, 2 to the power of
    // 40, has only zeros in its lower 32 bits, so it would become 0 if it were cut to 32 bits. The
    // 2,000,000 is also above the balance of 2600 yet answers 1000 and not 1059: the range is
    // checked before the balance.
    struct Case
    {
        json Amount;
        int ErrorCode;
    };
    for (const Case& c : {Case{-5, 1000}, Case{0, 1000}, Case{2'000'000, 1000}, Case{"10", 1000}, Case{1.5, 1000},
                          Case{int64_t{1} << 40, 1000}}) {
        EXPECT_EQ(Spend(ticket, c.Amount, NextId()).Body["errorCode"], c.ErrorCode) << c.Amount;
        EXPECT_EQ(Grant(ticket, {{"Amount", c.Amount}, {"Reason", "DailyBox"}}).Body["errorCode"], c.ErrorCode)
            << c.Amount;
    }
    // 2601 is the smallest amount that the balance of 2600 cannot cover.
    EXPECT_EQ(Spend(ticket, 2601, NextId()).Body["errorCode"], 1059) << "more than the balance";
    EXPECT_EQ(Purchase(ticket, NextId(), CoinPack, 1).Body["errorCode"], 1067) << "the client's price is not the price";
    // The pack is priced in money only, so paying for it with diamonds is the wrong currency
    // whatever the price.
    EXPECT_EQ(Purchase(ticket, NextId(), DiamondPack, 1999).Body["errorCode"], 1066) << "a money item";
    EXPECT_EQ(Purchase(ticket, NextId(), "shop.nothing", 1).Body["errorCode"], 1047);
    auto wrongCurrency = Post("/Client/SubtractUserVirtualCurrency",
                              {{"VirtualCurrency", "XX"}, {"Amount", 1}, {"ClientRequestId", NextId()}}, ticket);
    EXPECT_EQ(wrongCurrency.Body["errorCode"], 1066);
    auto noId = Post("/Client/SubtractUserVirtualCurrency", {{"VirtualCurrency", "DI"}, {"Amount", 1}}, ticket);
    EXPECT_EQ(noId.Body["errorCode"], 1000) << "a change without a request id could not be repeated safely";
    // The balance is still exactly what the pack credited, so none of the refused requests left a
    // trace.
    EXPECT_EQ(Balance(ticket), 2600);
}

TEST_F(Economy, GrantsAreOnlyWhatTheServerCanVouchFor)
{
    auto [id, ticket] = Login("granted");
    // Only the first case is paid. Status 400 goes to a grant whose reason is unknown or which
    // does not point to an earning or item the server can find. Status 403 goes to one that is
    // understood but not covered, such as 501 diamonds for one box.
    struct Case
    {
        const char* Why;
        json Fields;
        int Status;
    };
    for (const Case& c : {
             Case{"a reward its earning holds",
                  {{"Amount", 5}, {"Reason", "RegionLevelUpBox"}, {"Claim", "1591/7"}},
                  200},
             Case{"a reward above what its earning holds",
                  {{"Amount", 501}, {"Reason", "RegionLevelUpBox"}, {"Claim", "1591/8"}},
                  403},
             Case{"a reward that names no earning", {{"Amount", 5}, {"Reason", "RegionLevelUpBox"}}, 400},
             Case{"a cheat", {{"Amount", 5}, {"Reason", "DevCheat"}}, 403},
             Case{"an unknown reason", {{"Amount", 5}, {"Reason", "BecauseISaySo"}}, 400},
             Case{"a pack that was never bought",
                  {{"Amount", 100}, {"Reason", "PurchasedDiamondPack"}, {"ItemInstanceId", "ABCDEF"}},
                  400},
             Case{"a refund of no spend", {{"Amount", 5}, {"Reason", "RefundPurchasable"}, {"RefundOf", "x"}}, 403},
         }) {
        EXPECT_EQ(Grant(ticket, c.Fields).Status, c.Status) << c.Why;
    }
    EXPECT_EQ(Balance(ticket), 5);

    // The day's cap of a reward holds across grants of different earnings, and a new day opens it again.
    auto orderBox = [&](int n) {
        return Grant(ticket, {{"Amount", 8}, {"Reason", "StandardOrderBox"}, {"Claim", "box-" + std::to_string(n)}})
            .Status;
    };
    // Seven boxes of 8 pay 56 diamonds; the eighth, which would make 64, is refused.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(orderBox(i), 200) << i;
    EXPECT_EQ(orderBox(7), 403);
    *now += 25LL * 3600 * 1000;
    ticket = Login("granted").second; // the ticket lasts an hour
    // The clock has moved 25 hours, which is a later day whatever the time was before.
    EXPECT_EQ(orderBox(8), 200);

    // A refund gives back one spend, once, and no more than it.
    ASSERT_EQ(Spend(ticket, 30, "spend-1").Status, 200);
    // Asking for 31 of a spend of 30 is refused without using up the refund, as the exact amount
    // still succeeds next.
    EXPECT_EQ(Grant(ticket, {{"Amount", 31}, {"Reason", "RefundPurchasable"}, {"RefundOf", "spend-1"}}).Status, 403);
    EXPECT_EQ(Grant(ticket, {{"Amount", 30}, {"Reason", "RefundPurchasable"}, {"RefundOf", "spend-1"}}).Status, 200);
    // This has a new request id, so it is a second refund of the same spend and not a repeat of
    // the first.
    EXPECT_EQ(Grant(ticket, {{"Amount", 30}, {"Reason", "RefundPurchasable"}, {"RefundOf", "spend-1"}}).Status, 403);
    // The reward of 5, seven boxes on the first day and one on the next make 5 + 56 + 8 = 69. The
    // spend of 30 and its refund cancel out.
    EXPECT_EQ(Balance(ticket), 5 + 7 * 8 + 8);
}

// Consuming a bought pack credits its diamonds in the same step, so no crash of the game between the two can lose
// them; a grant the game would ask for on top of that is refused, before and after.
TEST_F(Economy, ABoughtPackCreditsItsDiamondsOnceAsItIsConsumed)
{
    auto [id, ticket] = Login("pack-buyer");
    // Confirming the receipt only puts the pack into the inventory. The balance stays 0 until the
    // pack is consumed.
    auto bought = Confirm(ticket, DiamondPack, "tx-1");
    ASSERT_EQ(bought.Status, 200) << bought.Body.dump();
    std::string instance = bought.Data()["Items"][0]["ItemInstanceId"];
    EXPECT_EQ(bought.Data()["Items"][0]["UnitCurrency"], "RM");
    auto early = Grant(ticket, {{"Amount", 2600}, {"Reason", "PurchasedDiamondPack"}, {"ItemInstanceId", instance}});
    EXPECT_EQ(early.Status, 403) << "not before the package is consumed";
    EXPECT_EQ(Balance(ticket), 0);
    auto consumed = Consume(ticket, instance, "consume-1");
    ASSERT_EQ(consumed.Status, 200) << consumed.Body.dump();
    EXPECT_EQ(consumed.Data()["DiamondsGranted"], 2600);
    EXPECT_EQ(consumed.Data()["Balance"], 2600);
    EXPECT_EQ(Balance(ticket), 2600) << "credited with the consumption";
    // The whole reply is compared, so the repeat has to return the first balance and grant and not
    // an error about a used item.
    EXPECT_EQ(Consume(ticket, instance, "consume-1").Body, consumed.Body) << "a repeat of the same request";
    // The new request id makes this a second attempt on the same item, which has no uses left.
    EXPECT_EQ(Consume(ticket, instance, "consume-2").Body["errorCode"], 1069) << "a second consumption";
    // Even a single diamond is refused, so the pack leaves no remainder to claim.
    for (int amount : {1, 2600})
        EXPECT_EQ(Grant(ticket, {{"Amount", amount}, {"Reason", "PurchasedDiamondPack"}, {"ItemInstanceId", instance}})
                      .Status,
                  403)
            << "the pack's diamonds are used up: " << amount;
    EXPECT_EQ(Balance(ticket), 2600);

    // A consumption whose reply is lost is asked again under its request id: credited once.
    auto second = Confirm(ticket, DiamondPack, "tx-2");
    std::string other = second.Data()["Items"][0]["ItemInstanceId"];
    // The fault lets the server do the work and then drops the answer, so the client sees status 0
    // and cannot tell whether it was credited.
    service->Faults().Script("Client/ConsumeItem", Fault::LoseReply());
    EXPECT_EQ(Consume(ticket, other, "consume-3").Status, 0) << "the reply is lost";
    // The two packs make 2600 + 2600 = 5200. Crediting the repeat again would give 7800.
    EXPECT_EQ(Consume(ticket, other, "consume-3").Data()["Balance"], 5200);
    EXPECT_EQ(Balance(ticket), 5200);
}

// The flash sale made hot by few diamonds carries 100 bonus diamonds: the server's amount, on the bought item, once
// per its 72 hours of hot cooldown; a trigger the offer has no bonus for, or a package of no offer, adds nothing.
TEST_F(Economy, AHotOffersBonusIsTheServersOncePerHotCooldown)
{
    constexpr const char* FlashSale = "qmx_flash_diamonds_1000"; // 1000 diamonds; hot on LowDiamonds: +100
    std::string ticket = Login("hot-buyer").second;
    // What consuming a bought item credits: the pack's diamonds and the bonus, in the one step.
    auto buy = [&](const std::string& product, const std::string& transaction, const json& trigger) {
        auto bought = Confirm(ticket, product, transaction, "test-store-secret", trigger);
        EXPECT_EQ(bought.Status, 200) << bought.Body.dump();
        const std::string instance = bought.Data()["Items"][0]["ItemInstanceId"];
        auto consumed = Consume(ticket, instance, NextId());
        EXPECT_EQ(consumed.Status, 200) << consumed.Body.dump();
        return std::make_pair(instance, consumed.Data().value("DiamondsGranted", -1));
    };
    auto grant = [&](const std::string& instance, int amount) {
        return Grant(ticket, {{"Amount", amount}, {"Reason", "PurchasedDiamondPack"}, {"ItemInstanceId", instance}})
            .Status;
    };
    // The cases run in order on one account and one clock, and hoursLater counts from the case
    // before. The first sale gets the bonus at hour 0. At hour 71 it is still within the 72 and
    // gets none. The last comes at hour 73 and gets it again, which also shows that the purchase
    // at hour 71 did not restart the cooldown.
    struct Case
    {
        const char* what;
        const char* product;
        json trigger;
        int64_t hoursLater;
        bool bonus;
    } const cases[] = {
        {"hot", FlashSale, "LowDiamonds", 0, true},
        {"hot again within the cooldown", FlashSale, "LowDiamonds", 71, false},
        {"a trigger without a bonus", FlashSale, "NoVehicles", 0, false},
        {"not hot", FlashSale, "", 0, false},
        {"a pack of no offer", DiamondPack, "LowDiamonds", 0, false},
        {"hot once the cooldown is over", FlashSale, "LowDiamonds", 2, true},
    };
    int64_t balance = 0;
    int transaction = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hoursLater > 0) {
            *now += c.hoursLater * 3600 * 1000;
            ticket = Login("hot-buyer").second; // the old ticket has run out
        }
        const auto [instance, credited] = buy(c.product, "tx-hot-" + std::to_string(++transaction), c.trigger);
        // The comparison goes through std::string so that it compares the text and not the
        // pointers.
        const int pack = std::string(c.product) == FlashSale ? 1000 : 2600;
        EXPECT_EQ(credited, pack + (c.bonus ? 100 : 0));
        // The item is consumed by now, so its pack and bonus are already paid and even one more
        // diamond is refused.
        EXPECT_EQ(grant(instance, 1), 403) << "never more than the server vouches for";
        // The running sum ends at 1100 + 1000 + 1000 + 1000 + 2600 + 1100 = 7800.
        balance += pack + (c.bonus ? 100 : 0);
        EXPECT_EQ(Balance(ticket), balance);
    }
    // The receipt of the first case is still recognised after the clock has moved 73 hours.
    auto repeat = Confirm(ticket, FlashSale, "tx-hot-1", "test-store-secret", "LowDiamonds");
    EXPECT_EQ(repeat.Status, 200) << "a lost reply's repeat";
    EXPECT_EQ(Inventory(ticket)["Inventory"].size(), 0u) << "adds no second item";
    // A trigger with characters of a path and one that is a number are both refused as bad input.
    // They can share a transaction id because neither is accepted.
    EXPECT_EQ(Confirm(ticket, FlashSale, "tx-bad", "test-store-secret", "../Low").Body["errorCode"], 1000);
    EXPECT_EQ(Confirm(ticket, FlashSale, "tx-bad", "test-store-secret", 7).Body["errorCode"], 1000);
    EXPECT_EQ(Balance(ticket), balance);
}

TEST_F(Economy, ReceiptsMustBeSignedAndCountOncePerTransaction)
{
    auto [a, ticketA] = Login("receipt-a");
    auto [b, ticketB] = Login("receipt-b");
    EXPECT_EQ(Confirm(ticketA, DiamondPack, "tx-forged", "guessed-secret").Body["errorCode"], 1065);
    // The signature is genuine here, so the refusal is about the product: the coin pack has a
    // price in diamonds only.
    EXPECT_EQ(Confirm(ticketA, CoinPack, "tx-coins").Body["errorCode"], 1047) << "not sold for money";
    auto first = Confirm(ticketA, DiamondPack, "tx-7");
    ASSERT_EQ(first.Status, 200);
    EXPECT_EQ(Confirm(ticketA, DiamondPack, "tx-7").Body, first.Body) << "a lost reply's repeat gets the same item";
    // A transaction belongs to the player who confirmed it first. Player B gets an error and, as
    // checked below, no item.
    EXPECT_EQ(Confirm(ticketB, DiamondPack, "tx-7").Body["errorCode"], 1064) << "another player's receipt";
    EXPECT_EQ(Inventory(ticketA)["Inventory"].size(), 1u);
    EXPECT_TRUE(Inventory(ticketB)["Inventory"].empty());

    // The app store delivers the purchase again after the game consumed it (it quit before telling the store):
    // the same item, now as consumed, and nothing new.
    const std::string instance = first.Data()["Items"][0]["ItemInstanceId"];
    EXPECT_EQ(first.Data()["Items"][0]["RemainingUses"], 1);
    ASSERT_EQ(Consume(ticketA, instance, NextId()).Status, 200);
    // The repeat does not simply replay the first reply: RemainingUses was 1 there and is 0 now. A
    // game that missed its own consumption can see from this that the pack is used up.
    auto again = Confirm(ticketA, DiamondPack, "tx-7");
    ASSERT_EQ(again.Status, 200) << again.Body.dump();
    ASSERT_EQ(again.Data()["Items"].size(), 1u);
    EXPECT_EQ(again.Data()["Items"][0]["ItemInstanceId"], instance);
    EXPECT_EQ(again.Data()["Items"][0]["RemainingUses"], 0) << "consumed";
    // A consumed item is no longer listed, although the repeated receipt above still returns it.
    EXPECT_TRUE(Inventory(ticketA)["Inventory"].empty());
    EXPECT_EQ(Balance(ticketA), 2600) << "credited once";
}

TEST_F(Economy, NoPlayerReachesAnothersItemsOrSpends)
{
    auto [a, ticketA] = Login("owner");
    auto [b, ticketB] = Login("intruder");
    auto bought = Confirm(ticketA, DiamondPack, "tx-owner");
    std::string instance = bought.Data()["Items"][0]["ItemInstanceId"];
    // The answer is the same code that an unknown item gets, so player B does not learn that the
    // item exists.
    EXPECT_EQ(Consume(ticketB, instance, "steal").Body["errorCode"], 1047);
    ASSERT_EQ(Consume(ticketA, instance, "mine").Status, 200); // credits its 2600 diamonds
    // The pack is consumed by now, and its instance id still gives player B no claim to the
    // diamonds.
    EXPECT_EQ(Grant(ticketB, {{"Amount", 2600}, {"Reason", "PurchasedDiamondPack"}, {"ItemInstanceId", instance}})
                  .Body["errorCode"],
              1047);
    ASSERT_EQ(Spend(ticketA, 40, "a-spend").Status, 200);
    EXPECT_EQ(Grant(ticketB, {{"Amount", 40}, {"Reason", "RefundPurchasable"}, {"RefundOf", "a-spend"}}).Status, 403);
    // The same request id of two players is two requests.
    EXPECT_EQ(Spend(ticketB, 1, "a-spend").Body["errorCode"], 1059);
    // Naming another player's id with one's own ticket is refused, while the request after it
    // names no id and gets the ticket's own account: 2600 - 40 = 2560.
    auto other = Post("/Client/GetPlayerCombinedInfo",
                      {{"PlayFabId", a}, {"InfoRequestParameters", {{"GetUserVirtualCurrency", true}}}}, ticketB);
    EXPECT_EQ(other.Status, 403);
    auto own =
        Post("/Client/GetPlayerCombinedInfo", {{"InfoRequestParameters", {{"GetUserVirtualCurrency", true}}}}, ticketA);
    EXPECT_EQ(own.Data()["InfoResultPayload"]["UserVirtualCurrency"]["DI"], 2560);
    EXPECT_EQ(Balance(ticketB), 0);
}

TEST_F(Economy, ARetriedPurchaseIsChargedOnce)
{
    auto [id, ticket] = Login("retrier");
    BuyDiamonds(ticket, "tx-retry");
    auto first = Purchase(ticket, "buy-coins");
    ASSERT_EQ(first.Status, 200) << first.Body.dump();
    EXPECT_EQ(Purchase(ticket, "buy-coins").Body, first.Body) << "a repeat answers the first reply";
    // The next purchase goes through but its reply is lost; the client sends it again with its id.
    service->Faults().Script("Client/PurchaseItem", Fault::LoseReply());
    // The client sees no answer, but the server has already charged the 240 diamonds.
    EXPECT_EQ(Purchase(ticket, "buy-more").Status, 0);
    auto retried = Purchase(ticket, "buy-more");
    EXPECT_EQ(retried.Status, 200);
    // Another request id means another purchase, even of the same item at the same price.
    EXPECT_NE(retried.Data()["Items"][0]["ItemInstanceId"], first.Data()["Items"][0]["ItemInstanceId"]);
    // Two purchases are charged, although three requests under two ids came after the balance was
    // filled and the first id was also repeated; 2120 diamonds remain.
    EXPECT_EQ(Balance(ticket), 2600 - 240 - 240);
    EXPECT_EQ(Inventory(ticket)["Inventory"].size(), 2u);
}

// Fifty clients buy at the same moment from a balance that covers ten purchases. If two of them
// read the same balance before either wrote it back, more than ten would succeed or the final
// balance would not match the items.
TEST_F(Economy, PurchasesRacingOneBalanceAreSerialisedWithNothingLost)
{
    auto [id, ticket] = Login("racer");
    BuyDiamonds(ticket, "tx-race"); // 2600 diamonds: ten coin packs and 200 over
    constexpr int Clients = 50;
    // The threads only count their results, in atomics, and the checks wait until the threads have
    // ended.
    std::atomic<int> bought{0}, refused{0}, other{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < Clients; ++i)
        threads.emplace_back([&, i] {
            // Each thread has a client of its own, so the requests do not queue up behind one
            // connection. The request ids differ as well, which makes them fifty purchases and not
            // repeats of one.
            httplib::Client client("127.0.0.1", service->Port());
            json body = {{"ItemId", CoinPack},
                         {"Price", 240},
                         {"VirtualCurrency", "DI"},
                         {"StoreId", "FullStore"},
                         {"ClientRequestId", "race-" + std::to_string(i)}};
            // A missing answer, or an error other than the low balance 1059, is counted as other,
            // so that it cannot pass for an ordinary refusal.
            auto res =
                client.Post("/Client/PurchaseItem", {{"X-Authorization", ticket}}, body.dump(), "application/json");
            if (res && res->status == 200)
                ++bought;
            else if (res && json::parse(res->body)["errorCode"] == 1059)
                ++refused;
            else
                ++other;
        });
    // The threads use the ticket and the counters by reference, so they must have ended before the
    // counters are read and before the test returns.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(bought, 10);
    EXPECT_EQ(refused, 40);
    EXPECT_EQ(other, 0);
    // Ten packs cost 2400 of the 2600 diamonds, and the inventory has to hold exactly the ten
    // items that were paid for.
    EXPECT_EQ(Balance(ticket), 200);
    EXPECT_EQ(Inventory(ticket)["Inventory"].size(), 10u);
}

} // namespace backend::test
