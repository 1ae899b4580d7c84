#pragma once

/// A closed interval [Start, End] carrying a value, and the contract of the stores that hold them.

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "core/shared/Errors.hpp"
#include "core/util/TextOf.hpp"

namespace QMX::Core {

/// Total order of keys: NaN sorts below every number and equals itself, so float keys never break the tree.
template <class K> int CompareKeys(const K& a, const K& b)
{
    if constexpr (std::is_floating_point_v<K>) {
        const bool an = std::isnan(a), bn = std::isnan(b);
        if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    }
    if (a < b) return -1;
    if (b < a) return 1;
    return 0;
}

template <class K, class V> class Interval
{
public:
    Interval() = default;
    Interval(K start, K end, V value) : value_(std::move(value)), start_(std::move(start)), end_(std::move(end))
    {
        if (CompareKeys(start_, end_) > 0) throw ArgumentError("Start cannot be larger than End of interval");
    }

    const V& Value() const { return value_; }
    const K& Start() const { return start_; }
    const K& End() const { return end_; }
    void SetValue(V value) { value_ = std::move(value); }
    void SetStart(K start) { start_ = std::move(start); }
    void SetEnd(K end) { end_ = std::move(end); }

    bool Contains(const K& val) const { return CompareKeys(start_, val) <= 0 && CompareKeys(end_, val) >= 0; }
    /// Whether this interval covers the whole range.
    bool Contains(const K& start, const K& end) const
    {
        return CompareKeys(start_, start) <= 0 && CompareKeys(end_, end) >= 0;
    }
    /// Closed ends: touching intervals overlap.
    bool Overlaps(const K& start, const K& end) const
    {
        return CompareKeys(start_, end) <= 0 && CompareKeys(end_, start) >= 0;
    }
    /// Earlier start first; with equal starts the longer interval first.
    int CompareTo(const K& start, const K& end) const
    {
        const int byStart = CompareKeys(start_, start);
        if (byStart != 0) return byStart;
        return -CompareKeys(end_, end);
    }
    int CompareTo(const Interval& other) const { return CompareTo(other.start_, other.end_); }

    std::string ToString() const { return "<" + TextOf(start_) + ", " + TextOf(end_) + "> " + TextOf(value_); }

    friend bool operator==(const Interval& a, const Interval& b)
    {
        return a.value_ == b.value_ && CompareKeys(a.start_, b.start_) == 0 && CompareKeys(a.end_, b.end_) == 0;
    }

private:
    V value_{};
    K start_{};
    K end_{};
};

/// The store contract shared by the balanced tree and the plain list, so users can swap one for the other.
template <class K, class V> class ROZIzezuzuvUdaz
{
public:
    virtual ~ROZIzezuzuvUdaz() = default;
    /// Values of every interval containing the point.
    virtual std::vector<V> Query(const K& value) const = 0;
    /// Copies of every interval overlapping the closed range.
    virtual std::vector<Interval<K, V>> Query(const K& start, const K& end) const = 0;
    virtual void Add(K start, K end, V value) = 0;
    virtual void Remove(const V& item) = 0;
    virtual void Clear() = 0;
};

template <class K, class V> using IIntervalStore = ROZIzezuzuvUdaz<K, V>;

} // namespace QMX::Core
