#pragma once
/// Teaches a minigame without words: after a while without a touch a hand drags from one point of the play area
/// to another, again and again, until the next touch; the things to touch glow while it shows.

#include <memory>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Camera;
class Canvas;
class SceneObject;
class IFrameClock;
class Image;
class Input;
class SpriteRenderer;
} // namespace engine

namespace QMX::Minigames {

class SwipeGestureExplainer final : public engine::Component
{
public:
    static constexpr float GestureSeconds = 2;

    struct Parts
    {
        engine::Camera* MainCamera = nullptr;
        /// The moving hand, on the explainer's canvas.
        engine::Image* GestureImage = nullptr;
        /// The default start and end of the gesture, in the world.
        engine::Vec3 DragStartAnchor, DragEndAnchor;
        float InactivityDelaySec = 3;
    };
    SwipeGestureExplainer(Parts parts, const engine::Input& input, const engine::IFrameClock& clock,
                          engine::TweenManager& tweens)
        : parts_(parts), input_(input), clock_(clock), tweens_(tweens)
    {}

    /// The explainer on `canvas` with its hand hidden until it shows; `camera` places the world anchors.
    static SwipeGestureExplainer& Build(engine::SceneObject& canvas, engine::Camera& camera, engine::Vec3 start,
                                        engine::Vec3 end, float inactivityDelaySec, const engine::Input& input,
                                        const engine::IFrameClock& clock, engine::TweenManager& tweens);

    /// Raised right before the gesture shows, and right before it hides.
    engine::Event<> OnWillDisplay;
    engine::Event<> OnWillHide;

    void SetAnchorsWorldPositions(engine::Vec3 start, engine::Vec3 end);
    /// No gesture any more.
    void SetFinished();
    void SetGestureVisibility(bool visible);
    void RestartAnimation();
    bool IsGestureShown() const;
    engine::Vec3 DragStart() const { return dragStart_; }
    engine::Vec3 DragEnd() const { return dragEnd_; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Vec2 CanvasPoint(engine::Vec3 world) const;

    Parts parts_;
    const engine::Input& input_;
    const engine::IFrameClock& clock_;
    engine::TweenManager& tweens_;
    engine::Canvas* canvas_ = nullptr;
    double lastInputTime_ = 0;
    engine::Vec3 dragStart_, dragEnd_;
    engine::TweenHandle running_;
};

/// Makes the touchable things below its object glow while the gesture shows: a soft halo behind each, faded in
/// and out.
class ChildHighlighter final : public engine::Component
{
public:
    static constexpr float FadeSeconds = 0.5f;

    explicit ChildHighlighter(engine::TweenManager& tweens) : tweens_(tweens) {}

    engine::Color VisibleColor{1, 1, 1, 1};
    engine::Color HiddenColor{0, 0, 0, 1};
    /// Set by owners when what lies below changed; the halos are gathered again when next shown.
    bool IsDirty = true;

    void InitWithExplainer(SwipeGestureExplainer& explainer);
    void SetHighlight(bool visible);
    bool IsHighlighted() const { return highlighted_; }
    engine::Color GlowColor() const { return glow_; }

    /// A white disc fading out to its rim.
    static engine::Sprite HaloSprite();

protected:
    void OnDestroy() override;

private:
    void Refresh();
    void ApplyGlow(engine::Color glow);
    void SetHalosShown(bool shown);

    engine::TweenManager& tweens_;
    std::vector<engine::Ref<engine::SpriteRenderer>> halos_;
    engine::Color glow_{0, 0, 0, 1};
    bool highlighted_ = false;
    engine::TweenHandle running_;
    engine::Subscription onDisplay_, onHide_;
};

} // namespace QMX::Minigames
