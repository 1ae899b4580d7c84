#pragma once
/// A short-lived label with an icon that rises from a world point of a minigame and goes.

#include <functional>
#include <optional>
#include <string>

#include "engine/math/Vector.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Component.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Camera;
class Canvas;
class Image;
class RectTransform;
class Text;
} // namespace engine

namespace QMX::Minigames {

class MinigameResourceCollectionFloater final : public engine::Component
{
public:
    static constexpr float RiseSeconds = 0.65f;
    static constexpr float JitterViewport = 0.028f;
    static constexpr float RiseViewport = 0.065f;
    static constexpr const char* TweenId = "MinigameResourceCollectionFloater.Running";

    struct Parts
    {
        engine::RectTransform* FloatingTransform = nullptr;
        engine::Canvas* FloaterCanvas = nullptr;
        /// The overlay canvas it lies on: screen pixels per unit.
        engine::Canvas* RootCanvas = nullptr;
        engine::Text* ProductAmountLabel = nullptr;
        engine::Image* ProductIcon = nullptr;
        std::optional<engine::Sprite> DefaultSprite;
    };
    MinigameResourceCollectionFloater(Parts parts, engine::TweenManager& tweens, std::function<float()> jitter)
        : parts_(std::move(parts)), tweens_(tweens), jitter_(std::move(jitter))
    {}

    /// Hidden until it starts; the icon, or the default sprite when it has none.
    void Initialize(engine::Camera* camera, engine::Vec3 worldPosition, std::optional<engine::Sprite> icon,
                    const std::string& text, int sortOrderShift);
    /// Rises after `delaySec`, then destroys itself and calls `done`.
    void ShowAndGo(std::function<void()> done, float delaySec);
    bool IsRunning() const { return running_.IsActive(); }

protected:
    void OnDestroy() override;

private:
    engine::Vec2 CanvasPoint(engine::Vec3 screen) const;

    Parts parts_;
    engine::TweenManager& tweens_;
    std::function<float()> jitter_;
    engine::Camera* camera_ = nullptr;
    engine::Vec3 startWorldPosition_;
    engine::TweenHandle running_;
};

} // namespace QMX::Minigames
