/*
 * Moves a crate between rest, following and delivery by steering its rigid body. Start finds the
 * warehouse and the body, remembers the body's mass and drag, and subscribes to physics steps and
 * contacts, so it has to run before the crate can be dragged. StartFollowing lightens the body and
 * StopFollowing restores it, while PhysicsStep does the pulling in between. Deliver ends any
 * following and bars a new one.
 */
#include "minigames/warehouse/WarehouseCrate.hpp"

#include <algorithm>
#include <cmath>

#include "core/util/Ensure.hpp"
#include "engine/physics3d/Body3D.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "minigames/warehouse/WarehouseSystem.hpp"

namespace QMX::Minigames {

void WarehouseCrate::Initialize(const EngineContext& context, ProductTransfer product,
                                std::optional<engine::Sprite> icon)
{
    context_ = context;
    product_ = std::move(product);
    icon_ = std::move(icon);
}

void WarehouseCrate::Start()
{
    system_ = GetComponentInParent<WarehouseSystem>(true);
    body_ = GetComponent<engine::Body3D>();
    Core::Ensure::That(system_ != nullptr, "a crate lies under the warehouse");
    Core::Ensure::That(body_ != nullptr && body_->IsLive(), "a crate has a body in the warehouse's world");
    arch_ = system_->DragArch();
    Core::Ensure::That(arch_ != nullptr, "the warehouse has a drag arch");

    // Slammed down with a little tumble, so the stack settles unevenly.
    const engine::Vec3 gravity = body_->Scene()->World().Gravity();
    body_->AddVelocityChange(gravity * 1.1f);
    engine::Vec3 spin;
    // Draws points in the cube from -1 to 1 until one lies within the unit sphere, so no direction
    // is favoured. Without a random source each part is 0.5 * 2 - 1 = 0, which ends the loop at
    // once with no spin.
    do {
        const auto r = [this] { return (random_ ? random_() : 0.5f) * 2 - 1; };
        spin = {r(), r(), r()};
    } while (spin.SqrLength() > 1);
    body_->AddAngularVelocityChange(spin);
    // Read before any following changes them, for StopFollowing to put back.
    originalMass_ = body_->CurrentMass();
    originalDrag_ = body_->CurrentDrag();

    step_ = body_->Scene()->BeforeStep().Subscribe([this](float dt) { PhysicsStep(dt); });
    touch_ = body_->ContactBegan.Subscribe([this](engine::Body3D& other) { OnTouch(other); });
}

void WarehouseCrate::OnDestroy()
{
    step_ = {};
    touch_ = {};
}

void WarehouseCrate::StartFollowing(engine::SceneObject& target)
{
    if (delivered_ || !body_) return;
    target_ = &target;
    body_->SetUseGravity(false);
    body_->SetMass(originalMass_ * FollowMassFactor);
    body_->SetDrag(0);
    if (context_.AudioSystem) context_.AudioSystem->PlayCratePickupSFX();
}

void WarehouseCrate::StopFollowing()
{
    target_ = nullptr;
    if (!body_) return;
    body_->SetUseGravity(true);
    body_->SetMass(originalMass_);
    body_->SetDrag(originalDrag_);
}

void WarehouseCrate::PhysicsStep(float dt)
{
    if (target_) {
        // The drag arch switches its target off when the pointer is let go, which is how the
        // release reaches a following crate.
        if (!target_->ActiveSelf()) {
            StopFollowing();
        } else {
            const engine::Vec3 position = body_->Position();
            const engine::Vec3 toTarget = target_->Transform().Position() - position;
            const float distance = toTarget.Length();
            // The speed grows with the distance: with dt 0.02 the factor is 4, so a crate 2 units
            // away gets a speed of 8.
            body_->SetVelocity(toTarget * (dt * FollowSpeed));
            // Near the target it moves with a heavy drag, so it settles there; far away with its own.
            const float reach = 3 * body_->Bounds().Size().Length();
            // With a bounds diagonal of 1, reach is 3; at distance 1.5, t is 0.5 and the drag lies
            // halfway between NearDrag and the original. A reach of 0 skips the division and keeps
            // the original drag.
            const float t = reach > 0 ? std::min(1.0f, distance / reach) : 1.0f;
            body_->SetDrag(NearDrag + (originalDrag_ - NearDrag) * t);
        }
    }
    // Thrown or fallen out of the drag area: put back inside it at once.
    const engine::Bounds3D area = system_->DragAreaBounds();
    const engine::Vec3 p = body_->Position();
    const engine::Vec3 clamped{std::clamp(p.x, area.Min.x, area.Max.x), std::clamp(p.y, area.Min.y, area.Max.y),
                               std::clamp(p.z, area.Min.z, area.Max.z)};
    if (!(clamped == p)) {
        body_->SetPose(clamped, body_->Rotation());
        body_->SetVelocity(body_->Velocity() * ContainmentDamping);
        body_->SetAngularVelocity(body_->AngularVelocity() * ContainmentDamping);
    }
}

void WarehouseCrate::Deliver()
{
    if (delivered_) return;
    StopFollowing();
    // Set before the warehouse is told, so IsDelivered already answers true there and a repeated
    // Deliver returns early.
    delivered_ = true;
    if (parts_.Renderer && parts_.DeliveredMaterial) parts_.Renderer->SharedMaterial = parts_.DeliveredMaterial;
    system_->OnCrateDelivered(*this);
}

void WarehouseCrate::OnTouch(engine::Body3D& other)
{
    if (other.IsTrigger || !context_.AudioSystem) return;
    if (!delivered_) {
        context_.AudioSystem->PlayCrateCollidingSFX();
        return;
    }
    // A delivered crate rings at most three times at first, then at most twice per reset period.
    if (crateRemainingTouchesSFX_ >= 0) {
        // Starting at 2, it plays at 2, 1 and 0 and stops at -1; after a reset to 1 it plays at 1
        // and 0.
        context_.AudioSystem->PlayCrateCollidingSFX();
        --crateRemainingTouchesSFX_;
    }
}

void WarehouseCrate::Update()
{
    if (!delivered_) return;
    deliveredCrateTouchesResetSFX_ += clock_.DeltaTime();
    if (deliveredCrateTouchesResetSFX_ >= DeliveredTouchesResetSec) {
        crateRemainingTouchesSFX_ = 1;
        deliveredCrateTouchesResetSFX_ = 0;
    }
}

} // namespace QMX::Minigames
