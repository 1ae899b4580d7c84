#pragma once

/// Rewarded adverts that speed up every vehicle: each adds 8 hours of +50 % vehicle speed, up to three stacks.
/// The buff is one effect of the owner "AdStackBuffSystem"; the stack count is derived from its time left.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "economy/effects/EffectAddress.hpp"
#include "economy/effects/IEffect.hpp"
#include "economy/reminders/EconomyReminders.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/math/Vector.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {
class IDeviceClock;
}

namespace QMX::Core {
class ISharedResources;
class ITimeSystem;
} // namespace QMX::Core

namespace QMX::Economy {

class IEffectFactory;
class IEffectSystem;

enum class AdCategory : int32_t
{
    DailyBoxSelfRewarded = 0,
    AdStackingSelfRewarded = 1,
    FortuneTellerSelfRewarded = 2,
};

/// The HUD's ad gate: spends an ad ticket or shows a rewarded advert, and answers whether to reward.
class IAdGate
{
public:
    virtual ~IAdGate() = default;
    virtual engine::Task<bool> TryDisplayAd(engine::Vec3 callingElementPosition, AdCategory adCategory) = 0;
};

/// Opens the ad-stacking window under the HUD's popup host.
class IAdStackWindow
{
public:
    virtual ~IAdStackWindow() = default;
    virtual void Open() = 0;
};

struct AdStackBuffServices
{
    engine::SignalBus& Bus;
    IEffectSystem& Effects;
    IEffectFactory& EffectFactory;
    const Core::ITimeSystem& Time;
    const engine::IDeviceClock& Clock;
    IEconomyReminders* Reminders = nullptr;
    IAdGate* AdGate = nullptr;
    IAdStackWindow* Window = nullptr;
    Core::ISharedResources* SharedResources = nullptr;
};

class AdStackBuffSystem final : public engine::ITickable
{
public:
    static constexpr std::string_view EffectOwnershipKey = "AdStackBuffSystem";
    static constexpr float AdStackingSpeedIncreasePercent = 0.5f;
    static constexpr double SingleStackDuration = 28800.0;
    static constexpr int32_t MaxStackSize = 3;

    explicit AdStackBuffSystem(AdStackBuffServices services);
    ~AdStackBuffSystem() override;

    /// Adds one stack (a new game starts with it), and reschedules the reminder whenever a load replaces the
    /// effects, so it follows the saved buff rather than the one added here.
    void Start();
    /// Raises OnAvailableStacksChanged when the running stack count changed since the last frame.
    void Tick() override;

    double GetStackedTimeLeft() const;
    int32_t GetCurrentlyWorkingAdStacks() const;
    /// 3 minus the running stacks; negative when more than three stacks' worth of time runs.
    int32_t GetCurrentPossibleAdWatches() const;
    EffectPtr GetAdStackEffect() const;
    /// A new, unregistered effect worth one stack.
    EffectPtr GetSingleStackEffect() const;
    /// Adds one stack unless three are running.
    void AddEffectStack();
    /// Shows an advert (or spends a ticket) and adds a stack when it pays out. Ends quietly when this system is
    /// gone before the advert answers; an ad gate error is logged and adds nothing.
    engine::Task<> AddStackWithAd(engine::Vec3 adDisplayPosition);
    void OpenWindow();
    void UpdateNotification();
    std::string AdStackingNotificationIcon() const;
    const EffectAddress& StackEffectAddress() const { return stackAddress_; }

    engine::Event<const AdStackBuffSystem&> OnAvailableStacksChanged;
    engine::Event<const AdStackBuffSystem&> OnStackApplied;

private:
    AdStackBuffServices services_;
    EffectAddress stackAddress_;
    int32_t previousStackCount_ = -1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    engine::Subscription onEffectsLoaded_;
};

} // namespace QMX::Economy
