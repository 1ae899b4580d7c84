#pragma once

/// What the effect system keeps the effects of one address in: intervals [start, end] of game real time,
/// both ends included, answered in insertion order. The plain list scans every entry; the indexed store
/// finds the same entries, in the same order, through a tree over the starts.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/util/FakeLinearIntervalTree.hpp"
#include "economy/effects/IEffect.hpp"

namespace QMX::Economy {

enum class EffectStoreKind
{
    /// A plain list every query scans.
    Linear,
    /// Sorted by start with the largest end of each subtree, and the last sum remembered.
    Indexed,
};

class IEffectStore
{
public:
    virtual ~IEffectStore() = default;
    /// Throws ArgumentError "Start cannot be larger than End of interval" when `from` lies after `to`.
    virtual void Add(double from, double to, const EffectPtr& effect) = 0;
    /// Removes the first entry holding the effect; nothing when none does.
    virtual void Remove(const IEffect& effect) = 0;
    /// Appends the effects counting at the point, in insertion order.
    virtual void Query(double point, std::vector<EffectPtr>& out) const = 0;
    /// The sum of the values of the effects counting at the point, added in insertion order.
    virtual float SumAt(double point) const = 0;
    /// An effect of the store changed its value.
    virtual void OnValueChanged() = 0;
    virtual size_t Count() const = 0;

    static std::unique_ptr<IEffectStore> Make(EffectStoreKind kind);
};

/// The plain list.
class LinearEffectStore final : public IEffectStore
{
public:
    void Add(double from, double to, const EffectPtr& effect) override { list_.Add(from, to, effect); }
    void Remove(const IEffect& effect) override;
    void Query(double point, std::vector<EffectPtr>& out) const override;
    float SumAt(double point) const override;
    void OnValueChanged() override {}
    size_t Count() const override { return list_.Count(); }

private:
    Core::FakeLinearIntervalTree<double, EffectPtr> list_;
};

/// Entries in insertion order; a tree over the entries sorted by start (each node knowing the largest end
/// below it) is rebuilt after a removal, or once enough additions wait in a tail that queries still scan.
class IndexedEffectStore final : public IEffectStore
{
public:
    void Add(double from, double to, const EffectPtr& effect) override;
    void Remove(const IEffect& effect) override;
    void Query(double point, std::vector<EffectPtr>& out) const override;
    float SumAt(double point) const override;
    void OnValueChanged() override { sums_.clear(); }
    size_t Count() const override { return entries_.size(); }

    /// Additions a query scans before the tree is rebuilt.
    static constexpr size_t MaxPendingTail = 64;
    /// Sums remembered per point until the store changes (catch-up loops read the same points again).
    static constexpr size_t MaxRememberedSums = 8192;

private:
    struct Entry
    {
        double Start;
        double End;
        uint64_t Sequence;
        EffectPtr Effect;
    };
    struct Indexed
    {
        double Start;
        double End;
        uint64_t Sequence;
        const Entry* Source;
    };

    void Rebuild() const;
    void EnsureIndex() const;
    /// Entries counting at the point, in insertion order, into `matches_`.
    void Collect(double point) const;
    void CollectTree(size_t node, size_t lo, size_t hi, size_t limit, double point) const;

    std::vector<Entry> entries_;
    uint64_t nextSequence_ = 0;
    // The index covers entries_[0, indexedCount_) while indexValid_; later entries are the pending tail.
    mutable std::vector<Indexed> sorted_;
    mutable std::vector<double> maxEnd_;
    mutable size_t indexedCount_ = 0;
    mutable bool indexValid_ = false;
    mutable std::vector<const Entry*> matches_;
    mutable std::unordered_map<double, float> sums_;
};

} // namespace QMX::Economy
