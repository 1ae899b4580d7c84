/*
 * Assembles a building's scene object from its definition, either new or from a save record. Both
 * Create overloads end in Compose, which adds a child object, prices it, gives it a purchasable,
 * and then follows the branch of the definition's kind to add the building component and its
 * production, upgrade, target and visual parts. A null record means a new building; otherwise each
 * part takes its saved piece if the record has one and starts afresh if not. The order of the
 * parts matters, because later components take earlier ones by reference or look them up on the
 * object.
 */
#include "mapobjects/buildings/BuildingFactory.hpp"

#include <algorithm>
#include <cmath>

#include "core/contracts/TutorialMarks.hpp"
#include "core/shared/IdGenerator.hpp"
#include "core/util/TimeFormatter.hpp"
#include "economy/effects/EffectDescriptionOverride.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/buildings/BuildingKinds.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/BuildingTargetables.hpp"
#include "mapobjects/buildings/FuelStationVisualizer.hpp"
#include "mapobjects/buildings/TargetableVisualizer.hpp"
#include "mapobjects/components/SpawnPoint.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/production/EffectScalingModelGroupApplicator.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "mapobjects/production/ProductSales.hpp"
#include "mapobjects/production/RadialSpeedBooster.hpp"
#include "mapobjects/production/Upgradable.hpp"

