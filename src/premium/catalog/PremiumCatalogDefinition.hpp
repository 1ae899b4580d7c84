#pragma once

/// The designers' premium catalog: categories, products, packages, special offers, and the grant, item and
/// reward-box assets they name, with the package and box look-ups built when the catalog is loaded.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/contracts/Premium.hpp"
#include "core/shared/SharedEnums.hpp"
#include "ui/dialogs/DialogWindows.hpp"
#include "ui/localisation/LocalizedStringReference.hpp"

namespace QMX::Premium {

/// Currency codes of package prices; compared exactly.
inline constexpr std::string_view RealMoneyCode = "RM";
inline constexpr std::string_view DiamondsCode = "DI";

/// A reference to a text of the translation tables; an empty reference means no text.
using LocalizedText = UI::LocalizedStringReference;

enum class PremiumProductDescriptionType : int32_t
{
    Textual = 0,
    StashContents = 1,
    Grant = 2,
};

enum class PremiumItemExpiration : int32_t
{
    Consumable = 0,
    Timed = 1,
    Permanent = 2,
};

/// One of the eight premium items, with its picture and texts.
struct PremiumItemDefinition
{
    /// The asset's id (its file name).
    std::string AssetName;
    Core::PremiumIds::Item ItemId = Core::PremiumIds::Item::VehicleBoostButton;
    /// An emoji.
    std::string ItemIcon;
    LocalizedText ItemName;
    LocalizedText ItemDescription;
};

/// A vehicle a package or box grants, by the vehicle kind it names.
struct PremiumVehicleDefinition
{
    std::string VehicleTypeId;
    /// An emoji.
    std::string Icon;
    LocalizedText Name;
    Core::VehicleType Type = Core::VehicleType::Car;
};

struct PremiumPurchaseCurrencyContentDefinition
{
    Core::CurrencyType CurrencyType = Core::CurrencyType::Money;
    int32_t Amount = 0;
};

struct PremiumPurchaseItemContentDefinition
{
    PremiumItemExpiration Expiration = PremiumItemExpiration::Consumable;
    const PremiumItemDefinition* ItemDefinition = nullptr;
    int32_t RawAmount = 0;
    /// Hours; -1 for a permanent item and 0 for a consumable one once the asset was saved.
    double ItemDuration = 0;

    /// Uses for a consumable item, 1 for a timed or permanent one.
    int32_t Amount() const { return Expiration == PremiumItemExpiration::Consumable ? RawAmount : 1; }
    /// Only a timed item lasts for a while.
    std::optional<std::chrono::duration<double>> Duration() const;
    /// What saving the asset writes: -1 hours for a permanent item, 0 for a consumable one.
    void NormaliseDuration();
};

/// One entry of a reward box: given on every roll, or drawn by weight.
template <class T> struct ChancedPremiumContent
{
    T Content{};
    bool IsGuaranteed = false;
    float Weight = 0;
    bool NotGuaranteed() const { return !IsGuaranteed; }
};

using ChancedCurrency = ChancedPremiumContent<PremiumPurchaseCurrencyContentDefinition>;
using ChancedItem = ChancedPremiumContent<PremiumPurchaseItemContentDefinition>;
using ChancedVehicle = ChancedPremiumContent<const PremiumVehicleDefinition*>;

/// A premium reward box: what it may give, and how many draws it makes.
struct PremiumDropStashDataDefinition
{
    /// The asset's id (its file name).
    std::string AssetName;
    /// What a save holding the box refers to.
    std::string Id;
    std::string DropStashOpenedIcon;
    std::string DropStashNormalIcon;
    LocalizedText DropStashTitle;
    std::vector<ChancedCurrency> Currencies;
    std::vector<ChancedItem> Items;
    std::vector<ChancedVehicle> Vehicles;
    int32_t RollCount = 1;
    bool AllowDuplicateRandomWins = false;
    float EmptyWeight = 0;

