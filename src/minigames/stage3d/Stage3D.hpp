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

namespace engine {
class Camera;
class Input;
class Material;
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

    /// A physics scene on `root` stepping with the frame clock, a sun above it, and the camera; all on the layer.
    struct Parts
    {
        engine::PhysicsScene3D* Physics = nullptr;
        engine::Camera* Camera = nullptr;
    };
    static Parts Build(engine::SceneObject& root, const StageCameraSettings& camera, const engine::IFrameClock& clock,
                       float cameraDepth);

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
