#pragma once

/// The HUD as an ordered list of features: the template makes the HUD's canvas, its layers, the shared tick
/// and the dialogs, then installs each feature of the list, in its order, into the main scene.

#include <array>
#include <span>

#include "hud/context/HudContext.hpp"
#include "hud/modes/HUDViewController.hpp"

namespace engine {
class Camera;
class Container;
class Scene;
} // namespace engine

namespace QMX::World {
class IWorld;
}

namespace QMX::Hud {

struct HudTemplates
{
    /// The HUD canvas draws over the map and under the loading and popup windows of the start-up.
    static constexpr int CanvasSortingOrder = 100;

    /// Every feature of the HUD, in the order it is built: what a feature puts in a host is drawn over what
    /// the features before it put there, and a feature may use what those made. A new feature adds one entry.
    static const std::array<HudFeature, 23>& Features();

    /// `world` may be null (no map in the scene): the map's features then leave themselves out. Icons that
    /// start at a point of the map are placed on the screen through `mainCamera` (none: they are not flown).
    static HudSceneObjects Build(engine::Scene& scene, engine::Container& context, World::IWorld* world,
                                 engine::Camera* mainCamera = nullptr);
    /// The same over another list of features (tests install one of their own).
    static HudSceneObjects Build(engine::Scene& scene, engine::Container& context, World::IWorld* world,
                                 engine::Camera* mainCamera, std::span<const HudFeature> features);
};

} // namespace QMX::Hud
