#pragma once
/// The region's resource patches: which product's patch lies on which "resource" plot (placed once, on the
/// region's first build), restored from and written back into the region's save.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "persistence/records/WorldRecords.hpp"
#include "world/atlas/AtlasRegion.hpp"
#include "world/regional/OwnedConsoleCommand.hpp"

namespace engine {
class AssetStore;
class ConsoleRegistry;
class SignalBus;
class Texture;
} // namespace engine

namespace QMX::Economy {
class IProductDefinition;
class IProductionChainDefinition;
} // namespace QMX::Economy

namespace QMX::MapObjects {
class ResourcePatchDefinition;
}

namespace QMX::World {

class AtlasRegion;
class RegionLoadPartial;
class ResourcePatch;

struct ResourceSystemServices
{
    engine::ConsoleRegistry* Console = nullptr;
    /// The road distance (km) from a point to the main headquarters; none when no route reaches it.
    std::function<std::optional<double>(Core::Coord from)> RouteDistanceToHq;
    /// Where the patches hear of building placement; none leaves their highlights off.
    engine::SignalBus* Bus = nullptr;
    /// Where the patches' tile atlases are read; without it the patches show their product's tint only.
    const engine::AssetStore* Assets = nullptr;
};

class ResourceSystem final : public engine::Component
{
public:
    static constexpr const char* ReservationPrefix = "resource";
    /// How near a road must come to a plot for an extractor's entrance, which stands on the road, to touch it.
    static constexpr double ExtractorEntranceReachKm = 0.1;

    explicit ResourceSystem(ResourceSystemServices services) : services_(std::move(services)) {}

    /// What the region gives the system before it starts.
    void Initialize(const Economy::IProductionChainDefinition* chain, const AtlasRegion& atlas,
                    RegionLoadPartial& resourcesGate, engine::SceneObject& sceneAnchor);

    void SetRouteDistanceToHq(std::function<std::optional<double>(Core::Coord)> distance)
    {
        services_.RouteDistanceToHq = std::move(distance);
    }
    /// Restores the patches; a saved patch whose definition or plot is gone is skipped with a warning.
    void Load(const Persistence::ResourceSystemSaveModel& saveModel);
    Persistence::ResourceSystemSaveModel Save() const;
    /// The patches in creation order (destroyed ones left out).
    std::vector<ResourcePatch*> ResourcePatches() const;

    /// The patch definitions of the chain's extractors, by product tier (stable).
    static std::vector<const MapObjects::ResourcePatchDefinition*>
    PatchDefinitions(const Economy::IProductionChainDefinition* chain);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void RefreshDefinitions();
    void PlaceFresh();
    bool RoadReaches(const ReservedGeometry& location) const;
    std::shared_ptr<engine::Texture> TilesOf(const MapObjects::ResourcePatchDefinition& definition);
    void CreatePatch(const MapObjects::ResourcePatchDefinition& definition, const ReservedGeometry& location);

    ResourceSystemServices services_;
    const Economy::IProductionChainDefinition* chain_ = nullptr;
    const AtlasRegion* atlas_ = nullptr;
    RegionLoadPartial* gate_ = nullptr;
    engine::SceneObject* sceneAnchor_ = nullptr;
    std::vector<const MapObjects::ResourcePatchDefinition*> definitions_;
    std::vector<ReservedGeometry> locations_;
    std::map<std::string, std::size_t> locationById_;
    std::vector<engine::Ref<ResourcePatch>> patches_;
    /// Each atlas read once per build, by its texture path.
    std::map<std::string, std::shared_ptr<engine::Texture>> tiles_;
    bool freshPatchesNeedCreation_ = true;
    OwnedConsoleCommand command_;
};

} // namespace QMX::World
