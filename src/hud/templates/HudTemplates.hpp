#pragma once

/// The HUD as templates: its canvas, the view hosts, the eight mode views and the map mode's counters and
/// buttons, built into the main scene from the scene's services.

#include <vector>

#include "hud/modes/HUDViewController.hpp"

namespace engine {
class Container;
class Scene;
class SceneObject;
} // namespace engine

namespace QMX::World {
class IWorld;
}

namespace QMX::Hud {

class ItemCollectionReceiver;
class ResourceCounterUIBase;

struct HudSceneObjects
{
    engine::SceneObject* Canvas = nullptr;
    HUDViewController* Controller = nullptr;
    HUDViewController::Views Views;
    std::vector<ResourceCounterUIBase*> Counters;
    std::vector<ItemCollectionReceiver*> Receivers;
};

struct HudTemplates
{
    /// The HUD canvas draws over the map and under the loading and popup windows of the start-up.
    static constexpr int CanvasSortingOrder = 100;

    /// `world` may be null (no map in the scene): the view toggle is then left out.
    static HudSceneObjects Build(engine::Scene& scene, engine::Container& context, World::IWorld* world);
};

} // namespace QMX::Hud
