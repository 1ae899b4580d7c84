#pragma once

/// What the layers below the premium shop need of it: the diamond balance, free boosts, grants and spending, and
/// jobs that diamonds can finish at once, and the read-only picture of the store's catalog.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/shared/NotificationVariant.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {
class SceneObject;
}

namespace QMX::Core {

/// A running job that diamonds can finish at once.
class IPremiumBoostable
{
public:
    virtual ~IPremiumBoostable() = default;
    virtual bool ProgressPaused() const = 0;
    virtual void SetProgressPaused(bool paused) = 0;
    /// Applies the paid boost; false when the job could not take it (then nothing was boosted).
    virtual bool BoostWithPremium() = 0;
    virtual DiamondSpendReason PremiumBoostSpendReason() const = 0;
    virtual int32_t GetCurrentBoostPrice() const = 0;
    virtual bool CanUseFreeBoosts() const = 0;
};

class IPremiumShopSystem
{
public:
    virtual ~IPremiumShopSystem() = default;
    /// The store's initialisation, awaited by the main scene's loader.
    virtual engine::Task<> Init() = 0;
    virtual bool IsReady() const = 0;
    /// Empty until the backend answered.
    virtual std::optional<int64_t> Diamonds() const = 0;
    virtual bool CanPurchase(int64_t price) const = 0;
    virtual int32_t FreeBoosts() const = 0;
    virtual void SetFreeBoosts(int32_t count) = 0;
    /// True once the diamonds were taken from the balance.
    virtual engine::Task<bool> SpendDiamonds(int32_t amount, DiamondSpendReason reason) = 0;
    /// Gives back diamonds taken for a boost the job then refused; true once they are back in the balance.
    virtual engine::Task<bool> RefundDiamonds(int32_t amount, DiamondSpendReason reason) = 0;
    /// True once the backend added the diamonds; `claim` names the earning they are for, which the backend pays
    /// once.
    virtual engine::Task<bool> GrantDiamonds(int32_t amount, DiamondGrantReason reason, std::string claim) = 0;
    /// Whether real-money packages can be bought on this run.
    virtual bool IsRealMoneyStoreAvailable() const = 0;
};

/// How a package of the premium store is paid.
enum class PaymentCurrencyType : int32_t
{
    RealMoney = 0,
    Diamonds = 1,
};

/// The showcase window look of a special offer.
enum class SpecialOfferWindowVariant : int32_t
{
    StarterPack = 0,
    VehiclePack = 1,
    TarotPack = 2,
    FlashSale = 3,
    ReturningPlayerPack = 4,
    IndustrialPackage = 5,
};

class IPackagePrice
{
public:
    virtual ~IPackagePrice() = default;
    /// Diamonds, or cents for real money.
    virtual int32_t Price() const = 0;
    virtual const std::string& DisplayPrice() const = 0;
    /// The price before a discount; empty when the package is not discounted.
    virtual const std::string& DiscountedDisplayPrice() const = 0;
    virtual PaymentCurrencyType GetPaymentCurrencyType() const = 0;
};

/// One buyable form of a premium product.
class IPremiumPackage
{
public:
    virtual ~IPremiumPackage() = default;
    virtual const std::string& PackageId() const = 0;
    virtual const std::string& Name() const = 0;
    virtual const std::string& Description() const = 0;
    virtual const std::string& Sticker() const = 0;
    /// An emoji.
    virtual const std::string& PackageIcon() const = 0;
    virtual const IPackagePrice& PackagePrice() const = 0;
};

/// One item a premium product grants, as its views read it.
class IPremiumContentItem
{
public:
    virtual ~IPremiumContentItem() = default;
    /// An emoji.
    virtual std::string ItemIcon() const = 0;
    /// -1 when the item is always given, else its chance in one roll, 0..1.
    virtual float RollChance() const { return -1; }
    virtual std::string Name() const = 0;
    virtual int32_t Amount() const { return 1; }
    virtual std::optional<int32_t> DurationDays() const = 0;
    /// Read when shown: it may depend on the effects of the moment.
    virtual std::string Description() const = 0;
};

/// The box a reward-box product shows: its title and its closed and opened pictures (emoji).
class IPremiumDropStashData
{
public:
    virtual ~IPremiumDropStashData() = default;
    virtual const std::string& DropStashTitle() const = 0;
    virtual const std::string& DropStashNormalIcon() const = 0;
    virtual const std::string& DropStashOpenedIcon() const = 0;
};

/// What a product grants: every listed item, or (for a reward box) a number of rolls among them.
class IPremiumContent
{
public:
    virtual ~IPremiumContent() = default;
    /// Null unless the content is a reward box.
    virtual const IPremiumDropStashData* DropStashData() const = 0;
    /// -1: every item is granted; otherwise the number of random rolls.
    virtual int32_t RolledItemsCount() const = 0;
    virtual const std::vector<std::shared_ptr<const IPremiumContentItem>>& Items() const = 0;
};

/// A product of the premium store with its packages, in their order.
class IPremiumProduct
{
public:
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~IPremiumProduct() = default;
    virtual const std::string& ProductId() const = 0;
    /// Null when the product describes itself by text only.
    virtual const IPremiumContent* ProductContent() const { return nullptr; }
    virtual std::vector<const IPremiumPackage*> Packages() const = 0;
    virtual const std::string& Name() const = 0;
    virtual const std::string& Description() const = 0;
    /// An emoji.
    virtual const std::string& ProductIcon() const = 0;
    /// Against the server clock, on every read.
    virtual bool IsExpired() const = 0;
    /// Server UTC; none for a product that never expires.
    virtual std::optional<TimePoint> ExpirationDateServerUTC() const { return std::nullopt; }
};

/// A shop tab: its products in display order.
class IPremiumCategory
{
public:
    virtual ~IPremiumCategory() = default;
    virtual const std::string& CategoryId() const = 0;
    virtual const std::string& Name() const = 0;
    virtual std::vector<const IPremiumProduct*> Products() const = 0;
};

/// How many more times a special offer may be bought in its reveal period.
struct PurchaseLimits
{
    std::optional<int32_t> Remaining;
    std::optional<int32_t> TotalLimit;

