#pragma once

/// The ad-stack speed buff's popup: how many more boosts an advert can add, the boost time left, and the
/// button that adds one through the buff system (and with it the ad gate).

#include <functional>

#include "economy/adstack/AdStackBuffSystem.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {
class Button;
class IFrameClock;
class SceneObject;
class Text;
} // namespace engine

namespace QMX::Core {
class IViewHosts;
}

namespace QMX::Hud {

class AdStackingWindowUI final : public engine::Component
{
public:
    /// The HUD tick's period.
    static constexpr float RefreshSeconds = 0.5f;

    engine::Button* closeWindowButton = nullptr;
    engine::Button* addStackButton = nullptr;
    engine::Text* stackedTimeLabel = nullptr;
    engine::Text* stacksLeftLabel = nullptr;
    engine::Text* adStackingInstructionLabel = nullptr;

    AdStackingWindowUI(Economy::AdStackBuffSystem& adStackSystem, const engine::IFrameClock& clock)
        : adStackSystem_(adStackSystem), clock_(clock)
    {}
    void UpdateData();
    /// Whether a stack the window asked for is still waiting for the gate.
    bool IsRequestPending() const { return request_.IsValid() && !request_.IsCompleted(); }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void AddStack();

    Economy::AdStackBuffSystem& adStackSystem_;
    const engine::IFrameClock& clock_;
    engine::Task<> request_;
    float sinceRefresh_ = 0;
    engine::Subscription onClose_, onAdd_;
};

/// Opens the window under the HUD's popup host.
class AdStackingWindowOpener final : public Economy::IAdStackWindow
{
public:
    /// The buff system is looked up when the window opens (it opens the window through this opener).
    AdStackingWindowOpener(Core::IViewHosts& hosts, const engine::IFrameClock& clock,
                           std::function<Economy::AdStackBuffSystem*()> system)
        : hosts_(hosts), clock_(clock), system_(std::move(system))
    {}
    void Open() override;
    static AdStackingWindowUI& Create(engine::SceneObject& parent, Economy::AdStackBuffSystem& system,
                                      const engine::IFrameClock& clock);

private:
    Core::IViewHosts& hosts_;
    const engine::IFrameClock& clock_;
    std::function<Economy::AdStackBuffSystem*()> system_;
};

} // namespace QMX::Hud
