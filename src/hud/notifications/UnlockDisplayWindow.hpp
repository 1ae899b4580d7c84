#pragma once

/// The window that gathers the unlocks of a level-up (or a new vehicle) into one popup; its confirm button
/// starts the follow-up tutorials the current region's level calls for.

#include <functional>
#include <memory>
#include <string>

#include "economy/levels/LevelProgressionServices.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class AssetStore;
class Button;
class Image;
class SceneObject;
class SignalBus;
class Text;
} // namespace engine

namespace QMX::Economy {
class IStrategicRegionLevelProgressionSystem;
}

namespace QMX::Core {
class ITutorialState;
class IViewHosts;
} // namespace QMX::Core

namespace QMX::World {
class IWorld;
}

namespace QMX::UI {
class ITooltipPayload;
class TooltipHandle;
} // namespace QMX::UI

namespace QMX::Hud {

class UnlockDisplayWindowSpawner;

/// One unlock: its picture and name; tapped, it tells more.
class SingleUnlockDisplay final : public engine::Component
{
public:
    engine::Text* unlockImage = nullptr;
    /// Where an unlock whose picture is named by its path (a box) shows it.
    engine::Image* unlockPicture = nullptr;
    engine::Text* unlockNameLabel = nullptr;
    /// Held, it shows the unlock's tooltip.
    UI::TooltipHandle* tooltipHandle = nullptr;
    void Initialize(const std::string& image, const std::string& name, Economy::UnlockTooltip tooltip,
                    const engine::AssetStore* assets = nullptr);
    const Economy::UnlockTooltip& TooltipPayload() const { return tooltip_; }

private:
    Economy::UnlockTooltip tooltip_;
};

class UnlockDisplayWindow final : public engine::Component
{
public:
    struct Services
    {
        engine::SignalBus* Bus = nullptr;
        /// The world, once the scene has one.
        std::function<World::IWorld*()> World;
        /// The level table, looked up when confirmed (it announces its unlocks through this window).
        std::function<const Economy::IStrategicRegionLevelProgressionSystem*()> Levels;
        /// What an entry's tooltip shows; none leaves the entries without one.
        std::function<std::shared_ptr<const UI::ITooltipPayload>(const Economy::UnlockTooltip&)> Payload;
        /// Where the pictures named by their path are read from.
        const engine::AssetStore* Assets = nullptr;
    };
    engine::Button* confirmButton = nullptr;
    engine::SceneObject* unlocksHost = nullptr;

    explicit UnlockDisplayWindow(Services services) : services_(services) {}
    void Initialize(UnlockDisplayWindowSpawner& spawner) { spawner_ = &spawner; }
    void AddUnlock(const std::string& image, const std::string& name, Economy::UnlockTooltip tooltip);
    int UnlockCount() const;

protected:
    void Start() override;
    void OnDestroy() override { onConfirm_ = {}; }

private:
    void Confirm();

    Services services_;
    UnlockDisplayWindowSpawner* spawner_ = nullptr;
    engine::Subscription onConfirm_;
};

class UnlockDisplayWindowSpawner final : public Economy::IUnlockDisplayWindow
{
public:
    UnlockDisplayWindowSpawner(Core::IViewHosts& hosts, const Core::ITutorialState* tutorial,
                               UnlockDisplayWindow::Services services)
        : hosts_(hosts), tutorial_(tutorial), services_(services)
    {}

    void SpawnUnlock(const std::string& unlockImage, const std::string& unlockName,
                     Economy::UnlockTooltip tooltip) override;
    void CloseUnlockWindow();
    UnlockDisplayWindow* SpawnedWindow() const { return window_.Get(); }

    /// The window template, under a parent.
    static UnlockDisplayWindow& CreateWindow(engine::SceneObject& parent, UnlockDisplayWindow::Services services);

private:
    Core::IViewHosts& hosts_;
    const Core::ITutorialState* tutorial_;
    UnlockDisplayWindow::Services services_;
    engine::Ref<UnlockDisplayWindow> window_;
};

} // namespace QMX::Hud
