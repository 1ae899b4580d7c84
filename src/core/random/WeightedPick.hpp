#pragma once
/// One element of a list picked with a chance proportional to its integer weight.

#include <cstdint>
#include <span>

#include "core/random/IRandomnessSource.hpp"
#include "core/shared/Errors.hpp"

namespace QMX::Core {

/// The index of the first element whose running weight sum exceeds r, r uniform in [0, total weight); an empty
/// list or a total weight of 0 throws ArgumentError.
template <class T, class WeightOf>
std::size_t PickIndexByWeight(std::span<const T> items, WeightOf weightOf, IRandomnessSource& random)
{
    if (items.empty()) throw ArgumentError("Cannot pick from an empty list.", "items");
    int64_t total = 0;
    for (const T& item : items)
        total += static_cast<int64_t>(weightOf(item));
    if (total <= 0) throw ArgumentError("Cannot pick from a list whose weights add up to 0.", "items");
    const double r = random.NextDouble() * static_cast<double>(total);
    int64_t sum = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        sum += static_cast<int64_t>(weightOf(items[i]));
        if (static_cast<double>(sum) > r) return i;
    }
    return items.size() - 1; // r rounded up to the total
}

} // namespace QMX::Core