    bool IsMultiRoll() const { return RollCount > 1; }
    bool HasRandomRolls() const;
    /// The weights of every drawn entry, plus the empty weight: the denominator of the shown chances.
    float TotalWeight() const;
};

/// What buying a package gives.
struct PremiumGrantDefinition
{
    /// The asset's id (its file name).
    std::string AssetName;
    std::vector<const PremiumDropStashDataDefinition*> DropStashes;
    std::vector<PremiumPurchaseItemContentDefinition> Items;
    std::vector<PremiumPurchaseCurrencyContentDefinition> Currencies;
    std::vector<const PremiumVehicleDefinition*> Vehicles;

    /// Diamonds given plus the diamonds each box gives in one draw, on average.
    float GetExpectedDiamonds() const;
};

struct PremiumPackagePriceDefinition
{
    std::string Currency;
    int32_t CurrencyUnitPrice = 0;
    bool UsesRealMoney() const { return Currency == RealMoneyCode; }
    bool UsesVirtualCurrency() const { return Currency == DiamondsCode; }
};

struct PremiumPackageDefinition
{
    std::string PackageId;
    LocalizedText Sticker;
    LocalizedText Name;
    LocalizedText Description;
    std::string Icon;
    const PremiumGrantDefinition* PurchaseResult = nullptr;
    PremiumPackagePriceDefinition Price;

    // Filled from the backend store and the app store by every processing pass.
    std::string PriceString;
    int32_t PriceAmt = 0;
    std::string PriceCurrency;

    bool IsRealMoneyPurchase() const { return Price.Currency == RealMoneyCode; }
    /// The app store's product id: the package id of a real-money package.
    std::optional<std::string> RealMoneyPurchasePlatformId() const;
    std::map<std::string, uint32_t> BaselinePlayfabStorePricingData() const;
    std::string Label() const { return "Package: " + PackageId; }
};

struct PremiumProductDefinition
{
    std::string Id;
    LocalizedText Name;
    PremiumProductDescriptionType DescriptionType = PremiumProductDescriptionType::Textual;
    LocalizedText Description;
    const PremiumDropStashDataDefinition* StashDescriptor = nullptr;
    const PremiumGrantDefinition* GrantDescriptor = nullptr;
    std::string Icon;
    /// Shared with the package look-up, which keeps a package that processing drops from this list.
    std::vector<std::shared_ptr<PremiumPackageDefinition>> Packages;
    /// Written by processing for the product of a visible special offer.
    std::optional<std::chrono::system_clock::time_point> ExpirationDateServerUTC;

    std::string Label() const { return "Product: " + Id; }
};

struct PremiumCategoryDefinition
{
    std::string Id;
    LocalizedText Name;
    /// A special offer's product is the same object here and in its offer while the offer is visible.
    std::vector<std::shared_ptr<PremiumProductDefinition>> Products;

    std::string Label() const { return "Category: " + Id; }
};

struct SpecialOfferHotVariantDefinition
{
    UI::SpecialOfferHotTriggerType HotTrigger = UI::SpecialOfferHotTriggerType::LowDiamonds;
    bool IgnoreOriginalTriggers = false;
    bool IgnoreColdCooldown = false;
    bool IgnoreExclusionGroups = false;
    int32_t ColdCooldownHours = 0;
    int32_t HotCooldownHours = 0;
    int32_t ExpirationMinutes = 0;
    int32_t ExtraDiamonds = 0;
};

struct SpecialOfferDefinition
{
    static constexpr std::string_view OfferFlagsPrefix = "OfferFlags";
    /// 100 years: in effect never.
    static constexpr float NeverHours = 876000;

    bool RequireAllTriggers = true;
    float MinPlayHours = 0;
    float MinRealHours = 0;
    float MinBreakTime = 0;
    uint32_t MinLTV = 0;
    uint32_t MaxLTV = 100000000;
    Core::ProgressUnlockType GameUnlock = Core::ProgressUnlockType::GameStarted;
    std::string ServerOfferFlag;
    std::string Id;
    std::string CategoryParent;
    bool MoveToFront = false;
    Core::SpecialOfferGroup ExclusionGroup = Core::SpecialOfferGroup::Ungrouped;
    int32_t Priority = 0;
    float ExpirationHours = NeverHours;
    float CooldownHours = NeverHours;
    std::string PromoImage;
    LocalizedText StickerText;
    float StickerParam = 0;
    Core::SpecialOfferWindowVariant ShowcaseWindowType = Core::SpecialOfferWindowVariant::StarterPack;
    std::string NotificationImage;
    Core::NotificationVariant NotificationType = Core::NotificationVariant::Regular;
    /// Null only in damaged data, which validation reports.
    std::shared_ptr<PremiumProductDefinition> Product;
    std::vector<SpecialOfferHotVariantDefinition> HotVariants;
    bool LimitPurchases = false;
    int32_t PurchaseLimit = 0;

