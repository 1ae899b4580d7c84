#pragma once

/// The HUD as templates: its canvas, the view hosts, the eight mode views and the map mode's counters and
/// buttons, built into the main scene from the scene's services.

#include <vector>

#include "hud/modes/HUDViewController.hpp"

namespace engine {
class Camera;
class Container;
class Scene;
class SceneObject;
} // namespace engine

namespace QMX::World {
class IWorld;
}

namespace QMX::Hud {

class ItemCollectionEmitter;
class ItemCollectionReceiver;
class ResourceCounterUIBase;
class StrategicRegionViews;

struct HudSceneObjects
{
    engine::SceneObject* Canvas = nullptr;
    HUDViewController* Controller = nullptr;
    HUDViewController::Views Views;
    std::vector<ResourceCounterUIBase*> Counters;
    std::vector<ItemCollectionReceiver*> Receivers;
    ItemCollectionEmitter* Emitter = nullptr;
    StrategicRegionViews* StrategicViews = nullptr; // with a world only
};

struct HudTemplates
{
    /// The HUD canvas draws over the map and under the loading and popup windows of the start-up.
    static constexpr int CanvasSortingOrder = 100;

    /// `world` may be null (no map in the scene): the view toggle is then left out. Icons that start at a
    /// point of the map are placed on the screen through `mainCamera` (none: they are not flown).
    static HudSceneObjects Build(engine::Scene& scene, engine::Container& context, World::IWorld* world,
                                 engine::Camera* mainCamera = nullptr);
};

} // namespace QMX::Hud
