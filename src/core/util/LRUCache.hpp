#pragma once

/// A fixed-capacity key-value cache that drops the least recently used entry to make room.

#include <iterator>
#include <list>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "core/shared/Errors.hpp"
#include "core/util/TextOf.hpp"

namespace QMX::Core {

/// A cached value that wants to know when the cache drops it.
class ICachable
{
public:
    virtual ~ICachable() = default;
    virtual void OnCacheEviction() = 0;
};

template <class K, class V> struct LRUCacheItem
{
    LRUCacheItem(K k, V v) : key(std::move(k)), value(std::move(v)) {}
    K key;
    V value;
};

template <class K, class V, class Hash = std::hash<K>> class LRUCache
{
public:
    using Item = LRUCacheItem<K, V>;

    explicit LRUCache(int capacity) : capacity_(capacity) {}

    int Capacity() const { return capacity_; }
    size_t Count() const { return lruList_.size(); }

    /// The value of a present key (now the most recently used), or a default value on a miss. A miss and a
    /// stored default look the same here: use TryGet to tell them apart.
    V Get(const K& key)
    {
        V value{};
        TryGet(key, value);
        return value;
    }

    /// On a hit: the key becomes the most recently used, `value` receives its value, and the answer is true.
    /// On a miss nothing changes and the answer is false.
    bool TryGet(const K& key, V& value)
    {
        auto it = cacheMap_.find(key);
        if (it == cacheMap_.end()) return false;
        lruList_.splice(lruList_.end(), lruList_, it->second);
        value = it->second->value;
        return true;
    }

    bool Contains(const K& key) const { return cacheMap_.contains(key); }

    /// Adds a new key; a present key fails and changes nothing (there is no replace).
    void Add(const K& key, V val)
    {
        if (cacheMap_.contains(key))
            throw ArgumentError("An item with the same key has already been added. Key: " + TextOf(key), "key");
        if (static_cast<int64_t>(lruList_.size()) >= capacity_) RemoveFirst();
        lruList_.emplace_back(key, std::move(val));
        cacheMap_.emplace(key, std::prev(lruList_.end()));
    }

    /// Evicts everything, least recently used first, telling each value.
    void Clear()
    {
        while (!lruList_.empty())
            RemoveFirst();
    }

    /// The cached values, least recently used first; walking them does not change recency.
    auto begin() const { return ValueIterator{lruList_.begin()}; }
    auto end() const { return ValueIterator{lruList_.end()}; }

private:
    struct ValueIterator
    {
        using iterator_category = std::forward_iterator_tag;
        using value_type = V;
        using difference_type = std::ptrdiff_t;
        using pointer = const V*;
        using reference = const V&;
        typename std::list<Item>::const_iterator it;
        const V& operator*() const { return it->value; }
        ValueIterator& operator++()
        {
            ++it;
            return *this;
        }
        ValueIterator operator++(int)
        {
            auto copy = *this;
            ++it;
            return copy;
        }
        bool operator==(const ValueIterator&) const = default;
    };

    void RemoveFirst()
    {
        if (lruList_.empty()) throw InvalidOperationError("The LinkedList is empty.");
        Item item = std::move(lruList_.front());
        lruList_.pop_front();
        cacheMap_.erase(item.key);
        NotifyEviction(item.value);
    }

    static void NotifyEviction(V& value)
    {
        if constexpr (std::is_base_of_v<ICachable, V>) {
            value.OnCacheEviction();
        } else if constexpr (requires { value.get(); }) {
            using Pointee = std::remove_cvref_t<decltype(*value.get())>;
            if constexpr (std::is_base_of_v<ICachable, Pointee>)
                if (value) value->OnCacheEviction();
        } else if constexpr (std::is_pointer_v<V>) {
            if constexpr (std::is_base_of_v<ICachable, std::remove_cv_t<std::remove_pointer_t<V>>>)
                if (value) value->OnCacheEviction();
        }
    }

    int capacity_;
    std::unordered_map<K, typename std::list<Item>::iterator, Hash> cacheMap_;
    std::list<Item> lruList_;
};

} // namespace QMX::Core
