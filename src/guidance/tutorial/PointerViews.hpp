#pragma once

/// The animated pointers a tutorial shows over its targets: each follows its target on the screen every late
/// frame (map objects through the main map camera) and plays its own animation.

#include <functional>
#include <optional>
#include <string>

#include "core/contracts/Tutorial.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Camera;
class IFrameClock;
class RectTransform;
class Transform;
} // namespace engine

namespace QMX::Guidance {

/// The camera that draws the map, looked up when a pointer needs it (null while there is none).
using MainCameraSource = std::function<engine::Camera*()>;

/// What every pointer view uses.
struct PointerServices
{
    MainCameraSource MainCamera;
    const engine::IFrameClock& EngineTime;
    engine::TweenManager& Tweens;
};

/// Base of the pointer views; its object is a direct child of the pointers host.
class PointerView : public engine::Component
{
public:
    PointerView(PointerServices services, std::string id) : services_(std::move(services)), id_(std::move(id)) {}

    const std::string& Id() const { return id_; }
    bool IsWorldSpace() const { return isWorldSpace_; }
    engine::SceneObject* Tracked() const { return tracked_.Get(); }

    /// Finds another target to follow while this one is hidden; none keeps the pointer on its own.
    std::function<engine::SceneObject*()> Retarget;

    /// Starts following `tracked` and places the view once.
    virtual void Initialize(engine::Transform& tracked, bool isWorldSpace);
    /// Where `transform` is in the host's space: projected by the main camera for the world, the middle of its
    /// rectangle for the interface; none without a camera or a host.
    std::optional<engine::Vec2> HostPoint(const engine::Transform& transform, bool isWorldSpace) const;

protected:
    void LateUpdate() override;
    /// Moves to the tracked object's point; stays put once it is gone.
    void UpdatePosition();
    virtual void Animate(float dt) = 0;
    /// t in 0..1 of the ping-pong curve, after advancing its progress by `dt`.
    float CurveStep(float dt);

    PointerServices services_;

private:
    std::string id_;
    bool isWorldSpace_ = false;
    engine::Ref<engine::SceneObject> tracked_;
    float progress_ = 0;
    int retargetWait_ = 0;
};

/// Turns about the screen's depth axis: the pointer of `Point` targets.
class BasicPointerView final : public PointerView
{
public:
    BasicPointerView(PointerServices services, std::string id, engine::RectTransform& pointerImage)
        : PointerView(std::move(services), std::move(id)), pointerImage_(&pointerImage)
    {}
    float RotationSpeed = 90;

protected:
    void Animate(float dt) override;

private:
    engine::RectTransform* pointerImage_;
};

/// A finger pressing: its icon grows and shrinks.
class TapPointerView final : public PointerView
{
public:
    TapPointerView(PointerServices services, std::string id, engine::RectTransform& icon);
    static constexpr float PinchScaleAnimSpread = 0.4f;

protected:
    void Animate(float dt) override;

private:
    engine::RectTransform* icon_;
    engine::Vec3 iconScaleKeyFrame1_, iconScaleKeyFrame2_;
};

/// A finger dragging across, sideways or up and down.
class DragPointerView final : public PointerView
{
public:
    enum class DragAnimType
    {
        Cross = 0,
        Horizontal = 1,
        Vertical = 2,
    };
    static constexpr float DragAnimSpread = 100;

    DragPointerView(PointerServices services, std::string id, engine::RectTransform& dragImage, DragAnimType type);
    DragAnimType AnimType() const { return type_; }
    /// The kind of drag a pointer kind shows; throws std::out_of_range naming "type" for a kind that is no drag.
    static DragAnimType ForPointerType(Core::PointablePointerType type);

protected:
    void Animate(float dt) override;

private:
    engine::RectTransform* dragImage_;
    DragAnimType type_;
    engine::Vec2 dragKeyFrame1_, dragKeyFrame2_;
};

/// Two fingers pinching: the arrows close in while the icon shrinks.
class PinchPointerView final : public PointerView
{
public:
    static constexpr float PinchScaleAnimSpread = 0.2f;
    static constexpr float PinchAnimSpread = 10;
    PinchPointerView(PointerServices services, std::string id, engine::RectTransform& arrow1,
                     engine::RectTransform& arrow2, engine::RectTransform& icon);

protected:
    void Animate(float dt) override;

private:
    engine::RectTransform *arrow1_, *arrow2_, *icon_;
    engine::Vec2 arrow1KeyFrame1_, arrow1KeyFrame2_, arrow2KeyFrame1_, arrow2KeyFrame2_;
    engine::Vec3 iconScaleKeyFrame1_, iconScaleKeyFrame2_;
};

/// An eye over a frame of corners that breathes around the target's rectangle.
class LookAtPointerView final : public PointerView
{
public:
    static constexpr const char* EyeSequenceId = "LookAtPointer.EyeSequence";
    static constexpr const char* ViewportSequenceId = "LookAtPointer.ViewportSequence";
    LookAtPointerView(PointerServices services, std::string id, engine::RectTransform& corners,
                      engine::RectTransform& eye, engine::RectTransform& viewport);
    void Initialize(engine::Transform& tracked, bool isWorldSpace) override;

protected:
    void Animate(float) override {}
    void OnDestroy() override;

private:
    engine::RectTransform *animatedCornersContainer_, *eyeIcon_, *pointerViewport_;
    engine::TweenHandle eyeSequence_, viewportSequence_;
};

/// A finger that travels from an object to a point, again and again, with a press at both ends.
class LeadingPointerView final : public PointerView
{
public:
    static constexpr const char* MovementId = "TransformToPointLeadingPointer.Movement";
    LeadingPointerView(PointerServices services, std::string id, engine::RectTransform& pointer)
        : PointerView(std::move(services), std::move(id)), pointer_(&pointer)
    {}
    void Initialize(engine::Transform& led, bool isLedInWorldSpace, engine::Vec3 point, bool isPointInWorldSpace);
    /// Repetitions started so far (the first included).
    int Repetitions() const { return repetitions_; }

protected:
    void LateUpdate() override {}
    void Animate(float) override {}
    void OnDestroy() override;

private:
    void BuildSequence();

    engine::RectTransform* pointer_;
    engine::Ref<engine::SceneObject> led_;
    bool isLedInWorldSpace_ = false;
    engine::Vec3 point_{};
    bool isPointInWorldSpace_ = false;
    engine::TweenHandle pointingSequence_;
    int repetitions_ = 0;
};

} // namespace QMX::Guidance
