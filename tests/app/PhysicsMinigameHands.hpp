#pragma once
/// What a person does in the warehouse and the workshop: drags the crates the stage camera shows over the arch
/// into the drop zone, and taps the press once a crate stands under it.

#include <functional>

#include "app/quorblen/QuorblenApp.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "minigames/warehouse/WarehouseCrate.hpp"
#include "minigames/warehouse/WarehouseDropZone.hpp"
#include "minigames/warehouse/WarehouseSystem.hpp"
#include "minigames/workshop/WorkshopMinigame.hpp"

namespace apptest {

/// Press at `from`, move slowly to `to`, hold there a moment, release.
using Haul = std::function<void(engine::Vec2 from, engine::Vec2 to)>;
using Click = std::function<void(engine::Vec2 at)>;

template <class T> T* ShownMinigame(QMX::App::GameSession& game)
{
    for (T* minigame : game.Scenes().FindObjectsOfType<T>(false))
        if (!minigame->HasExited() && minigame->MainCamera() && minigame->MainCamera()->IsActiveAndEnabled())
            return minigame;
    return nullptr;
}

/// Where the stage's camera shows a point.
inline engine::Vec2 OnStage(const engine::Camera& camera, engine::Vec3 world)
{
    const engine::Vec3 at = camera.WorldToScreenPoint(world);
    return {at.x, at.y};
}

/// Hauls the crates still on the stack into the zone, the one the hint starts from first, until `howMany` are
/// delivered (a grab may carry a few) or the minigame has ended; false when a haul delivered nothing.
inline bool HaulCrates(QMX::Minigames::WarehouseSystem& minigame, const Haul& haul, int howMany)
{
    // The last crate ends the minigame, and its scene goes while the hand still waits.
    const engine::Ref<QMX::Minigames::WarehouseSystem> warehouse(&minigame);
    const int start = warehouse->CratesToDeliver();
    while (warehouse && start - warehouse->CratesToDeliver() < howMany && warehouse->CratesToDeliver() > 0) {
        QMX::Minigames::WarehouseCrate* next = nullptr;
        for (auto* crate : warehouse->Crates())
            if (!crate->IsDelivered()) {
                next = crate;
                break;
            }
        if (!next) return false;
        const int before = warehouse->CratesToDeliver();
        const engine::Camera& camera = *warehouse->StageCamera();
        haul(OnStage(camera, next->Transform().Position()),
             OnStage(camera, warehouse->DropZone()->Transform().Position()));
        if (warehouse && warehouse->CratesToDeliver() == before) return false;
    }
    return true;
}

/// Taps the press `taps` times, each once a crate stands under it and then until its share is in; false when
/// a tap collected nothing.
inline bool PressTheWorkshop(QMX::Minigames::WorkshopMinigame& press, const Click& click,
                             const std::function<bool(const std::function<bool()>&)>& runUntil, int taps)
{
    engine::SceneObject* pressObject = press.Object().FindChild("Stage/Press");
    engine::SceneObject* eye = press.Object().FindChild("Stage/StageCamera");
    if (!pressObject || !eye) return false;
    const engine::Camera& camera = *eye->GetComponent<engine::Camera>();
    for (int i = 0; i < taps; ++i) {
        if (!runUntil([&] { return press.CanCrush(); })) return false;
        const int64_t before = press.CollectedAmount();
        click(OnStage(camera, pressObject->Transform().Position()));
        if (!runUntil([&] { return press.CollectedAmount() > before; })) return false;
    }
    return true;
}

} // namespace apptest
