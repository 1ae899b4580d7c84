/*
 * Handles an object's entrance, its selectable flag and the goods that transport picks up or drops
 * there. Picking withdraws from the attached storage and wraps the result in new stacks, while
 * dropping goes through the separate deposit decider; both have to be set beforehand. Entrance and
 * flag changes raise events only when the value really differs. The regional variant also passes
 * its entrance to the parent region's road graph and announces target selection on the signal bus.
 */
#include "mapobjects/components/Targetable.hpp"

#include "economy/products/ProductFactory.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/MapObject.hpp"
#include "mapobjects/components/Storage.hpp"

namespace QMX::MapObjects {

void Targetable::Inject(engine::Container& container)
{
    if (!factory_)
        factory_ = container.TryGet<Economy::IProductFactory>(); // the HUD's own tests compose views without it
}

void Targetable::Initialize(const std::string& relatedObjectId)
{
    relatedObjectId_ = relatedObjectId;
}

void Targetable::Initialize(const Persistence::TargetableComponentSaveModel& saveSnapshot)
{
    relatedObjectId_ = saveSnapshot.RelatedObjectId.value_or("");
    // A virtual call on purpose: for a regional targetable it also queues the road node, which
    // storing the position directly would skip.
    SetEntrancePosition({saveSnapshot.EntrancePosX, saveSnapshot.EntrancePosY, saveSnapshot.EntrancePosZ});
}

Persistence::TargetableComponentSaveModel Targetable::GetSaveSnapshot() const
{
    Persistence::TargetableComponentSaveModel save;
    save.RelatedObjectId = relatedObjectId_;
    const engine::Vec3 entrance = EntrancePosition();
    save.EntrancePosX = entrance.x;
    save.EntrancePosY = entrance.y;
    save.EntrancePosZ = entrance.z;
    return save;
}

void Targetable::StoreEntrance(engine::Vec3 position)
{
    // Compared with the stored entrance, not the last one asked for, so tiny moves are ignored
    // until together they exceed about 0.00001 units.
    const engine::Vec3 d = position - entrancePosition_;
    if (d.x * d.x + d.y * d.y + d.z * d.z < EntranceEpsilonSquared) return;
    // Stored before the event, so listeners that read EntrancePosition get the new place.
    entrancePosition_ = position;
    onEntranceChanged_.Invoke(*this);
}

void Targetable::SetEntrancePosition(engine::Vec3 position)
{
    StoreEntrance(position);
}

void Targetable::SetCanBeSelected(bool value)
{
    if (value == canBeSelected_) return;
    const bool previous = canBeSelected_;
    canBeSelected_ = value;
    onSelectedChanged_.Invoke(*this, Core::ValueChangedArgs<bool>{previous, value});
}

std::vector<std::unique_ptr<Economy::IProduct>>
Targetable::PickProducts(const std::vector<const Economy::IProduct*>& pickedProducts)
{
    std::vector<std::unique_ptr<Economy::IProduct>> picked;
    picked.reserve(pickedProducts.size());
    for (const Economy::IProduct* product : pickedProducts) {
        const Economy::IProductDefinition& definition = product->ProductDefinition();
        // The storage may hold less than asked: a request for 10 with 4 in stock yields a stack of
        // 4. The result keeps one entry per request, in the same order, so callers can match them
        // by index.
        const int64_t taken = attachedStorage_->Withdraw(definition.ProductId(), product->Amount());
        picked.push_back(factory_->Create(definition, taken));
    }
    return picked;
}

void Targetable::DropProducts(const std::vector<ProductTransfer>& droppedProducts)
{
    for (const ProductTransfer& transfer : droppedProducts)
        depositDecider_->Deposit(transfer.ProductId, transfer.Amount);
}

void Targetable::DropProducts(const std::vector<const Economy::IProduct*>& droppedProducts)
{
    for (const Economy::IProduct* product : droppedProducts)
        depositDecider_->Deposit(product->ProductDefinition().ProductId(), product->Amount());
}

bool Targetable::IsInTargetableRange(const engine::Transform& placement, float range) const
{
    // The comparison is strict: an object at exactly the range is outside it.
    return engine::Vec3::Distance(placement.Position(), Object().Transform().Position()) < range;
}

void RegionalTargetable::Inject(engine::Container& container)
{
    Targetable::Inject(container);
    // The parent region is the object's own, given when it is made: no scene service.
    if (!bus_) bus_ = container.TryGet<engine::SignalBus>(); // the HUD's own tests compose views without it
}

void RegionalTargetable::StartTargetSelection(MissionDirection direction)
{
    // The signal carries this targetable as the initiator; without a bus the call does nothing.
    if (bus_) bus_->Fire(TargetSelectionStartedSignal{this, direction});
}

std::string RegionalTargetable::AnalyticalType() const
{
    const MapObject* mapObject = GetComponent<MapObject>();
    // An object without a sibling MapObject reports an empty word.
    return mapObject ? mapObject->AnalyticalType() : std::string();
}

void RegionalTargetable::SetEntrancePosition(engine::Vec3 position)
{
    StoreEntrance(position);
    // Also for an unchanged entrance: a loaded targetable gives its region the node again.
    if (IRegion* region = ParentRegion()) region->EnqueueRoadNodeAddition(position);
}

engine::Vec3 RegionalTargetable::ParaboleTouchPoint() const
{
    // The object's own position, where the base class would use the entrance.
    return Object().Transform().Position();
}

} // namespace QMX::MapObjects
