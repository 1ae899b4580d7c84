/*
 * Spawns loaded transporters, sends each to a destination and back, and destroys it on its return.
 * The car and plane populators choose the routes and products, while the base class creates,
 * tracks and removes the vehicles. Arrival at the destination starts a coroutine that waits,
 * empties the hold and drives the vehicle home. Callbacks may fire after the populator is gone, so
 * they hold vehicle refs and a weak pointer to the spawn list, never the populator itself.
 */
#include "devtools/marketing/MarketingPopulateTransports.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "economy/orders/ProductOrder.hpp"
#include "economy/orders/ProductOrderSystem.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/tasks/Delay.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/cities/CitySystem.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "transport/installers/RegionalVehicles.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleFactory.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "world/region/Region.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/StrategicMap.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"

namespace QMX::DevTools {

namespace {

const engine::Logger kLog{"MarketingTraffic"};

/// How long a transport stands at its destination before it drives back, in seconds of frame time.
constexpr float kTurnaroundSeconds = 0.1f;

// Empty when neither the object nor its children carry a Targetable; callers then skip that route.
std::optional<engine::Vec3> EntranceOf(const engine::SceneObject& object)
{
    if (auto* targetable = object.GetComponentInChildren<MapObjects::Targetable>(true))
        return targetable->EntrancePosition();
    return std::nullopt;
}

} // namespace

// Kept on the heap behind a shared pointer so that callbacks can watch it through a weak one. The
// populator is its lasting owner, so an expired pointer means the populator has gone.
struct MarketingTransportsBase::Spawned
{
    std::vector<engine::Ref<Transport::Vehicle>> Vehicles;

    // Also sweeps out refs whose vehicle has already gone, so a null argument is fine and just
    // does the sweep.
    void Forget(const Transport::Vehicle* vehicle)
    {
        std::erase_if(Vehicles,
                      [vehicle](const engine::Ref<Transport::Vehicle>& v) { return !v || v.Get() == vehicle; });
    }
};

MarketingTransportsBase::MarketingTransportsBase(Transport::IVehicleFactory& factory,
                                                 const Transport::VehicleLibrary& library, Core::VehicleType kind)
    : vehicleFactory_(factory), vehicleLibrary_(library), kind_(kind), random_(std::random_device{}()),
      spawned_(std::make_shared<Spawned>())
{}

// Destroys what is still on its way; the list is then freed with the members, which makes pending
// return trips stop.
MarketingTransportsBase::~MarketingTransportsBase()
{
    DestroySpawned();
}

void MarketingTransportsBase::Update(const engine::Input& input)
{
    if (input.GetKeyUp(engine::KeyCode::V)) PopulateTransports();
}

float MarketingTransportsBase::Random01()
{
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_);
}

// The list is emptied but not replaced, so the weak pointers of pending trips stay valid. Those
// trips stop because their own vehicle is gone or being destroyed, and the next wave can use the
// same list.
void MarketingTransportsBase::DestroySpawned()
{
    for (const engine::Ref<Transport::Vehicle>& vehicle : spawned_->Vehicles)
        if (Transport::Vehicle* v = vehicle.Get()) v->Object().Destroy();
    spawned_->Vehicles.clear();
}

// A vehicle already marked for destruction can still be reached through its ref, so it is tested
// for separately and not counted.
std::size_t MarketingTransportsBase::SpawnedCount() const
{
    return static_cast<std::size_t>(std::count_if(spawned_->Vehicles.begin(), spawned_->Vehicles.end(),
                                                  [](const auto& v) { return v && !v->Object().IsDestroying(); }));
}

namespace {

/// The way back after the turnaround; the vehicle may be gone by then (the populator went with its view).
engine::Task<> DriveBack(engine::Ref<Transport::Vehicle> vehicle, std::weak_ptr<void> owner, engine::Vec3 from,
                         engine::Vec3 to, std::function<void()> onBack)
{
    // The parameters are taken by value because they must survive this wait, by which time the
    // callback that started the coroutine may no longer exist.
    co_await engine::DelaySeconds(kTurnaroundSeconds);
    Transport::Vehicle* v = vehicle.Get();
    // Everything is checked again after the wait, since the vehicle or the populator may have gone
    // meanwhile. The owner pointer is used only for this expiry test, so its type can be void.
    if (!v || owner.expired() || v->Object().IsDestroying()) co_return;
    // The cargo counts as delivered, so the return trip is made empty.
    if (auto* transporter = dynamic_cast<Transport::TransporterVehicle*>(v)) transporter->Hold().ClearStorage();
    v->EnterWorld();
    // The same two points in reverse order, with no warm-up this time; onBack removes the vehicle
    // on arrival.
    v->Move(to, from, 0, std::move(onBack));
}

} // namespace

