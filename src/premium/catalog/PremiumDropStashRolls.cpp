/*
 * Turns a reward box into a result in two passes: guaranteed entries are listed first with a
 * chance of -1, then the rest go into one pool across currencies, items and vehicles and are drawn
 * by weight through RollFromList. The result holds pointers into the box's definition, so that
 * definition must outlive it. The randomness comes from the source passed in, one number for each
 * draw.
 */
#include "premium/catalog/PremiumDropStashRolls.hpp"

#include "core/random/IRandomnessSource.hpp"
#include "core/shared/Errors.hpp"

namespace QMX::Premium {

namespace {

enum class Kind
{
    Currency,
    Item,
    Vehicle,
};

// Remembers which list an entry came from and its index there, so that one draw can span three
// lists of different types.
struct PoolEntry
{
    Kind EntryKind;
    size_t Index;
    float Weight;
};

} // namespace

size_t PremiumDropStashRolls::RollFromList(const std::vector<float>& weights, Core::IRandomnessSource& random)
{
    float sum = 0;
    for (float weight : weights)
        sum += weight;
    if (sum > 0) {
        // With weights 1 and 3 the sum is 4: a draw of 0.5 gives index 0, while 1.0 gives index 1,
        // since the test is strictly less. That strictness also keeps a zero weight from being
        // picked.
        const float r = random.NextFloat(0.0f, sum);
        float running = 0;
        for (size_t i = 0; i < weights.size(); ++i) {
            running += weights[i];
            if (r < running) return i;
        }
        // A draw rounded up to the sum itself belongs to the last entry that weighs anything.
        for (size_t i = weights.size(); i-- > 0;)
            if (weights[i] > 0) return i;
    }
    throw Core::InvalidOperationError("RollFromList failed to roll.");
}

StashRollResult PremiumDropStashRolls::Roll(const PremiumDropStashDataDefinition& stash,
                                            Core::IRandomnessSource& random)
{
    StashRollResult result;
    for (const auto& entry : stash.Currencies)
        if (entry.IsGuaranteed) result.Currencies.push_back({&entry.Content, -1});
    for (const auto& entry : stash.Items)
        if (entry.IsGuaranteed) result.Items.push_back({&entry.Content, -1});
    for (const auto& entry : stash.Vehicles)
        if (entry.IsGuaranteed) result.Vehicles.push_back({entry.Content, -1});

    std::vector<PoolEntry> pool;
    for (size_t i = 0; i < stash.Currencies.size(); ++i)
        if (stash.Currencies[i].NotGuaranteed()) pool.push_back({Kind::Currency, i, stash.Currencies[i].Weight});
    for (size_t i = 0; i < stash.Items.size(); ++i)
        if (stash.Items[i].NotGuaranteed()) pool.push_back({Kind::Item, i, stash.Items[i].Weight});
    for (size_t i = 0; i < stash.Vehicles.size(); ++i)
        if (stash.Vehicles[i].NotGuaranteed()) pool.push_back({Kind::Vehicle, i, stash.Vehicles[i].Weight});
    float fullWeight = 0;
    for (const PoolEntry& entry : pool)
        fullWeight += entry.Weight;

    std::vector<float> weights;
    // Without duplicates the pool can run out first: 5 rolls over 3 entries give 3 results.
    for (int32_t left = stash.RollCount; left >= 1 && !pool.empty(); --left) {
        weights.clear();
        for (const PoolEntry& entry : pool)
            weights.push_back(entry.Weight);
        const size_t drawn = RollFromList(weights, random);
        // Copied, not referenced, because the erase below would shift or remove the element.
        const PoolEntry entry = pool[drawn];
        if (!stash.AllowDuplicateRandomWins) pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(drawn));
        // The chance of one draw from the full pool, not of the pool as it stands now.
        const float chance = entry.Weight / fullWeight;
        switch (entry.EntryKind) {
        case Kind::Currency:
            result.Currencies.push_back({&stash.Currencies[entry.Index].Content, chance});
            break;
        case Kind::Item:
            result.Items.push_back({&stash.Items[entry.Index].Content, chance});
            break;
        case Kind::Vehicle:
            result.Vehicles.push_back({stash.Vehicles[entry.Index].Content, chance});
            break;
        }
    }
    return result;
}

} // namespace QMX::Premium
