#pragma once
/// A player at the window with the mouse, for the program tests: frames run, taps where the screen shows
/// something, and the main camera to aim with.

#include <array>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/planning/StrategicTargetSelectionMode.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "premium/views/SpecialOfferPanels.hpp"
#include "premium/views/SpecialOfferShowcase.hpp"
#include "world/strategic/StrategicRegion.hpp"

namespace apptest {

/// Escape, the desktop's back button, until the map shows again; false when it does not.
inline bool BackToTheMap(QMX::App::GameSession& game, engine::InputInjector& pointer)
{
    auto* hud = game.Scenes().FindObjectOfType<QMX::Hud::HUDViewController>();
    const auto onTheMap = [&] { return hud && hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; };
    for (int press = 0; press < 4 && hud && !onTheMap(); ++press) {
        pointer.Key(engine::KeyCode::Escape);
        RunUntil(game, onTheMap, 5);
    }
    return onTheMap();
}

/// Closes the shop's showcase, which pops up over the map by itself once an offer is revealed (the starter pack
/// after a quarter of an hour played), as a person does: a tap on the close button of the page it shows. False
/// when a showcase is still up after three taps, or its page has no close button.
inline bool CloseAPoppedInShowcase(QMX::App::GameSession& game, engine::InputInjector& pointer)
{
    const auto shown = [&] { return game.Scenes().FindObjectOfType<QMX::Premium::SpecialOfferShowcaseWindowUI>(); };
    for (int close = 0; close < 3 && shown(); ++close) {
        QMX::Premium::SpecialOfferShowcaseWindowUI* showcase = shown();
        engine::SceneObject* button = nullptr;
        for (engine::SceneObject& page : showcase->GetParts().ContentHost->Children())
            if (auto* id = page.GetComponent<QMX::Premium::SpecialOfferIdUI>();
                id && id->OfferId == showcase->HoveredOfferId())
                button = page.FindChild("Close");
        if (!button) return false;
        LetTheWindowFadeIn(game);
        TapUi(game, pointer, *button);
        RunUntil(game, [&] { return !shown(); }, 5);
    }
    return !shown();
}

/// Opens what stands on the map at `object` (a city's order, a building's details) as a person does: the map is
/// dragged until the place is well on screen, and tapped where the camera draws it; a tap that opened nothing (the
/// map still gliding) is made again. True once the map has given way to the details.
inline bool TapOnTheMap(QMX::App::GameSession& game, engine::InputInjector& pointer, const engine::SceneObject& object)
{
    auto* hud = game.Scenes().FindObjectOfType<QMX::Hud::HUDViewController>();
    if (!hud || !MainCamera(game)) return false;
    // The first start's device check covers the screen for a few seconds.
    RunUntil(game, [&] { return CoversGone(game); });
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            game.RunFrame();
    };
    const auto seen = [&] {
        const engine::Vec3 at = MainCamera(game)->WorldToScreenPoint(object.Transform().Position());
        return engine::Vec2{at.x, at.y};
    };
    const float margin = 140;
    const auto wellOnScreen = [&](engine::Vec2 at) {
        return at.x > margin && at.y > margin && at.x < engine::Screen::Width() - margin &&
               at.y < engine::Screen::Height() - margin;
    };
    const engine::Vec2 centre{engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f};
    if (!BackToTheMap(game, pointer)) return false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!CloseAPoppedInShowcase(game, pointer)) return false;
        // Where the camera still glides (a placement's or a centring's end), the place would move under the mouse.
        SettleCamera(game);
        engine::Vec2 at = seen();
        for (int drag = 0; drag < 8 && !wellOnScreen(at); ++drag) {
            engine::Vec2 toward = centre - at;
            const float length = std::sqrt(toward.SqrLength());
            if (length > 300) toward = toward * (300 / length);
            pointer.Drag(centre - toward * 0.5f, centre + toward * 0.5f, 20);
            frames(24);
            SettleCamera(game);
            at = seen();
        }
        if (!wellOnScreen(at)) return false;
        pointer.MoveMouse(at);
        frames(2);
        pointer.Tap(at);
        frames(4);
        if (RunUntil(game, [&] { return hud->CurrentHUDViewState() != QMX::Hud::HUDViewState::MapView; }, 3))
            return true;
        std::cout << "[player] the tap at " << at.x << "," << at.y << " on " << object.Name() << " opened nothing\n";
    }
    return false;
}

/// A building's upgrades, as a person opens them: a tap on the building, then on the details' upgrade tab.
inline bool OpenUpgradesByTap(QMX::App::GameSession& game, engine::InputInjector& pointer,
                              const engine::SceneObject& building)
{
    return TapOnTheMap(game, pointer, building) && TapWhenShown(game, pointer, "UpgradableTab", "DetailsPanel", 10);
}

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
    engine::Camera* Camera() const { return MainCamera(game_); }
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
    bool TapOnTheMap(const engine::SceneObject& object) { return apptest::TapOnTheMap(game_, pointer_, object); }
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
