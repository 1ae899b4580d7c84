#pragma once

/// The interval contract over a plain list: keeps duplicates, supports removal, answers in insertion order.

#include <algorithm>
#include <ranges>
#include <vector>

#include "core/util/Interval.hpp"

namespace QMX::Core {

template <class K, class V> class FakeLinearIntervalTree final : public ROZIzezuzuvUdaz<K, V>
{
public:
    using IntervalType = Interval<K, V>;

    void Add(K from, K to, V value) override { list_.emplace_back(std::move(from), std::move(to), std::move(value)); }

    std::vector<V> Query(const K& value) const override
    {
        std::vector<V> out;
        for (const auto& i : list_)
            if (i.Contains(value)) out.push_back(i.Value());
        return out;
    }

    std::vector<IntervalType> Query(const K& start, const K& end) const override
    {
        std::vector<IntervalType> out;
        for (const auto& i : list_)
            if (i.Overlaps(start, end)) out.push_back(i);
        return out;
    }

    /// Lazy point query: a view evaluated against the list as it is when walked. Do not change the list
    /// during a walk.
    auto QueryView(K value) const
    {
        return list_ | std::views::filter([value](const IntervalType& i) { return i.Contains(value); }) |
               std::views::transform([](const IntervalType& i) -> const V& { return i.Value(); });
    }

    /// Lazy range query, like QueryView.
    auto QueryView(K start, K end) const
    {
        return list_ | std::views::filter([start, end](const IntervalType& i) { return i.Overlaps(start, end); });
    }

    /// Removes the first interval carrying the value; nothing when none does.
    void Remove(const V& item) override
    {
        auto it = std::find_if(list_.begin(), list_.end(), [&](const IntervalType& i) { return i.Value() == item; });
        if (it != list_.end()) list_.erase(it);
    }

    void Remove(const IntervalType& interval)
    {
        auto it = std::find(list_.begin(), list_.end(), interval);
        if (it != list_.end()) list_.erase(it);
    }

    void Clear() override { list_.clear(); }

    size_t Count() const { return list_.size(); }
    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

private:
    std::vector<IntervalType> list_;
};

} // namespace QMX::Core
