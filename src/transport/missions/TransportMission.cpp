/*
 * Carries one mission's goods from a pick place to a drop place and keeps the bookings in both
 * storages in step. Initialize withdraws and books the cargo. Cars register, reserve room with
 * ReserveTakeout, load through TakeProducts and unload through DropProducts, so amounts move from
 * toTransport_ to inTransport_ to delivered_. CheckState ends the mission once nothing is waiting,
 * nothing is under way and the team is empty. While another region is current, a region-bound
 * mission is frozen: pointers to cars and places are dropped, and their ids remain for Unfreeze
 * and the save. A loaded mission starts frozen and is checked against the registry and the
 * sender's bookings before its first unfreeze.
 */
#include "transport/missions/TransportMission.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/shared/Errors.hpp"
#include "core/shared/IdGenerator.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/buildings/BuildingKinds.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/components/SpawnPoint.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "persistence/records/LoadRepairs.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "ui/audio/IAudioSystem.hpp"

namespace QMX::Transport {

namespace {

// Linear search that gives a pointer into the vector's own entry, so the caller can add to the
// amount in place. The pointer is good only until the vector grows or loses an entry; null means
// the product has no entry yet.
int64_t* Find(std::vector<std::pair<std::string, int64_t>>& map, const std::string& id)
{
    for (auto& [key, amount] : map)
        if (key == id) return &amount;
    return nullptr;
}

const char* StatusText(MissionStatus status)
{
    switch (status) {
    case MissionStatus::Ongoing:
        return "Ongoing";
    case MissionStatus::Ended:
        return "Ended";
    case MissionStatus::Cancelling:
        return "Cancelling";
    }
    // Reached only by a value outside the three enumerators, which a status copied straight from a
    // save could hold.
    return "Unknown";
}

// Null when the object found is not a component or has no Targetable beside it. Unfreeze uses this
// lookup; the repairs use TryGetIdentifiableById, where a null result is an expected answer.
MapObjects::Targetable* TargetableOf(Core::IdentifiableSystem& ids, const std::string& id)
{
    auto* component = dynamic_cast<engine::Component*>(&ids.GetIdentifiableById(id));
    return component ? component->GetComponent<MapObjects::Targetable>() : nullptr;
}

// The kind is read from the components next to the Targetable, not stored. City is tested first,
// so a place with both components counts as a City; a null place, as in a frozen mission, is
// Other.
DropPlaceKind KindOf(const MapObjects::Targetable* place)
{
    if (!place) return DropPlaceKind::Other;
    if (place->GetComponent<MapObjects::City>()) return DropPlaceKind::City;
    if (place->GetComponent<MapObjects::RegionAccessBuilding>()) return DropPlaceKind::RegionAccessBuilding;
    return DropPlaceKind::Other;
}

// Keeps the order of the entries, which matters for toTransport_: TakeProducts empties it from the
// front, so a loaded mission goes on with the same product.
std::vector<Persistence::Box<Persistence::ProductSaveModel>>
ToSave(const std::vector<std::pair<std::string, int64_t>>& map)
{
    std::vector<Persistence::Box<Persistence::ProductSaveModel>> out;
    for (const auto& [id, amount] : map) {
        auto product = Persistence::Box<Persistence::ProductSaveModel>::Make();
        product->SchemaVersion = Persistence::ProductSaveModel::CurrentSchemaVersion;
        product->ProductId = id;
        product->ProductAmount = amount;
        out.push_back(std::move(product));
    }
    return out;
}

// An absent list gives an empty result and null boxes are skipped. A missing product id becomes an
// empty string, and amounts pass unchecked; the loading Initialize filters those still to be
// transported.
std::vector<std::pair<std::string, int64_t>>
FromSave(const Persistence::List<Persistence::Box<Persistence::ProductSaveModel>>& list)
{
    std::vector<std::pair<std::string, int64_t>> out;
    if (!list) return out;
    for (const auto& product : *list)
        if (product.get()) out.emplace_back(product->ProductId.value_or(""), product->ProductAmount);
    return out;
}

} // namespace

TransportMission::TransportMission(const MissionServices& services) : services_(services) {}

TransportMission::~TransportMission() = default;

// Books each positive amount in three steps: withdraw it from the sender, reserve it there, and
// announce it at the receiver. If 50 are asked and the sender gives 30, then 30 are booked and a
// warning is logged. Returns false when nothing at all was withdrawn; the mission then has no
// bookings, plays no sound and does not listen for signals.
bool TransportMission::Initialize(int32_t regionId, const std::string& ownerId,
                                  const std::vector<ProductTransfer>& products, MapObjects::Targetable& pickPlace,
                                  MapObjects::Targetable& dropPlace)
{
    ownerId_ = ownerId;
    regionId_ = regionId;
    missionId_ = Core::IdGenerator::GenerateNewUniqueId(16);
    pickPlace_ = &pickPlace;
    dropPlace_ = &dropPlace;
    pickPlaceId_ = pickPlace.RelatedObjectId();
    dropPlaceId_ = dropPlace.RelatedObjectId();
    frozen_ = false;
    MapObjects::Storage* from = pickPlace.AttachedStorage();
    MapObjects::Storage* to = dropPlace.AttachedStorage();
    int64_t cargo = 0;
    for (const ProductTransfer& product : products) {
        if (product.Amount <= 0) continue;
        // Only what the sender gave up is booked: a booking beyond its stock would be delivered from nothing.
        const int64_t withdrawn = from ? from->Withdraw(product.ProductId, product.Amount) : 0;
        if (withdrawn < product.Amount)
            engine::Log::Warning("TransportMission ({Id}): {ProductId} asked {Asked} but the sender gave {Given}.",
                                 missionId_, product.ProductId, product.Amount, withdrawn);
        if (withdrawn <= 0) continue;
        // The sender's storage exists here: without one, withdrawn is 0 and the loop has already
        // moved on.
        from->LockProductReservation(product.ProductId, withdrawn);
        if (to) to->LockProductDelivery(product.ProductId, withdrawn);
        // A product listed twice shares one entry: 30 and then 20 of the same id leave a single
        // entry of 50, matching the two bookings made in the storages.
        if (int64_t* existing = Find(toTransport_, product.ProductId))
            *existing += withdrawn;
        else
            toTransport_.emplace_back(product.ProductId, withdrawn);
        cargo += withdrawn;
    }
    if (cargo <= 0) return false;
    engine::Log::Debug("TransportMission ({Id}): Started. Cargo to deliver: {CargoAmount}", missionId_, cargo);
    if (services_.Audio) services_.Audio->PlayOrderStarted();
    status_ = MissionStatus::Ongoing;
    StartListening();
    return true;
}

// Restores the fields from a save without touching any storage, since the bookings belong to the
// storages' own state. The mission begins frozen, and is unfrozen at once only when its region is
// 0 or the current one; otherwise it waits for OnCurrentRegionChanged.
void TransportMission::Initialize(const Persistence::TransportMissionSaveModel& save)
{
    regionId_ = save.RegionId;
    ownerId_ = save.OwnerId.value_or("");
    missionId_ = save.MissionId.value_or("");
    toTransport_ = FromSave(save.ProductsToTransport);
    delivered_ = FromSave(save.ProductsDelivered);
    // A negative or empty amount books nothing and would end on the crash screen once a car takes it.
    std::erase_if(toTransport_, [this](const auto& product) {
        if (product.second > 0) return false;
        if (product.second < 0)
            Persistence::LoadRepairs::Note("mission " + missionId_ + " had a negative amount " +
                                           std::to_string(product.second) + " of " + product.first + "; dropped");
        return true;
    });
    teamIds_.clear();
    if (save.VehiclesOnMission)
        for (const auto& id : *save.VehiclesOnMission)
            if (id) teamIds_.push_back(*id);
    pickPlaceId_ = save.PickPlaceId.value_or("");
    dropPlaceId_ = save.DropPlaceId.value_or("");
    // Needs toTransport_ already filtered, because LeftToTransport sums it. With 40 left, a saved
    // 55 becomes 40 and a saved -3 becomes 0, so ReserveTakeout starts with a free amount that is
    // not negative.
    reserved_ = std::clamp<int64_t>(save.ReservedProductsAmount, 0, LeftToTransport());
    // NaN must not get through: CheckState tests inTransport_ <= 0, which is false for NaN, so the
    // mission could not become idle. Infinity would not be used up by drops either.
    inTransport_ = std::isfinite(save.InTransportProductsAmount) && save.InTransportProductsAmount > 0
                       ? save.InTransportProductsAmount
                       : 0.0f;
    // Makes the first Unfreeze run RepairLoaded. The check waits until then because it needs the
    // cars, places and sender's storage to be found in the registry.
    checkLoadedBooking_ = true;
    status_ = save.MissionStatus;
    tapBoosts_ = save.TapBoostCount;
    frozen_ = true;
    // Must come before the comparison with the current region, as the repair may change regionId_.
    // On false the mission has already ended, so it neither unfreezes nor listens.
    if (!RepairUnknownRegion()) return;
    const std::optional<int32_t> current = services_.World ? services_.World->CurrentRegionId() : std::nullopt;
    if (regionId_ == 0 || (current && *current == regionId_)) TryUnfreeze();
    StartListening();
    engine::Log::Debug("TransportMission ({Id}): Loaded.", missionId_);
}

// Both handlers capture this, so the subscriptions are kept in members for StopListening to
// release. A frozen mission listens too, since the region signal is what wakes it.
void TransportMission::StartListening()
{
    if (services_.World)
        onRegionChanged_ = services_.World->OnCurrentRegionChanged.Subscribe([this] { OnCurrentRegionChanged(); });
    if (services_.Bus)
        onSpawnPoints_ = services_.Bus->Subscribe<MapObjects::MapSpawnPointsChanged>(
            [this](const MapObjects::MapSpawnPointsChanged& s) {
                // A signal without a new spawn point passes a null candidate, which
                // OnSpawnPointChanged ignores.
                OnSpawnPointChanged(s.ParentRegionId, s.NewSpawnPoint
                                                          ? s.NewSpawnPoint->GetComponent<MapObjects::Targetable>()
                                                          : nullptr);
            });
}

void TransportMission::StopListening()
{
    onRegionChanged_.Unsubscribe();
    onSpawnPoints_.Unsubscribe();
}

std::string TransportMission::TeamText() const
{
    std::string text;
    for (const TransporterVehicle* v : team_) {
        if (!text.empty()) text += ", ";
        text += v->VehicleDefinitionData().VehicleTypeId();
    }
    return text;
}

// members_ answers whether a car is already on the team, while team_ keeps the order of joining.
// The insert comes first, so a duplicate throws before team_ or teamIds_ has changed.
void TransportMission::RegisterForMission(TransporterVehicle& vehicle)
{
    if (!members_.insert(&vehicle).second)
        throw Core::InvalidOperationError("Transporter (" + vehicle.Id() + " is already registered as mission doer.");
    team_.push_back(&vehicle);
    teamIds_.push_back(vehicle.Id());
    // Fired after all three containers are updated, so a receiver that looks at the mission finds
    // the car already in its team.
    if (services_.Bus) services_.Bus->Fire(OnTransportMissionVehicleRegisteredSignal{&vehicle, this});
    // The team's text grows with the team: only made when someone reads it.
    if (engine::Log::IsEnabled(engine::LogLevel::Debug))
        engine::Log::Debug(
            "TransportMission ({Id}) - {MissionStatus}: New vehicle {VehicleType} ({VehicleId}) registered "
            "for mission. Current team: [{VehicleList}]; ",
            missionId_, StatusText(status_), vehicle.VehicleDefinitionData().VehicleTypeId(), vehicle.Id(), TeamText());
}

// A car not in team_ causes only a warning. That includes a car of a frozen mission, whose team_
// is empty although teamIds_ still names it.
void TransportMission::TryUnregisterFromMission(TransporterVehicle& vehicle)
{
    auto it = std::find(team_.begin(), team_.end(), &vehicle);
    if (it == team_.end()) {
        engine::Log::Warning("Transporter ({VehicleId} is not registered as mission doer but he tried to unregister "
                             "from TransportMission.",
                             vehicle.Id());
        return;
    }
    // team_ and teamIds_ run in parallel, so the car's position in one gives its id's position in
    // the other. This line must precede team_.erase, which invalidates the iterator used to
    // compute that position.
    teamIds_.erase(teamIds_.begin() + (it - team_.begin()));
    team_.erase(it);
    members_.erase(&vehicle);
    if (services_.Bus) services_.Bus->Fire(OnTransportMissionVehicleUnregisteredSignal{&vehicle, this});
    // The team's text grows with the team: only made when someone reads it.
    if (engine::Log::IsEnabled(engine::LogLevel::Debug))
        engine::Log::Debug(
            "TransportMission ({Id}) - {MissionStatus}: Vehicle {VehicleType} ({VehicleId}) unregistered "
            "from mission. Current team: [{VehicleList}]; ",
            missionId_, StatusText(status_), vehicle.VehicleDefinitionData().VehicleTypeId(), vehicle.Id(), TeamText());
}

// Counts goods not yet loaded by a car, including those that cars have reserved but not fetched.
int64_t TransportMission::LeftToTransport() const
{
    int64_t left = 0;
    for (const auto& [id, amount] : toTransport_)
        left += amount;
    return left;
}

// Adds what is on the road to what still waits: 12 in cars and 30 at the sender give 42.
float TransportMission::ProductsToDeliverUntilFinished() const
{
    return inTransport_ + static_cast<float>(LeftToTransport());
}

// Promises a car a share of the waiting goods so that several cars do not set out for the same
// ones. With 30 left and 25 reserved, a car with room for 10 gets 5 and reserved_ becomes 30; the
// next car gets 0. No product is chosen here and no storage changes; TakeProducts turns the
// promise into cargo.
int64_t TransportMission::ReserveTakeout(int64_t capacity)
{
    const int64_t left = LeftToTransport();
    const int64_t free = left - reserved_;
    if (free < capacity) {
        reserved_ = left;
        return free;
    }
    reserved_ += capacity;
    return capacity;
}

// Fills a car from the front of toTransport_, one product after another. With room for 10 and
// entries of 4 and 20, it takes 4 and removes that entry, then takes 6 and leaves 14. reserved_
// falls by the same 10, so the amount should have been promised by ReserveTakeout before. With no
// entries left, the result is shorter than the capacity or empty.
std::vector<ProductTransfer> TransportMission::TakeProducts(int64_t capacity)
{
    // CancelMission has already given the waiting goods back to the sender, so a car loading now
    // would carry goods the mission no longer holds.
    if (status_ == MissionStatus::Cancelling)
        throw Core::InvalidOperationError(
            "Mission was marked for cancellation. No one should be picking products during this mission anymore.");
    std::vector<ProductTransfer> transfers;
    while (capacity > 0 && !toTransport_.empty()) {
        auto& [id, amount] = toTransport_.front();
        // Strictly less, so an entry that fits exactly goes through the other path and is erased.
        // No entry of 0 stays behind, which matters because CheckState looks for an empty list,
        // not a zero sum.
        if (capacity < amount) {
            amount -= capacity;
            reserved_ -= capacity;
            transfers.push_back({id, capacity});
            break;
        }
        transfers.push_back({id, amount});
        reserved_ -= amount;
        capacity -= amount;
        // Has to be the last step: id and amount refer into the erased entry.
        toTransport_.erase(toTransport_.begin());
    }
    MapObjects::Storage* from = pickPlace_ ? pickPlace_->AttachedStorage() : nullptr;
    for (const ProductTransfer& t : transfers) {
        // The goods left the sender's stock when the mission began, so only the reservation is
        // lifted here. The receiver's delivery booking stays until DropProducts.
        if (from) from->FreeProductReservation(t.ProductId, t.Amount);
        inTransport_ += static_cast<float>(t.Amount);
    }
    return transfers;
}

// Hands the goods to the drop place, then lifts the delivery booking and moves the amounts from
// inTransport_ to delivered_. It has no status check, so cars already loaded when the mission was
// cancelled can still unload.
void TransportMission::DropProducts(const std::vector<ProductTransfer>& products)
{
    if (dropPlace_) dropPlace_->DropProducts(products);
    MapObjects::Storage* to = dropPlace_ ? dropPlace_->AttachedStorage() : nullptr;
    for (const ProductTransfer& t : products) {
        if (to) to->FreeProductDelivery(t.ProductId, t.Amount);
        inTransport_ -= static_cast<float>(t.Amount);
        if (int64_t* existing = Find(delivered_, t.ProductId))
            *existing += t.Amount;
        else
            delivered_.emplace_back(t.ProductId, t.Amount);
    }
}

// Returns only goods no car has loaded: they go back into the sender's stock and both bookings are
// lifted. Goods on the road keep their delivery booking until dropped. The mission is not over
// yet; CheckState ends it when the cars are empty and have left the team.
void TransportMission::CancelMission()
{
    status_ = MissionStatus::Cancelling;
    MapObjects::Storage* from = pickPlace_ ? pickPlace_->AttachedStorage() : nullptr;
    MapObjects::Storage* to = dropPlace_ ? dropPlace_->AttachedStorage() : nullptr;
    for (const auto& [id, amount] : toTransport_) {
        if (from) {
            from->Deposit(id, amount);
            from->FreeProductReservation(id, amount);
        }
        if (to) to->FreeProductDelivery(id, amount);
    }
    // Clearing the list keeps a second call from depositing the same goods again.
    toTransport_.clear();
    engine::Log::Debug("TransportMission ({Id}): Marked for cancellation.", missionId_);
}

// Shared last step of completion, cancellation and damage. The text in how goes to the log, and
// action is the value reported to analytics.
void TransportMission::End(const char* how, const char* action)
{
    status_ = MissionStatus::Ended;
    engine::Log::Debug(std::string("TransportMission ({Id}): Ended (") + how + ").", missionId_);
    StopListening();
    SendAnalytics(action);
}

// Ends an ongoing mission when nothing waits, nothing is on the road and no car is registered; a
// cancelled one needs only the last two, its list being empty already. Once the status is Ended
// neither branch applies, so repeated calls do not repeat the sound or the analytics event.
void TransportMission::CheckState()
{
    // A frozen mission has an empty team_ even when cars are assigned, so the idle test below
    // could end it too early.
    if (frozen_) {
        engine::Log::Warning("You have tried to check state of a TransportMission that is frozen (IsFrozen == true). "
                             "Aborting.");
        return;
    }
    const bool idle = inTransport_ <= 0 && team_.empty();
    if (status_ == MissionStatus::Ongoing && toTransport_.empty() && idle) {
        End("completed", "finish");
        if (services_.Audio) {
            if (DropKind() == DropPlaceKind::RegionAccessBuilding)
                services_.Audio->PlayHqOrderFinished();
            else
                services_.Audio->PlayCityOrderFinished();
        }
    } else if (status_ == MissionStatus::Cancelling && idle) {
        End("after cancellation", "cancel");
    }
}

// Reports the total delivered over all products: 30 of one and 12 of another give 42. A place that
// is null, as after EndAsDamaged, is sent as an empty type.
void TransportMission::SendAnalytics(const std::string& action) const
{
    if (!services_.Analytics) return;
    int64_t deliveredAmount = 0;
    for (const auto& [id, amount] : delivered_)
        deliveredAmount += amount;
    Online::GameEventProperties properties;
    properties.emplace_back("action", action);
    properties.emplace_back("source_type", pickPlace_ ? pickPlace_->AnalyticalType() : std::string());
    properties.emplace_back("target_type", dropPlace_ ? dropPlace_->AnalyticalType() : std::string());
    properties.emplace_back("delivered_amt", deliveredAmount);
    properties.emplace_back("tap_count", static_cast<int64_t>(tapBoosts_));
    services_.Analytics->PushTelemetryEvent("mission", std::move(properties));
}

DropPlaceKind TransportMission::DropKind() const
{
    return KindOf(dropPlace_);
}

// Drops the pointers because the region's cars and places may go away with it. teamIds_, both
// place ids and the amounts are kept, which is all that Unfreeze and GetSaveSnapshot need.
void TransportMission::Freeze()
{
    team_.clear();
    members_.clear();
    pickPlace_ = dropPlace_ = nullptr;
    frozen_ = true;
    engine::Log::Debug("TransportMission ({Id}) - {MissionStatus}: Became frozen for RegionId: {RegionId}", missionId_,
                       StatusText(status_), regionId_);
}

// Runs once, before the first unfreeze after a load, and needs services_.Ids, which Unfreeze has
// checked. It leaves out unknown cars, ends the mission if an end is unknown or goods have no car,
// and then limits the amounts to the sender's bookings. False means the mission has ended and must
// not be unfrozen.
bool TransportMission::RepairLoaded()
{
    // Cleared at the start, so a later unfreeze does not repeat the repair after cars have taken
    // goods and changed the bookings.
    checkLoadedBooking_ = false;
    Core::IdentifiableSystem& ids = *services_.Ids;
    std::erase_if(teamIds_, [&](const std::string& id) {
        if (dynamic_cast<TransporterVehicle*>(ids.TryGetIdentifiableById(id))) return false;
        Persistence::LoadRepairs::Note("mission " + missionId_ + " named the unknown car " + id + "; it was left out");
        return true;
    });
    auto place = [&](const std::string& id) {
        auto* component = dynamic_cast<engine::Component*>(ids.TryGetIdentifiableById(id));
        return component ? component->GetComponent<MapObjects::Targetable>() : nullptr;
    };
    MapObjects::Targetable* pick = place(pickPlaceId_);
    MapObjects::Targetable* drop = place(dropPlaceId_);
    MapObjects::Storage* from = pick ? pick->AttachedStorage() : nullptr;
    if (!pick || !drop) {
        Persistence::LoadRepairs::Note("mission " + missionId_ + " named an unknown end (" +
                                       (pick ? dropPlaceId_ : pickPlaceId_) + "); its goods were returned");
        EndAsDamaged(pick, drop);
        return false;
    }
    // Goods left with no car to fetch them would stay booked for ever.
    if (teamIds_.empty() && !toTransport_.empty()) {
        Persistence::LoadRepairs::Note("mission " + missionId_ + " has no car left; its goods were returned");
        EndAsDamaged(pick, drop);
        return false;
    }
    // What the sender's storage booked bounds what the mission may still take, as when it was started.
    for (auto& [id, amount] : toTransport_) {
        const Economy::IProduct* stack = nullptr;
        if (from)
            for (const Economy::IProduct* held : from->AllProducts())
                if (held->ProductDefinition().ProductId() == id) stack = held;
        // With no sender storage or no stack of the product, nothing counts as booked and the
        // entry is dropped below. For an entry of 50 with 30 booked, the amount becomes 30; with
        // 60 booked, it stays 50.
        const int64_t booked = stack ? std::max<int64_t>(stack->ReservedAmount(), 0) : 0;
        if (amount <= booked) continue;
        Persistence::LoadRepairs::Note("mission " + missionId_ + " was to carry " + std::to_string(amount) + " " + id +
                                       " where " + std::to_string(booked) + " were booked; set to " +
                                       std::to_string(booked));
        amount = booked;
    }
    std::erase_if(toTransport_, [](const auto& product) { return product.second <= 0; });
    // The sum may have shrunk above, so the promise to cars is limited again: 45 reserved with 30
    // now left becomes 30.
    reserved_ = std::clamp<int64_t>(reserved_, 0, LeftToTransport());
    return true;
}

// Gives a mission with an unknown region the region of the first of its cars that can be located.
// Region 0 counts as known, and without a world service nothing is checked. If no car can be
// located the mission is ended and the result is false.
bool TransportMission::RepairUnknownRegion()
{
    if (regionId_ == 0 || !services_.World || services_.World->IsKnownRegion(regionId_)) return true;
    const std::string unknown = std::to_string(regionId_);
    // Its cars say where it runs: a mission is of the region its cars drive in.
    for (const std::string& id : teamIds_) {
        std::optional<int32_t> holder;
        if (auto* car = services_.Ids ? dynamic_cast<TransporterVehicle*>(services_.Ids->TryGetIdentifiableById(id))
                                      : nullptr) {
            const IVehicleRegion* parent = car->Movement().ParentRegion();
            // A car found in the registry without a parent region puts the mission in region 0,
            // which is a valid answer and not the same as an empty holder.
            holder = parent ? parent->RegionId() : 0;
        } else {
            holder = services_.World->FrozenRegionOfCar(id);
        }
        if (!holder) continue;
        Persistence::LoadRepairs::Note("mission " + missionId_ + " named the unknown region " + unknown + "; its car " +
                                       id + " is of region " + std::to_string(*holder) + ", where it was moved");
        regionId_ = *holder;
        return true;
    }
    Persistence::LoadRepairs::Note("mission " + missionId_ + " named the unknown region " + unknown +
                                   " and no car the game holds; its goods were returned");
    auto place = [&](const std::string& id) -> MapObjects::Targetable* {
        auto* component =
            services_.Ids ? dynamic_cast<engine::Component*>(services_.Ids->TryGetIdentifiableById(id)) : nullptr;
        return component ? component->GetComponent<MapObjects::Targetable>() : nullptr;
    };
    EndAsDamaged(place(pickPlaceId_), place(dropPlaceId_));
    return false;
}

// Ends a loaded mission at once instead of waiting for its cars. Either place may be null; the
// return of goods then covers only the end that was found.
void TransportMission::EndAsDamaged(MapObjects::Targetable* pick, MapObjects::Targetable* drop)
{
    checkLoadedBooking_ = false;
    // CancelMission reaches the storages through these two members, so they are set just for that
    // call and cleared again before End.
    pickPlace_ = pick;
    dropPlace_ = drop;
    CancelMission();
    team_.clear();
    members_.clear();
    teamIds_.clear();
    // The cars are released without unloading, so what was on the road is written off and not
    // added to delivered_.
    inTransport_ = 0;
    pickPlace_ = dropPlace_ = nullptr;
    End("as damaged", "cancel");
}

// Turns the kept ids back into pointers. It throws when there is no registry or an id belongs to
// something other than a transporter; TryUnfreeze catches that and logs it.
void TransportMission::Unfreeze()
{
    if (!services_.Ids) throw Core::InvalidOperationError("A mission needs the id registry to unfreeze.");
    // A false repair has already ended the mission, so it returns without an error and frozen_
    // stays true.
    if (checkLoadedBooking_ && !RepairLoaded()) return;
    // Looked up in full before anything changes, so a failure leaves the mission frozen as it was.
    std::vector<TransporterVehicle*> team;
    for (const std::string& id : teamIds_) {
        auto* vehicle = dynamic_cast<TransporterVehicle*>(&services_.Ids->GetIdentifiableById(id));
        if (!vehicle) throw Core::InvalidOperationError("Mission vehicle " + id + " is not a transporter.");
        team.push_back(vehicle);
    }
    MapObjects::Targetable* pick = TargetableOf(*services_.Ids, pickPlaceId_);
    MapObjects::Targetable* drop = TargetableOf(*services_.Ids, dropPlaceId_);
    // team_ is built in the order of teamIds_, which keeps the two parallel for
    // TryUnregisterFromMission.
    team_ = std::move(team);
    members_ = {team_.begin(), team_.end()};
    pickPlace_ = pick;
    dropPlace_ = drop;
    frozen_ = false;
    engine::Log::Debug("TransportMission ({Id}) - {MissionStatus}: Became unfrozen for RegionId: {RegionId}",
                       missionId_, StatusText(status_), regionId_);
}

void TransportMission::TryUnfreeze()
{
    // A vehicle or place the registry does not know leaves the mission frozen as it was, kept for the save.
    try {
        Unfreeze();
    } catch (const std::exception& error) {
        engine::Log::Warning(error, "TransportMission ({Id}): could not be unfrozen; it stays frozen.", missionId_);
    }
}

// Follows the current region: the mission wakes when its own region becomes current and freezes
// when another does. With no current region nothing changes, and a mission of region 0 ignores the
// signal altogether.
void TransportMission::OnCurrentRegionChanged()
{
    if (regionId_ == 0 || !services_.World) return;
    const std::optional<int32_t> current = services_.World->CurrentRegionId();
    if (!current) return;
    if (frozen_ && *current == regionId_)
        TryUnfreeze();
    else if (!frozen_ && *current != regionId_)
        Freeze();
}

// Moves an end that is a region access building to a new spawn point when that shortens the trip.
// Distances are measured with the first car's movement, so a mission without cars keeps its ends.
// Cities and other places stay as they are.
void TransportMission::OnSpawnPointChanged(int32_t parentRegionId, MapObjects::Targetable* candidate)
{
    if (regionId_ == 0 || parentRegionId != regionId_) return;
    // Reached when the spawn point lies in this mission's own region while the mission is frozen.
    if (frozen_)
        throw Core::InvalidOperationError(
            "RegionId of changed spawn point is different than TransportMission.This means that spawn point got "
            "changed in a region that is unloaded.This should never happen. Make sure to not modify spawn points of "
            "frozen regions.");
    if (team_.empty() || !team_.front() || !candidate || !pickPlace_ || !dropPlace_) return;
    Movable& movement = team_.front()->Movement();
    const double d0 = movement.GetTravelDistance(pickPlace_->EntrancePosition(), dropPlace_->EntrancePosition());
    // A candidate without a route is never nearer (its distance is infinite).
    if (KindOf(pickPlace_) == DropPlaceKind::RegionAccessBuilding) {
        const double d1 = movement.GetTravelDistance(candidate->EntrancePosition(), dropPlace_->EntrancePosition());
        // Strictly shorter, so a spawn point at equal distance changes nothing. With 12 km now, a
        // candidate at 9 km replaces the pick place. The id is changed along with the pointer, so
        // that a save or a later unfreeze finds the new place.
        if (d1 < d0) {
            pickPlaceId_ = candidate->RelatedObjectId();
            pickPlace_ = candidate;
            engine::Log::Debug(
                "TransportMission ({Id}) - {MissionStatus}: PickPlace (RegionAccessBuilding) changed due "
                "to a new spawn point creation. Previous distance: {PreviousDistance:N2} km; New "
                "distance: {NewDistance:N2} km;",
                missionId_, StatusText(status_), d0, d1);
        }
    }
    if (KindOf(dropPlace_) == DropPlaceKind::RegionAccessBuilding) {
        const double d2 = movement.GetTravelDistance(pickPlace_->EntrancePosition(), candidate->EntrancePosition());
        if (d2 < d0) {
            dropPlaceId_ = candidate->RelatedObjectId();
            dropPlace_ = candidate;
            engine::Log::Debug(
                "TransportMission ({Id}) - {MissionStatus}: DropPlace (RegionAccessBuilding) changed due "
                "to a new spawn point creation. Previous distance: {PreviousDistance:N2} km;New "
                "distance: {NewDistance:N2} km;",
                missionId_, StatusText(status_), d0, d2);
        }
    }
}

// Reads ids and amounts but no pointers, so a frozen mission saves the same way as an active one.
// Whether it is frozen is not written, because loading begins frozen in any case.
Persistence::TransportMissionSaveModel TransportMission::GetSaveSnapshot() const
{
    Persistence::TransportMissionSaveModel save;
    save.RegionId = regionId_;
    save.MissionId = missionId_;
    save.ProductsToTransport = ToSave(toTransport_);
    save.ReservedProductsAmount = reserved_;
    save.InTransportProductsAmount = inTransport_;
    save.ProductsDelivered = ToSave(delivered_);
    std::vector<Persistence::NullableString> ids;
    for (const std::string& id : teamIds_)
        ids.emplace_back(id);
    save.VehiclesOnMission = std::move(ids);
    save.PickPlaceId = pickPlaceId_;
    save.DropPlaceId = dropPlaceId_;
    save.OwnerId = ownerId_;
    save.MissionStatus = status_;
    save.TapBoostCount = tapBoosts_;
    return save;
}

} // namespace QMX::Transport