// Picks a random player transporter definition of this populator's kind, fills it with the product
// and sends it off after the warm-up. It does nothing when no definition matches or there is no
// parent to spawn under.
void MarketingTransportsBase::SpawnExtra(float warmup, engine::Vec3 from, engine::Vec3 to, const std::string& productId)
{
    std::vector<const MapObjects::TransporterDefinition*> kinds;
    for (const MapObjects::TransporterDefinition* definition : vehicleLibrary_.TransporterVehicles())
        if (definition->IsPlayerVehicle() && definition->Type() == kind_) kinds.push_back(definition);
    engine::SceneObject* parent = VehicleParent();
    if (kinds.empty() || !parent) return;
    // Both bounds are inclusive, hence size minus one. The check for an empty list has to come
    // first, or the unsigned subtraction would wrap around.
    const auto pick = std::uniform_int_distribution<std::size_t>(0, kinds.size() - 1)(random_);
    Transport::Vehicle& vehicle = vehicleFactory_.Create(*kinds[pick], *parent);
    // Listed before it moves, so DestroySpawned can reach it at any point of the trip.
    spawned_->Vehicles.emplace_back(&vehicle);
    if (auto* transporter = dynamic_cast<Transport::TransporterVehicle*>(&vehicle))
        transporter->Hold().Deposit(productId, transporter->StorageCapacity());

    const engine::Ref<Transport::Vehicle> ref(&vehicle);
    // A shared pointer here would keep the list alive after the populator and defeat the expiry
    // test in DriveBack.
    const std::weak_ptr<Spawned> list = spawned_;
    auto onBack = [ref, list] {
        Transport::Vehicle* v = ref.Get();
        // The entry is taken off the list before the object is destroyed. If the populator has
        // gone, only the destruction is left to do.
        if (auto spawned = list.lock()) spawned->Forget(v);
        if (v) v->Object().Destroy();
    };
    // The callback cannot wait for the coroutine, so the task is let go and finishes by itself.
    vehicle.Move(from, to, warmup, [ref, list, from, to, onBack] { DriveBack(ref, list, from, to, onBack).Forget(); });
}

MarketingPopulateCarTransports::MarketingPopulateCarTransports(World::Region& region,
                                                               Transport::IVehicleFactory& factory,
                                                               const Transport::VehicleLibrary& library)
    : MarketingTransportsBase(factory, library, Core::VehicleType::Car), region_(&region)
{}

// The region is held by ref and may have gone; null then travels back to SpawnExtra, which spawns
// nothing.
engine::SceneObject* MarketingPopulateCarTransports::VehicleParent() const
{
    World::Region* region = region_.Get();
    auto* vehicles = region ? region->Object().GetComponentInChildren<Transport::RegionalVehicles>(true) : nullptr;
    return vehicles ? vehicles->VehicleParent() : nullptr;
}

