#pragma once

/// The side icon of the object details: a building's level, which opens its upgrade tab and glows while an
/// upgrade can start; a city's order by its size; nothing for anything else. It follows the object the details
/// show, dropping the watches of the one before.

#include <functional>
#include <optional>

#include "core/util/CooldownedAction.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Button;
class Container;
class IFrameClock;
class SceneObject;
class SignalBus;
class Text;
} // namespace engine
namespace QMX::Core {
class ISharedResources;
}
namespace QMX::Economy {
class IProductOrderInfo;
class IProgressSystem;
class ProductOrder;
} // namespace QMX::Economy
namespace QMX::MapObjects {
class Upgradable;
}

namespace QMX::Hud {

class ObjectDetailsView;

class ObjectDetailsSideIconUI final : public engine::Component
{
public:
    static constexpr float CanUpgradeCheckSeconds = 0.5f;

    struct Services
    {
        engine::SignalBus* Bus = nullptr;
        /// Without it (or before building upgrades are unlocked) buildings show no level.
        const Economy::IProgressSystem* Progress = nullptr;
        const engine::IFrameClock* Clock = nullptr;
        /// Where the level's background picture comes from; without it a plain emoji.
        Core::ISharedResources* Shared = nullptr;
    };
    struct Parts
    {
        engine::SceneObject* Root = nullptr;
        engine::Button* Button = nullptr;
        engine::Text* Icon = nullptr;
        engine::Text* Label = nullptr;
        engine::SceneObject* CanUpgradeEffect = nullptr;
    };
    ObjectDetailsSideIconUI(ObjectDetailsView& view, Services services, Parts parts)
        : view_(view), services_(services), parts_(parts)
    {}

    /// Shows the side icon for `detailed` (none hides it), dropping every watch of the object before.
    void Initialize(engine::SceneObject* detailed);
    void HideAndReset();

    void LateUpdate() override;

    /// Puts the side icon on the details' name bar.
    static ObjectDetailsSideIconUI& Build(ObjectDetailsView& view, Services services);
    static ObjectDetailsSideIconUI& Build(ObjectDetailsView& view, engine::Container& context);

protected:
    void OnDestroy() override { HideAndReset(); }

private:
    void Show(const std::string& icon, const std::string& text, std::function<void()> onClick);
    void ShowOrder(const Economy::ProductOrder* order);

    ObjectDetailsView& view_;
    Services services_;
    Parts parts_;
    const engine::SceneObject* shown_ = nullptr;
    engine::Ref<MapObjects::Upgradable> upgradable_;
    const Economy::IProductOrderInfo* order_ = nullptr;
    std::function<bool()> canUpgrade_;
    std::optional<Core::CooldownedAction> check_;
    engine::Subscription onLevel_, onRegistered_, onClaimed_, onClick_;
};

} // namespace QMX::Hud