    PurchaseLimits() = default;
    PurchaseLimits(std::optional<int32_t> remaining, std::optional<int32_t> totalLimit)
        : Remaining(remaining), TotalLimit(totalLimit)
    {}
    explicit PurchaseLimits(std::optional<int32_t> both) : Remaining(both), TotalLimit(both) {}

    static PurchaseLimits Unlimited() { return {}; }
    bool IsUnlimited() const { return !Remaining && !TotalLimit; }
    bool HasPurchasesLeft() const { return IsUnlimited() || (Remaining && *Remaining > 0); }
    bool operator==(const PurchaseLimits&) const = default;
};

/// The bonus of an offer revealed by a game situation.
struct PremiumSpecialOfferHotExtras
{
    int32_t ExtraDiamonds = 0;
    /// The name of the situation, e.g. "LowDiamonds".
    std::string TriggerType;
    bool operator==(const PremiumSpecialOfferHotExtras&) const = default;
};

/// A time-limited offer the store shows now.
class IPremiumSpecialOffer
{
public:
    virtual ~IPremiumSpecialOffer() = default;
    virtual const std::string& Id() const = 0;
    /// An emoji.
    virtual const std::string& PromoImage() const = 0;
    virtual SpecialOfferWindowVariant WindowVariant() const = 0;
    /// An emoji.
    virtual const std::string& NotificationImage() const = 0;
    virtual NotificationVariant GetNotificationVariant() const = 0;
    virtual const IPremiumProduct& Product() const = 0;
    virtual int32_t OfferPriority() const = 0;
    virtual const std::optional<std::string>& StickerText() const = 0;
    virtual const PurchaseLimits& GetPurchaseLimits() const = 0;
    virtual const std::optional<PremiumSpecialOfferHotExtras>& HotExtras() const = 0;
    bool CanPurchase() const { return GetPurchaseLimits().HasPurchasesLeft() && !Product().IsExpired(); }
};

/// Runs the purchase of one package through the store, its progress shown in an indicator under
/// `indicatorHost`; callers start it and do not wait.
class IPremiumPackagePurchase
{
public:
    virtual ~IPremiumPackagePurchase() = default;
    /// True once the package was bought and granted.
    virtual engine::Task<bool> PurchasePackageAsync(const IPremiumPackage& package,
                                                    engine::SceneObject& indicatorHost) = 0;
};

enum class PremiumShopOpenIntentType : int32_t
{
    Diamonds = 0,
    Coins = 1,
    Lands = 2,
    BusinessPoints = 3,
    Certificates = 4,
    AdTicket = 5,
    SpecificProductId = 6,
};

struct PremiumShopOpenIntent
{
    std::string SpecificProductId;
    std::optional<PremiumShopOpenIntentType> Type;
};

/// Asks the HUD to switch to the premium store at a page.
struct StartPremiumStoreViewSignal
{
    PremiumShopOpenIntent Intent;
};

class IPremiumOfferOpener
{
public:
    virtual ~IPremiumOfferOpener() = default;
    virtual void OpenPremiumOffer(const PremiumShopOpenIntent& intent) = 0;
};

} // namespace QMX::Core
