#pragma once

/// The backend's virtual currency and inventory as both ends speak them: purchases for virtual currency, grants
/// and spends, the player's inventory, consumption, and the confirmation of an app-store purchase. Every
/// operation that changes a balance or the inventory carries a `ClientRequestId`: a repeat of the same id gets
/// the first answer and changes nothing again.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace wire {

inline constexpr const char* PurchaseItemRoute = "/Client/PurchaseItem";
inline constexpr const char* AddUserVirtualCurrencyRoute = "/Client/AddUserVirtualCurrency";
inline constexpr const char* SubtractUserVirtualCurrencyRoute = "/Client/SubtractUserVirtualCurrency";
inline constexpr const char* GetUserInventoryRoute = "/Client/GetUserInventory";
inline constexpr const char* ConsumeItemRoute = "/Client/ConsumeItem";
inline constexpr const char* ConfirmLocalStorePurchaseRoute = "/Client/ConfirmLocalStorePurchase";

/// One item the player holds.
struct ItemInstance
{
    std::string ItemId;
    std::string ItemInstanceId;
    uint32_t UnitPrice = 0;
    std::string UnitCurrency;
    std::string PurchaseDate; // ISO 8601, UTC
    int32_t RemainingUses = 1;
    bool operator==(const ItemInstance&) const = default;
};

/// `HotTrigger`: for a special offer's package bought while the offer is hot, the trigger that made it hot (empty
/// otherwise); the backend adds that hot variant's bonus diamonds, as its own catalog has them, to the item.
struct PurchaseItemRequest
{
    std::string ItemId;
    int32_t Price = 0;
    std::string VirtualCurrency;
    std::string StoreId;
    std::string CatalogVersion;
    std::string ClientRequestId;
    std::string HotTrigger;
    std::map<std::string, std::string> CustomTags;
};

struct PurchaseItemResult
{
    std::vector<ItemInstance> Items;
};

/// `Reason` names the grant (a `DiamondGrantReason`); the backend grants only what it can check: a bought
/// package's diamonds (`ItemInstanceId` of the consumed package), a refund of a spend (`RefundOf` = the spend's
/// request id), or a reward the game earned, named by `Claim` (the forms are below). Each claim pays at most
/// what that one earning holds, once; a second claim of it is refused.
struct AddUserVirtualCurrencyRequest
{
    std::string VirtualCurrency;
    int32_t Amount = 0;
    std::string Reason;
    std::string ItemInstanceId;
    std::string RefundOf;
    std::string Claim;
    std::string ClientRequestId;
    std::map<std::string, std::string> CustomTags;
};

// What a reward's `Claim` names, by reason:
// - RegionLevelUpBox, RegionTierUpBox: "<region id>/<level>" of the level the box was for;
// - PlayerGuidanceTask: "<task id>" for a task of the board's chain, which is done once; "<task id>/<reward id>" for
//   one round of a repeatable task (ids from RepeatableTaskClaimsFrom);
// - DailyBox: "<box key>/<day>", the day counted from 1970 in the player's own time, as the boxes reset; the daily
//   box a board task gives: "Task/<task id>";
// - PremiumBox: the item instance id of the bought package the box came with;
// - any other reward: the reward's own id.
inline constexpr int32_t TaskClaimIds = 210;
inline constexpr int32_t RepeatableTaskClaimsFrom = 170;
inline constexpr const char* AdBoxClaimKey = "AdBox";
inline constexpr const char* PremiumBoxClaimKey = "PremiumBox";
inline constexpr const char* TaskDailyBoxClaimKey = "Task";

struct SubtractUserVirtualCurrencyRequest
{
    std::string VirtualCurrency;
    int32_t Amount = 0;
    std::string Reason;
    std::string ClientRequestId;
    std::map<std::string, std::string> CustomTags;
};

struct ModifyUserVirtualCurrencyResult
{
    std::string PlayFabId;
    std::string VirtualCurrency;
    int32_t BalanceChange = 0;
    int32_t Balance = 0;
};

struct GetUserInventoryRequest
{
    std::map<std::string, std::string> CustomTags;
};

struct GetUserInventoryResult
{
    std::vector<ItemInstance> Inventory;
    std::map<std::string, int32_t> VirtualCurrency;
};

struct ConsumeItemRequest
{
    std::string ItemInstanceId;
    int32_t ConsumeCount = 1;
    std::string ClientRequestId;
    std::map<std::string, std::string> CustomTags;
};

/// `DiamondsGranted`: the diamonds the consumed item carried (a diamond pack's, a hot offer's bonus), credited in the
/// same step; `Balance` is the balance after it.
struct ConsumeItemResult
{
    std::string ItemInstanceId;
    int32_t RemainingUses = 0;
    int32_t DiamondsGranted = 0;
    int32_t Balance = 0;
};

/// A purchase the desktop's emulated app store completed, with its signed receipt; the backend puts the
/// package into the inventory once per transaction. `HotTrigger` as for a purchase for diamonds.
struct ConfirmLocalStorePurchaseRequest
{
    std::string ProductId;
    std::string TransactionId;
    std::string Signature;
    std::string CurrencyCode;
    double LocalPrice = 0;
    std::string HotTrigger;
    std::map<std::string, std::string> CustomTags;
};

struct ConfirmLocalStorePurchaseResult
{
    std::vector<ItemInstance> Items;
};

#define QMX_WIRE_JSON(Type, ...) NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Type, __VA_ARGS__)
QMX_WIRE_JSON(ItemInstance, ItemId, ItemInstanceId, UnitPrice, UnitCurrency, PurchaseDate, RemainingUses)
QMX_WIRE_JSON(PurchaseItemRequest, ItemId, Price, VirtualCurrency, StoreId, CatalogVersion, ClientRequestId, HotTrigger,
              CustomTags)
QMX_WIRE_JSON(PurchaseItemResult, Items)
QMX_WIRE_JSON(AddUserVirtualCurrencyRequest, VirtualCurrency, Amount, Reason, ItemInstanceId, RefundOf, Claim,
              ClientRequestId, CustomTags)
QMX_WIRE_JSON(SubtractUserVirtualCurrencyRequest, VirtualCurrency, Amount, Reason, ClientRequestId, CustomTags)
QMX_WIRE_JSON(ModifyUserVirtualCurrencyResult, PlayFabId, VirtualCurrency, BalanceChange, Balance)
QMX_WIRE_JSON(GetUserInventoryRequest, CustomTags)
QMX_WIRE_JSON(GetUserInventoryResult, Inventory, VirtualCurrency)
QMX_WIRE_JSON(ConsumeItemRequest, ItemInstanceId, ConsumeCount, ClientRequestId, CustomTags)
QMX_WIRE_JSON(ConsumeItemResult, ItemInstanceId, RemainingUses, DiamondsGranted, Balance)
QMX_WIRE_JSON(ConfirmLocalStorePurchaseRequest, ProductId, TransactionId, Signature, CurrencyCode, LocalPrice,
              HotTrigger, CustomTags)
QMX_WIRE_JSON(ConfirmLocalStorePurchaseResult, Items)
#undef QMX_WIRE_JSON

} // namespace wire
