/*
 * Finds the game objects that tutorial steps act on by walking the loaded scenes and the world's
 * slot at the moment of each call. Nothing found is stored, so results follow scene and region
 * changes, and callers should ask again instead of keeping the pointers. What is absent comes back
 * as null, an empty list or an empty string. The scene searches are free functions, which the
 * class methods share with other lookups.
 */
#include "guidance/tutorial/TutorialGameLookup.hpp"

#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "hud/planning/VehicleSelector.hpp"
#include "transport/installers/RegionalVehicles.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "world/camera/CameraController.hpp"
#include "world/mapinput/WorldMapInputs.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::Guidance {

namespace {

// Goes through the scenes in index order and through each root's children, inactive objects
// included. The first match wins, with no preference for the active scene.
template <class T> T* FirstInScenes(const engine::SceneManager& scenes)
{
    for (std::size_t i = 0; i < scenes.SceneCount(); ++i)
        for (engine::SceneObject& root : scenes.SceneAt(i).RootObjects())
            if (T* found = root.GetComponentInChildren<T>(true)) return found;
    return nullptr;
}

} // namespace

std::vector<World::WorldMapInput*> ActiveSceneWorldMapInputs(const engine::SceneManager& scenes)
{
    // The active scene may be asked for only when there is one.
    if (!scenes.HasActiveScene()) return {};
    return World::WorldMapInputs::GetInputs(scenes.ActiveScene());
}

// An unknown scene name and a scene without scroll views both give an empty list.
std::vector<engine::ScrollRect*> SceneScrollViews(const engine::SceneManager& scenes, const std::string& sceneName)
{
    std::vector<engine::ScrollRect*> views;
    const engine::Scene* scene = scenes.GetSceneByName(sceneName);
    if (!scene) return views;
    for (engine::SceneObject& root : scene->RootObjects())
        for (engine::ScrollRect* view : root.GetComponentsInChildren<engine::ScrollRect>(true))
            views.push_back(view);
    return views;
}

Hud::VehicleSelectorUI* FirstVehicleSelector(const engine::SceneManager& scenes)
{
    return FirstInScenes<Hud::VehicleSelectorUI>(scenes);
}

// The slot is read at each call, so a world created or replaced after this lookup was made is
// found.
World::IWorld* SceneTutorialGameLookup::World() const
{
    return world_.Value;
}

// Follows the chain from the world to its current region, that region's child and the built map. A
// missing link gives a result with every member null.
CurrentRegionSystems SceneTutorialGameLookup::CurrentRegion() const
{
    CurrentRegionSystems systems;
    World::IStrategicRegion* strategic = world_.Value ? world_.Value->CurrentRegion() : nullptr;
    // A child region of another kind gives null here and counts as having no map.
    auto* handle = strategic ? dynamic_cast<World::RegionHandle*>(strategic->ChildRegion()) : nullptr;
    World::Region* region = handle ? handle->Get() : nullptr;
    // A region still being built yields nothing at all, not a part of its systems.
    if (!region || !region->IsBuilt()) return systems;
    if (const World::RegionalSystems* own = region->Systems()) {
        systems.Buildings = own->BuildingSystem();
        systems.Cities = own->CitySystem();
        systems.Orders = own->ProductOrderSystem();
        systems.Resources = own->ResourceSystem();
    }
    // The vehicles come from a component on the region's object, not from Systems(), so they can
    // be present when the other systems are not.
    if (auto* vehicles = region->Object().GetComponent<Transport::RegionalVehicles>())
        systems.Vehicles = &vehicles->System();
    systems.LocalRegionStorageBuffer = region->LocalRegionStorageBuffer();
    systems.LocalStorageBufferUnloader = region->LocalStorageBufferUnloader();
    return systems;
}

// Only root objects are compared by name. The first match ends the search, even if it carries no
// vehicle system; the result is then null.
Transport::VehicleSystem* SceneTutorialGameLookup::GlobalVehicles() const
{
    // An object being destroyed is passed over, so that one with the same name that stays can be
    // found.
    for (std::size_t i = 0; i < scenes_.SceneCount(); ++i)
        for (engine::SceneObject& root : scenes_.SceneAt(i).RootObjects())
            if (!root.IsDestroying() && root.Name() == "GlobalVehicleSystem")
                return root.GetComponent<Transport::VehicleSystem>();
    return nullptr;
}

engine::Camera* SceneTutorialGameLookup::MainCamera() const
{
    const World::CameraLibrary* cameras = FirstInScenes<World::CameraLibrary>(scenes_);
    return cameras ? cameras->MainCamera() : nullptr;
}

Hud::VehicleSelectorUI* SceneTutorialGameLookup::VehicleSelector() const
{
    return FirstVehicleSelector(scenes_);
}

std::vector<World::WorldMapInput*> SceneTutorialGameLookup::WorldMapInputs() const
{
    return ActiveSceneWorldMapInputs(scenes_);
}

std::vector<engine::ScrollRect*> SceneTutorialGameLookup::ScrollViewsOf(const std::string& sceneName) const
{
    return SceneScrollViews(scenes_, sceneName);
}

std::string SceneTutorialGameLookup::ActiveSceneName() const
{
    return scenes_.HasActiveScene() ? scenes_.ActiveScene().Name() : std::string();
}

} // namespace QMX::Guidance
