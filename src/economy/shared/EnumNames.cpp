/*
 * Turns economy enumeration values into their member names through one fixed table per
 * enumeration. Each EnumName overload hands its table to the same linear search, which answers
 * with a view of a string literal, or an empty view when no row matches. AnalyticsName in the
 * header picks the overload by argument type, converts a found name through LowerSnakeCase, and
 * writes the number when the view is empty. A new enumerator therefore needs a row here before it
 * is reported by name.
 */
#include "economy/shared/EnumNames.hpp"

#include <array>
#include <utility>

#include "core/geometry/extensions/Extensions.hpp"

namespace QMX::Economy {

namespace {

// Returns the name from the first matching row, so a duplicate row further down would have no
// effect. N is deduced from the argument, which lets one function serve tables of different
// lengths. The returned view stays valid after the call because it points at a string literal.
template <class E, std::size_t N>
std::string_view Find(const std::array<std::pair<E, std::string_view>, N>& table, E value)
{
    // Rows are compared by value one after another, so their order need not follow the
    // enumeration's numbering.
    for (const auto& [e, name] : table)
        if (e == value) return name;
    // An empty view rather than an error; AnalyticsName relies on it, so an unlisted value 99 is
    // written as "99".
    return {};
}

} // namespace

// These strings reach analytics through AnalyticsName, so editing one changes the reported value
// although everything still compiles.
std::string_view EnumName(Core::CurrencyType value)
{
    using E = Core::CurrencyType;
    // Raise the array size together with a new row: too small a count does not compile, while too
    // large a one leaves trailing rows with value zero and an empty name. Being static constexpr,
    // the table is not rebuilt on each call.
    static constexpr std::array<std::pair<E, std::string_view>, 7> Names{{
        {E::Money, "Money"},
        {E::Medals, "Medals"},
        {E::BusinessPoints, "BusinessPoints"},
        {E::Lands, "Lands"},
        {E::Certificates, "Certificates"},
        {E::Premium, "Premium"},
        {E::AdTickets, "AdTickets"},
    }};
    return Find(Names, value);
}

// A separate type from the currency deposit reasons, although both list StandardOrderBox and
// GreaterOrderBox; the argument's type keeps the two tables apart.
std::string_view EnumName(Core::DiamondGrantReason value)
{
    using E = Core::DiamondGrantReason;
    static constexpr std::array<std::pair<E, std::string_view>, 15> Names{{
        {E::PurchasedDiamondPack, "PurchasedDiamondPack"},
        {E::RefundPurchasable, "RefundPurchasable"},
        {E::StashContent, "StashContent"},
        {E::DevCheat, "DevCheat"},
        {E::FortuneTeller, "FortuneTeller"},
        {E::RareBox, "RareBox"},
        {E::TutorialOrder, "TutorialOrder"},
        {E::RegionLevelUpBox, "RegionLevelUpBox"},
        {E::RegionTierUpBox, "RegionTierUpBox"},
        {E::MinigameTest, "MinigameTest"},
        {E::GreaterOrderBox, "GreaterOrderBox"},
        {E::DailyBox, "DailyBox"},
        {E::StandardOrderBox, "StandardOrderBox"},
        {E::PremiumBox, "PremiumBox"},
        {E::PlayerGuidanceTask, "PlayerGuidanceTask"},
    }};
    return Find(Names, value);
}

// DevCheat is also a grant reason and yields the same text there, so the name alone does not tell
// a grant from a spend.
std::string_view EnumName(Core::DiamondSpendReason value)
{
    using E = Core::DiamondSpendReason;
    static constexpr std::array<std::pair<E, std::string_view>, 12> Names{{
        {E::SaleSlotUnlock, "SaleSlotUnlock"},
        {E::DrawExtraCard, "DrawExtraCard"},
        {E::BoostProductExtractor, "BoostProductExtractor"},
        {E::BoostProductProcessor, "BoostProductProcessor"},
        {E::BoostPurchase, "BoostPurchase"},
        {E::Purchasable, "Purchasable"},
        {E::Upgradeable, "Upgradeable"},
        {E::RerollOrder, "RerollOrder"},
        {E::BoostWholesalerSale, "BoostWholesalerSale"},
        {E::DevCheat, "DevCheat"},
        {E::PremiumVehiclePurchase, "PremiumVehiclePurchase"},
        {E::ProcessorQueueSlotUnlock, "ProcessorQueueSlotUnlock"},
    }};
    return Find(Names, value);
}

// Undefined has a row of its own, so it is reported by name and not as a number.
std::string_view EnumName(Core::CurrencyDepositReason value)
{
    using E = Core::CurrencyDepositReason;
    // CurrencyStatsTracker tests reasons such as WholesalerProductSold by enumerator, so changing
    // a string here alters what is written out but not what is counted.
    static constexpr std::array<std::pair<E, std::string_view>, 32> Names{{
        {E::Undefined, "Undefined"},
        {E::MoneyGeneratorIncome, "MoneyGeneratorIncome"},
        {E::PurchasableCancel, "PurchasableCancel"},
        {E::PurchasableSold, "PurchasableSold"},
        {E::GameEvent, "GameEvent"},
        {E::RegionLevelUp, "RegionLevelUp"},
        {E::RegionReset, "RegionReset"},
        {E::UpgradeDowngrade, "UpgradeDowngrade"},
        {E::UpgradeCancelled, "UpgradeCancelled"},
        {E::UpgradableDestroyed, "UpgradableDestroyed"},
        {E::ProductOrderClaimed, "ProductOrderClaimed"},
        {E::ProductOrderUtilityLuckyChance, "ProductOrderUtilityLuckyChance"},
        {E::ProductOrderRankedRewardClaimed, "ProductOrderRankedRewardClaimed"},
        {E::ProgressPushSystem, "ProgressPushSystem"},
        {E::FortuneTellerClaimed, "FortuneTellerClaimed"},
        {E::WholesalerProductSold, "WholesalerProductSold"},
        {E::PremiumPurchase, "PremiumPurchase"},
        {E::TradeCenterPurchase, "TradeCenterPurchase"},
        {E::ResourceCollectionCommonBox, "ResourceCollectionCommonBox"},
        {E::ResourceCollectionRareBox, "ResourceCollectionRareBox"},
        {E::Debug, "Debug"},
        {E::PremiumStash, "PremiumStash"},
        {E::TutorialGrant, "TutorialGrant"},
        {E::DailyBoxCommon, "DailyBoxCommon"},
        {E::DailyBoxRare, "DailyBoxRare"},
        {E::DailyBoxEpic, "DailyBoxEpic"},
        {E::StandardOrderBox, "StandardOrderBox"},
        {E::GreaterOrderBox, "GreaterOrderBox"},
        {E::GuidanceTaskCompleted, "GuidanceTaskCompleted"},
        {E::MinorTaskRewardBox, "MinorTaskRewardBox"},
        {E::NormalTaskRewardBox, "NormalTaskRewardBox"},
        {E::MajorTaskRewardBox, "MajorTaskRewardBox"},
    }};
    return Find(Names, value);
}

// Undefined, TradeCenterPurchase and Debug also exist as deposit reasons with equal text, so
// passing the wrong enumeration still gives a plausible name.
std::string_view EnumName(Core::CurrencySpendingReason value)
{
    using E = Core::CurrencySpendingReason;
    static constexpr std::array<std::pair<E, std::string_view>, 11> Names{{
        {E::Undefined, "Undefined"},
        {E::Purchase, "Purchase"},
        {E::Research, "Research"},
        {E::Upgrade, "Upgrade"},
        {E::Reset, "Reset"},
        {E::ProductOrderReroll, "ProductOrderReroll"},
        {E::ManagerRecruitment, "ManagerRecruitment"},
        {E::AdRequest, "AdRequest"},
        {E::TradeCenterPurchase, "TradeCenterPurchase"},
        {E::VehiclePurchase, "VehiclePurchase"},
        {E::Debug, "Debug"},
    }};
    return Find(Names, value);
}

// The tier number is part of the name: T3Cars and T3Planes are separate rows, and a further tier
// needs its own.
std::string_view EnumName(Core::ProgressUnlockType value)
{
    using E = Core::ProgressUnlockType;
    static constexpr std::array<std::pair<E, std::string_view>, 46> Names{{
        {E::GameStarted, "GameStarted"},
        {E::T1Buildings, "T1Buildings"},
        {E::T2Buildings, "T2Buildings"},
        {E::T3Buildings, "T3Buildings"},
        {E::T4Buildings, "T4Buildings"},
        {E::T5Buildings, "T5Buildings"},
        {E::T6Buildings, "T6Buildings"},
        {E::FuelStations, "FuelStations"},
        {E::SecondaryRegionAccessBuildings, "SecondaryRegionAccessBuildings"},
        {E::Wholesaler, "Wholesaler"},
        {E::OrdersListing, "OrdersListing"},
        {E::Managers, "Managers"},
        {E::ViewChange, "ViewChange"},
        {E::CameraDrag, "CameraDrag"},
        {E::CameraZoom, "CameraZoom"},
        {E::ConstructionButton, "ConstructionButton"},
        {E::RegionGlobalExtractor, "RegionGlobalExtractor"},
        {E::TradeCenter, "TradeCenter"},
        {E::T1Cars, "T1Cars"},
        {E::T2Cars, "T2Cars"},
        {E::T3Cars, "T3Cars"},
        {E::T4Cars, "T4Cars"},
        {E::T5Cars, "T5Cars"},
        {E::T6Cars, "T6Cars"},
        {E::T7Cars, "T7Cars"},
        {E::T8Cars, "T8Cars"},
        {E::T9Cars, "T9Cars"},
        {E::T1Planes, "T1Planes"},
        {E::T2Planes, "T2Planes"},
        {E::T3Planes, "T3Planes"},
        {E::T4Planes, "T4Planes"},
        {E::T5Planes, "T5Planes"},
        {E::DebugGodUnlock, "DebugGodUnlock"},
        {E::RegionNameplates, "RegionNameplates"},
        {E::SmartNotifications, "SmartNotifications"},
        {E::MenuButtons, "MenuButtons"},
        {E::CurrencyCounters, "CurrencyCounters"},
        {E::TimedStatusesDisplay, "TimedStatusesDisplay"},
        {E::FocusHeadquartersButton, "FocusHeadquartersButton"},
        {E::BuildingUpgrades, "BuildingUpgrades"},
        {E::PremiumShop, "PremiumShop"},
        {E::VehicleCardSelectorIndicator, "VehicleCardSelectorIndicator"},
        {E::CustomOrderMapView, "CustomOrderMapView"},
        {E::AdStackingNotification, "AdStackingNotification"},
        {E::DailyBoxes, "DailyBoxes"},
        {E::PlayerGuidanceSystem, "PlayerGuidanceSystem"},
    }};
    return Find(Names, value);
}

// ProductOrderTracker counts claimed orders by the enumerator itself, not through these names.
std::string_view EnumName(Core::ProductOrderCategory value)
{
    using E = Core::ProductOrderCategory;
    static constexpr std::array<std::pair<E, std::string_view>, 4> Names{{
        {E::Filler, "Filler"},
        {E::Standard, "Standard"},
        {E::Greater, "Greater"},
        {E::Custom, "Custom"},
    }};
    return Find(Names, value);
}

// Defined here so that the AnalyticsName template can use the conversion without its header
// including the extensions header.
std::string LowerSnakeCase(std::string_view name)
{
    return Core::Extensions::ToLowerSnakeCase(name);
}

} // namespace QMX::Economy
