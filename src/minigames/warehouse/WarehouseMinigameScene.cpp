#include "minigames/warehouse/WarehouseMinigameScene.hpp"

#include <memory>

#include "engine/physics3d/Body3D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "minigames/collection/SwipeGestureExplainer.hpp"
#include "minigames/stage3d/Stage3D.hpp"
#include "minigames/warehouse/WarehouseCrate.hpp"
#include "minigames/warehouse/WarehouseDragArch.hpp"
#include "minigames/warehouse/WarehouseDropZone.hpp"
#include "minigames/warehouse/WarehouseSpawnZone.hpp"
#include "minigames/warehouse/WarehouseSystem.hpp"

namespace QMX::Minigames {
namespace {

constexpr int DropZoneOrder = -5;
constexpr float IconFill = 0.7f;
constexpr float HintDelaySec = 3;

} // namespace

WarehouseSystem& WarehouseMinigameScene::Build(engine::Scene& scene, const Services& services)
{
    const WarehouseSettings& s = services.Settings;
    const Stage3D::Parts stage3d = Stage3D::Build(scene, services.Scene, WarehouseSystem::SceneName, StageOrigin,
                                                  s.Camera, services.Clock, s.FloorSize, s.FloorColor);
    const MinigameSceneParts& parts = stage3d.Scene;
    engine::SceneObject& stage = *stage3d.Stage;
    const auto world = [&stage3d](engine::Vec3 local) { return stage3d.World(local); };
    engine::SceneObject& divider =
        Stage3D::Box(stage, "Divider", s.DividerCenter, s.DividerSize, Stage3D::LitMaterial(s.DividerColor));
    Stage3D::AddBody(divider, engine::BodyKind::Static, s.DividerSize);

    // The zone's label floats over it on the minigame's canvas.
    engine::UiBuilder label = engine::UiBuilder(*parts.Canvas).Child("DropZoneLabel");
    label.Anchors({0, 0}, {0, 0}).Pivot({0.5f, 0.5f}).Size({600, 100}).Label("", 56, engine::Color::White());
    label.Get<engine::Text>()->SetBold(true);
    label.Get<engine::Text>()->RaycastTarget = false;
    auto zoneMaterial = Stage3D::LitMaterial(s.DropZoneColor);
    engine::SceneObject& zone =
        Stage3D::Box(stage, "DropZone", s.DropZoneCenter, s.DropZoneSize, zoneMaterial, DropZoneOrder);
    // The volume reaches above the slab, so crates landing on delivered ones count too.
    engine::SceneObject& volume = zone.AddChild("Volume");
    volume.Transform().SetLocalPosition({0, (s.DropZoneVolumeHeight - s.DropZoneSize.y) / 2, 0});
    Stage3D::AddBody(volume, engine::BodyKind::Static, {s.DropZoneSize.x, s.DropZoneVolumeHeight, s.DropZoneSize.z},
                     true);
    auto& dropZone = zone.AddComponent<WarehouseDropZone>(
        WarehouseDropZone::Parts{.Material = zoneMaterial,
                                 .DropZoneText = label.Get<engine::Text>(),
                                 .Label = &label.Rect(),
                                 .Canvas = parts.Canvas->GetComponent<engine::Canvas>(),
                                 .StageCamera = stage3d.Camera,
                                 .TextAnchor = world(s.DropZoneTextAnchor)});

    engine::SceneObject& archObject = stage.AddChild("DragArch");
    archObject.SetActive(false);
    auto& archBody = archObject.AddComponent<engine::Body3D>();
    archBody.Kind = engine::BodyKind::Static;
    archBody.QueryOnly = true;
    archBody.Shape = WarehouseDragArch::RidgeShape(s.ArchWidth, s.ArchDepth, s.ArchBase, s.ArchHeight, s.ArchSegments);
    archObject.SetActive(true);
    auto& arch = archObject.AddComponent<WarehouseDragArch>(services.Input, *stage3d.Camera, s.AreaGrabRadius);

    engine::SceneObject& delivered = stage.AddChild("DeliveredCrates");
    engine::SceneObject& spawnObject = stage.AddChild("CrateSpawnZone");
    spawnObject.Transform().SetLocalPosition(s.SpawnPosition);
    auto crateMaterial = Stage3D::LitMaterial(s.CrateColor);
    auto deliveredMaterial = Stage3D::LitMaterial(s.DeliveredCrateColor);
    const engine::IFrameClock& clock = services.Clock;
    const std::function<float()> random = services.Scene.Random;
    auto& spawner = spawnObject.AddComponent<WarehouseSpawnZone>(
        [s, crateMaterial, deliveredMaterial, &clock,
         random](engine::SceneObject& parent, engine::Vec3 position, float degrees, const ProductTransfer& product,
                 const std::optional<engine::Sprite>& icon) -> WarehouseCrate& {
            engine::SceneObject& o = Stage3D::Box(parent, "Crate", {}, s.CrateSize, crateMaterial);
            o.Transform().SetPosition(position);
            o.Transform().SetRotation(engine::Quaternion::AngleAxis(degrees, {0, 1, 0}));
            Stage3D::FaceSprite(o, icon, s.CrateSize, {0, 0, -1}, IconFill);
            Stage3D::FaceSprite(o, icon, s.CrateSize, {0, 1, 0}, IconFill);
            o.SetActive(false);
            auto& body = o.AddComponent<engine::Body3D>();
            body.Shape = engine::ShapeDesc3D::Box(s.CrateSize);
            body.Mass = s.CrateMass;
            body.Drag = s.CrateDrag;
            auto& crate = o.AddComponent<WarehouseCrate>(
                WarehouseCrate::Parts{o.GetComponent<engine::MeshRenderer>(), deliveredMaterial}, clock, random);
            o.SetActive(true);
            auto* system = parent.GetComponentInParent<WarehouseSystem>(true);
            crate.Initialize(system ? system->GetEngineContext() : EngineContext{}, product, icon);
            return crate;
        },
        s.CrateSize, world(s.CrateStackCenter), random);

    // The hint drags from the stack to the zone after a while without a touch; the crates glow meanwhile.
    auto& highlighter = spawnObject.AddComponent<ChildHighlighter>(services.Scene.Tweens);
    SwipeGestureExplainer& explainer =
        SwipeGestureExplainer::Build(*parts.Canvas, *stage3d.Camera, world(s.CrateStackCenter), world(s.DropZoneCenter),
                                     HintDelaySec, services.Input, services.Clock, services.Scene.Tweens);

    const engine::Vec3 areaMin = world(s.DragAreaCenter - s.DragAreaSize * 0.5f);
    const engine::Vec3 areaMax = world(s.DragAreaCenter + s.DragAreaSize * 0.5f);
    auto& system = parts.Root->AddComponent<WarehouseSystem>(WarehouseSystem::Parts{.DragArch = &arch,
                                                                                    .DragArea = {areaMin, areaMax},
                                                                                    .Spawner = &spawner,
                                                                                    .DropZone = &dropZone,
                                                                                    .DeliveredCrateStack = &delivered,
                                                                                    .StageCamera = stage3d.Camera,
                                                                                    .Explainer = &explainer,
                                                                                    .Highlighter = &highlighter});
    Stage3D::PutOnLayer(stage);
    return system;
}

void WarehouseMinigameScene::Register(engine::SceneManager& scenes, const Services& services)
{
    scenes.RegisterScene(WarehouseSystem::SceneName, [&services](engine::Scene& scene) { Build(scene, services); });
}

} // namespace QMX::Minigames
