/*
 * Builders that fill in just enough of a catalog record for the tests to compile into boxes,
 * grants and products. Items and grants go in by raw pointer, so the test must keep them alive
 * while the built record is used. Packages and products come back as shared pointers because
 * catalog lists share them.
 */
#pragma once
/// Small catalogs built in memory: entries, boxes, grants, products and packages with only what a test sets.

#include <memory>
#include <string>

#include "premium/catalog/PremiumCatalogDefinition.hpp"

namespace catalogtest {

using namespace QMX::Premium;
using QMX::Core::CurrencyType;

inline PremiumPurchaseCurrencyContentDefinition Currency(CurrencyType type, int32_t amount)
{
    return {type, amount};
}

// The false flag puts the entry in the random pool, where its weight counts against the others.
inline ChancedCurrency Drawn(CurrencyType type, int32_t amount, float weight)
{
    return {Currency(type, amount), false, weight};
}

// The true flag means the entry is handed out without a draw, so its weight stays 0.
inline ChancedCurrency Given(CurrencyType type, int32_t amount)
{
    return {Currency(type, amount), true, 0};
}

inline PremiumPurchaseItemContentDefinition Timed(const PremiumItemDefinition& item, double hours)
{
    return {PremiumItemExpiration::Timed, &item, 1, hours};
}

/// A box with valid pictures and id; its entries are the test's.
inline PremiumDropStashDataDefinition Box(std::string id = "box")
{
    PremiumDropStashDataDefinition box;
    // Copied before the move on the next line; the other order would read a moved-from string.
    box.AssetName = id;
    box.Id = std::move(id);
    box.DropStashNormalIcon = "🎁";
    box.DropStashOpenedIcon = "📭";
    return box;
}

inline std::shared_ptr<PremiumPackageDefinition> Package(std::string id, const PremiumGrantDefinition* grant,
                                                         std::string currency = "DI", int32_t price = 100)
{
    auto package = std::make_shared<PremiumPackageDefinition>();
    package->PackageId = std::move(id);
    package->Icon = "💎";
    package->PurchaseResult = grant;
    package->Price = {std::move(currency), price};
    return package;
}

inline std::shared_ptr<PremiumProductDefinition> Product(std::string id)
{
    auto product = std::make_shared<PremiumProductDefinition>();
    product->Id = std::move(id);
    product->Icon = "💎";
    return product;
}

} // namespace catalogtest
