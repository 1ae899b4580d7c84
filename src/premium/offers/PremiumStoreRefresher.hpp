#pragma once

/// Turns refresh requests of the premium store into at most one refresh a frame: requests between two frames
/// merge (a remote one upgrades a local one), and the hot special-offer triggers wait for the next refresh.

#include <optional>
#include <vector>

#include "engine/di/Lifecycle.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/CompletionSource.hpp"
#include "engine/tasks/Task.hpp"
#include "ui/dialogs/DialogWindows.hpp"

namespace engine {
class ConsoleRegistry;
class IFrameClock;
} // namespace engine

namespace QMX::Premium {

class IPremiumStoreRefresher
{
public:
    virtual ~IPremiumStoreRefresher() = default;
    virtual bool IsRefreshingAllowed() const = 0;
    virtual void SetIsRefreshingAllowed(bool allowed) = 0;
    virtual const std::vector<UI::SpecialOfferHotTriggerSignal>& PendingHotTriggers() const = 0;
    /// Completes once the refresh that serves this request has been raised.
    virtual engine::Task<> ScheduleRefresh(bool isRemoteRefresh) = 0;
};

class PremiumStoreRefresher final : public IPremiumStoreRefresher,
                                    public engine::IInitializable,
                                    public engine::ITickable,
                                    public engine::IDisposable
{
public:
    static constexpr float LocalRefreshIntervalSeconds = 60;

    PremiumStoreRefresher(engine::SignalBus& bus, const engine::IFrameClock& frames,
                          engine::ConsoleRegistry* console = nullptr);

    /// Raised once a refresh with its kind: true for a remote one.
    engine::Event<bool> RefreshNow;

    bool IsRefreshingAllowed() const override { return allowed_; }
    void SetIsRefreshingAllowed(bool allowed) override { allowed_ = allowed; }
    const std::vector<UI::SpecialOfferHotTriggerSignal>& PendingHotTriggers() const override { return handed_; }
    engine::Task<> ScheduleRefresh(bool isRemoteRefresh) override;
    bool HasPendingRefresh() const { return pending_.has_value(); }

    void Initialize() override;
    void Tick() override;
    void Dispose() override;

private:
    struct PendingRefresh
    {
        bool IsRemoteRefresh = false;
        engine::CompletionSource<void> Completion;
    };
    void Refresh();

    engine::SignalBus& bus_;
    const engine::IFrameClock& frames_;
    engine::ConsoleRegistry* console_;
    bool allowed_ = true;
    std::vector<UI::SpecialOfferHotTriggerSignal> received_, handed_;
    std::optional<PendingRefresh> pending_;
    float sinceLocalRefresh_ = 0;
    engine::Subscription onHotTrigger_, onProgress_;
};

} // namespace QMX::Premium
