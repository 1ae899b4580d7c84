#pragma once

/// Where transport meets a map object: the entrance vehicles drive to, the storage goods are picked from, what
/// dropped goods go into, and whether the object may be chosen as a mission's other end.

#include <memory>
#include <string>
#include <vector>

#include "core/shared/EventArgs.hpp"
#include "economy/products/Product.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"
#include "persistence/records/ComponentRecords.hpp"

namespace engine {
class SignalBus;
class Transform;
} // namespace engine
namespace QMX::Economy {
class IProductFactory;
class ProductOrder;
} // namespace QMX::Economy

namespace QMX::MapObjects {

class Storage;
class Targetable;

/// The player starts choosing the other end of a mission from this targetable.
struct TargetSelectionStartedSignal
{
    Targetable* InitiatorTargetable = nullptr;
    MissionDirection TargetSelectionMode = MissionDirection::Push;
};

/// The player starts filling a city's order from the city's targetable.
struct ProductOrderFulfillmentVehicleSelectionStartedSignal
{
    Targetable* InitiatorTargetable = nullptr;
    Economy::ProductOrder* ProductOrder = nullptr;
};

class Targetable : public engine::Component
{
public:
    /// Below this squared distance an entrance counts as not moved.
    static constexpr float EntranceEpsilonSquared = 9.9999994e-11f;

    Targetable() = default;
    explicit Targetable(Economy::IProductFactory& factory) : factory_(&factory) {}

    void Initialize(const std::string& relatedObjectId);
    void Initialize(const Persistence::TargetableComponentSaveModel& saveSnapshot);
    Persistence::TargetableComponentSaveModel GetSaveSnapshot() const;

    const std::string& RelatedObjectId() const { return relatedObjectId_; }
    virtual std::vector<const Economy::IProductDefinition*> GetMovedProductDefinitions(MissionDirection) const
    {
        return {};
    }
    virtual std::vector<ProductTransfer> GetMovedProducts(MissionDirection direction) const = 0;
    virtual void StartTargetSelection(MissionDirection direction) = 0;
    virtual std::string AnalyticalType() const = 0;

    virtual engine::Vec3 EntrancePosition() const { return entrancePosition_; }
    virtual void SetEntrancePosition(engine::Vec3 position);
    virtual engine::Vec3 ParaboleTouchPoint() const { return EntrancePosition(); }
    engine::Event<Targetable&>& OnEntrancePositionChanged() { return onEntranceChanged_; }

    bool CanBeSelected() const { return canBeSelected_; }
    void SetCanBeSelected(bool value);
    engine::Event<Targetable&, Core::ValueChangedArgs<bool>>& OnCanBeSelectedChanged() { return onSelectedChanged_; }

    Storage* AttachedStorage() const { return attachedStorage_; }
    void SetAttachedStorage(Storage* storage) { attachedStorage_ = storage; }
    IProductDepositable* DepositDecider() const { return depositDecider_; }
    void SetDepositDecider(IProductDepositable* decider) { depositDecider_ = decider; }

    /// Withdraws each product's amount from the attached storage (at most what is held) into a new stack each.
    virtual std::vector<std::unique_ptr<Economy::IProduct>>
    PickProducts(const std::vector<const Economy::IProduct*>& pickedProducts);
    /// Hands each element to the deposit decider, in order.
    void DropProducts(const std::vector<ProductTransfer>& droppedProducts);
    void DropProducts(const std::vector<const Economy::IProduct*>& droppedProducts);

    /// The straight distance from the placement to this object (not its entrance) is below the range.
    bool IsInTargetableRange(const engine::Transform& placement, float range) const;
    std::string ToString() const { return Object().Name(); }

protected:
    void Inject(engine::Container& container) override;
    void StoreEntrance(engine::Vec3 position);

private:
    Economy::IProductFactory* factory_ = nullptr;
    std::string relatedObjectId_;
    engine::Vec3 entrancePosition_{};
    bool canBeSelected_ = false;
    Storage* attachedStorage_ = nullptr;
    IProductDepositable* depositDecider_ = nullptr;
    engine::Event<Targetable&> onEntranceChanged_;
    engine::Event<Targetable&, Core::ValueChangedArgs<bool>> onSelectedChanged_;
};

/// A targetable on a region's map: its entrance becomes a road-graph node of the region.
class RegionalTargetable : public Targetable
{
public:
    RegionalTargetable() = default;
    RegionalTargetable(Economy::IProductFactory& factory, IParentRegion* parentRegion, engine::SignalBus* bus)
        : Targetable(factory), parentRegion_(parentRegion), bus_(bus)
    {}

    std::vector<ProductTransfer> GetMovedProducts(MissionDirection) const override { return {}; }
    void StartTargetSelection(MissionDirection direction) override;
    /// The sibling map object's type word.
    std::string AnalyticalType() const override;
    void SetEntrancePosition(engine::Vec3 position) override;
    engine::Vec3 ParaboleTouchPoint() const override;
    virtual IRegion* ParentRegion() const { return parentRegion_ ? parentRegion_->Region() : nullptr; }

protected:
    void Inject(engine::Container& container) override;
    engine::SignalBus* Bus() const { return bus_; }

private:
    IParentRegion* parentRegion_ = nullptr;
    engine::SignalBus* bus_ = nullptr;
};

} // namespace QMX::MapObjects
