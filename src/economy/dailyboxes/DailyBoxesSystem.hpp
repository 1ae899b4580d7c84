#pragma once

#include <utility>

/// Three reward boxes a day (free, behind an advert, for paying players), claimable again every day at 07:00
/// local time. The countdown to the reset runs on game real time; the device clock is read only at a reset.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "economy/dropstashes/DropStashData.hpp"
#include "economy/reminders/EconomyReminders.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/signals/Subscription.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace engine {
class IDeviceClock;
}

namespace QMX::Core {
class ITimeSystem;
}

namespace QMX::Economy {

class DropStashFactory;
class DropStashSystem;

/// The account's lifetime value: whoever has paid real money once may claim the premium box.
class IPremiumBoxAccess
{
public:
    virtual ~IPremiumBoxAccess() = default;
    /// In cents; none until known.
    virtual std::optional<uint32_t> LtvCents() const = 0;
};

/// Opens the daily boxes window under the HUD's popup host.
class IDailyBoxesWindow
{
public:
    virtual ~IDailyBoxesWindow() = default;
    virtual void Open() = 0;
};

struct DailyBox
{
    std::string BoxKey;
    bool IsClaimed = false;
    std::shared_ptr<const HardcodedDropStashData> DailyBoxData;
};

struct DailyBoxesServices
{
    engine::SignalBus& Bus;
    const Core::ITimeSystem& Time;
    const engine::IDeviceClock& Clock;
    DropStashFactory& Stashes;
    DropStashSystem& StashSystem;
    IEconomyReminders* Reminders = nullptr;
    const IPremiumBoxAccess* Account = nullptr;
    IDailyBoxesWindow* Window = nullptr;
};

class DailyBoxesSystem final : public engine::ITickable
{
public:
    static constexpr std::string_view FreeBoxKey = "FreeBox";
    static constexpr std::string_view AdBoxKey = "AdBox";
    static constexpr std::string_view PremiumBoxKey = "PremiumBox";
    static constexpr int32_t ResetHourLocal = 7;

    explicit DailyBoxesSystem(DailyBoxesServices services);

    /// Makes the three boxes, follows the save and load signals and runs a reset.
    void Start();
    /// Counts the countdown down by the game real time since the last frame; resets once it is below zero.
    void Tick() override;

    DailyBox& FreeBox() { return freeBox_; }
    DailyBox& AdBox() { return adBox_; }
    DailyBox& PremiumBox() { return premiumBox_; }
    double TimeToNextReset() const { return timeToNextReset_; }
    double LastTickTime() const { return lastTickTime_; }
    /// True once the account's lifetime value is known and not 0.
    bool HasAccessToPremiumBox() const;
    /// Grants one daily box into the queue. A claimed box, and the premium box without access, are refused
    /// (logged, false), so a double tap never pays twice.
    bool Claim(DailyBox& box);
    void OpenWindow();

    void OnSaveSignal(const Persistence::SaveSignal& signal);
    void OnLoadSignal(const Persistence::LoadSignal& signal);

    engine::Event<const DailyBoxesSystem&> OnReset;
    engine::Event<const DailyBoxesSystem&> OnBoxClaim;

private:
    void Reset();
    /// The local time of the next reset, in milliseconds since the epoch, and the local time now.
    std::pair<int64_t, int64_t> NextResetLocalMs() const;

    DailyBoxesServices services_;
    DailyBox freeBox_, adBox_, premiumBox_;
    double timeToNextReset_ = 0;
    double lastTickTime_ = 0;
    engine::Subscription onSave_;
    engine::Subscription onLoad_;
};

} // namespace QMX::Economy
