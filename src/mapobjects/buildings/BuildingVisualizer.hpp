#pragma once

/// How a building looks on the regional map through its life: the construction site with its plate and progress
/// ground view while it is built or sold, its model, plates and upgrade ground view while it operates, the
/// selection highlight, the level-up effect, and its details view.

#include <functional>
#include <memory>

#include "core/util/StateMachine.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/components/MapObjectVisualizer.hpp"
#include "world/mapinput/MapInputServices.hpp"

namespace engine {
class SignalBus;
}
namespace QMX::Core {
class IViewHosts;
}

namespace QMX::MapObjects {

class MapObjectDecorSystem;
class Purchasable;
class Targetable;
class Upgradable;

/// The view templates of buildings. Each makes its view under a parent (none: at the top level) and initialises
/// it with the building; one the HUD does not supply is left empty and nothing is shown.
struct BuildingViewLibrary
{
    using ViewTemplate = std::function<engine::SceneObject*(engine::SceneObject* parent, Building& building)>;

    ViewTemplate ConstructionSiteTemplate;
    /// Dresses a targetable's entrance banner (the mission marker of its owner); a plain banner without it.
    std::function<void(engine::SceneObject& banner, Targetable& targetable)> BuildingEntranceBannerTemplate;
    ViewTemplate ConstructionSiteDetailsViewTemplate;
    ViewTemplate ConstructionSiteGroundViewTemplate;
    ViewTemplate UpgradeGroundViewTemplate;
    ViewTemplate ConstructionSiteMapViewTemplate;
    ViewTemplate GenericBuildingDetailsViewTemplate;
    ViewTemplate GenericBuildingMapViewTemplate;
    ViewTemplate ExtractorBuildingDetailsViewTemplate;
    ViewTemplate ExtractorBuildingMapViewTemplate;
    ViewTemplate ProcessorBuildingDetailsViewTemplate;
    ViewTemplate ProcessorBuildingMapViewTemplate;
    ViewTemplate FuelStationBuildingDetailsViewTemplate;
    ViewTemplate RegionAccessBuildingDetailsViewTemplate;
    ViewTemplate RegionAccessBuildingMapViewTemplate;
    ViewTemplate WholesalerBuildingDetailsView;
    ViewTemplate TradeCenterBuildingDetailsView;
    /// The building's own model, from its definition's game model.
    ViewTemplate GameModel;
    /// The upgrade plate of a building that shows its upgrades tab.
    ViewTemplate UpgradableMapView;
};

/// The sounds of a building's life.
class IBuildingSounds
{
public:
    virtual ~IBuildingSounds() = default;
    virtual void PlayConstructionSfx() = 0;
    virtual void PlayConstructionFinishedSfx() = 0;
    virtual void PlayBuildingUpgradeSfx() = 0;
};

struct BuildingVisualizerServices
{
    const BuildingViewLibrary* Views = nullptr;
    MapObjectDecorSystem* Decor = nullptr;
    IBuildingSounds* Sounds = nullptr;
    engine::SignalBus* Bus = nullptr;
    Core::IViewHosts* Hosts = nullptr;
};

/// Which of the library's views a kind shows when it operates.
struct BuildingVisualizerKind
{
    BuildingViewLibrary::ViewTemplate BuildingViewLibrary::*DetailsView = nullptr;
    BuildingViewLibrary::ViewTemplate BuildingViewLibrary::*MapView = nullptr;

    /// The kind's views by the definition's kind; none for a definition of no kind.
    static BuildingVisualizerKind For(const BuildingDefinition& definition);
};

class BuildingVisualizer : public MapObjectVisualizer
{
public:
    BuildingVisualizer(BuildingVisualizerServices services, BuildingVisualizerKind kind)
        : services_(services), kind_(kind)
    {}

    /// A loaded building (`skipSpawnSfx`) shows its saved state at once, without sounds or begin effects.
    void Initialize(bool skipSpawnSfx);
    /// The construction details until the building is claimed, then the kind's own; fires the tutorial
    /// triggers of the types the tutorials wait for.
    engine::SceneObject* GetDetailsView(engine::SceneObject& host);
    /// The plate gives way to the selection highlight, sized by the model's footprint.
    void SelectMapObject() override;
    void DeselectMapObject() override;

    BuildingState VisualState() const { return visualState_; }
    engine::SceneObject* SpawnedGroundView() const { return groundView_.Get(); }
    engine::SceneObject* SpawnedUpgradableMapView() const { return upgradePlate_.Get(); }
    engine::SceneObject* SpawnedSelectionHighlight() const { return highlight_.Get(); }
    /// The sparkle of the last claimed upgrade, until the next one or the building goes.
    engine::SceneObject* SpawnedLevelUpEffect() const { return levelUpEffect_.Get(); }

protected:
    virtual void VisualizeConstruction(bool isSaveLoadInit);
    virtual void VisualizeOperatingBuilding(bool isSaveLoadInit);
    virtual void VisualizeDeconstruction(bool isSaveLoadInit);
    /// Throws InvalidOperationError for a kind without a details view of its own.
    virtual engine::SceneObject* GetFinishedDetailsView(engine::SceneObject& host);
    virtual void SpawnMapView();
    void OnDestroy() override;

    Building* WatchedBuilding() const { return building_; }
    const BuildingVisualizerServices& Services() const { return services_; }

private:
    void BuildMachine();
    void VisualizeSite(bool isSaveLoadInit);
    /// The site's fences, and its start's dust unless it is restored from a save.
    void DressSite(bool isSaveLoadInit);
    /// The cloud of a finished construction, left behind by the site.
    void FinishSite();
    void RemoveModelAndPlate();
    void OnUpgradeClaimed();
    engine::SceneObject* Make(BuildingViewLibrary::ViewTemplate BuildingViewLibrary::*view,
                              engine::SceneObject* parent);

    BuildingVisualizerServices services_;
    BuildingVisualizerKind kind_;
    Building* building_ = nullptr;
    Purchasable* purchasable_ = nullptr;
    Upgradable* upgradable_ = nullptr;
    BuildingState visualState_ = BuildingState::Init;
    bool isSaveLoadInit_ = false;
    std::unique_ptr<Core::StateMachine<BuildingState, Building::BuildingAction>> machine_;
    engine::Ref<engine::SceneObject> groundView_, upgradePlate_, highlight_, levelUpEffect_;
    engine::Subscription onPurchasable_, onUpgradeClaimed_;
};

/// The tap face of a building: the world's tap finds it and the details mode shows what it names.
class BuildingObjectDetails final : public engine::Component, public World::IObjectDetails
{
public:
    BuildingObjectDetails(Building& building, BuildingVisualizer& visualizer)
        : building_(&building), visualizer_(&visualizer)
    {}
    bool CanBeOpened() const override { return building_.Get() && building_->CanBeOpened(); }
    std::string Id() const override { return building_.Get() ? building_->Id() : std::string(); }
    engine::Vec3 Position() const override { return Object().Transform().Position(); }
    std::string Name() const override { return building_.Get() ? building_->Name() : std::string(); }
    std::string Icon() const override { return building_.Get() ? building_->Icon() : std::string(); }
    bool ShouldDisplayUpgradableTab() const override
    {
        return building_.Get() && building_->ShouldDisplayUpgradableTab();
    }
    void GetDetailsView(engine::SceneObject& host) override
    {
        if (visualizer_.Get()) visualizer_->GetDetailsView(host);
    }

private:
    engine::Ref<Building> building_;
    engine::Ref<BuildingVisualizer> visualizer_;
};

} // namespace QMX::MapObjects
