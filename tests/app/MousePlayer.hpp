#pragma once
/// A player at the window with the mouse, for the program tests: frames run, taps where the screen shows
/// something, and the main camera to aim with.

#include <array>
#include <functional>
#include <string>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "hud/planning/StrategicTargetSelectionMode.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "world/strategic/StrategicRegion.hpp"

namespace apptest {

class MousePlayer
{
public:
    explicit MousePlayer(QMX::App::GameSession& game) : game_(game), pointer_(game.Project().Get<engine::Input>())
    {
        game.Project().Get<engine::Input>().SetMousePresent(true);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            game_.RunFrame();
    }
    engine::Camera* Camera() const
    {
        for (engine::Camera* camera : game_.Scenes().FindObjectsOfType<engine::Camera>(false))
            if (camera->Object().Tag() == "MainCamera") return camera;
        return nullptr;
    }
    /// Where the main camera draws a point of the map.
    engine::Vec2 OnScreen(engine::Vec3 world) const
    {
        const engine::Vec3 at = Camera()->WorldToScreenPoint(world);
        return {at.x, at.y};
    }
    /// Moves the mouse to the screen point and clicks there.
    void TapAt(engine::Vec2 at)
    {
        pointer_.MoveMouse(at);
        Frames(2);
        pointer_.Tap(at);
        Frames(4);
    }
    /// Taps the middle of `name` below `under` once it shows and has stopped moving; false when it never shows.
    bool Tap(const std::string& name, const std::string& under, double seconds = 20)
    {
        engine::SceneObject* target = nullptr;
        if (!RunUntil(
                game_, [&] { return (target = FindActiveUnder(game_, name, under)) != nullptr; }, seconds))
            return false;
        return TapUi(game_, pointer_, *target);
    }

protected:
    QMX::App::GameSession& game_;
    engine::InputInjector pointer_;
};

/// A building of `kind` put up a few steps from `near` where the screen shows it in the open (the test's set-up,
/// as a save would bring it); null when no such spot took it.
inline engine::SceneObject* SpawnInView(const MousePlayer& player, QMX::MapObjects::BuildingSystem& buildings,
                                        const QMX::MapObjects::BuildingDefinition& kind, engine::Vec3 near,
                                        const std::function<bool(engine::Vec2)>& inTheOpen)
{
    for (float d : {3.0f, 5.0f, 8.0f})
        for (engine::Vec2 dir : {engine::Vec2{1, 0}, engine::Vec2{0, 1}, engine::Vec2{-1, 0}, engine::Vec2{0, -1}})
            if (const engine::Vec3 at{near.x + dir.x * d, near.y + dir.y * d, 0}; inTheOpen(player.OnScreen(at)))
                if (engine::SceneObject* placed = buildings.TrySpawnBuildingNear(kind, {at.x, at.y}, 1).Value)
                    return placed;
    return nullptr;
}

/// The strategic region whose collider lies under the screen point, or null.
inline QMX::World::StrategicRegion* RegionUnder(const engine::Camera& camera, engine::Vec2 screen)
{
    const engine::Ray ray = camera.ScreenPointToRay(screen);
    engine::QueryFilter filter;
    filter.Mask = QMX::Hud::StrategicTargetSelectionMode::SelectionInputColliderLayers;
    std::array<engine::RayHit2D, 8> hits{};
    engine::Physics2D::SyncTransforms();
    const std::size_t n = engine::Physics2D::GetRayIntersectionAll({ray.Origin, ray.Direction}, 100000, hits, filter);
    for (std::size_t i = 0; i < n; ++i)
        if (engine::Collider2D* collider = engine::Physics2D::ColliderOf(hits[i].Collider))
            if (auto* region = collider->Object().GetComponent<QMX::World::StrategicRegion>()) return region;
    return nullptr;
}

} // namespace apptest
