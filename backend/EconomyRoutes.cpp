// The virtual currency "DI", the store, purchases, the inventory and app-store confirmations. Amounts and prices
// are the server's: a client names what it wants, never what it is worth. Every change runs in one store scope,
// so purchases and spends racing one balance are serialised, and a repeat of a request id gets the first answer.

#include <array>
#include <climits>
#include <string>
#include <string_view>

#include "backend/BackendService.hpp"
#include "backend/Random.hpp"
#include "backend/RequestFields.hpp"
#include "backend/RewardClaims.hpp"
#include "backend/Router.hpp"
#include "backend/Routes.hpp"
#include "wire/Economy.hpp"
#include "wire/LocalStoreReceipt.hpp"
#include "wire/StoreItems.hpp"

namespace backend {

using nlohmann::json;
using namespace fields;

namespace {

// The most that one request may add or subtract. The message in Amount spells the same number out,
// so the two change together.
constexpr int64_t MaxAmount = 1'000'000;
// Replies carry balances as int32_t, so a sum above 2147483647 could not be sent. Additions are
// done in 64 bits and compared with this before anything is stored.
constexpr int64_t MaxBalance = INT32_MAX;
constexpr int64_t HourMs = 3600LL * 1000;
constexpr std::size_t MaxIdLength = 64;

/// What the server checks before it grants diamonds for a reason.
enum class Proof
{
    Package, // the diamonds of a bought package the player consumed, once
    Refund,  // at most a spend of the player's that was not refunded yet
    Earned,  // a reward the game earned, named by its claim and paid once (RewardClaims)
    Refused, // a developer's cheat: never on this service
};

// Pairs one reason with the proof it needs. CheckGrant refuses a reason without an entry, so a new
// one pays nothing until it is listed in GrantRules.
struct GrantRule
{
    // Compared exactly with the request's "Reason", case included. A view is enough because the
    // entries point at string literals.
    std::string_view Reason;
    Proof Check;
};

// By the names of the game's grant reasons.
constexpr std::array GrantRules{
    GrantRule{"PurchasedDiamondPack", Proof::Package}, GrantRule{"RefundPurchasable", Proof::Refund},
    GrantRule{"StashContent", Proof::Earned},          GrantRule{"DevCheat", Proof::Refused},
    GrantRule{"FortuneTeller", Proof::Earned},         GrantRule{"RareBox", Proof::Earned},
    GrantRule{"TutorialOrder", Proof::Earned},         GrantRule{"RegionLevelUpBox", Proof::Earned},
    GrantRule{"RegionTierUpBox", Proof::Earned},       GrantRule{"MinigameTest", Proof::Refused},
    GrantRule{"GreaterOrderBox", Proof::Earned},       GrantRule{"DailyBox", Proof::Earned},
    GrantRule{"StandardOrderBox", Proof::Earned},      GrantRule{"PremiumBox", Proof::Earned},
    GrantRule{"PlayerGuidanceTask", Proof::Earned},
};

// Only builds the error; the caller has to throw it.
BackendError NotAllowed(const std::string& message)
{
    return {403, ErrorCode::NotAuthorized, message};
}

// The id is the key under which Once remembers the reply. For a subtraction it is also the name by
// which a later refund finds the spend in "RefundOf".
std::string RequestId(const json& body)
{
    std::string id = RequireText(body, "ClientRequestId", MaxIdLength);
    if (!PlainName(id, MaxIdLength, true)) throw InvalidParams("ClientRequestId is letters, digits, '_', '-' or '.'");
    return id;
}

int64_t Amount(const json& body, const char* name)
{
    const json& value = Field(body, name);
    // JSON 5.0 is a floating-point number and is refused here, as is "5" in quotes.
    if (!value.is_number_integer()) throw InvalidParams(std::string(name) + " must be a whole number");
    // An unsigned number above INT64_MAX turns negative in this conversion: 18446744073709551615
    // becomes -1, which the lower bound on the next line refuses.
    int64_t amount = value.get<int64_t>();
    if (amount < 1 || amount > MaxAmount) throw InvalidParams(std::string(name) + " must be 1 to 1000000");
    return amount;
}

// Handlers that take a currency call this and then work with wire::DiamondCurrencyCode, so the
// client's own text never becomes the key of a balance.
void RequireDiamonds(const json& body)
{
    if (RequireText(body, "VirtualCurrency", 8) != wire::DiamondCurrencyCode)
        throw BackendError(400, ErrorCode::WrongVirtualCurrency, "The only virtual currency is DI");
}

// Gives a reference into the service's store table, not a list of its own; the item pointers that
// FindItem takes from it last no longer than that table does.
const std::vector<ServerStoreItem>& StoreOf(BackendService& service, const json& body)
{
    std::string storeId = RequireText(body, "StoreId", MaxIdLength);
    const auto& stores = service.StoreItems();
    auto it = stores.find(storeId);
    if (it == stores.end()) throw BackendError(400, ErrorCode::StoreNotFound, "No store " + storeId);
    return it->second;
}

// Returns a pointer into `items`, valid while that vector is unchanged, or null when the store
// does not list the item. Callers must test for null.
const ServerStoreItem* FindItem(const std::vector<ServerStoreItem>& items, const std::string& itemId)
{
    for (auto const& item : items)
        if (item.Item.ItemId == itemId) return &item;
    return nullptr;
}

wire::ItemInstance ToWire(const InventoryItem& item)
{
    // An item has exactly one use: it goes out with 1 remaining use until it is consumed and with
    // 0 afterwards.
    return {item.ItemId,       item.InstanceId,           static_cast<uint32_t>(item.UnitPrice),
            item.UnitCurrency, IsoTime(item.PurchasedMs), item.Consumed ? 0 : 1};
}

/// The hot trigger the game names for a purchase, empty when the offer was not hot.
std::string HotTriggerOf(const json& body)
{
    const json& value = Field(body, "HotTrigger");
    // Null and "" both mean that there was no offer and must be caught before RequireText;
    // anything else has to be a well-formed name.
    if (value.is_null() || (value.is_string() && value.get<std::string>().empty())) return {};
    std::string trigger = RequireText(body, "HotTrigger", MaxIdLength);
    if (!PlainName(trigger, MaxIdLength, false)) throw InvalidParams("HotTrigger is letters, digits, '_' or '-'");
    return trigger;
}

/// Adds the bonus of the item's hot offer to what consuming it may grant: the server's own amount for that trigger,
/// once per offer within the variant's hot cooldown (the offer cannot be hot again sooner). A claim the catalog or
/// the cooldown does not back adds nothing; the purchase itself stands.
void AddHotBonus(BackendService& service, const Caller& caller, const ServerStoreItem& item, const std::string& trigger,
                 InventoryItem& bought)
{
    if (trigger.empty()) return;
    for (const ServerHotBonus& bonus : item.HotBonuses) {
        // The first bonus with this trigger decides. If its cooldown is still running the function
        // returns and does not try a later entry.
        if (bonus.Trigger != trigger) continue;
        Store& data = service.Data();
        const auto last = data.LastHotBonusMs(caller.PlayFabId, bonus.OfferId);
        // With CooldownHours 24 the bonus is held back for 86400000 ms after the last one and
        // given again from exactly that moment. No earlier record means no wait.
        if (last && service.NowMs() - *last < bonus.CooldownHours * HourMs) return;
        // The time recorded here starts the next cooldown. Both callers hold a store scope, so
        // this record and the purchased item are committed together.
        data.RecordHotBonus(caller.PlayFabId, bonus.OfferId, bought.InstanceId, service.NowMs());
        bought.DiamondCredit += bonus.ExtraDiamonds;
        return;
    }
}

InventoryItem NewItem(BackendService& service, const Caller& caller, const ServerStoreItem& item,
                      const std::string& currency)
{
    // A currency the item has no price in gives a unit price of 0, not an error. Both callers
    // check beforehand that the price exists.
    auto price = item.Item.VirtualCurrencyPrices.find(currency);
    // Nothing is stored yet. The last value becomes the DiamondCredit that ConsumeItem pays out,
    // and AddHotBonus may still raise it before the caller adds the item.
    return {RandomHex(8, true),
            caller.PlayFabId,
            item.Item.ItemId,
            price == item.Item.VirtualCurrencyPrices.end() ? 0 : static_cast<int64_t>(price->second),
            currency,
            service.NowMs(),
            false,
            item.DiamondGrant};
}

/// Runs a change once per request id: a repeat answers what the first call answered and changes nothing.
template <class Change>
json Once(BackendService& service, const Caller& caller, const std::string& operation, const std::string& requestId,
          Change change)
{
    Store& data = service.Data();
    // Opened before the lookup: otherwise two copies of one request could both find no reply and
    // both make the change.
    Store::Scope scope(data);
    // The key is player, operation and request id, not the content. A second request under the
    // same id with another amount still gets the first answer, while the same id under another
    // operation counts as new.
    if (auto reply = data.RememberedReply(caller.PlayFabId, operation, requestId)) return json::parse(*reply);
    json answer = change();
    // Reached only when the change returned. An error is not remembered, so a request that failed
    // with InsufficientFunds can succeed later under the same id.
    data.RememberReply(caller.PlayFabId, operation, requestId, answer.dump(), service.NowMs());
    // Commits the change and its reply as one. Were they separate, a crash in between could leave
    // a change without its reply, and the repeat would make it again.
    scope.Commit();
    return answer;
}

// Neither cast loses digits: a change is at most MaxAmount either way, and additions keep the
// balance within MaxBalance. A subtraction passes its change as a negative number.
json ChangeReply(const Caller& caller, int64_t change, int64_t balance)
{
    return wire::ModifyUserVirtualCurrencyResult{caller.PlayFabId, wire::DiamondCurrencyCode,
                                                 static_cast<int32_t>(change), static_cast<int32_t>(balance)};
}

json GetStoreItems(BackendService& service, const json& body)
{
    CustomTags(body);
    const auto& items = StoreOf(service, body);
    wire::GetStoreItemsResult result{
        RequireText(body, "StoreId", MaxIdLength),
        Field(body, "CatalogVersion").is_string() ? Field(body, "CatalogVersion").get<std::string>() : std::string{},
        {}};
    // Only the wire part of each entry goes out; DiamondGrant and HotBonuses stay with the server.
    for (auto const& item : items)
        result.Store.push_back(item.Item);
    return result;
}

// Reads and checks the fields first, then does everything that depends on the balance inside Once.
// The lambda holds references to `body` and `items`, which works because Once calls it before
// returning.
json PurchaseItem(BackendService& service, const Caller& caller, const json& body)
{
    CustomTags(body);
    std::string requestId = RequestId(body);
    const auto& items = StoreOf(service, body);
    std::string itemId = RequireText(body, "ItemId", MaxIdLength);
    const json& price = Field(body, "Price");
    if (!price.is_number_integer()) throw InvalidParams("Price must be a whole number");
    RequireDiamonds(body);
    const std::string hotTrigger = HotTriggerOf(body);
    return Once(service, caller, "PurchaseItem", requestId, [&] {
        const ServerStoreItem* item = FindItem(items, itemId);
        if (!item) throw BackendError(400, ErrorCode::ItemNotFound, "The store does not sell " + itemId);
        auto cost = item->Item.VirtualCurrencyPrices.find(wire::DiamondCurrencyCode);
        if (cost == item->Item.VirtualCurrencyPrices.end())
            throw BackendError(400, ErrorCode::WrongVirtualCurrency, itemId + " is not sold for DI");
        // The client's price is compared and never charged. With 120 in the catalog, a request
        // naming 100 ends in WrongPrice, so nobody pays a price other than the one they sent.
        if (price.get<int64_t>() != static_cast<int64_t>(cost->second))
            throw BackendError(400, ErrorCode::WrongPrice,
                               "The price of " + itemId + " is " + std::to_string(cost->second));
        Store& data = service.Data();
        int64_t balance = data.Balance(caller.PlayFabId, wire::DiamondCurrencyCode);
        if (balance < static_cast<int64_t>(cost->second))
            throw BackendError(400, ErrorCode::InsufficientFunds, "Not enough DI for " + itemId);
        // Charges the catalog price: a balance of 500 and a cost of 120 leave 380. The check above
        // keeps the result from going below zero.
        data.SetBalance(caller.PlayFabId, wire::DiamondCurrencyCode, balance - cost->second);
        InventoryItem bought = NewItem(service, caller, *item, wire::DiamondCurrencyCode);
        // Has to run before AddItem, since it raises the credit on this local item and not on a
        // stored one.
        AddHotBonus(service, caller, *item, hotTrigger, bought);
        data.AddItem(bought);
        return json(wire::PurchaseItemResult{{ToWire(bought)}});
    });
}

/// Checks the grant against its reason; throws when the server cannot vouch for it.
void CheckGrant(BackendService& service, const Caller& caller, const json& body, const std::string& reason,
                int64_t amount)
{
    // Returning from this function means the grant is proven, and AddVirtualCurrency then pays it.
    // Each case must therefore throw or use up its proof, within the scope that Once holds.
    const GrantRule* rule = nullptr;
    for (auto const& r : GrantRules)
        if (r.Reason == reason) rule = &r;
    if (!rule) throw InvalidParams("Unknown grant reason " + reason);
    Store& data = service.Data();
    switch (rule->Check) {
    case Proof::Refused:
        throw NotAllowed("Diamonds are not granted for " + reason);
    case Proof::Package: {
        std::string instanceId = RequireText(body, "ItemInstanceId", MaxIdLength);
        auto item = data.Item(instanceId);
        // An item of another player gets the same error as a missing one, so the reply does not
        // tell them apart.
        if (!item || item->PlayFabId != caller.PlayFabId)
            throw BackendError(400, ErrorCode::ItemNotFound, "No such item of the player");
        if (!item->Consumed) throw NotAllowed("The package must be consumed before its diamonds are granted");
        if (item->DiamondCredit < amount) throw NotAllowed("The package does not grant that many diamonds");
        // A package may be paid out in parts: a credit of 80 less a grant of 30 leaves 50.
        // ConsumeItem sets the credit to 0 when it pays, so a package paid there fails the check
        // above.
        data.SetDiamondCredit(instanceId, item->DiamondCredit - amount);
        return;
    }
    case Proof::Refund: {
        std::string spendId = RequireText(body, "RefundOf", MaxIdLength);
        // Looks for a spend under the caller's own id, which SubtractVirtualCurrency recorded with
        // its ClientRequestId.
        auto spend = data.Spend(caller.PlayFabId, spendId);
        if (!spend || spend->Refunded || spend->Amount < amount)
            throw NotAllowed("A refund gives back at most one spend of the player, once");
        // Marks the whole spend, even when less is returned: after 40 of 100 come back, a second
        // refund of the same spend is refused.
        data.MarkRefunded(caller.PlayFabId, spendId);
        return;
    }
    case Proof::Earned:
        ClaimReward(service, caller, reason, body, amount);
        return;
    }
}

json AddVirtualCurrency(BackendService& service, const Caller& caller, const json& body)
{
    CustomTags(body);
    std::string requestId = RequestId(body);
    RequireDiamonds(body);
    int64_t amount = Amount(body, "Amount");
    std::string reason = RequireText(body, "Reason", MaxIdLength);
    return Once(service, caller, "AddUserVirtualCurrency", requestId, [&] {
        Store& data = service.Data();
        int64_t balance = data.Balance(caller.PlayFabId, wire::DiamondCurrencyCode);
        // A balance of 2147483000 plus 1000 is 2147484000, above the limit, and is refused. This
        // comes before CheckGrant, so no proof is used up for a grant that could not be paid.
        if (balance + amount > MaxBalance) throw InvalidParams("The balance would exceed its largest value");
        CheckGrant(service, caller, body, reason, amount);
        data.RecordGrant(caller.PlayFabId, reason, amount, service.NowMs());
        // The proof used up in CheckGrant, the grant's record and the new balance all belong to
        // the scope of Once, so none of them is kept without the others.
        data.SetBalance(caller.PlayFabId, wire::DiamondCurrencyCode, balance + amount);
        return ChangeReply(caller, amount, balance + amount);
    });
}

json SubtractVirtualCurrency(BackendService& service, const Caller& caller, const json& body)
{
    CustomTags(body);
    std::string requestId = RequestId(body);
    RequireDiamonds(body);
    int64_t amount = Amount(body, "Amount");
    return Once(service, caller, "SubtractUserVirtualCurrency", requestId, [&] {
        Store& data = service.Data();
        int64_t balance = data.Balance(caller.PlayFabId, wire::DiamondCurrencyCode);
        if (balance < amount) throw BackendError(400, ErrorCode::InsufficientFunds, "Not enough DI");
        data.SetBalance(caller.PlayFabId, wire::DiamondCurrencyCode, balance - amount);
        // Keeps the spend under its request id, not refunded yet. This record is what the Refund
        // case of CheckGrant looks up and marks.
        data.RecordSpend(caller.PlayFabId, {requestId, wire::DiamondCurrencyCode, amount, false}, service.NowMs());
        return ChangeReply(caller, -amount, balance - amount);
    });
}

json GetUserInventory(BackendService& service, const Caller& caller, const json& body)
{
    CustomTags(body);
    wire::GetUserInventoryResult result;
    Store& data = service.Data();
    Store::Scope scope(data); // the items and the balance of one moment
    for (auto const& item : data.Inventory(caller.PlayFabId))
        result.Inventory.push_back(ToWire(item));
    result.VirtualCurrency[wire::DiamondCurrencyCode] =
        static_cast<int32_t>(data.Balance(caller.PlayFabId, wire::DiamondCurrencyCode));
    // The scope was used for reading alone, so it ends without a commit.
    return result;
}

// Uses up an item and pays its diamonds in one step, so the client needs no separate grant request
// for a package.
json ConsumeItem(BackendService& service, const Caller& caller, const json& body)
{
    CustomTags(body);
    std::string requestId = RequestId(body);
    std::string instanceId = RequireText(body, "ItemInstanceId", MaxIdLength);
    const json& count = Field(body, "ConsumeCount");
    if (!count.is_number_integer() || count.get<int64_t>() != 1) throw InvalidParams("ConsumeCount must be 1");
    return Once(service, caller, "ConsumeItem", requestId, [&] {
        Store& data = service.Data();
        auto item = data.Item(instanceId);
        // Another player's item reads as unknown: ids of other players' items are not confirmed.
        if (!item || item->PlayFabId != caller.PlayFabId)
            throw BackendError(400, ErrorCode::ItemNotFound, "No such item of the player");
        // A lost reply does not lead here: a repeat with the same request id is answered by Once.
        // Only a new request for a used item gets this error.
        if (item->Consumed) throw BackendError(400, ErrorCode::NoRemainingUses, "The item was consumed before");
        // The item's diamonds are credited in the transaction that consumes it: no crash between the two can leave
        // a pack consumed and its diamonds never granted.
        int64_t balance = data.Balance(caller.PlayFabId, wire::DiamondCurrencyCode);
        const int64_t credit = item->DiamondCredit;
        if (credit > 0) {
            // Throwing here leaves the item unconsumed with its credit intact, so it can be
            // consumed once the balance has room.
            if (balance + credit > MaxBalance) throw InvalidParams("The balance would exceed its largest value");
            balance += credit;
            data.SetBalance(caller.PlayFabId, wire::DiamondCurrencyCode, balance);
            // Clears the credit so that a later "PurchasedDiamondPack" grant for this item finds
            // nothing left to pay.
            data.SetDiamondCredit(instanceId, 0);
            data.RecordGrant(caller.PlayFabId, "PurchasedDiamondPack", credit, service.NowMs());
        }
        data.MarkConsumed(instanceId);
        // The reply gives the remaining uses, the diamonds credited and the new balance. With a
        // balance of 100 and a credit of 80 these are 0, 80 and 180; an item without credit
        // answers 0 and the balance unchanged.
        return json(
            wire::ConsumeItemResult{instanceId, 0, static_cast<int32_t>(credit), static_cast<int32_t>(balance)});
    });
}

// Turns a signed receipt into an inventory item. The transaction id takes the place of a
// ClientRequestId, and the function does the work of Once itself because a repeat must show the
// item's present state.
json ConfirmLocalStorePurchase(BackendService& service, const Caller& caller, const json& body)
{
    CustomTags(body);
    std::string productId = RequireText(body, "ProductId", MaxIdLength);
    std::string transactionId = RequireText(body, "TransactionId", MaxIdLength);
    std::string signature = RequireText(body, "Signature", 128);
    const std::string hotTrigger = HotTriggerOf(body);
    const std::string& secret = service.Options().LocalStoreSecret;
    // Without a configured secret every receipt is refused, since a signature made with an empty
    // one would prove nothing. The constant-time comparison keeps the response time from showing
    // how much of a signature matched.
    if (secret.empty() ||
        !ConstantTimeEquals(wire::LocalStoreReceiptSignature(secret, productId, transactionId), signature))
        throw BackendError(400, ErrorCode::InvalidReceipt, "The receipt is not signed by the app store");
    // Kept in a local copy, so the item pointer taken from it stays valid to the end of the
    // function.
    auto stores = service.StoreItems();
    auto full = stores.find(wire::FullStoreId);
    const ServerStoreItem* item = full == stores.end() ? nullptr : FindItem(full->second, productId);
    // The receipt must name a product of the full store that has a real-money price; one sold for
    // DI alone is refused even with a valid signature.
    if (!item || !item->Item.VirtualCurrencyPrices.contains(wire::RealMoneyCurrencyCode))
        throw BackendError(400, ErrorCode::ItemNotFound, "The store does not sell " + productId + " for money");
    Store& data = service.Data();
    Store::Scope scope(data);
    // A repeat of the player's own confirmation (a lost reply, or the app store delivering the purchase again after
    // the game quit while completing it) answers the same item as it is now: consumed once the game took it.
    if (auto reply = data.RememberedReply(caller.PlayFabId, "ConfirmLocalStorePurchase", transactionId)) {
        auto answer = json::parse(*reply).get<wire::ConfirmLocalStorePurchaseResult>();
        // The remembered reply still shows the item as unused. Its uses are read again, so an item
        // consumed since then goes out with 0 and is not taken for a new one.
        for (wire::ItemInstance& given : answer.Items)
            if (auto now = data.Item(given.ItemInstanceId)) given.RemainingUses = now->Consumed ? 0 : 1;
        return answer;
    }
    // The player's own repeat has been answered above, so this stops a transaction that was used
    // without a remembered reply for this player, such as one confirmed by another account. The
    // order of the two checks matters.
    if (data.ReceiptItem(transactionId))
        throw BackendError(400, ErrorCode::ReceiptAlreadyUsed, "The receipt was used before");
    InventoryItem bought = NewItem(service, caller, *item, wire::RealMoneyCurrencyCode);
    AddHotBonus(service, caller, *item, hotTrigger, bought);
    data.AddItem(bought);
    // Ties the transaction to the item in the same scope that adds it, so a receipt cannot be
    // marked as used without its item existing.
    data.RememberReceipt(transactionId, caller.PlayFabId, bought.InstanceId);
    json answer = wire::ConfirmLocalStorePurchaseResult{{ToWire(bought)}};
    data.RememberReply(caller.PlayFabId, "ConfirmLocalStorePurchase", transactionId, answer.dump(), service.NowMs());
    scope.Commit();
    return answer;
}

} // namespace

// The registered handlers keep a reference to `service`, so it has to outlive the router.
void AddEconomyRoutes(Router& router, BackendService& service)
{
    // Comes before the routes, so the claim tables are in place when a grant reaches ClaimReward.
    AddRewardClaimTables(service.Data());
    auto route = [&](const char* path, json (*handler)(BackendService&, const Caller&, const json&)) {
        // The stored lambda copies the handler pointer, so it does not depend on the local
        // `route`. It dereferences call.Player and so relies on Access::Player.
        router.Post(path, Access::Player,
                    [&service, handler](RouteCall& call) { return handler(service, *call.Player, call.Body); });
    };
    // Registered by hand because GetStoreItems takes no caller and does not fit the handler type
    // of `route`.
    router.Post(wire::GetStoreItemsRoute, Access::Player,
                [&service](RouteCall& call) { return GetStoreItems(service, call.Body); });
    route(wire::PurchaseItemRoute, PurchaseItem);
    route(wire::AddUserVirtualCurrencyRoute, AddVirtualCurrency);
    route(wire::SubtractUserVirtualCurrencyRoute, SubtractVirtualCurrency);
    route(wire::GetUserInventoryRoute, GetUserInventory);
    route(wire::ConsumeItemRoute, ConsumeItem);
    route(wire::ConfirmLocalStorePurchaseRoute, ConfirmLocalStorePurchase);
}

} // namespace backend
