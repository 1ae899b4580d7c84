#pragma once

/// Rolling a premium reward box: its guaranteed entries, then its draws by weight, each result with the chance it
/// had in one draw from the full pool.

#include <vector>

#include "premium/catalog/PremiumCatalogDefinition.hpp"

namespace QMX::Core {
class IRandomnessSource;
}

namespace QMX::Premium {

struct RolledPremiumItemContentDefinition
{
    const PremiumPurchaseItemContentDefinition* Item = nullptr;
    /// -1 for a guaranteed entry, else its weight over the weight of the whole pool.
    float RollChance = -1;
    bool operator==(const RolledPremiumItemContentDefinition&) const = default;
};

struct RolledPremiumCurrencyContentDefinition
{
    const PremiumPurchaseCurrencyContentDefinition* Currency = nullptr;
    float RollChance = -1;
    bool operator==(const RolledPremiumCurrencyContentDefinition&) const = default;
};

struct RolledVehicleContentDefinition
{
    const PremiumVehicleDefinition* Vehicle = nullptr;
    float RollChance = -1;
    bool operator==(const RolledVehicleContentDefinition&) const = default;
};

/// What one roll of a box gave, each list in the order its entries were added.
struct StashRollResult
{
    std::vector<RolledPremiumItemContentDefinition> Items;
    std::vector<RolledPremiumCurrencyContentDefinition> Currencies;
    std::vector<RolledVehicleContentDefinition> Vehicles;
    bool operator==(const StashRollResult&) const = default;
};

class PremiumDropStashRolls
{
public:
    /// One roll of the box; the box is left unchanged. Throws Core::InvalidOperationError "RollFromList failed to
    /// roll." when the box must draw but every drawn entry weighs 0.
    static StashRollResult Roll(const PremiumDropStashDataDefinition& stash, Core::IRandomnessSource& random);

    /// The index of one entry drawn by weight from the weights given, in list order; throws as Roll does when
    /// nothing is drawn (an empty list or a total weight of 0).
    static size_t RollFromList(const std::vector<float>& weights, Core::IRandomnessSource& random);

    /// The chance the shop shows for a drawn entry: its weight over the box's total weight (empty weight
    /// included); -1 for a guaranteed entry.
    template <class T>
    static float ShownChance(const ChancedPremiumContent<T>& entry, const PremiumDropStashDataDefinition& stash)
    {
        if (entry.IsGuaranteed) return -1;
        const float total = stash.TotalWeight();
        return total > 0 ? entry.Weight / total : 0;
    }
};

} // namespace QMX::Premium