void MarketingPopulateCarTransports::PopulateTransports()
{
    World::Region* region = region_.Get();
    if (!region) return;
    auto* buildings = region->Object().GetComponentInChildren<MapObjects::BuildingSystem>(true);
    const MapObjects::Building* hq = buildings ? buildings->MainRegionAccessBuilding() : nullptr;
    const std::optional<engine::Vec3> headquarters = hq ? EntranceOf(hq->Object()) : std::nullopt;
    // Every car route starts or ends at the headquarters, so without its entrance the whole wave
    // is called off.
    if (!headquarters) {
        kLog.Warning("The region has no headquarters to send traffic to.");
        return;
    }
    // Each car draws its own delay below this limit, which spreads the departures: a draw of 0.4
    // means a start after 6 of the 15 seconds.
    const float maxWarmup = MaxWarmupSeconds;
    for (engine::SceneObject* building : buildings->SpawnedBuildings()) {
        auto* extractor = building ? building->GetComponentInChildren<MapObjects::ProductExtractor>(true) : nullptr;
        const Economy::IProducerDefinition* data = extractor ? extractor->ProductionData() : nullptr;
        const std::optional<engine::Vec3> at = building ? EntranceOf(*building) : std::nullopt;
        if (data && data->ProducedProduct() && at)
            SpawnExtra(Random01() * maxWarmup, *at, *headquarters, data->ProducedProduct()->ProductId());
    }
    // A separate pass, so a building with both an extractor and a processor can send one car for
    // each.
    for (engine::SceneObject* building : buildings->SpawnedBuildings()) {
        auto* processor = building ? building->GetComponentInChildren<MapObjects::ProductProcessor>(true) : nullptr;
        const Economy::IRecipeDefinition* recipe = processor ? processor->CraftingRecipe() : nullptr;
        const std::optional<engine::Vec3> at = building ? EntranceOf(*building) : std::nullopt;
        if (recipe && recipe->Output() && at)
            SpawnExtra(Random01() * maxWarmup, *at, *headquarters, recipe->Output()->Product().ProductId());
    }
    auto* cities = region->Object().GetComponentInChildren<MapObjects::CitySystem>(true);
    auto* orders = region->Object().GetComponentInChildren<Economy::ProductOrderSystem>(true);
    // Checked only now, so a region without cities or orders still gets its extractor and
    // processor traffic.
    if (!cities || !orders) return;
    for (MapObjects::City* city : cities->RegisteredCities()) {
        const Economy::ProductOrder* order = city ? orders->GetActiveOrderForMapObject(city->Id()) : nullptr;
        if (!order || order->OrderOriginalNeedsList().empty()) continue;
        const auto& needs = order->OrderOriginalNeedsList();
        // Truncation turns the draw into an index: with three needs, 0.7 gives 2.1 and so 2. The
        // clamp at the use below covers a float draw that rounds up to 1, which would give 3.
        const auto pick = static_cast<std::size_t>(Random01() * static_cast<float>(needs.size()));
        const std::optional<engine::Vec3> entrance = EntranceOf(city->Object());
        if (entrance)
            SpawnExtra(Random01() * maxWarmup, *headquarters, *entrance,
                       needs[std::min(pick, needs.size() - 1)]->ProductDefinition().ProductId());
    }
}

MarketingPopulatePlaneTransports::MarketingPopulatePlaneTransports(World::IWorld& world,
                                                                   Transport::IVehicleFactory& factory,
                                                                   const Transport::VehicleLibrary& library)
    : MarketingTransportsBase(factory, library, Core::VehicleType::Plane), world_(world)
{}

engine::SceneObject* MarketingPopulatePlaneTransports::VehicleParent() const
{
    engine::Transform* parent = world_.VehicleParentObject();
    return parent ? &parent->Object() : nullptr;
}

// Inactive regions are dropped before pairing, so a route may pass over one: with A and C open and
// B inactive between them, a plane flies from A to C.
void MarketingPopulatePlaneTransports::PopulateTransports()
{
    if (!world_.HasStrategicMap()) return;
    std::vector<World::StrategicRegion*> open;
    for (World::IStrategicRegion* region : world_.StrategicMap().StrategicRegions())
        if (region->State() != Core::RegionState::Inactive)
            if (auto* strategic = dynamic_cast<World::StrategicRegion*>(region)) open.push_back(strategic);
    // Writing the bound as i + 1 keeps it right for an empty list, where size minus one would
    // wrap. Four open regions give at most three planes.
    for (std::size_t i = 0; i + 1 < open.size(); ++i) {
        const Economy::IProductionChainDefinition* chain = open[i]->RegionProductionChain();
        const Economy::IProductDefinition* product = chain ? chain->FinalProduct() : nullptr;
        // The cargo is the final product of the departure region's chain; without one only this
        // leg is skipped.
        if (!product) continue;
        SpawnExtra(Random01() * MaxWarmupSeconds, open[i]->Targetable().EntrancePosition(),
                   open[i + 1]->Targetable().EntrancePosition(), product->ProductId());
    }
}

} // namespace QMX::DevTools
