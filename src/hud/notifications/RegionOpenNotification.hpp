#pragma once
/// The notice shown while the player may open a further region, and its window naming that region's product.

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Button;
class RectTransform;
class SceneObject;
class Text;
} // namespace engine

namespace QMX::Core {
class IViewHosts;
}

namespace QMX::World {
class IRegionUnlockProgress;
}

namespace QMX::Hud {

class RegionOpenNotificationWindowUI final : public engine::Component
{
public:
    static constexpr engine::Vec2 DecorStart{0, 335}, DecorEnd{0, 560};

    struct Parts
    {
        engine::Button* ConfirmButton = nullptr;
        engine::Text* InstructionLabel1 = nullptr;
        engine::Text* ProductIcon = nullptr;
        engine::RectTransform* WindowDecor = nullptr;
    };
    RegionOpenNotificationWindowUI(const World::IRegionUnlockProgress& unlock, engine::TweenManager& tweens,
                                   Parts parts);
    void Start() override;
    void OnDestroy() override;
    void CloseWindow();
    void AnimateDecor();

    static RegionOpenNotificationWindowUI& Create(engine::SceneObject& host, const World::IRegionUnlockProgress& unlock,
                                                  engine::TweenManager& tweens);

private:
    const World::IRegionUnlockProgress& unlock_;
    engine::TweenManager& tweens_;
    Parts parts_;
    engine::SequenceHandle decorSequence_;
    engine::Subscription confirm_;
};

class RegionOpenNotificationUI final : public engine::Component
{
public:
    RegionOpenNotificationUI(const World::IRegionUnlockProgress& unlock, Core::IViewHosts& hosts,
                             engine::TweenManager& tweens, engine::SceneObject& buttonContent);
    void Start() override;
    void Update() override;
    /// Shown exactly while a further region may be opened and one has been opened before.
    void CheckDisplayEligibility();
    void DisplayNotificationWindow();

    /// The notice in the map view, above its bottom-left corner.
    static RegionOpenNotificationUI& Build(engine::SceneObject& mapView, const World::IRegionUnlockProgress& unlock,
                                           Core::IViewHosts& hosts, engine::TweenManager& tweens);

private:
    const World::IRegionUnlockProgress& unlock_;
    Core::IViewHosts& hosts_;
    engine::TweenManager& tweens_;
    engine::Ref<engine::SceneObject> content_;
};

} // namespace QMX::Hud
