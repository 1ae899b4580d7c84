#pragma once

/// The icon strip on a building's map plate: an upgrade the player can start now, products waiting to be
/// collected. The strip fades in with its first icon and out with its last.

#include <cstdint>
#include <map>

#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace engine {
class CanvasGroup;
}
namespace QMX::Core {
class ISharedResources;
}
namespace QMX::Economy {
class IProgressSystem;
}
namespace QMX::MapObjects {
class StorageBuffer;
class Upgradable;
} // namespace QMX::MapObjects
namespace QMX::World {
class IObjectDetails;
}

namespace QMX::UI {

enum class NotificationType : int32_t
{
    UpgradeAvailable = 0,
    CollectionAvailable = 1,
};

class MapViewNotificationPanelUI final : public TweeningComponent
{
public:
    static constexpr float FadeSeconds = 0.35f;
    static constexpr const char* UpgradeIconKey = "UpgradableSharedIcon";
    static constexpr const char* CollectionIconKey = "CollectionActionSharedIcon";
    static constexpr const char* IconColourKey = "MainColorNormal";

    /// The icons' host (a child of this object, so the strip keeps looking while the host is hidden), with the
    /// group that fades it; `iconSize` is each icon's preferred width and height. Children already there go.
    void SetHost(engine::SceneObject& host, engine::CanvasGroup& group, float iconSize);

    /// Shows the upgrade icon while the object shows its upgrades tab, upgrades are unlocked and the upgrade
    /// can start; looked at every frame.
    void TrackUpgradable(MapObjects::Upgradable& upgradable, const World::IObjectDetails& details);
    /// Shows the collection icon while the buffer holds products.
    void TrackStorageBuffer(MapObjects::StorageBuffer& buffer);
    /// Throws std::out_of_range for a type other than the two.
    void SetNotification(NotificationType type, bool show);

    bool IsDisplayed(NotificationType type) const { return displayed_.contains(type); }
    bool IsVisible() const { return isVisible_; }

protected:
    void Inject(engine::Container& container) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void EvaluateUpgrade();
    void EvaluateCollection();
    void Display(NotificationType type);
    void Remove(NotificationType type);

    engine::SceneObject* host_ = nullptr;
    engine::CanvasGroup* group_ = nullptr;
    float iconSize_ = 48;
    Economy::IProgressSystem* progress_ = nullptr;
    Core::ISharedResources* shared_ = nullptr;
    std::map<NotificationType, engine::Ref<engine::SceneObject>> displayed_;
    engine::Ref<MapObjects::Upgradable> upgradable_;
    const World::IObjectDetails* details_ = nullptr;
    engine::Ref<MapObjects::StorageBuffer> buffer_;
    engine::Subscription onDeposit_, onTransfer_;
    engine::TweenHandle fade_;
    bool isVisible_ = false;
};

} // namespace QMX::UI
