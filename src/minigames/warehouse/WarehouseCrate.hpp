#pragma once
/// One crate of the warehouse: a rigid body holding a share of one product, resting, following the drag
/// target while the player drags it, or delivered for good.

#include <memory>
#include <optional>

#include "engine/render/Texture.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "minigames/core/MinigameTypes.hpp"

namespace engine {
class Body3D;
class IFrameClock;
class Material;
class MeshRenderer;
class SceneObject;
} // namespace engine

namespace QMX::Minigames {

class WarehouseDragArch;
class WarehouseSystem;

class WarehouseCrate final : public engine::Component
{
public:
    static constexpr float FollowSpeed = 200;
    static constexpr float FollowMassFactor = 0.05f;
    static constexpr float NearDrag = 0.9f;
    static constexpr float ContainmentDamping = 0.95f;
    static constexpr float DeliveredTouchesResetSec = 3.5f;

    struct Parts
    {
        engine::MeshRenderer* Renderer = nullptr;
        std::shared_ptr<engine::Material> DeliveredMaterial;
    };
    WarehouseCrate(Parts parts, const engine::IFrameClock& clock, std::function<float()> random)
        : parts_(std::move(parts)), clock_(clock), random_(std::move(random))
    {}

    void Initialize(const EngineContext& context, ProductTransfer product, std::optional<engine::Sprite> icon);
    const ProductTransfer& ContainedProduct() const { return product_; }
    const std::optional<engine::Sprite>& ProductIcon() const { return icon_; }
    bool IsDelivered() const { return delivered_; }
    bool IsFollowing() const { return target_ != nullptr; }
    engine::Body3D& Body() const { return *body_; }

    /// Follows `target` weightless until it goes inactive; a delivered crate ignores this.
    void StartFollowing(engine::SceneObject& target);
    void StopFollowing();
    /// Counted once: it stops following, takes the delivered look and tells the warehouse.
    void Deliver();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PhysicsStep(float dt);
    void OnTouch(engine::Body3D& other);

    Parts parts_;
    const engine::IFrameClock& clock_;
    std::function<float()> random_;
    WarehouseSystem* system_ = nullptr;
    WarehouseDragArch* arch_ = nullptr;
    engine::Body3D* body_ = nullptr;
    EngineContext context_;
    ProductTransfer product_;
    std::optional<engine::Sprite> icon_;
    bool delivered_ = false;
    engine::SceneObject* target_ = nullptr;
    float originalMass_ = 1, originalDrag_ = 0;
    int crateRemainingTouchesSFX_ = 2;
    float deliveredCrateTouchesResetSFX_ = 0;
    engine::Subscription step_, touch_;
};

} // namespace QMX::Minigames
