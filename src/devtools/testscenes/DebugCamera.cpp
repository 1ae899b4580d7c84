/*
 * Finds the main camera's transform at start, then shifts it each frame by the keys held, leaving
 * its height alone.
 */
#include "devtools/testscenes/DebugCamera.hpp"

#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::DevTools {

void DebugCamera::Start()
{
    // The loop doesn't stop at a match, so the last camera tagged MainCamera wins; with none,
    // Update does nothing.
    for (engine::Camera* camera : Object().Scene().Manager().FindObjectsOfType<engine::Camera>())
        if (camera->Object().Tag() == "MainCamera") debugCamera_ = &camera->Object().Transform();
}

void DebugCamera::Update()
{
    if (!debugCamera_) return;
    // At 25 units a second, a 0.02 s frame moves 0.5.
    const float step = camSpeed * clock_.DeltaTime();
    engine::Vec3 move{};
    if (input_.GetKey(engine::KeyCode::W)) move.z += step;
    if (input_.GetKey(engine::KeyCode::S)) move.z -= step;
    if (input_.GetKey(engine::KeyCode::A)) move.x -= step;
    if (input_.GetKey(engine::KeyCode::D)) move.x += step;
    if (move.x != 0 || move.z != 0) debugCamera_->SetPosition(debugCamera_->Position() + move);
}

} // namespace QMX::DevTools
