/*
 * Builds a small lit 3D stage inside a minigame scene and supplies the pieces to fill it and to
 * aim at it. Camera settings read from JSON feed the build, which sets up physics, a light, a
 * perspective camera and a floor under one stage object placed at the origin given. The light and
 * the camera see only the stage layer, so whatever is added must be put on that layer to show.
 * Boxes, bodies and face icons are made in that order, each on the object from the step before.
 */
#include "minigames/stage3d/Stage3D.hpp"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneObject.hpp"
#include "minigames/core/QmxInput.hpp"
#include "minigames/stage3d/StageJson.hpp"

namespace QMX::Minigames {
namespace {

/// The floor is drawn before everything standing on it.
constexpr int FloorOrder = -10;

} // namespace

StageCameraSettings StageCameraSettings::Read(const StageJson& json)
{
    StageCameraSettings s;
    s.Position = json.Vector("Position");
    s.LookAt = json.Vector("LookAt");
    s.FieldOfView = json.Number("FieldOfView", 10, 120);
    // The view direction is the difference of these two points, and a zero vector gives no
    // rotation. The limit is on the squared length, so points closer than 0.001 are refused.
    if ((s.LookAt - s.Position).SqrLength() < 1e-6f)
        throw std::runtime_error(json.Path() + ": the camera must look at a point other than its own");
    return s;
}

Stage3D::Parts Stage3D::Build(engine::Scene& scene, const MinigameSceneServices& services, const std::string& name,
                              engine::Vec3 origin, const StageCameraSettings& camera, const engine::IFrameClock& clock,
                              engine::Vec3 floorSize, engine::Color floorColor)
{
    Parts parts;
    parts.Scene = MinigameScene::Build(scene, services, name);
    parts.Origin = origin;
    engine::SceneObject& stage = parts.Scene.Root->AddChild("Stage");
    stage.Transform().SetPosition(origin);
    parts.Stage = &stage;
    parts.Physics = &stage.AddComponent<engine::PhysicsScene3D>();
    // The clock is set before the floor's body joins this physics world.
    parts.Physics->SetClock(&clock);

    engine::SceneObject& sun = stage.AddChild("Sun");
    sun.Transform().SetRotation(engine::Quaternion::LookRotation({0.35f, -1, 0.6f}));
    sun.AddComponent<engine::DirectionalLight>().CullingMask = 1u << Layer;

    engine::SceneObject& eye = stage.AddChild("StageCamera");
    eye.Transform().SetLocalPosition(camera.Position);
    // Both points are relative to the stage, so its origin cancels out in the difference; this
    // holds as long as the stage itself is not rotated.
    eye.Transform().SetRotation(engine::Quaternion::LookRotation(camera.LookAt - camera.Position));
    parts.Camera = &eye.AddComponent<engine::Camera>();
    parts.Camera->Orthographic = false;
    parts.Camera->FieldOfView = camera.FieldOfView;
    parts.Camera->NearClipPlane = 0.1f;
    parts.Camera->FarClipPlane = 200;
    // Nothing is cleared and the depth is one above the scene camera's, so the stage is drawn over
    // what that camera has already drawn.
    parts.Camera->ClearFlags = engine::CameraClearFlags::Nothing;
    parts.Camera->CullingMask = 1u << Layer;
    parts.Camera->Depth = parts.Scene.Camera->Depth + 1;

    // The box is centred half its height below zero, which puts its top at stage height 0: a floor
    // 1 thick sits at -0.5 and spans -1 to 0.
    engine::SceneObject& floor =
        Box(stage, "Floor", {0, -floorSize.y / 2, 0}, floorSize, LitMaterial(floorColor), FloorOrder);
    AddBody(floor, engine::BodyKind::Static, floorSize);
    return parts;
}

// Carries a stage point to the place in the floaters' world that appears at the same spot on the
// screen. With either camera missing, the point comes back unchanged.
engine::Vec3 Stage3D::FloaterPoint(const engine::Camera* stage, const engine::Camera* floaters, engine::Vec3 stagePoint)
{
    if (!stage || !floaters) return stagePoint;
    engine::Vec3 screen = stage->WorldToScreenPoint(stagePoint);
    // The depth measured from the stage camera has no meaning for the other one, so a fixed
    // distance replaces it.
    screen.z = 10;
    return floaters->ScreenToWorldPoint(screen);
}

// Each call makes a new material, so recolouring one object's material does not change another's.
std::shared_ptr<engine::Material> Stage3D::LitMaterial(engine::Color colour)
{
    auto m = std::make_shared<engine::Material>();
    m->MainColor = colour;
    m->Lit = true;
    m->CullBackFaces = true;
    return m;
}

engine::SceneObject& Stage3D::Box(engine::SceneObject& parent, std::string name, engine::Vec3 localPosition,
                                  engine::Vec3 size, std::shared_ptr<engine::Material> material, int sortingOrder)
{
    engine::SceneObject& o = parent.AddChild(std::move(name));
    o.Transform().SetLocalPosition(localPosition);
    // The size goes into the mesh and the scale stays at one, so children such as the face icon
    // are not stretched and can be placed in the box's own units.
    o.AddComponent<engine::MeshFilter>().Mesh = std::make_shared<engine::Mesh>(engine::Mesh::Box(size));
    auto& r = o.AddComponent<engine::MeshRenderer>();
    r.SharedMaterial = std::move(material);
    r.SortingOrder = sortingOrder;
    o.SetLayer(Layer);
    return o;
}

// The size is the full extent, as for Box, so passing the same value to both makes the shape match
// the mesh.
engine::Body3D& Stage3D::AddBody(engine::SceneObject& object, engine::BodyKind kind, engine::Vec3 size, bool trigger)
{
    // Set up before it joins the world: a body reads its settings when it is enabled.
    const bool active = object.ActiveSelf();
    object.SetActive(false);
    auto& body = object.AddComponent<engine::Body3D>();
    body.Kind = kind;
    body.Shape = engine::ShapeDesc3D::Box(size);
    body.IsTrigger = trigger;
    // Restores the earlier state rather than forcing it on: an object that was inactive stays so,
    // and its body waits until it is activated.
    object.SetActive(active);
    return body;
}

// Lays an icon on the side of the box that the normal points to. The normal must be a unit vector
// along one axis, since both the offset and the size are taken per axis. For the top and bottom,
// +z serves as the up direction, because +y would be parallel to the view.
engine::SceneObject& Stage3D::FaceSprite(engine::SceneObject& box, const std::optional<engine::Sprite>& sprite,
                                         engine::Vec3 boxSize, engine::Vec3 normal, float fill)
{
    engine::SceneObject& face = box.AddChild("Icon");
    face.SetLayer(Layer);
    // With a box 1 high and the normal +y, the icon's centre lands at 0.5 + 0.01 = 0.51.
    const engine::Vec3 half = boxSize * 0.5f;
    // Just off the face, so it is drawn after the box it lies on.
    face.Transform().SetLocalPosition(engine::Vec3::Scale(normal, half) + normal * 0.01f);
    // A sprite faces -z: turn it so -z points along the face's normal.
    face.Transform().SetLocalRotation(engine::Quaternion::LookRotation(
        -normal, std::fabs(normal.y) > 0.5f ? engine::Vec3{0, 0, 1} : engine::Vec3{0, 1, 0}));
    auto& r = face.AddComponent<engine::SpriteRenderer>();
    // Without a usable sprite the face is still returned, unscaled and with no picture set; the
    // checks also keep zero out of the divisions below.
    if (sprite && sprite->Image && sprite->Width > 0 && sprite->Height > 0 && sprite->PixelsPerUnit > 0) {
        // Zeroes the axis along the normal and keeps the two that span the face: a box of 2, 1, 3
        // seen along y gives 2, 0, 3.
        const engine::Vec3 across = engine::Vec3::Scale(
            engine::Vec3::One() - engine::Vec3{std::fabs(normal.x), std::fabs(normal.y), std::fabs(normal.z)}, boxSize);
        // The zeroed axis is swapped for a huge number so it cannot win the minimum; in that
        // example the side is 2.
        const float side =
            std::min({across.x > 0 ? across.x : 1e9f, across.y > 0 ? across.y : 1e9f, across.z > 0 ? across.z : 1e9f});
        const float w = sprite->Width / sprite->PixelsPerUnit, h = sprite->Height / sprite->PixelsPerUnit;
        // The longer edge of the sprite fills the given share of the shorter side, keeping its
        // proportions. A 2 by 1 sprite with side 2 and fill 0.8 gets scale 0.8 and measures 1.6 by
        // 0.8.
        const float scale = side * fill / std::max(w, h);
        face.Transform().SetLocalScale({scale, scale, scale});
        r.SetSprite(*sprite);
    }
    return face;
}

// Walks the whole subtree, for objects whose children were made elsewhere and would otherwise be
// missed by the stage camera and light.
void Stage3D::PutOnLayer(engine::SceneObject& object)
{
    object.SetLayer(Layer);
    for (engine::SceneObject& child : object.Children())
        PutOnLayer(child);
}

// The camera must be the one that draws the stage, or the ray will not pass through what is seen
// under the pointer.
engine::Ray Stage3D::PointerRay(const engine::Camera& camera, const engine::Input& input)
{
    const engine::Vec3 at = QmxInput::PointerPosition(input);
    return camera.ScreenPointToRay({at.x, at.y});
}

// True for a press that begins in this frame, by mouse or by touch. A second finger landing while
// the first is held counts too.
bool Stage3D::PointerWentDown(const engine::Input& input)
{
    if (input.GetMouseButtonDown(0)) return true;
    for (const auto& touch : input.Touches())
        if (touch.Phase == engine::TouchPhase::Began) return true;
    return false;
}

} // namespace QMX::Minigames
