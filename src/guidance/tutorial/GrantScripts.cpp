/*
 * Gives the player goods, money, a vehicle or saved time at the start of a tutorial step. Each
 * OnStart reads the current world through ITutorialGameLookup or an injected system, works out
 * what to give from the game's own definitions where it can, and makes the deposit. A missing
 * prerequisite leads to a logged skip and not to a failure, so the lesson goes on without the
 * grant. Nothing here remembers that a grant was made, so running a script again grants again,
 * except that the top-up for the second region counts what is already stored.
 */
#include "guidance/tutorial/GrantScripts.hpp"

#include <string>

#include "core/contracts/Premium.hpp"
#include "core/shared/SharedEnums.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "guidance/tutorial/TutorialGameLookup.hpp"
#include "guidance/tutorial/TutorialScriptSupport.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/definitions/PricingDefinitions.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionOpeningTracker.hpp"

namespace QMX::Guidance {

namespace {

// Shared by both currency grants, so that their deposits go to the same scope.
constexpr int32_t CurrentRegionScope = -1;

/// The purchase price of a producer building's definition.
std::optional<float> PriceOf(const Economy::IBuildingProducerDefinition* producer)
{
    // A dynamic_cast of a null pointer gives null, so callers may pass null and get no price, just
    // as for a definition that cannot be purchased.
    const auto* building = dynamic_cast<const MapObjects::BuildingDefinition*>(producer);
    const MapObjects::IPurchasableDefinition* purchase = building ? building->PurchasableDataDefinition() : nullptr;
    if (!purchase) return std::nullopt;
    return purchase->Cost();
}

bool ProducesTier(const Economy::IProducerDefinition* producer, int32_t tier)
{
    // Tests the producer and its product before the tier, so half-filled definitions simply do not
    // match.
    return producer && producer->ProducedProduct() && producer->ProducedProduct()->Tier() == tier;
}

} // namespace

AddBeetsForSugar::AddBeetsForSugar(engine::Container& container) : lookup_(container.Get<ITutorialGameLookup>()) {}

// Finds the first processor that makes the chain's tier-1 product and deposits the tier-0 product
// in the amount of that recipe's first input. If that input asks for 4, the storage receives 4,
// whatever it already holds.
void AddBeetsForSugar::OnStart()
{
    const World::IWorld* world = lookup_.World();
    const Economy::IProductionChainDefinition* chain = CurrentChain(world);
    const Economy::IProductDefinition* tier0 = ChainProductOfTier(chain, 0);
    const Economy::IProductDefinition* tier1 = ChainProductOfTier(chain, 1);
    MapObjects::Storage* storage = RegionStorage(world ? world->CurrentRegion() : nullptr);
    if (!tier0 || !tier1 || !storage) return WarnSkipped("AddBeetsForSugar", "chain products or region storage");
    for (const Economy::IProductProcessorDefinition* processor : chain->ProcessorBuildingsList()) {
        // Products are matched by id and not by pointer, so two definition objects with the same
        // id count as one product.
        if (!processor || !processor->ProducedProduct() ||
            processor->ProducedProduct()->ProductId() != tier1->ProductId())
            continue;
        const Economy::IRecipeDefinition* recipe = processor->CraftingRecipe();
        // An unusable recipe ends the search instead of trying the next processor, and control
        // falls to the warning below the loop.
        if (!recipe || recipe->Inputs().empty() || !recipe->Inputs().front()) break;
        storage->Deposit(tier0->ProductId(), recipe->Inputs().front()->Amount());
        return;
    }
    WarnSkipped("AddBeetsForSugar", "processor recipe of the tier-1 product");
}

GrantGoldForSecondBuilding::GrantGoldForSecondBuilding(engine::Container& container)
    : lookup_(container.Get<ITutorialGameLookup>()), currencies_(container.Get<Economy::ICurrencyManipulation>())
{}

// Looks for the first tier-1 producer among the extractors and turns to the processors only when
// none is found there. The order of the chain's lists therefore decides which building's price is
// granted.
void GrantGoldForSecondBuilding::OnStart()
{
    const Economy::IProductionChainDefinition* chain = CurrentChain(lookup_.World());
    if (!chain) return WarnSkipped("GrantGoldForSecondBuilding", "production chain");
    const Economy::IBuildingProducerDefinition* building = nullptr;
    for (const Economy::IProductExtractorDefinition* extractor : chain->ExtractorBuildingsList())
        if (ProducesTier(extractor, 1)) {
            building = extractor;
            break;
        }
    if (!building)
        for (const Economy::IProductProcessorDefinition* processor : chain->ProcessorBuildingsList())
            if (ProducesTier(processor, 1)) {
                building = processor;
                break;
            }
    const std::optional<float> price = PriceOf(building);
    // One check covers both failures, since PriceOf gives nothing for a null building as well as
    // for one without purchase data.
    if (!price) return WarnSkipped("GrantGoldForSecondBuilding", "tier-1 building with a price");
    // Deposits the full price without looking at the balance: with a price of 500 and 200 in hand,
    // the player ends up with enough and 200 to spare.
    currencies_.Deposit(Core::CurrencyType::Money, static_cast<double>(*price),
                        Core::CurrencyDepositReason::TutorialGrant, CurrentRegionScope);
}

AddFreePremiumBoost::AddFreePremiumBoost(engine::Container& container)
    : premiumShop_(container.Get<Core::IPremiumShopSystem>())
{}

void AddFreePremiumBoost::OnStart()
{
    // Adds to the present count, because the setter takes a total: 2 free boosts become 3. Passing
    // Boosts alone would wipe out those the player already has.
    premiumShop_.SetFreeBoosts(premiumShop_.FreeBoosts() + Boosts);
}

GrantCurrencyToUpgradeHq::GrantCurrencyToUpgradeHq(engine::Container& container)
    : lookup_(container.Get<ITutorialGameLookup>()), currencies_(container.Get<Economy::ICurrencyManipulation>())
{}

void GrantCurrencyToUpgradeHq::OnStart()
{
    const MapObjects::BuildingSystem* buildings = lookup_.CurrentRegion().Buildings;
    const MapObjects::Building* hq = buildings ? buildings->MainRegionAccessBuilding() : nullptr;
    const auto* upgradable = hq ? hq->Object().GetComponent<MapObjects::Upgradable>() : nullptr;
    if (!upgradable) return WarnSkipped("GrantCurrencyToUpgradeHq", "upgradable headquarters");
    // An upgrade may cost several currencies, so each entry gets its own deposit of the whole
    // amount, without subtracting what the player owns. An empty list grants nothing and logs
    // nothing.
    for (const auto& [currency, amount] : upgradable->CurrencyToUpgrade())
        currencies_.Deposit(currency, static_cast<double>(amount), Core::CurrencyDepositReason::TutorialGrant,
                            CurrentRegionScope);
}

GrantT0Plane::GrantT0Plane(engine::Container& container) : lookup_(container.Get<ITutorialGameLookup>()) {}

void GrantT0Plane::OnStart()
{
    // Planes belong to the world-wide vehicle system, not to the current region's, which the time
    // skip below uses.
    Transport::VehicleSystem* planes = lookup_.GlobalVehicles();
    if (!planes) return WarnSkipped("GrantT0Plane", "world vehicle system");
    planes->GrantVehicle(VehicleTypeId);
}

AddProductsForSecondRegionUnlock::AddProductsForSecondRegionUnlock(engine::Container& container)
    : lookup_(container.Get<ITutorialGameLookup>())
{}

// Reads the needs from the second region but fills the main region's storage, whichever region is
// current.
void AddProductsForSecondRegionUnlock::OnStart()
{
    const World::IWorld* world = lookup_.World();
    const World::IStrategicRegion* second = SecondRegion(world);
    const World::RegionOpeningTracker* needs = second ? second->OpeningTracker() : nullptr;
    MapObjects::Storage* storage = RegionStorage(MainRegion(world));
    if (!needs || !storage) return WarnSkipped("AddProductsForSecondRegionUnlock", "opening needs or main storage");
    for (const World::StoredProduct& need : needs->Needs()) {
        // Only the shortfall is deposited. A need of 50 with 20 stored adds 30; with 60 stored the
        // result is -10 and the product is skipped, so a surplus is never taken away.
        const int64_t missing = need.Amount - storage->GetStoredProductAmount(need.ProductId);
        if (missing > 0) storage->Deposit(need.ProductId, missing);
    }
}

AddBeetsToHqBufferTutorialScript::AddBeetsToHqBufferTutorialScript(engine::Container& container)
    : lookup_(container.Get<ITutorialGameLookup>())
{}

void AddBeetsToHqBufferTutorialScript::OnStart()
{
    const Economy::IProductDefinition* tier0 = ChainProductOfTier(CurrentChain(lookup_.World()), 0);
    // The target is the region's storage buffer, which is separate from the storage that
    // AddBeetsForSugar fills. The amount is the fixed Amount and not one read from a recipe.
    MapObjects::StorageBuffer* buffer = lookup_.CurrentRegion().LocalRegionStorageBuffer;
    if (!tier0 || !buffer) return WarnSkipped("AddBeetsToHqBuffer", "tier-0 product or headquarters buffer");
    buffer->Deposit(tier0->ProductId(), Amount);
}

TimeSkipVehiclesScript::TimeSkipVehiclesScript(engine::Container& container, bool onlyReturning)
    : lookup_(container.Get<ITutorialGameLookup>()), onlyReturning_(onlyReturning)
{}

void TimeSkipVehiclesScript::OnStart()
{
    const Transport::VehicleSystem* vehicles = lookup_.CurrentRegion().Vehicles;
    // The warning names the subclass by its flag, as this base class does the work for both.
    if (!vehicles)
        return WarnSkipped(onlyReturning_ ? "TimeSkipReturningToGarageVehicles" : "TimeSkipAllVehicles",
                           "regional vehicle system");
    for (Transport::TransporterVehicle* transporter : vehicles->SpawnedTransporterVehicles()) {
        if (!transporter) continue;
        const Core::TransporterState state = transporter->CurrentState();
        // The wide variant takes every state but Ready, which includes cars on their way to the
        // garage. A car in any other working state is moved only by that variant.
        const bool skip =
            onlyReturning_ ? state == Core::TransporterState::MovingToGarage : state != Core::TransporterState::Ready;
        // Each chosen car jumps by the full 3600 seconds on its own; the game's clock is not
        // touched here.
        if (skip) transporter->MakeTimeJumpForward(TimeSkipSeconds);
    }
}

} // namespace QMX::Guidance