namespace QMX::MapObjects {

namespace P = Persistence;

namespace {

/// A fuel station's definition as the booster reads it.
struct StationBoost final : IRadialSpeedBoosterDefinition
{
    // BoostOf sets this right after construction; both getters dereference it without a check.
    const FuelStationBuildingDefinition* Definition = nullptr;
    float SpeedIncrease() const override { return Definition->SpeedIncrease(); }
    float Radius() const override { return Definition->Radius(); }
};

const StationBoost& BoostOf(const FuelStationBuildingDefinition& definition)
{
    // One adapter per definition for the whole run: boosters keep a reference to it.
    static std::map<const FuelStationBuildingDefinition*, std::unique_ptr<StationBoost>> boosts;
    // The lookup inserts an empty slot for a definition it has not met, so a null slot means first
    // use. The key is the definition's address, so definitions must stay where they are for the
    // whole run. The returned reference stays good as the map grows, because the adapter sits
    // behind a unique_ptr and no entry is erased.
    auto& slot = boosts[&definition];
    if (!slot) {
        slot = std::make_unique<StationBoost>();
        slot->Definition = &definition;
    }
    return *slot;
}

// Gives null for a missing record as well as for one of another class, so Compose can use one test
// for new and loaded buildings.
template <class T> const T* As(const P::BuildingSaveModel* record)
{
    return record ? dynamic_cast<const T*>(record) : nullptr;
}

template <class T> T Or(const P::Box<T>& box)
{
    return box.get() ? *box : T{};
}

} // namespace

BuildingFactory::BuildingFactory(BuildingFactoryServices services, const BuildingLibrary& library)
    : services_(std::move(services)), library_(library)
{}

// Construction time and price come from the system, which works out their final values, while sell
// time and currency come straight from the definition. A definition without purchasable data gets
// a sell time of 0 and Money.
CustomPurchasableDefinition BuildingFactory::GetBuildingUpdatedCostDefinition(const BuildingSystem& system,
                                                                              const BuildingDefinition& definition)
{
    const IPurchasableDefinition* data = definition.PurchasableDataDefinition();
    return CustomPurchasableDefinition(system.GetFinalConstructionTime(definition), data ? data->SellTime() : 0,
                                       data ? data->CostCurrencyType() : CurrencyType::Money,
                                       system.GetFinalBuildingPrice(definition));
}

int32_t BuildingFactory::GetBaseBufferSize(const ProductExtractorBuildingDefinition& definition)
{
    const Economy::IProductDefinition* product = definition.ProducedProduct();
    const int32_t tier = product ? product->Tier() : 0;
    // The lower the tier, the larger the factor: tier 0 gives 3, tier 1 gives 2, and tier 2 or
    // above gives 1. A production amount of 5 at tier 1 makes a buffer of 5 * 4 * 2 = 40. An
    // extractor without a product counts as tier 0, so the same amount makes 60.
    const int32_t f = std::clamp(3 - tier, 1, 3);
    return static_cast<int32_t>(static_cast<float>(definition.ProductionAmount()) * 4.0f * static_cast<float>(f));
}

int32_t BuildingFactory::GetBaseProcessorQueueSize(const ProductProcessorBuildingDefinition& definition)
{
    const Economy::IProductDefinition* product = definition.ProducedProduct();
    // Products above tier 2 get a single queue place; tier 2 and below, or no product at all, get
    // two.
    return product && product->Tier() > 2 ? 1 : 2;
}

// Builds under a fresh id and without a record. Compose returns null only for a definition of no
// known kind, which is treated here as a caller's error and thrown.
Building& BuildingFactory::Create(const BuildingDefinition& definition, engine::SceneObject& parent)
{
    Building* building = Compose(definition, parent, Core::IdGenerator::GenerateNewUniqueId(16), nullptr);
    if (!building)
        throw std::invalid_argument("Building definition " + definition.BuildingTypeId() + " is of no building kind.");
    return *building;
}

// Returns null, after a warning, when the type id names no definition or the record is of the
// wrong class, so callers have to handle a building that was not made. A record without a type id
// is looked up under the empty string.
Building* BuildingFactory::Create(const P::BuildingSaveModel& record, engine::SceneObject& parent)
{
    const std::string type = record.BuildingTypeId.value_or("");
    const BuildingDefinition* definition = library_.GetBuildingDefinitionOfTypeId(type);
    if (!definition) {
        engine::Log::Warning("Saved building {Id} of type {TypeId} in region {RegionId} names no building "
                             "definition; it is kept in the save and not built.",
                             record.Id.value_or(""), type, record.RegionId);
        return nullptr;
    }
    // Each pair reads as "not this kind, or the record is this kind's class". An extractor
    // definition with a processor's record fails the third pair. Without this check, Compose would
    // find no saved storage or production in such a record and quietly start them empty. Trade
    // centres have no pair, so for them a record of any building class passes.
    const bool rightClass = (!dynamic_cast<const RegionAccessBuildingDefinition*>(definition) ||
                             As<P::RegionAccessBuildingSaveModel>(&record)) &&
                            (!dynamic_cast<const WholesalerBuildingDefinition*>(definition) ||
                             As<P::WholesalerBuildingSaveModel>(&record)) &&
                            (!dynamic_cast<const ProductExtractorBuildingDefinition*>(definition) ||
                             As<P::ExtractorBuildingSaveModel>(&record)) &&
                            (!dynamic_cast<const ProductProcessorBuildingDefinition*>(definition) ||
                             As<P::ProcessorBuildingSaveModel>(&record)) &&
                            (!dynamic_cast<const FuelStationBuildingDefinition*>(definition) ||
                             As<P::FuelStationBuildingSaveModel>(&record));
    if (!rightClass) {
        engine::Log::Warning("Saved building {Id} of type {TypeId} in region {RegionId} is not its kind's record; it "
                             "is kept in the save and not built.",
                             record.Id.value_or(""), type, record.RegionId);
        return nullptr;
    }
    // The saved id is kept, so the parts that start afresh are initialised under the same id as
    // the building.
    return Compose(*definition, parent, record.Id.value_or(""), &record);
}

// Serves the kinds whose constructor needs nothing but BuildingServices. The fuel station takes a
// second set of services and is added directly in Compose.
template <class Kind> Kind& BuildingFactory::AddBuilding(engine::SceneObject& object, const BuildingRegionParts& region)
{
    return object.AddComponent<Kind>(BuildingServices{services_.Production, region.System, region.ParentRegion});
}

void BuildingFactory::AddUpgradable(engine::SceneObject& object, const BuildingDefinition& definition,
                                    const std::string& ownerId, const P::BuildingSaveModel* record)
{
    // EffectFactory and Effects are dereferenced here, so both must be set before a building is
    // composed. The applicator is also what DescribeOwnPerks looks up later on the same object.
    auto& applicator = object.AddComponent<EffectScalingModelGroupApplicator>(*services_.Production.EffectFactory,
                                                                              *services_.Production.Effects);
    // Without a ScalingGroup function the applicator is initialised with no group.
    applicator.Initialize(services_.ScalingGroup ? services_.ScalingGroup(definition.ApplicableEffectsModel())
                                                 : nullptr);
    auto& upgradable = object.AddComponent<Upgradable>(services_.Production);
    if (record && record->UpgradableComponent.get())
        upgradable.Initialize(definition, *record->UpgradableComponent);
    else
        upgradable.Initialize(definition, ownerId);
}

// Replaces the standard effect texts for fuel stations and for extractors that have a product;
// other kinds keep theirs. It finds the applicator that AddUpgradable put on the object, so it has
// to run after it, and does nothing if there is none.
void BuildingFactory::DescribeOwnPerks(engine::SceneObject& object, const BuildingDefinition& definition,
                                       int32_t chainTier)
{
    auto* applicator = object.GetComponent<EffectScalingModelGroupApplicator>();
    if (!applicator) return;
    using Property = Core::ApplicableGameProperty;
    if (dynamic_cast<const FuelStationBuildingDefinition*>(&definition)) {
        // The chance is rolled every five seconds: the text says so.
        applicator->SetCustomEffectDescriptions({Economy::EffectDescriptionOverride(
            Property::FuelStationRandomTapBoostChance, Core::EffectValueType::Percentage,
            Economy::LocalizedString{"Effects", "FuelStationRandomTapBoostChance"}, 1,
            {engine::LogValue(Core::TimeFormatter::SecondsToTimeString(5.0))})});
    } else if (auto* extractor = dynamic_cast<const ProductExtractorBuildingDefinition*>(&definition)) {
        // More of what: the produced product's icon follows the amount.
        if (const Economy::IProductDefinition* product = extractor->ProducedProduct())
            applicator->SetCustomEffectDescriptions({Economy::EffectDescriptionOverride(
                Property::ExtractionAmountIncrease, Core::EffectValueType::Flat,
                Economy::LocalizedString{"Effects", "ExtractionAmountIncrease"}, 1,
                {engine::LogValue(Economy::Product::GetProductInTextIcon(chainTier, product->Tier()))})});
    }
}

// The flag tells the visualizer whether the building comes from a save. Both choices are handled
// through the base reference, so a fuel station's own visualizer is initialised by the same call
// as the others.
void BuildingFactory::AddVisualizer(engine::SceneObject& object, const BuildingDefinition& definition, bool loaded)
{
    const BuildingVisualizerKind kind = BuildingVisualizerKind::For(definition);
    BuildingVisualizer& visualizer =
        dynamic_cast<const FuelStationBuildingDefinition*>(&definition)
            ? static_cast<BuildingVisualizer&>(object.AddComponent<FuelStationVisualizer>(services_.Visuals, kind))
            : object.AddComponent<BuildingVisualizer>(services_.Visuals, kind);
    visualizer.Initialize(loaded);
}

template <class Kind, class... Args>
void BuildingFactory::AddTargetable(engine::SceneObject& object, const BuildingRegionParts& region,
                                    const std::string& ownerId, const P::BuildingSaveModel* record, Args&&... args)
{
    // The extra arguments go to the constructor of Kind after the three common ones. The region
    // access building passes its region's storage and unloading buffer this way, the processor
    // only the storage, and the plain RegionalTargetable nothing.
    auto& targetable = object.AddComponent<Kind>(*services_.ProductFactory, region.ParentRegion,
                                                 services_.Production.Bus, std::forward<Args>(args)...);
    if (record && record->TargetableComponent.get())
        targetable.Initialize(*record->TargetableComponent);
    else
        targetable.Initialize(ownerId);
}

void BuildingFactory::AddTargetableVisualizer(engine::SceneObject& object, float highlightScale)
{
    // The view library may be absent; the visualizer then gets a null banner template.
    const BuildingViewLibrary* views = services_.Visuals.Views;
    object
        .AddComponent<TargetableVisualizer>(
            TargetableVisualizerServices{services_.Visuals.Decor,
                                         views ? views->BuildingEntranceBannerTemplate : nullptr},
            highlightScale)
        .Initialize();
}

// With a record, id must be that record's id: it names the object and is given to the parts that
// have no saved piece. Returns null, and leaves no child under the parent, when the definition
// fits none of the branches.
Building* BuildingFactory::Compose(const BuildingDefinition& definition, engine::SceneObject& parent,
                                   const std::string& id, const P::BuildingSaveModel* record)
{
    // Without a RegionOf function the region parts stay at their defaults. The price then falls
    // back to zero, since there is no system to ask.
    const BuildingRegionParts region = services_.RegionOf ? services_.RegionOf(parent) : BuildingRegionParts{};
    engine::SceneObject& object = parent.AddChild(definition.Name() + "_" + id);
    // Picks between the two Initialize overloads, so the branches below don't need to. Only call
    // it once the purchasable is on the object, because Building's setup throws without one.
    auto initialize = [&](Building& b) {
        if (record)
            b.Initialize(*record, definition);
        else
            b.Initialize(id, definition);
    };

    // Priced before it registers, so a new building does not count itself.
    const auto& cost =
        object
            .AddComponent<BuildingCost>(region.System ? GetBuildingUpdatedCostDefinition(*region.System, definition)
                                                      : CustomPurchasableDefinition(0, 0, CurrencyType::Money, 0))
            .Cost();
    // Added and initialised before any building component: Building's setup looks it up and
    // subscribes to it. Since that subscription comes later, state changes during this
    // initialisation do not reach the building, and loading a finished purchase doesn't count or
    // announce it again.
    auto& purchasable = object.AddComponent<Purchasable>(services_.Production);
    if (record && record->PurchasableComponent.get())
        purchasable.Initialize(cost, *record->PurchasableComponent);
    else
        purchasable.Initialize(cost);

    Building* building = nullptr;
    if (dynamic_cast<const RegionAccessBuildingDefinition*>(&definition)) {
        building = &AddBuilding<RegionAccessBuilding>(object, region);
        initialize(*building);
        AddUpgradable(object, definition, id, record);
        AddVisualizer(object, definition, record != nullptr);
        AddTargetable<RegionAccessBuildingTargetable>(object, region, id, record, region.RegionStorage,
                                                      region.UnloadingBuffer);
        AddTargetableVisualizer(object, 1);
        Core::AddTutorialPointableToObject(object, Core::PointableObjectId::MainHqBuilding,
                                           Core::PointablePointerType::Tap, services_.Production.Bus);
    } else if (auto* station = dynamic_cast<const FuelStationBuildingDefinition*>(&definition)) {
        AddTargetable<RegionalTargetable>(object, region, id, record);
        AddTargetableVisualizer(object, 1);
        auto& booster = object.AddComponent<RadialSpeedBooster>(services_.Production);
        auto* saved = As<P::FuelStationBuildingSaveModel>(record);
        // A new building, or a saved one without a booster part, takes the second path. Both pass
        // the shared adapter, because the booster holds on to the reference.
        if (saved && saved->RadialSpeedBooster.get())
            booster.Initialize(BoostOf(*station), *saved->RadialSpeedBooster);
        else
            booster.Initialize(BoostOf(*station), id);
        // Doesn't go through AddBuilding, because the constructor also wants the frame clock, the
        // region's cars and the presentation.
        building = &object.AddComponent<FuelStationBuilding>(
            BuildingServices{services_.Production, region.System, region.ParentRegion},
            FuelStationServices{services_.FrameClock, region.Cars, services_.FuelStationPresentation});
        initialize(*building);
        AddUpgradable(object, definition, id, record);
        AddVisualizer(object, definition, record != nullptr);
    } else if (dynamic_cast<const WholesalerBuildingDefinition*>(&definition)) {
        AddTargetable<RegionalTargetable>(object, region, id, record);
        building = &AddBuilding<WholesalerBuilding>(object, region);
        initialize(*building);
        // Only defined here and called further down, after the check that the region has a
        // storage, which both calls inside dereference.
        auto addSeller = [&] {
            auto& seller = object.AddComponent<ProductSeller>(services_.Production);
            auto* saved = As<P::WholesalerBuildingSaveModel>(record);
            if (saved && saved->ProductSellerComponent.get())
                seller.Initialize(*region.RegionStorage, *saved->ProductSellerComponent);
            else
                seller.Initialize(*region.RegionStorage);
        };
        if (!region.RegionStorage) throw std::logic_error("A wholesaler needs its region's storage.");
        // A new wholesaler gets its seller before its upgrades, a loaded one after them.
        if (record) {
            AddUpgradable(object, definition, id, record);
            addSeller();
        } else {
            addSeller();
            AddUpgradable(object, definition, id, record);
        }
        AddVisualizer(object, definition, record != nullptr);
    } else if (auto* extractor = dynamic_cast<const ProductExtractorBuildingDefinition*>(&definition)) {
        auto* saved = As<P::ExtractorBuildingSaveModel>(record);
        // The chain is built from the inside out: the buffer takes this storage and the extractor
        // takes the buffer, each by reference, so the three can't change places.
        auto& storage =
            object.AddComponent<Storage>(*services_.Products, *services_.ProductFactory, *services_.Production.Ids);
        if (saved && saved->StorageComponent.get())
            storage.Initialize(*saved->StorageComponent);
        else
            storage.Initialize(id);
        // Worked out from the definition on loading too, and passed beside the saved buffer, so a
        // changed production amount in the definition also reaches existing saves.
        const int32_t size = GetBaseBufferSize(*extractor);
        auto& buffer = object.AddComponent<StorageBuffer>(services_.Buffers);
        if (saved && saved->StorageBufferComponent.get())
            buffer.Initialize(storage, size, *saved->StorageBufferComponent);
        else
            buffer.Initialize(id, size, storage);
        auto& production = object.AddComponent<ProductExtractor>(services_.Production);
        if (saved && saved->ProductExtractorComponent.get())
            production.Initialize(*extractor, *saved->ProductExtractorComponent, buffer);
        else
            production.Initialize(*extractor, id, buffer);
        building = &AddBuilding<ProductExtractorBuilding>(object, region);
        initialize(*building);
        AddUpgradable(object, definition, id, record);
        AddTargetable<ProductExtractorBuildingTargetable>(object, region, id, record);
        AddTargetableVisualizer(object, TargetableVisualizer::ExtractorHighlightScale);
        AddVisualizer(object, definition, record != nullptr);
        Core::AddTutorialPointableToObject(object, Core::PointableObjectId::ExtractorBuilding,
                                           Core::PointablePointerType::Tap, services_.Production.Bus);
    } else if (auto* processor = dynamic_cast<const ProductProcessorBuildingDefinition*>(&definition)) {
        auto* saved = As<P::ProcessorBuildingSaveModel>(record);
        auto& storage =
            object.AddComponent<Storage>(*services_.Products, *services_.ProductFactory, *services_.Production.Ids);
        if (saved && saved->StorageComponent.get())
            storage.Initialize(*saved->StorageComponent);
        else
            storage.Initialize(id);
        // Must come before the production is initialised, which dereferences the region's storage
        // on both paths.
        if (!region.RegionStorage) throw std::logic_error("A processor needs its region's storage.");
        auto& production = object.AddComponent<ProductProcessor>(services_.Production);
        // As with the extractor's buffer, the base size comes from the definition and not from the
        // save. The processor is given the region's storage to work with, not the one added to its
        // own object above.
        const int32_t queue = GetBaseProcessorQueueSize(*processor);
        if (saved && saved->ProductProcessorComponent.get())
            production.Initialize(*region.RegionStorage, *processor, queue, *saved->ProductProcessorComponent);
        else
            production.Initialize(*region.RegionStorage, *processor, queue, id);
        building = &AddBuilding<ProductProcessorBuilding>(object, region);
        initialize(*building);
        AddUpgradable(object, definition, id, record);
        // Here the region's storage goes along as a pointer, as an extra argument for the
        // targetable's constructor.
        AddTargetable<ProductProcessorBuildingTargetable>(object, region, id, record, region.RegionStorage);
        AddTargetableVisualizer(object, TargetableVisualizer::ProcessorHighlightScale);
        AddVisualizer(object, definition, record != nullptr);
        Core::AddTutorialPointableToObject(object, Core::PointableObjectId::ProcessorBuilding,
                                           Core::PointablePointerType::Tap, services_.Production.Bus);
    } else if (dynamic_cast<const TradeCenterBuildingDefinition*>(&definition)) {
        AddTargetable<RegionalTargetable>(object, region, id, record);
        building = &AddBuilding<TradeCenterBuilding>(object, region);
        initialize(*building);
        AddUpgradable(object, definition, id, record);
        AddVisualizer(object, definition, record != nullptr);
    } else {
        // By now the child already carries a cost and a purchasable, so it is removed at once
        // rather than left under the parent without a building.
        object.DestroyImmediate();
        return nullptr;
    }

    // Placed after the branches because each of them has added the applicator through
    // AddUpgradable by then.
    DescribeOwnPerks(object, definition, region.ChainTier);
    // The spawn point takes the bus by reference, so without a bus a definition marked as a spawn
    // point gets no such component.
    if (definition.IsASpawnPoint() && services_.Production.Bus)
        object.AddComponent<SpawnPoint>(*services_.Production.Bus).Initialize();
    return building;
}

} // namespace QMX::MapObjects
