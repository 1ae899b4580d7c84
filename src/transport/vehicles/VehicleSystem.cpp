/*
 * Keeps the list of vehicles of one region or of the world, and counts per type how many
 * transporters are owned and how many are ready. Registration subscribes to a transporter's state,
 * and each change passes through one handler that adjusts the counts and marks the cached ready
 * list for rebuilding. Loading sets the parent region first and then has the factory rebuild the
 * saved vehicles; records that cannot be spawned are held and written back on save. Granting
 * vehicles and working out ownership caps depend on that region, so loading comes before them.
 */
#include "transport/vehicles/VehicleSystem.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "core/shared/Errors.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/levels/LevelProgressionServices.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "persistence/records/LoadRepairs.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleFactory.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"

namespace QMX::Transport {

namespace {

using Core::ApplicableGameProperty;
// The general speed increase applies to cars and planes alike; the second entry is the kind's own.
constexpr ApplicableGameProperty CarProperties[] = {ApplicableGameProperty::VehiclesSpeedIncrease,
                                                    ApplicableGameProperty::CarVehiclesSpeedIncrease};
constexpr ApplicableGameProperty PlaneProperties[] = {ApplicableGameProperty::VehiclesSpeedIncrease,
                                                      ApplicableGameProperty::PlaneVehiclesSpeedIncrease};
constexpr ApplicableGameProperty OtherProperties[] = {ApplicableGameProperty::VehiclesSpeedIncrease};

// How many vehicles of a subtype may be owned, and the effect property that raises the number.
struct Cap
{
    int Base;
    ApplicableGameProperty Increase;
};
// Indexed by the numeric value of VehicleSubtype, so the rows must follow the enum's order. The
// last three share one property: a flat increase of 1 turns their 3, 2 and 1 into 4, 3 and 2.
constexpr Cap Caps[] = {
    {4, ApplicableGameProperty::MaxOwnedMinivanCountIncrease},
    {3, ApplicableGameProperty::MaxOwnedVanCountIncrease},
    {2, ApplicableGameProperty::MaxOwnedTruckCountIncrease},
    {2, ApplicableGameProperty::MaxOwnedSemiTruckCountIncrease},
    {3, ApplicableGameProperty::MaxOwnedPlanesCountIncrease},
    {2, ApplicableGameProperty::MaxOwnedPlanesCountIncrease},
    {1, ApplicableGameProperty::MaxOwnedPlanesCountIncrease},
};

// Guards the table index: with seven rows, 0 to 6 pass, while -1 and 7 do not.
bool ValidSubtype(MapObjects::VehicleSubtype type)
{
    const int index = static_cast<int>(type);
    return index >= 0 && index < static_cast<int>(std::size(Caps));
}

} // namespace

void VehicleSystem::RegisterVehicle(Vehicle& vehicle)
{
    vehicles_.push_back(&vehicle);
    ++registeredCount_;
    if (auto* transporter = dynamic_cast<TransporterVehicle*>(&vehicle)) {
        transporters_.push_back(transporter);
        ++counts_[transporter->VehicleDefinitionData().VehicleTypeId()].Owned;
        // The watch must exist before the call to OnStateChanged below, which ignores a
        // transporter without one.
        Watch& watch = stateWatches_[transporter];
        watch.Subscription = transporter->OnTransporterStateChanged().Subscribe(
            [this](TransporterVehicle& changed, const auto&) { OnStateChanged(changed); });
        // Run once by hand, so a transporter that is Ready when it registers is counted without
        // waiting for its next change.
        OnStateChanged(*transporter);
    }
}

void VehicleSystem::UnregisterVehicle(Vehicle& vehicle)
{
    auto it = std::find(vehicles_.begin(), vehicles_.end(), &vehicle);
    // A vehicle that is not in the list is ignored, so unregistering twice lowers the counts once.
    if (it == vehicles_.end()) return;
    vehicles_.erase(it);
    --registeredCount_;
    if (auto* transporter = dynamic_cast<TransporterVehicle*>(&vehicle)) {
        std::erase(transporters_, transporter);
        if (auto watch = stateWatches_.find(transporter); watch != stateWatches_.end()) {
            // Goes by the flag that was counted, not by the current state, so exactly what was
            // added is taken away. It must come before the erase, which drops the flag.
            if (watch->second.Ready) CountReady(*transporter, -1);
            stateWatches_.erase(watch);
        }
        --counts_[transporter->VehicleDefinitionData().VehicleTypeId()].Owned;
        // Set even if the transporter was not counted as ready, so the cached list is rebuilt
        // without its pointer.
        readyStale_ = true;
    }
}

// Moves the total and the type's own count together, so the total stays the sum over the types.
void VehicleSystem::CountReady(const TransporterVehicle& transporter, int delta)
{
    readyCount_ += delta;
    counts_[transporter.VehicleDefinitionData().VehicleTypeId()].Ready += delta;
    readyStale_ = true;
}

void VehicleSystem::OnStateChanged(TransporterVehicle& changed)
{
    auto watch = stateWatches_.find(&changed);
    if (watch == stateWatches_.end()) return;
    const bool ready = changed.CurrentState() == Core::TransporterState::Ready;
    // Counts move only when readiness flips. A change between two states that are both not Ready
    // leaves them alone, yet subscribers below are still told.
    if (ready != watch->second.Ready) {
        watch->second.Ready = ready;
        CountReady(changed, ready ? 1 : -1);
    }
    // Comes after the counting, so a subscriber that asks for the counts or the ready list sees
    // the new state.
    if (OnTransporterReadinessChanged.SubscriberCount() > 0)
        OnTransporterReadinessChanged.Invoke(*this, TransporterVehicleReadinessChanged{&changed});
}

// Rebuilds the list only after something marked it stale. The reference is to the shared cache, so
// a call after a state change rewrites the list an earlier caller still holds; copy it before
// doing work that changes states.
const std::vector<TransporterVehicle*>& VehicleSystem::ReadyTransporters() const
{
    if (readyStale_) {
        ready_.clear();
        for (TransporterVehicle* transporter : transporters_)
            if (transporter->CurrentState() == Core::TransporterState::Ready) ready_.push_back(transporter);
        readyStale_ = false;
    }
    return ready_;
}

int VehicleSystem::OwnedTransporterCount(const std::string& vehicleTypeId) const
{
    auto it = counts_.find(vehicleTypeId);
    // Looked up with find, so asking about a type never registered gives 0 and adds no entry.
    return it == counts_.end() ? 0 : it->second.Owned;
}

std::vector<MapObjects::ITapBoostableVehicle*> VehicleSystem::Cars() const
{
    // Takes in cars that are not transporters too, as it reads the full vehicle list.
    std::vector<MapObjects::ITapBoostableVehicle*> cars;
    for (Vehicle* vehicle : vehicles_)
        if (vehicle->VehicleDefinitionData().Type() == Core::VehicleType::Car) cars.push_back(vehicle);
    return cars;
}

int VehicleSystem::GetAvailableTransportersCount(const std::string& vehicleTypeId) const
{
    // An empty type id asks for all types together.
    if (vehicleTypeId.empty()) return readyCount_;
    auto it = counts_.find(vehicleTypeId);
    return it == counts_.end() ? 0 : it->second.Ready;
}

std::vector<TransporterVehicle*>
VehicleSystem::GetAvailableTransporterClosestToPickup(engine::Vec3 pickup, const std::string& typeId, int amount) const
{
    // Each one's distance once, not once a comparison.
    std::vector<std::pair<float, TransporterVehicle*>> ready;
    for (TransporterVehicle* t : transporters_)
        if (t->CurrentState() == Core::TransporterState::Ready &&
            (typeId.empty() || t->VehicleDefinitionData().VehicleTypeId() == typeId))
            ready.emplace_back(engine::Vec3::Distance(pickup, t->Position()), t);
    // Farthest first: every transporter drives out from the entrance spot, so which one goes changes nothing.
    std::stable_sort(ready.begin(), ready.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // A negative amount means no limit and 0 gives none. With distances 5, 12 and 8 and an amount
    // of 2, those at 12 and 8 are returned; equal distances keep their registration order.
    if (amount >= 0 && ready.size() > static_cast<std::size_t>(amount)) ready.resize(static_cast<std::size_t>(amount));
    std::vector<TransporterVehicle*> found;
    found.reserve(ready.size());
    for (const auto& [distance, t] : ready)
        found.push_back(t);
    return found;
}

TransporterVehicle* VehicleSystem::GetAvailableTransporterClosestToPickup(engine::Vec3 pickup,
                                                                          const std::string& typeId) const
{
    auto found = GetAvailableTransporterClosestToPickup(pickup, typeId, 1);
    return found.empty() ? nullptr : found.front();
}

int VehicleSystem::BaseCapOwnedVehicleSubtype(MapObjects::VehicleSubtype type)
{
    // An unknown subtype gives 0 here, whereas GetMaxOwnedVehicleOfSubType throws for it.
    return ValidSubtype(type) ? Caps[static_cast<int>(type)].Base : 0;
}

int VehicleSystem::GetMaxOwnedVehicleOfSubType(MapObjects::VehicleSubtype type) const
{
    if (!ValidSubtype(type)) throw Core::ArgumentOutOfRangeError("type");
    const Cap& cap = Caps[static_cast<int>(type)];
    // Without an effect system nothing can raise the cap, so the base stands.
    if (!services_.Effects) return cap.Base;
    const double now = services_.Clock ? services_.Clock->RealTime() : 0;
    // A region's system asks for effects aimed at its main access building; a system without a
    // region asks with no target. The string must stay alive through the call below, which gets
    // only a view of it.
    std::optional<std::string> target;
    if (parentRegion_) target = parentRegion_->MainRegionAccessBuildingId();
    const float flat = services_.Effects->GetValueForEffect(
        cap.Increase, Core::EffectValueType::Flat,
        target ? std::optional<std::string_view>(*target) : std::optional<std::string_view>(), now);
    // Fractions are cut towards zero: a base of 4 with an increase of 1.9 gives 5, and a base of 3
    // with -1.5 gives 2.
    return cap.Base + static_cast<int>(std::trunc(flat));
}

engine::SceneObject* VehicleSystem::ParentFor(Core::VehicleType type) const
{
    switch (type) {
    case Core::VehicleType::Plane:
        return services_.World ? services_.World->VehicleParent() : nullptr;
    case Core::VehicleType::Car: {
        // When a world is set, its current region decides, even if that is null; the system's own
        // region serves only when there is no world.
        IVehicleRegion* region = services_.World ? services_.World->CurrentRegion() : parentRegion_;
        return region ? region->VehicleParent() : nullptr;
    }
    }
    throw Core::InvalidOperationError("Unhandled VehicleType: " + std::to_string(static_cast<int>(type)) +
                                      ". Could not determine the vehicle game object desired parent transform.");
}

// Returns null when the id is empty or the library or factory is not set, but throws for an
// unknown type or a missing parent. The ownership cap is not checked here, so that is up to the
// caller.
TransporterVehicle* VehicleSystem::GrantVehicle(const std::string& vehicleTypeId)
{
    if (vehicleTypeId.empty() || !services_.Library || !services_.Factory) return nullptr;
    const MapObjects::VehicleDefinition& definition = services_.Library->Get(vehicleTypeId);
    engine::SceneObject* parent = ParentFor(definition.Type());
    if (!parent) throw Core::InvalidOperationError("There is no vehicle parent for " + vehicleTypeId + ".");
    Vehicle& vehicle = services_.Factory->Create(definition, *parent);
    if (auto* purchasable = vehicle.GetComponent<MapObjects::Purchasable>()) purchasable->PurchaseImmediate(true, true);
    // Null for a vehicle that is not a transporter, although it has been created by then.
    return dynamic_cast<TransporterVehicle*>(&vehicle);
}

void VehicleSystem::GrantBaseVehicles()
{
    // Only the first region opened gets the starting cars. The region is the one LoadSignal
    // stored, so before that call nothing is granted.
    if (!parentRegion_ || parentRegion_->ActivationOrderIndex() != 0 || !services_.Library || !services_.Factory)
        return;
    // Find, not Get: a missing definition means no starting cars rather than an exception.
    const MapObjects::VehicleDefinition* definition = services_.Library->Find("T0Car");
    engine::SceneObject* parent = parentRegion_->VehicleParent();
    if (!definition || !parent) return;
    for (int i = 0; i < StartingHopperCount; ++i) {
        Vehicle& vehicle = services_.Factory->Create(*definition, *parent);
        if (auto* purchasable = vehicle.GetComponent<MapObjects::Purchasable>())
            purchasable->PurchaseImmediate(true, true);
    }
}

void VehicleSystem::LoadSignal(const Persistence::VehicleSystemSaveModel* saveModel, IVehicleRegion* parentRegion)
{
    // Set before the early return below, so a region with no save still knows where it belongs.
    parentRegion_ = parentRegion;
    // Walks a copy, so an update that registers or unregisters a vehicle cannot upset the loop.
    for (Vehicle* vehicle : std::vector<Vehicle*>(vehicles_))
        vehicle->UpdateRealTimeTickForExtra();
    // Records held from an earlier load must go, or the next save would write them again.
    kept_.clear();
    if (!saveModel || !saveModel->Vehicles || !services_.Factory) return;
    engine::SceneObject* parent =
        parentRegion ? parentRegion->VehicleParent() : (services_.World ? services_.World->VehicleParent() : nullptr);
    std::set<std::string> ids;
    for (const auto& record : *saveModel->Vehicles) {
        const auto* vehicle = dynamic_cast<const Persistence::VehicleSaveModel*>(record.Get());
        const std::string type = vehicle ? vehicle->VehicleTypeId.value_or("") : std::string();
        // A second car under one id cannot be registered; the first one drives.
        if (vehicle && vehicle->Id && !ids.insert(*vehicle->Id).second) {
            Persistence::LoadRepairs::Note("car " + *vehicle->Id + " was saved twice; the copy was dropped");
            continue;
        }
        // Find is asked first because the factory throws for an unknown type, which would end the
        // load with the remaining records unread. A missing parent or library keeps the record in
        // the same way.
        if (!vehicle || !parent || !services_.Library || !services_.Library->Find(type)) {
            engine::Log::Warning("Saved vehicle {Id} of type {TypeId} names no vehicle definition; it is kept in the "
                                 "save and not spawned.",
                                 vehicle ? vehicle->Id.value_or("") : std::string(), type);
            kept_.push_back(record);
            continue;
        }
        services_.Factory->Create(*vehicle, *parent);
    }
}

// Vehicles that are not the player's are left out. The held records follow the live ones
// unchanged, so a vehicle that could not be spawned survives a load and save.
Persistence::VehicleSystemSaveModel VehicleSystem::SaveSignal() const
{
    Persistence::VehicleSystemSaveModel save;
    for (const Vehicle* vehicle : vehicles_)
        if (vehicle->VehicleDefinitionData().IsPlayerVehicle())
            save.Vehicles->push_back(vehicle->GetVehicleSaveModel());
    for (const auto& record : kept_)
        save.Vehicles->push_back(record);
    return save;
}

// A type without a case throws here, while GetSpeedModifyingProperties falls back to the general
// property.
float VehicleSystem::GetVehicleTypeTimeDilation(Core::VehicleType type)
{
    switch (type) {
    case Core::VehicleType::Car:
        return 1;
    case Core::VehicleType::Plane:
        return 60;
    }
    throw Core::ArgumentError("Could not establish time dilation value for vehicle type: " +
                              std::to_string(static_cast<int>(type)) + ". Add the case in VehicleSystem.");
}

// The spans point at constant tables that last as long as the program, so callers may keep them.
std::span<const Core::ApplicableGameProperty> VehicleSystem::GetSpeedModifyingProperties(Core::VehicleType type)
{
    switch (type) {
    case Core::VehicleType::Car:
        return CarProperties;
    case Core::VehicleType::Plane:
        return PlaneProperties;
    }
    return OtherProperties;
}

void VehicleSystem::OnDestroy()
{
    // Goes first, so a state change arriving during the teardown finds no watch and is ignored.
    stateWatches_.clear();
    // Vehicles kept elsewhere in the scene (planes under the world's vehicle parent) outlive the system.
    for (Vehicle* vehicle : vehicles_)
        vehicle->ForgetVehicleSystem(*this);
    vehicles_.clear();
    transporters_.clear();
    ready_.clear();
    // The cache is empty and so is the transporter list, so there is nothing to rebuild.
    readyStale_ = false;
    readyCount_ = 0;
    counts_.clear();
}

void GlobalVehicleSystem::OnLoadSignal(Persistence::VehicleSystemSaveModel* vehicles)
{
    // No region is passed, so the saved vehicles are placed under the world's vehicle parent.
    system_.LoadSignal(vehicles, nullptr);
}

Persistence::Box<Persistence::VehicleSystemSaveModel> GlobalVehicleSystem::OnSaveSignal()
{
    return Persistence::Box<Persistence::VehicleSystemSaveModel>::Make(system_.SaveSignal());
}

void GlobalVehicleSystem::AnnounceUnlockedVehicles(engine::SignalBus& bus, Economy::IUnlockDisplayWindow& window,
                                                   const VehicleLibrary& library)
{
    // The handler holds references to the window and the library, so both must outlive the
    // subscription kept in onUnlock_.
    onUnlock_ =
        bus.Subscribe<Economy::ProgressChangedEvent>([&window, &library](const Economy::ProgressChangedEvent& e) {
            // What a new game starts with is no news.
            if (!e.UnlockState || e.UnlockType == Core::ProgressUnlockType::GameStarted) return;
            // One flag can unlock several transporters, and each gets its own announcement.
            for (const MapObjects::TransporterDefinition* vehicle :
                 library.GetVehiclesDefinitionForUnlockType(e.UnlockType)) {
                Economy::UnlockTooltip tooltip;
                tooltip.TooltipKind = Economy::UnlockTooltip::Kind::Vehicle;
                tooltip.VehicleTypeId = vehicle->VehicleTypeId();
                window.SpawnUnlock(vehicle->Icon(), vehicle->TranslatedName(), std::move(tooltip));
            }
        });
}

} // namespace QMX::Transport
