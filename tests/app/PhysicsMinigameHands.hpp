#pragma once
/// What a person does in the warehouse and the workshop: drags the crates the stage camera shows over the arch
/// into the drop zone until none is left, and taps the press once a crate stands under it until every crate is
/// crushed; the program tests that play them share these steps.

#include <functional>

#include <gtest/gtest.h>

#include "ProgramRunner.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "minigames/host/MinigameSystem.hpp"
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

/// The buffer the headquarters' deliveries unload into: the region's, above the building.
inline QMX::MapObjects::StorageBuffer* HeadquartersBuffer(QMX::MapObjects::Building& hq)
{
    for (engine::SceneObject* o = hq.Object().Parent(); o; o = o->Parent())
        if (auto* buffer = o->GetComponent<QMX::MapObjects::StorageBuffer>()) return buffer;
    return nullptr;
}

/// The warehouse the unload button opened, once its stage shows; null when none does.
inline QMX::Minigames::WarehouseSystem* WaitForTheWarehouse(QMX::App::GameSession& game)
{
    QMX::Minigames::WarehouseSystem* warehouse = nullptr;
    RunUntil(
        game, [&] { return (warehouse = ShownMinigame<QMX::Minigames::WarehouseSystem>(game)) != nullptr; }, 20);
    return warehouse;
}

/// Whether the minigame in progress ends and the map takes over again.
inline bool MinigameEnds(QMX::App::GameSession& game)
{
    auto& host = game.Scenes().GetSceneByName("MainScene")->GetContainer()->Get<QMX::Minigames::MinigameSystem>();
    return RunUntil(
        game, [&] { return !host.IsMinigameInProgress(); }, 20);
}

/// Every crate still on the stack hauled into the zone; the warehouse says it is done and ends a moment after the
/// last. `lastHeader` is what its header said as it ended.
inline ::testing::AssertionResult UnloadToTheEnd(QMX::App::GameSession& game,
                                                 QMX::Minigames::WarehouseSystem& warehouse, const Haul& haul,
                                                 std::string& lastHeader)
{
    auto onEnd =
        warehouse.OnResult.Subscribe([&lastHeader, &warehouse](const QMX::Minigames::WarehouseMinigameOutput&) {
            lastHeader = warehouse.SceneController()->HeaderText();
        });
    if (!HaulCrates(warehouse, haul, warehouse.CratesToDeliver()))
        return ::testing::AssertionFailure() << "a haul delivered nothing";
    if (!MinigameEnds(game)) return ::testing::AssertionFailure() << "the warehouse did not end after its last crate";
    return ::testing::AssertionSuccess();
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

/// The region's production tab's collect button (`tapCollect` taps it as the player does) opens the workshop press,
/// whose crates are crushed one tap each until every share is in; the press rises, says so, and the minigame ends.
/// `collected` is what the press counted.
inline ::testing::AssertionResult PlayThePressThrough(QMX::App::GameSession& game,
                                                      const std::function<bool()>& tapCollect, const Click& click,
                                                      int64_t& collected)
{
    if (!tapCollect()) return ::testing::AssertionFailure() << "no collect button on the production tab";
    QMX::Minigames::WorkshopMinigame* press = nullptr;
    if (!RunUntil(
            game, [&] { return (press = ShownMinigame<QMX::Minigames::WorkshopMinigame>(game)) != nullptr; }, 20))
        return ::testing::AssertionFailure() << "the collect button opened no workshop press";
    const engine::Ref<QMX::Minigames::WorkshopMinigame> alive(press);
    const auto runUntil = [&](const std::function<bool()>& c) { return RunUntil(game, c, 20); };
    if (!PressTheWorkshop(*press, click, runUntil, press->TapsRequired()))
        return ::testing::AssertionFailure() << "a tap on the press crushed nothing";
    collected = press->CollectedAmount();
    // A moment after the last share the press has risen: done, and the minigame ends a second later.
    const std::string done = game.Project().Get<engine::Localization>().Get("QMXLang", "MiniGameYouDidIt");
    if (!RunUntil(
            game, [&] { return !alive || press->SceneController()->HeaderText() == done; }, 10) ||
        !alive)
        return ::testing::AssertionFailure() << "the press did not say it was done";
    if (!MinigameEnds(game)) return ::testing::AssertionFailure() << "the press did not end after its last crate";
    return ::testing::AssertionSuccess();
}

} // namespace apptest
