#pragma once

/// The placement mode: a pointer on the ground that the building's shadow follows beside the road, moved by
/// dragging its handle or the shadow itself; confirm buys the building there once the place is valid.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/ui/events/EventInterfaces.hpp"
#include "hud/modes/ModeViews.hpp"

namespace engine {
class Button;
class Camera;
class IFrameClock;
class Material;
class PhysicsRaycaster2D;
class RectTransform;
class SignalBus;
class Text;
} // namespace engine
namespace QMX::Core {
class ISharedResources;
}
namespace QMX::MapObjects {
class MapObjectDecorSystem;
}
namespace QMX::Core {
class ITutorialState;
}
namespace QMX::World {
class IMapCameraController;
}

namespace QMX::Hud {

class ConstructionShadow;
class IConstructionRegion;
class ILeadingPointerSystem;

struct ConstructionPlacementServices
{
    engine::SignalBus* Bus = nullptr;
    IConstructionRegion* Region = nullptr;
    engine::Camera* MainCamera = nullptr;
    const engine::IFrameClock* Clock = nullptr;
    /// Locked while dragging, flown to the best place; required wherever there is a region to place in.
    World::IMapCameraController* MapCamera = nullptr;
    const Core::ITutorialState* Tutorial = nullptr;
    /// Read when a shadow is made: the scene's decor system comes with the regional map, after the HUD.
    std::function<MapObjects::MapObjectDecorSystem*()> Decor;
    std::shared_ptr<engine::Material> ValidMaterial, InvalidMaterial;
    /// The city arrows' picture and colour; without it an emoji of their own.
    Core::ISharedResources* Shared = nullptr;
};

class ConstructionShadowHandle;

/// The ground point the shadow follows, its shadow and its two screen markers.
class ConstructionShadowPointer final : public engine::Component
{
public:
    /// Between the handle and the shadow's side, in canvas units.
    static constexpr float HandleGap = 20;

    ConstructionShadowPointer(const ConstructionPlacementServices& services, engine::RectTransform* tip,
                              engine::RectTransform* entrancePoint)
        : services_(services), tip_(tip), entrancePoint_(entrancePoint)
    {}

    void Initialize(const MapObjects::BuildingDefinition& buildingDefinition);
    /// The handle on the tip, which the pointer keeps clear of the shadow and of the road between drags.
    void SetHandle(ConstructionShadowHandle* handle);
    /// The canvas height under which the handle would be covered (by the placement panel): a handle that would
    /// go below it goes to the other side of the line.
    void KeepHandleAbove(float canvasY) { keepHandleAbove_ = canvasY; }
    void MovePointer(engine::Vec3 toWorldPos);
    /// Moves the pointer under a screen point.
    void MovePointerToScreen(engine::Vec2 screen);
    void SyncVisuals(engine::Vec3 pointerPosition);
    engine::Vec3 ClampToScreenMargins(engine::Vec3 worldPosition) const;

    engine::Vec3 Position() const { return position_; }
    ConstructionShadow* Shadow() const;

    void LateUpdate() override;

protected:
    void OnDestroy() override;

private:
    engine::Vec2 ToCanvas(engine::Vec3 world) const;
    void PlaceHandle(engine::Vec3 building, engine::Vec3 entrance);

    const ConstructionPlacementServices& services_;
    engine::RectTransform* tip_;
    engine::RectTransform* entrancePoint_;
    engine::Ref<ConstructionShadowHandle> handle_;
    engine::Ref<ConstructionShadow> shadow_;
    engine::Vec3 position_{};
    engine::Vec3 cameraPosition_{};
    float keepHandleAbove_ = 0;
};

/// The on-screen handle: drags move the pointer, keeping the offset at which it was grabbed.
class ConstructionShadowHandle final : public engine::Component,
                                       public engine::IBeginDragHandler,
                                       public engine::IDragHandler,
                                       public engine::IEndDragHandler
{
public:
    ConstructionShadowHandle(engine::SignalBus* bus, World::IMapCameraController* camera) : bus_(bus), camera_(camera)
    {}
    void SetPointer(ConstructionShadowPointer* pointer) { pointer_ = engine::Ref<ConstructionShadowPointer>(pointer); }
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void EndDrag();
    bool IsDragging() const { return isDragging_; }

protected:
    void OnDestroy() override { EndDrag(); }

private:
    engine::SignalBus* bus_;
    World::IMapCameraController* camera_;
    engine::Ref<ConstructionShadowPointer> pointer_;
    engine::Vec2 grabOffset_{};
    bool isDragging_ = false;
};

/// On the shadow's collider: drags that start on the model put the pointer under the finger.
class ConstructionShadowModelGrabber final : public engine::Component,
                                             public engine::IBeginDragHandler,
                                             public engine::IDragHandler,
                                             public engine::IEndDragHandler
{
public:
    ConstructionShadowModelGrabber(engine::SignalBus* bus, World::IMapCameraController* camera)
        : bus_(bus), camera_(camera)
    {}
    void Initialize(ConstructionShadowPointer& pointer, engine::Camera* inputCamera);
    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void EndDrag();

protected:
    void OnDestroy() override;

private:
    engine::SignalBus* bus_;
    World::IMapCameraController* camera_;
    engine::Ref<ConstructionShadowPointer> pointer_;
    engine::Ref<engine::PhysicsRaycaster2D> raycaster_;
    bool isDragging_ = false;
};

class ConstructionPlacementMode final : public ConstructionPlacementView
{
public:
    static constexpr float ConfirmButtonWarmupTime = 0.75f;

    explicit ConstructionPlacementMode(ConstructionPlacementServices services) : services_(std::move(services)) {}

    /// Builds the placement panel and markers under the view's object; call once, after Setup.
    void Build();
    void SetMainCamera(engine::Camera* camera) { services_.MainCamera = camera; }
    /// Where the arrows to the places a building may stand go; none shows no arrows.
    void SetLeadingPointers(ILeadingPointerSystem* pointers) { pointers_ = pointers; }
    const std::vector<std::string>& SpawnedPointerIds() const { return spawnedPointerIds_; }

    void StartConstruction(const MapObjects::BuildingDefinition* definition) override;
    void ConfirmConstruction();
    void EndConstruction();
    /// However the mode is left (its buttons, a tap on the map, another view), what the placement made goes.
    void CloseView() override;

    ConstructionShadowPointer* Pointer() const { return pointer_.Get(); }
    bool BlockConfirmButton = false;

    void Update() override;

private:
    void MoveCameraToValidPlacement(const MapObjects::BuildingDefinition& definition);
    void ClearPlacement();
    void SpawnConstructionPointers(const MapObjects::BuildingDefinition& definition);
    void DespawnConstructionPointers();

    ConstructionPlacementServices services_;
    const MapObjects::BuildingDefinition* buildingDefinition_ = nullptr;
    engine::Ref<ConstructionShadowPointer> pointer_;
    float confirmButtonWarmup_ = 0;
    engine::Button* confirmButton_ = nullptr;
    engine::Text *buildingIcon_ = nullptr, *buildingNameLabel_ = nullptr, *costLabel_ = nullptr, *builtTime_ = nullptr;
    engine::RectTransform *tip_ = nullptr, *entrancePoint_ = nullptr;
    engine::RectTransform* panel_ = nullptr; // the arrows keep above it
    ConstructionShadowHandle* handle_ = nullptr;
    ILeadingPointerSystem* pointers_ = nullptr;
    std::vector<std::string> spawnedPointerIds_;
    engine::Subscription onConfirm_, onCancel_;
};

} // namespace QMX::Hud
