/*
 * Keeps timed effects and answers which of them count at a point and what their values sum to,
 * with two interchangeable stores picked by Make. The linear store walks its list for each
 * question. The indexed store appends to entries_ and builds a sorted tree over them when a query
 * needs it; Query and SumAt both go through Collect, which reads the tree and then the unindexed
 * tail. Changes drop the remembered sums, and a removal or reallocation also invalidates the tree,
 * because it points into entries_.
 */
#include "economy/effects/EffectStore.hpp"

#include <algorithm>
#include <cmath>

#include "core/shared/Errors.hpp"

namespace QMX::Economy {

namespace {

// Both ends count: an interval from 10 to 20 holds 10 and 20. CompareKeys gives NaN bounds the
// same order here as in the index sort.
bool Contains(double start, double end, double point)
{
    return Core::CompareKeys(start, point) <= 0 && Core::CompareKeys(end, point) >= 0;
}

} // namespace

std::unique_ptr<IEffectStore> IEffectStore::Make(EffectStoreKind kind)
{
    if (kind == EffectStoreKind::Linear) return std::make_unique<LinearEffectStore>();
    return std::make_unique<IndexedEffectStore>();
}

void LinearEffectStore::Remove(const IEffect& effect)
{
    for (const auto& interval : list_) {
        if (interval.Value().get() == &effect) {
            const EffectPtr held = interval.Value(); // the entry goes; keep the effect alive through the call
            list_.Remove(held);
            return;
        }
    }
}

void LinearEffectStore::Query(double point, std::vector<EffectPtr>& out) const
{
    for (const EffectPtr& effect : list_.QueryView(point))
        out.push_back(effect);
}

float LinearEffectStore::SumAt(double point) const
{
    // Adds in double and narrows once at the end, as IndexedEffectStore does in the same order, so
    // both kinds agree on the float.
    double sum = 0;
    for (const EffectPtr& effect : list_.QueryView(point))
        sum += effect->EffectValue();
    return static_cast<float>(sum);
}

void IndexedEffectStore::Add(double from, double to, const EffectPtr& effect)
{
    if (Core::CompareKeys(from, to) > 0) throw Core::ArgumentError("Start cannot be larger than End of interval");
    // Appending may move the entries: the index points into them.
    if (entries_.size() == entries_.capacity()) indexValid_ = false;
    entries_.push_back({from, to, nextSequence_++, effect});
    sums_.clear();
}

void IndexedEffectStore::Remove(const IEffect& effect)
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.Effect.get() == &effect; });
    if (it == entries_.end()) return;
    const EffectPtr held = it->Effect;
    entries_.erase(it);
    indexValid_ = false;
    sums_.clear();
}

void IndexedEffectStore::Rebuild() const
{
    sorted_.clear();
    sorted_.reserve(entries_.size());
    for (const Entry& e : entries_)
        sorted_.push_back({e.Start, e.End, e.Sequence, &e});
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const Indexed& a, const Indexed& b) { return Core::CompareKeys(a.Start, b.Start) < 0; });
    // A power-of-two leaf count puts the children of node n at 2n and 2n+1. Five entries give size
    // 8: the root is node 1, the leaves are 8 to 15, and the last three stay at minus infinity.
    size_t size = 1;
    while (size < sorted_.size())
        size <<= 1;
    maxEnd_.assign(2 * size, -std::numeric_limits<double>::infinity());
    for (size_t i = 0; i < sorted_.size(); ++i)
        maxEnd_[size + i] = std::isnan(sorted_[i].End) ? -std::numeric_limits<double>::infinity() : sorted_[i].End;
    for (size_t n = size - 1; n >= 1; --n)
        maxEnd_[n] = std::max(maxEnd_[2 * n], maxEnd_[2 * n + 1]);
    indexedCount_ = entries_.size();
    indexValid_ = true;
}

void IndexedEffectStore::EnsureIndex() const
{
    // The subtraction cannot wrap, since a valid index means nothing was removed after it was
    // built. With 100 indexed entries, up to 64 more are scanned; the 65th forces a rebuild.
    if (!indexValid_ || entries_.size() - indexedCount_ > MaxPendingTail) Rebuild();
}

void IndexedEffectStore::CollectTree(size_t node, size_t lo, size_t hi, size_t limit, double point) const
{
    // Skips a subtree that starts after the point or ends before it. The limit test also keeps
    // padding leaves from reading past sorted_ at a point of minus infinity, which equals their
    // filler.
    if (lo >= limit || !(maxEnd_[node] >= point)) return;
    if (hi - lo == 1) {
        const Indexed& i = sorted_[lo];
        if (Contains(i.Start, i.End, point)) matches_.push_back(i.Source);
        return;
    }
    const size_t mid = lo + (hi - lo) / 2;
    CollectTree(2 * node, lo, mid, limit, point);
    CollectTree(2 * node + 1, mid, hi, limit, point);
}

void IndexedEffectStore::Collect(double point) const
{
    matches_.clear();
    if (entries_.empty()) return;
    EnsureIndex();
    if (!sorted_.empty() && !std::isnan(point)) {
        // Entries starting after the point cannot count; the starts are sorted.
        const auto limit = static_cast<size_t>(
            std::upper_bound(sorted_.begin(), sorted_.end(), point,
                             [](double p, const Indexed& i) { return Core::CompareKeys(p, i.Start) < 0; }) -
            sorted_.begin());
        CollectTree(1, 0, maxEnd_.size() / 2, limit, point);
        // The tree yields matches by start, so sorting by sequence restores insertion order. The
        // tail can follow as it is, because its sequences are higher.
        std::sort(matches_.begin(), matches_.end(),
                  [](const Entry* a, const Entry* b) { return a->Sequence < b->Sequence; });
    } else if (!sorted_.empty()) {
        // A NaN point: only NaN bounds compare equal to it, so scan.
        for (size_t i = 0; i < indexedCount_; ++i)
            if (Contains(entries_[i].Start, entries_[i].End, point)) matches_.push_back(&entries_[i]);
    }
    for (size_t i = indexedCount_; i < entries_.size(); ++i)
        if (Contains(entries_[i].Start, entries_[i].End, point)) matches_.push_back(&entries_[i]);
}

void IndexedEffectStore::Query(double point, std::vector<EffectPtr>& out) const
{
    Collect(point);
    for (const Entry* e : matches_)
        out.push_back(e->Effect);
}

float IndexedEffectStore::SumAt(double point) const
{
    // A NaN key never equals itself, so the map would miss it each time and pile up entries.
    const bool remember = !std::isnan(point);
    if (remember) {
        if (auto it = sums_.find(point); it != sums_.end()) return it->second;
    }
    Collect(point);
    double sum = 0;
    for (const Entry* e : matches_)
        sum += e->Effect->EffectValue();
    const auto result = static_cast<float>(sum);
    if (remember) {
        if (sums_.size() >= MaxRememberedSums) sums_.clear();
        sums_.emplace(point, result);
    }
    return result;
}

} // namespace QMX::Economy
