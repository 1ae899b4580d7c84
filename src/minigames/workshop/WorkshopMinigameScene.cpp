/*
 * Assembles the workshop stage in code from the loaded settings and returns the minigame component
 * that runs it. Build makes the shared stage first, then the press with its body and tap detector,
 * the particle burst, a factory for crates, and the hint. All of these are handed to the minigame
 * as its parts. Crates are not made here: the minigame calls the factory later, so the factory
 * carries what it needs with it.
 */
#include "minigames/workshop/WorkshopMinigameScene.hpp"

#include "engine/physics3d/Body3D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "minigames/collection/SwipeGestureExplainer.hpp"
#include "minigames/stage3d/Stage3D.hpp"
#include "minigames/workshop/CameraShake.hpp"
#include "minigames/workshop/CrateInteractions.hpp"
#include "minigames/workshop/PressInteraction.hpp"
#include "minigames/workshop/WorkshopMinigame.hpp"
#include "ui/widgets/EmojiSprites.hpp"

namespace QMX::Minigames {
namespace {

constexpr float IconFill = 0.7f;
constexpr float HintDelaySec = 3;
constexpr const char* PressEmoji = "\xF0\x9F\x94\xA8"; // hammer

std::optional<engine::Sprite> PressIcon()
{
    return UI::EmojiSprites::Get(PressEmoji);
}

} // namespace

WorkshopMinigame& WorkshopMinigameScene::Build(engine::Scene& scene, const Services& services)
{
    const WorkshopSettings& s = services.Settings;
    const Stage3D::Parts stage3d = Stage3D::Build(scene, services.Scene, WorkshopMinigame::SceneName, StageOrigin,
                                                  s.Camera, services.Clock, s.FloorSize, s.FloorColor);
    const MinigameSceneParts& parts = stage3d.Scene;
    engine::SceneObject& stage = *stage3d.Stage;
    stage3d.Camera->Object().AddComponent<CameraShake>(services.Clock, services.Scene.Random);
    // Settings are in stage-local units, while the minigame and the hint work in world positions;
    // this converts between them and is used only while Build runs.
    const auto world = [&stage3d](engine::Vec3 local) { return stage3d.World(local); };

    engine::SceneObject& press =
        Stage3D::Box(stage, "Press", s.PressPosition, s.PressSize, Stage3D::LitMaterial(s.PressColor));
    // PressInteraction compares the hit body's object with its own, so the body and that component
    // must sit on the same object. Kinematic lets the tween, not the physics, move the press.
    Stage3D::AddBody(press, engine::BodyKind::Kinematic, s.PressSize);
    press.AddComponent<PressInteraction>(services.Input, *stage3d.Camera);

    engine::SceneObject& particles = stage.AddChild("PressedParticle");
    // The particles are a child of the stage, so local values are used unconverted. The burst sits
    // level with the top of the crate, one crate depth out from its centre on the -z side: a unit
    // crate at the origin puts it at (0, 0.5, -1).
    particles.Transform().SetLocalPosition(s.CrateOrigin + engine::Vec3{0, s.CrateSize.y / 2, -s.CrateSize.z});
    auto& burst = particles.AddComponent<engine::ParticleSystem>();
    burst.SetClock(&services.Clock);
    burst.BurstCount = 12;
    burst.Duration = 0.1f;
    burst.Lifetime = 0.8f;
    burst.MinSpeed = 2;
    burst.MaxSpeed = 4;
    burst.Direction = {0, 1, 0};
    burst.SpreadDegrees = 120;
    burst.Gravity = {0, -6, 0};
    burst.StartSize = 0.5f;
    burst.EndSize = 0.15f;
    burst.SortingOrder = 5;

    const auto crateMaterial = Stage3D::LitMaterial(s.CrateColor);
    const auto piecesMaterial = Stage3D::LitMaterial(s.CrateColor);
    engine::TweenManager& tweens = services.Scene.Tweens;
    engine::SceneObject* stagePtr = &stage;
    // The factory is called after Build has returned, so the settings are copied and the stage is
    // held by a plain pointer; the tween manager is held by reference and must outlive the
    // minigame.
    auto crateTemplate = [s, crateMaterial, piecesMaterial, &tweens,
                          stagePtr](engine::Vec3 position) -> CrateInteractions& {
        engine::SceneObject& crate = stagePtr->AddChild("Crate");
        // Crates appear after the PutOnLayer call at the end of Build, so that call does not cover
        // them and the layer is set here.
        crate.SetLayer(Stage3D::Layer);
        crate.Transform().SetPosition(position);
        engine::SceneObject& whole = Stage3D::Box(crate, "CompleteCrate", {}, s.CrateSize, crateMaterial);
        // The front and top faces start without a picture; SpawnBox hands the crate its sprite
        // once this factory returns.
        Stage3D::FaceSprite(whole, std::nullopt, s.CrateSize, {0, 0, -1}, IconFill);
        Stage3D::FaceSprite(whole, std::nullopt, s.CrateSize, {0, 1, 0}, IconFill);
        // Moves with its tween and feels the press coming down.
        Stage3D::AddBody(whole, engine::BodyKind::Kinematic, s.CrateSize, true);
        engine::SceneObject& pieces = crate.AddChild("CrushedCrate");
        pieces.SetLayer(Stage3D::Layer);
        const int n = s.PiecesPerSide;
        // The pieces divide the crate evenly, so n must be at least 1; the settings loader accepts
        // 1 to 4, which means at most 64 bodies a crate.
        const engine::Vec3 piece = s.CrateSize / static_cast<float>(n);
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y)
                for (int z = 0; z < n; ++z) {
                    // Centre of each cell, measured from the middle of the crate: with size 1 and
                    // n 2, the positions on an axis are -0.25 and 0.25.
                    const engine::Vec3 at{(static_cast<float>(x) + 0.5f) * piece.x - s.CrateSize.x / 2,
                                          (static_cast<float>(y) + 0.5f) * piece.y - s.CrateSize.y / 2,
                                          (static_cast<float>(z) + 0.5f) * piece.z - s.CrateSize.z / 2};
                    // The 4% shrink leaves a gap between neighbours, so the dynamic bodies do not
                    // start out touching: a 0.5 cell holds a 0.48 piece.
                    engine::SceneObject& p = Stage3D::Box(pieces, "Piece", at, piece * 0.96f, piecesMaterial);
                    engine::Body3D& body = Stage3D::AddBody(p, engine::BodyKind::Dynamic, piece * 0.96f);
                    body.Mass = s.PieceMass;
                }
        // The pieces fill the same space as the whole crate, so they stay inactive at first.
        pieces.SetActive(false);
        return crate.AddComponent<CrateInteractions>(CrateInteractions::Parts{.CompleteCrate = &whole,
                                                                              .CrushedCrateRoot = &pieces,
                                                                              .PiecesMaterial = piecesMaterial},
                                                     tweens);
    };
    // The hint taps the press; the press glows meanwhile.
    Stage3D::FaceSprite(press, PressIcon(), s.PressSize, {0, 0, -1}, IconFill);
    auto& highlighter = press.AddComponent<ChildHighlighter>(tweens);
    // Half the depth towards -z from the centre gives the face that carries the icon; the hint's
    // gesture ends there after starting 0.6 above it.
    const engine::Vec3 pressFront = world(s.PressPosition - engine::Vec3{0, 0, s.PressSize.z / 2});
    SwipeGestureExplainer& explainer =
        SwipeGestureExplainer::Build(*parts.Canvas, *stage3d.Camera, pressFront + engine::Vec3{0, 0.6f, 0}, pressFront,
                                     HintDelaySec, services.Input, services.Clock, tweens);
    // The crate's x size serves as the width because the waiting row is laid out along x.
    auto& game = parts.Root->AddComponent<WorkshopMinigame>(
        WorkshopMinigame::Parts{.PressObject = &press,
                                .CrateTemplate = std::move(crateTemplate),
                                .CrateWidth = s.CrateSize.x,
                                .CrateOrigin = world(s.CrateOrigin),
                                .AwaitingCrateOrigin = world(s.AwaitingCrateOrigin),
                                .TapsRequired = s.TapsRequired,
                                .PressedParticle = &burst,
                                .StageCamera = stage3d.Camera,
                                .Explainer = &explainer,
                                .Highlighter = &highlighter},
        tweens);
    Stage3D::PutOnLayer(stage);
    return game;
}

void WorkshopMinigameScene::Register(engine::SceneManager& scenes, const Services& services)
{
    scenes.RegisterScene(WorkshopMinigame::SceneName, [&services](engine::Scene& scene) { Build(scene, services); });
}

} // namespace QMX::Minigames
