#pragma once

/// One screen-edge arrow: it stands at its target's screen point, but never nearer the screen's edge than the
/// margins of the arrows' layer, turns toward the target and, tapped, takes the map camera there.

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/render/CameraProjection.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "hud/pointers/PointerSettings.hpp"

namespace engine {
class Button;
class Camera;
class CanvasGroup;
class CanvasScaler;
class Image;
class RectTransform;
class Text;
} // namespace engine
namespace QMX::Core {
class ISharedResources;
class ITutorialState;
} // namespace QMX::Core
namespace QMX::World {
class IMapCameraController;
}

namespace QMX::Hud {

/// What every arrow works with.
struct LeadingPointerServices
{
    const Core::ITutorialState& Tutorial;
    World::IMapCameraController& CameraController;
    engine::TweenManager& Tweens;
    Core::ISharedResources& Shared;
};

/// The four margins in screen pixels.
struct PointerMargins
{
    int Left = 0, Bottom = 0, Right = 0, Top = 0;
};

class LeadingPointer final : public engine::Component
{
public:
    static constexpr float FadeInSeconds = 0.3f;
    static constexpr float VisibilityFadeSeconds = 0.35f;
    static constexpr float FocusSpeed = 2;
    static constexpr float OnTargetDegrees = -90;
    static constexpr float Size = 110;

    /// The parts of the arrow's template.
    struct Parts
    {
        engine::RectTransform& Rotator;
        engine::CanvasGroup& FadeGroup;
        engine::Text& PointerIcon;
        engine::Image& PointerBackground;
        /// Drawn in the background's tint: the tip the rotator turns.
        engine::Image& Tip;
        engine::Button& FocusButton;
    };

    LeadingPointer(LeadingPointerServices services, Parts parts) : services_(services), parts_(parts) {}

    void Initialize(engine::Camera* mainCamera, std::string pointerId, engine::Vec3 targetPosition,
                    PointerSettings pointerSettings, bool hideInView);

    const std::string& PointerId() const { return pointerId_; }
    engine::Vec3 TrackedPosition() const { return trackedPosition_; }
    bool HideInView() const { return hideInView_; }
    /// The visibility last applied (arrows that do not hide in view keep false).
    bool PreviousVisibility() const { return previousVisibility_; }
    float Alpha() const;
    /// The rotator's turn about z, in degrees from the screen's x axis.
    float Rotation() const;

    /// The scale of screen pixels to the scaler's reference resolution: the smaller of the two axis ratios.
    static float ScreenScale(engine::Vec2 screen, engine::Vec2 referenceResolution);
    /// The layer's insets from its parent's edges, scaled and cut to whole pixels.
    static PointerMargins Margins(const engine::RectTransform& host, float scale);
    /// True when the point lies outside the margin-shrunk screen (a point on a margin line is inside).
    static bool IsOnScreen(engine::Vec2 screenPoint, engine::Vec2 screen, const PointerMargins& margins);
    /// The point clamped into the margin-shrunk screen.
    static engine::Vec2 Clamp(engine::Vec2 screenPoint, engine::Vec2 screen, const PointerMargins& margins);
    /// The point moved off every control it would cover (each grown by `half`, the arrow's half size) to the
    /// nearest side that leaves it in the margin-shrunk screen and off the other controls; a point that no side
    /// can take stays where it is.
    static engine::Vec2 KeepClear(engine::Vec2 screenPoint, float half, const std::vector<engine::Rect>& controls,
                                  engine::Vec2 screen, const PointerMargins& margins);
    /// Where the HUD's controls stand on screen, which the arrow keeps off; none keeps it off nothing.
    void SetControls(const std::function<std::vector<engine::Rect>()>* controls) { controls_ = controls; }
    /// The turn toward the target from the ground point the camera looks at, in [0, 360); 0 for no direction.
    static float RotationToward(engine::Vec2 lookedAt, engine::Vec2 target);
    /// The target's screen point; a target behind the camera is first brought just in front of it, so that it
    /// lands on its own side of the screen.
    static engine::Vec2 ScreenPointOf(const engine::CameraProjection& camera, engine::Vec3 target);

    void LateUpdate() override;

protected:
    void OnDestroy() override;

private:
    void FadeTo(float alpha, float seconds);
    void ApplyIcon();
    void ApplyBackground(engine::Color color);
    PointerMargins CurrentMargins(engine::Vec2 screen) const;

    LeadingPointerServices services_;
    Parts parts_;
    engine::Ref<engine::CanvasScaler> canvasScaler_;
    engine::Ref<engine::Camera> mainCamera_;
    engine::Vec3 trackedPosition_{};
    engine::TweenHandle fadeInTween_;
    bool hideInView_ = false;
    bool previousVisibility_ = false;
    std::string pointerId_;
    PointerSettings settings_;
    const std::function<std::vector<engine::Rect>()>* controls_ = nullptr;
    engine::Subscription onTap_;
};

} // namespace QMX::Hud
