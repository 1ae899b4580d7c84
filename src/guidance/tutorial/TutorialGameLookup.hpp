#pragma once

/// Where step scripts find the game objects they act on, looked up afresh at each call: the world, the current
/// region's systems, the world's planes, the main camera, the HUD's vehicle picker and the scenes.

#include <string>
#include <vector>

namespace engine {
class Camera;
class Scene;
class SceneManager;
class ScrollRect;
} // namespace engine

namespace QMX::Economy {
class ProductOrderSystem;
}

namespace QMX::MapObjects {
class BuildingSystem;
class CitySystem;
class StorageBuffer;
class StorageBufferUnloader;
} // namespace QMX::MapObjects

namespace QMX::Transport {
class VehicleSystem;
}

namespace QMX::Hud {
class VehicleSelectorUI;
}

namespace QMX::World {
class IWorld;
class ResourceSystem;
class WorldMapInput;
struct WorldSlot;
} // namespace QMX::World

namespace QMX::Guidance {

/// The current region's systems while its regional map is built; each null where the region has none.
struct CurrentRegionSystems
{
    MapObjects::BuildingSystem* Buildings = nullptr;
    MapObjects::CitySystem* Cities = nullptr;
    Economy::ProductOrderSystem* Orders = nullptr;
    World::ResourceSystem* Resources = nullptr;
    Transport::VehicleSystem* Vehicles = nullptr;
    MapObjects::StorageBuffer* LocalRegionStorageBuffer = nullptr;
    MapObjects::StorageBufferUnloader* LocalStorageBufferUnloader = nullptr;
};

class ITutorialGameLookup
{
public:
    virtual ~ITutorialGameLookup() = default;
    /// None before the scene made its world.
    virtual World::IWorld* World() const = 0;
    /// Every member null while there is no current region or its map is not built.
    virtual CurrentRegionSystems CurrentRegion() const = 0;
    /// The world-level vehicle system (the planes).
    virtual Transport::VehicleSystem* GlobalVehicles() const = 0;
    /// The main camera of the camera library.
    virtual engine::Camera* MainCamera() const = 0;
    /// The first vehicle picker of the loaded scenes, inactive ones included.
    virtual Hud::VehicleSelectorUI* VehicleSelector() const = 0;
    /// Every world-map input of the active scene.
    virtual std::vector<World::WorldMapInput*> WorldMapInputs() const = 0;
    /// Every scroll view under the root objects of the scene of that name (inactive included); none without it.
    virtual std::vector<engine::ScrollRect*> ScrollViewsOf(const std::string& sceneName) const = 0;
    /// Empty while there is no active scene.
    virtual std::string ActiveSceneName() const = 0;
};

/// The lookup of the running game: the world's slot and the loaded scenes.
class SceneTutorialGameLookup final : public ITutorialGameLookup
{
public:
    SceneTutorialGameLookup(const engine::SceneManager& scenes, const World::WorldSlot& world)
        : scenes_(scenes), world_(world)
    {}

    World::IWorld* World() const override;
    CurrentRegionSystems CurrentRegion() const override;
    Transport::VehicleSystem* GlobalVehicles() const override;
    engine::Camera* MainCamera() const override;
    Hud::VehicleSelectorUI* VehicleSelector() const override;
    std::vector<World::WorldMapInput*> WorldMapInputs() const override;
    std::vector<engine::ScrollRect*> ScrollViewsOf(const std::string& sceneName) const override;
    std::string ActiveSceneName() const override;

private:
    const engine::SceneManager& scenes_;
    const World::WorldSlot& world_;
};

/// The scene-based half of the lookup for a lookup whose world side comes from elsewhere (tests, tools).
std::vector<World::WorldMapInput*> ActiveSceneWorldMapInputs(const engine::SceneManager& scenes);
std::vector<engine::ScrollRect*> SceneScrollViews(const engine::SceneManager& scenes, const std::string& sceneName);
Hud::VehicleSelectorUI* FirstVehicleSelector(const engine::SceneManager& scenes);

} // namespace QMX::Guidance
