#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace QMX::Persistence {

/// A dictionary that keeps insertion order, as the save writes its entries in that order.
template <class K, class V> class OrderedMap
{
public:
    using Entry = std::pair<K, V>;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    void reserve(std::size_t n) { entries_.reserve(n); }
    void clear()
    {
        entries_.clear();
        index_.clear();
    }

    V* Find(const K& key)
    {
        const std::ptrdiff_t at = IndexOf(key);
        return at < 0 ? nullptr : &entries_[static_cast<std::size_t>(at)].second;
    }
    const V* Find(const K& key) const { return const_cast<OrderedMap*>(this)->Find(key); }
    bool Contains(const K& key) const { return IndexOf(key) >= 0; }

    /// Stores the value, replacing an existing entry in its place or adding one at the end.
    V& Set(const K& key, V value)
    {
        if (V* existing = Find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        return Append(key, std::move(value));
    }

    /// The entry for the key, added with a default value when absent.
    V& operator[](const K& key)
    {
        if (V* existing = Find(key)) return *existing;
        return Append(key, V{});
    }

    bool Erase(const K& key)
    {
        const std::ptrdiff_t at = IndexOf(key);
        if (at < 0) return false;
        entries_.erase(entries_.begin() + at);
        RebuildIndex();
        return true;
    }

private:
    // Small maps are searched; large ones get a hash index so that reading a long map stays linear.
    static constexpr std::size_t IndexThreshold = 16;

    std::ptrdiff_t IndexOf(const K& key) const
    {
        if (entries_.size() < IndexThreshold) {
            for (std::size_t i = 0; i < entries_.size(); ++i)
                if (entries_[i].first == key) return static_cast<std::ptrdiff_t>(i);
            return -1;
        }
        const auto it = index_.find(key);
        return it == index_.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
    }

    V& Append(const K& key, V value)
    {
        entries_.emplace_back(key, std::move(value));
        if (entries_.size() == IndexThreshold)
            RebuildIndex();
        else if (entries_.size() > IndexThreshold)
            index_.emplace(key, entries_.size() - 1);
        return entries_.back().second;
    }

    void RebuildIndex()
    {
        index_.clear();
        if (entries_.size() < IndexThreshold) return;
        for (std::size_t i = 0; i < entries_.size(); ++i)
            index_.emplace(entries_[i].first, i);
    }

    std::vector<Entry> entries_;
    std::unordered_map<K, std::size_t> index_;
};

} // namespace QMX::Persistence
