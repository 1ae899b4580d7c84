/*
 * Declares one object with two faces: callers award and name items through IPremiumItemData, while
 * the button's view reads the boost status through IVehicleBoostPremiumFeatures. Both reach the
 * same tracker, which exists only after Initialize, so that call has to come first. The services
 * are held by reference and must outlive the object.
 */
#pragma once

/// The premium items' timers: every item but the boost button is a global timed effect; the boost button is a
/// timed status whose expiry the save keeps.

#include <memory>
#include <string>

#include "core/shared/SharedEnums.hpp"
#include "core/time/StatusTracker.hpp"
#include "economy/rewards/RewardServices.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"

namespace engine {
class IDeviceClock;
}

namespace QMX::Core {
class ISharedResources;
class ITimedStatusSystem;
} // namespace QMX::Core

namespace QMX::Economy {
class IEffectFactory;
}

namespace QMX::Premium {

/// The boost button's time, which the button's view watches.
class IVehicleBoostPremiumFeatures
{
public:
    virtual ~IVehicleBoostPremiumFeatures() = default;
    // Gives the live tracker, not a snapshot, so the caller sees later awards through it. The
    // reference must not be kept beyond the life of the object that owns the tracker.
    virtual Core::StatusTracker& VehicleBoostButtonStatusTracker() = 0;
};

class PremiumItemData final : public Economy::IPremiumItemData,
                              public IVehicleBoostPremiumFeatures,
                              public engine::IInitializable,
                              public engine::ITickable,
                              public engine::IDisposable
{
public:
    // These ids name the owners of the created effects and must stay different from one another,
    // since a running effect is recognised by its owner. The constants ending in OwnedId hold
    // owner ids like the others.
    static constexpr const char* PremiumTapBoostEffectOwnerId = "PremiumTapBoostEffectOwner";
    static constexpr const char* PremiumDoubleFortuneTellerOwnerId = "PremiumDoubleFortuneTellerOwner";
    static constexpr const char* PremiumCarsSpeedEffectOwnedId = "PremiumCarsSpeedEffectOwner";
    static constexpr const char* PremiumPlanesSpeedEffectOwnedId = "PremiumPlanesSpeedEffectOwner";
    static constexpr const char* PremiumExtractorsSpeedEffectOwnedId = "PremiumExtractorsSpeedEffectOwner";
    static constexpr const char* PremiumProcessorSpeedEffectOwnedId = "PremiumProcessorSpeedEffectOwner";
    static constexpr const char* PremiumMaxFortuneTellersOwnedId = "MaxFortuneTellersEffectOwner";

    PremiumItemData(engine::SignalBus& bus, Core::ITimedStatusSystem& statuses, Economy::IEffectFactory& effects,
                    Core::ISharedResources& resources, const engine::IDeviceClock& clock);
    ~PremiumItemData() override;

    // Valid only once Initialize has run; there is no check for a null tracker.
    Core::StatusTracker& VehicleBoostButtonStatusTracker() override { return *tracker_; }

    /// Throws std::out_of_range ("item") for a value outside the enumeration.
    void AwardItem(Core::PremiumIds::Item item, int32_t amount, double duration) override;
    std::string GetItemName(Core::PremiumIds::Item item) const override;

    void Initialize() override;
    void Tick() override;
    void Dispose() override;

private:
    engine::SignalBus& bus_;
    Core::ITimedStatusSystem& statuses_;
    Economy::IEffectFactory& effects_;
    Core::ISharedResources& resources_;
    const engine::IDeviceClock& clock_;
    // Null until Initialize, kept through Dispose and freed with the object.
    std::unique_ptr<Core::StatusTracker> tracker_;
    engine::Subscription onSave_, onLoad_;
};

} // namespace QMX::Premium
