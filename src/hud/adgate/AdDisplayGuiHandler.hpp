#pragma once

/// The ad gate: every reward for watching an advert asks here. It spends an ad ticket the player holds, or
/// shows a rewarded advert, and answers whether the caller grants its reward.

#include "core/contracts/Ads.hpp"
#include "economy/adstack/AdStackBuffSystem.hpp"
#include "engine/math/Vector.hpp"
#include "engine/tasks/OwnerLifetime.hpp"
#include "engine/tasks/Task.hpp"

namespace engine {
class SignalBus;
}

namespace QMX::Core {
class ISharedResources;
}

namespace QMX::Economy {
class ICurrencyManipulation;
}

namespace QMX::UI {
class IToastSystem;
}

namespace QMX::Hud {

class AdDisplayGuiHandler final : public Economy::IAdGate
{
public:
    static constexpr float ToastSeconds = 3.5f;
    static constexpr float TicketIconScale = 0.7f;

    AdDisplayGuiHandler(Core::IAdPlatform& adPlatform, Economy::ICurrencyManipulation* currencies,
                        engine::SignalBus& bus, UI::IToastSystem* toasts, Core::ISharedResources* shared)
        : adPlatform_(adPlatform), currencies_(currencies), bus_(bus), toasts_(toasts), shared_(shared)
    {}

    engine::Task<bool> TryDisplayAd(engine::Vec3 callingElementPosition, Core::AdCategory adCategory);
    engine::Task<bool> TryDisplayAd(engine::Vec3 callingElementPosition, Economy::AdCategory adCategory) override;
    /// Spends one ticket when the player holds any.
    bool CheckAdTicketSpend(engine::Vec3 callingElementPosition);

    /// The economy's categories as the ad platform numbers them.
    static Core::AdCategory ToPlatformCategory(Economy::AdCategory category);

private:
    Core::IAdPlatform& adPlatform_;
    Economy::ICurrencyManipulation* currencies_;
    engine::SignalBus& bus_;
    UI::IToastSystem* toasts_;
    Core::ISharedResources* shared_;
    engine::OwnerLifetime lifetime_;
};

} // namespace QMX::Hud
