#pragma once

/// The one place that knows each kind's components, their order and their initialisation, new or from a record.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/BuildingVisualizer.hpp"
#include "mapobjects/buildings/IBuildingFactory.hpp"
#include "mapobjects/buildings/ITapBoostableVehicle.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/Purchasable.hpp"

namespace engine {
class IFrameClock;
}
namespace QMX::Economy {
class EffectLevelScalingModelGroup;
class IProductLibrary;
class IProductFactory;
} // namespace QMX::Economy

namespace QMX::MapObjects {

class BuildingSystem;
class Storage;

/// The price a building was composed with, kept on the building for its purchasable.
class BuildingCost final : public engine::Component
{
public:
    explicit BuildingCost(CustomPurchasableDefinition cost) : cost_(cost) {}
    const CustomPurchasableDefinition& Cost() const { return cost_; }

private:
    CustomPurchasableDefinition cost_;
};

/// What a building needs of the region it is composed in.
struct BuildingRegionParts
{
    BuildingSystem* System = nullptr;
    IParentRegion* ParentRegion = nullptr;
    /// The strategic region's storage: processors take inputs from it, wholesalers sell from it.
    Storage* RegionStorage = nullptr;
    /// The region's unloading buffer, through which headquarters deliveries reach the region's storage; none until
    /// the region has made it.
    std::function<IProductDepositable*()> UnloadingBuffer;
    /// The region's cars, which its fuel stations tap-boost.
    RegionCars Cars;
    /// The tier of the region's production chain: its products' in-text icons are drawn from it.
    int32_t ChainTier = 0;
};

struct BuildingFactoryServices
{
    ProductionServices Production;
    StorageBufferServices Buffers;
    Economy::IProductLibrary* Products = nullptr;
    Economy::IProductFactory* ProductFactory = nullptr;
    /// The region of a building parent object.
    std::function<BuildingRegionParts(engine::SceneObject& parent)> RegionOf;
    /// The level scaling group of a definition's applicable effects; none when it names none.
    std::function<const Economy::EffectLevelScalingModelGroup*(const std::string&)> ScalingGroup;
    /// The engine's frame clock of the fuel stations' rolls; none leaves them idle.
    const engine::IFrameClock* FrameClock = nullptr;
    IFuelStationPresentation* FuelStationPresentation = nullptr;
    /// What the buildings' visualizers show with; an empty library shows nothing.
    BuildingVisualizerServices Visuals;
};

class BuildingFactory final : public IBuildingFactory
{
public:
    BuildingFactory(BuildingFactoryServices services, const BuildingLibrary& library);

    Building& Create(const BuildingDefinition& definition, engine::SceneObject& parent) override;
    Building* Create(const Persistence::BuildingSaveModel& record, engine::SceneObject& parent) override;

    /// Priced and timed by the region's building system at composition.
    static CustomPurchasableDefinition GetBuildingUpdatedCostDefinition(const BuildingSystem& system,
                                                                        const BuildingDefinition& definition);
    /// ProductionAmount × 4 × (3 − tier, clamped to 1…3), in single precision, truncated.
    /// The scene's decor system for the visualisers, when none was given: it is placed with the first regional
    /// map, after the factory is made.
    void UseDecor(MapObjectDecorSystem* decor)
    {
        if (!services_.Visuals.Decor) services_.Visuals.Decor = decor;
    }
    static int32_t GetBaseBufferSize(const ProductExtractorBuildingDefinition& definition);
    /// 2 when the recipe's output is of tier 2 or less, else 1.
    static int32_t GetBaseProcessorQueueSize(const ProductProcessorBuildingDefinition& definition);

private:
    Building* Compose(const BuildingDefinition& definition, engine::SceneObject& parent, const std::string& id,
                      const Persistence::BuildingSaveModel* record);
    void AddUpgradable(engine::SceneObject& object, const BuildingDefinition& definition, const std::string& ownerId,
                       const Persistence::BuildingSaveModel* record);
    void AddVisualizer(engine::SceneObject& object, const BuildingDefinition& definition, bool loaded);
    void AddTargetableVisualizer(engine::SceneObject& object, float highlightScale);
    /// The perks that fuel stations and extractors word their own way.
    static void DescribeOwnPerks(engine::SceneObject& object, const BuildingDefinition& definition, int32_t chainTier);
    template <class Kind> Kind& AddBuilding(engine::SceneObject& object, const BuildingRegionParts& region);
    template <class Kind, class... Args>
    void AddTargetable(engine::SceneObject& object, const BuildingRegionParts& region, const std::string& ownerId,
                       const Persistence::BuildingSaveModel* record, Args&&... args);

    BuildingFactoryServices services_;
    const BuildingLibrary& library_;
};

} // namespace QMX::MapObjects