    std::string Label() const { return "Special: " + Id; }
    void ResetToDefaultValues();
};

/// The grant, item, box and vehicle assets a catalog names; shared by every copy of the catalog and never
/// changed after loading.
struct PremiumCatalogAssets
{
    std::vector<std::unique_ptr<PremiumItemDefinition>> Items;
    std::vector<std::unique_ptr<PremiumVehicleDefinition>> Vehicles;
    std::vector<std::unique_ptr<PremiumDropStashDataDefinition>> Stashes;
    std::vector<std::unique_ptr<PremiumGrantDefinition>> Grants;
};

/// The whole premium shop as designed. Copies share the assets; processing changes a copy's lists and prices.
class PremiumCatalogDefinition
{
public:
    /// The first entry of the default-product choice list.
    static constexpr std::string_view NotSetLabel = "Not set";

    explicit PremiumCatalogDefinition(std::string id, std::shared_ptr<const PremiumCatalogAssets> assets = {});
    /// A working copy: its own categories, products and packages over the same assets; its look-ups built anew.
    PremiumCatalogDefinition(const PremiumCatalogDefinition& other);
    PremiumCatalogDefinition(PremiumCatalogDefinition&&) = default;
    PremiumCatalogDefinition& operator=(const PremiumCatalogDefinition&) = delete;

    /// A new catalog: its id the current UTC time as decimal Unix seconds, no categories.
    static PremiumCatalogDefinition CreateNew(std::chrono::system_clock::time_point now);

    std::string Id;
    std::vector<PremiumCategoryDefinition> Categories;
    std::vector<SpecialOfferDefinition> Specials;
    std::string DefaultProduct;
    std::string DefaultDiamondProduct;
    std::string DefaultCoinProduct;
    std::string DefaultLandProduct;
    std::string DefaultBusinessPointProduct;
    std::string DefaultCertificateProduct;
    std::string DefaultAdTicketProduct;
    std::vector<const PremiumGrantDefinition*> KnownGrants;
    std::vector<const PremiumDropStashDataDefinition*> KnownStashes;

    /// Builds both look-ups again; a repeated package id keeps the first and logs a warning.
    void BuildMaps();
    /// Every package of the catalog by id, the categories' before the offers'.
    const std::map<std::string, std::shared_ptr<PremiumPackageDefinition>, std::less<>>& PackageMap() const
    {
        return packageMap_;
    }
    /// Every known box by its id, offered or not, so boxes held in saves still resolve.
    const std::map<std::string, const PremiumDropStashDataDefinition*, std::less<>>& DropStashMap() const
    {
        return dropStashMap_;
    }
    const PremiumPackageDefinition* FindPackage(std::string_view packageId) const;
    const PremiumDropStashDataDefinition* FindDropStash(std::string_view stashId) const;

    /// The choice list of the default products: "Not set" (value empty), then every product id in order.
    std::vector<std::pair<std::string, std::string>> GetAllProductIds() const;
    /// The ids of the categories, in order: where a special offer may be hosted.
    std::vector<std::string> GetExistingCategories() const;
    const PremiumCategoryDefinition* FindCategory(std::string_view categoryId) const;

    const PremiumCatalogAssets* Assets() const { return assets_.get(); }

private:
    std::shared_ptr<const PremiumCatalogAssets> assets_;
    std::map<std::string, std::shared_ptr<PremiumPackageDefinition>, std::less<>> packageMap_;
    std::map<std::string, const PremiumDropStashDataDefinition*, std::less<>> dropStashMap_;
};

} // namespace QMX::Premium
