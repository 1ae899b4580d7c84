#include "devtools/testscenes/MapTestScene.hpp"

#include "devtools/testscenes/SceneTask.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/mapcamera/MapCameraSetup.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::DevTools {

namespace {

// As much of a frame as the game's loading gives the region pictures.
constexpr int kPicturesTimeSliceMs = 50;

} // namespace

void MapTestSceneInstaller::Install(engine::Container& container)
{
    World::WorldInstaller::Install(container);
}

BuiltTestScene BuildMapTest(engine::Scene& scene, engine::Container& container)
{
    // The world's regions come from the atlas, which the game's start-up loads before the game scene.
    World::IAtlas& atlas = container.Get<World::IAtlas>();
    if (atlas.Regions().empty()) atlas.Load(World::IAtlas::WorldFilePath);
    // None of the game's services: the regions neither open nor hold goods, and the camera is never locked.
    const World::WorldSceneObjects world = World::BuildWorldScene(scene, container, World::WorldGameServices{});
    World::MapCameraSetup::BuildCamera(container, world, nullptr);
    World::World* root = world.WorldRoot;
    // After the world's own start, which makes the regions.
    scene.CreateObject("StrategicMapPictures").AddComponent<SceneTask>([root] {
        return root->InitializeVisualizersAsync(kPicturesTimeSliceMs);
    });
    return {.MainCamera = world.MainCamera};
}

} // namespace QMX::DevTools
