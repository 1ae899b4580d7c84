#pragma once
/// The small 3D world a physics minigame plays in: a physics scene, a sun, a perspective camera drawing only the
/// stage's layer over the minigame's own camera, lit boxes, and the pointer's ray into it.

#include <memory>
#include <optional>
#include <string>

#include "engine/math/Vector.hpp"
#include "engine/physics3d/Body3D.hpp"
#include "engine/render/CameraProjection.hpp"
#include "engine/render/Texture.hpp"
#include "minigames/core/MinigameScene.hpp"

namespace engine {
class Camera;
class Input;
class Material;
class Scene;
class SceneObject;
} // namespace engine

namespace QMX::Minigames {

class StageJson;

/// Where the stage's camera stands, from scene data.
struct StageCameraSettings
{
    engine::Vec3 Position;
    engine::Vec3 LookAt;
    float FieldOfView = 50;

    static StageCameraSettings Read(const StageJson& json);
};

struct Stage3D
{
    /// Only the stage camera draws this layer; the minigame's own camera (border, floaters) leaves it alone.
    static constexpr int Layer = 26;

    /// The minigame scene's shared parts and, under its root, the stage at `origin`: a physics scene stepping
    /// with the frame clock, a sun, the camera drawing over the minigame's own, and the floor (its top at the
    /// stage's height); all on the layer.
    struct Parts
    {
        MinigameSceneParts Scene;
        engine::SceneObject* Stage = nullptr;
        engine::PhysicsScene3D* Physics = nullptr;
        engine::Camera* Camera = nullptr;
        engine::Vec3 Origin;
        /// A point of the stage's own units in the scene.
        engine::Vec3 World(engine::Vec3 local) const { return Origin + local; }
    };
    static Parts Build(engine::Scene& scene, const MinigameSceneServices& services, const std::string& name,
                       engine::Vec3 origin, const StageCameraSettings& camera, const engine::IFrameClock& clock,
                       engine::Vec3 floorSize, engine::Color floorColor);
    /// The point of the minigame camera's world (where floaters start) at which the stage camera shows
    /// `stagePoint`.
    static engine::Vec3 FloaterPoint(const engine::Camera* stage, const engine::Camera* floaters,
                                     engine::Vec3 stagePoint);

    /// A material shaded by the sun that shows only the faces turned to the camera.
    static std::shared_ptr<engine::Material> LitMaterial(engine::Color colour);
    /// A box of `size` drawn with `material`, at `localPosition` under `parent`; drawn before everything of a
    /// higher `sortingOrder`.
    static engine::SceneObject& Box(engine::SceneObject& parent, std::string name, engine::Vec3 localPosition,
                                    engine::Vec3 size, std::shared_ptr<engine::Material> material,
                                    int sortingOrder = 0);
    /// Gives `object` a body of its box's size (the object's scale applies).
    static engine::Body3D& AddBody(engine::SceneObject& object, engine::BodyKind kind, engine::Vec3 size,
                                   bool trigger = false);
    /// A sprite lying on one face of a box of `boxSize`: the face whose outward normal is `normal`, `fill` of
    /// the face's smaller side wide.
    static engine::SceneObject& FaceSprite(engine::SceneObject& box, const std::optional<engine::Sprite>& sprite,
                                           engine::Vec3 boxSize, engine::Vec3 normal, float fill);
    /// Every object below `object` onto the stage layer.
    static void PutOnLayer(engine::SceneObject& object);

    /// The ray from `camera` through the pointer (the last touch, else the mouse).
    static engine::Ray PointerRay(const engine::Camera& camera, const engine::Input& input);
    /// Whether a finger or the primary button went down this frame.
    static bool PointerWentDown(const engine::Input& input);
};

} // namespace QMX::Minigames
