#pragma once

/// Rerolls: one free per 15 minutes of game time, otherwise 15 diamonds paid before the reroll is asked for.

#include <cstdint>

#include "economy/orders/ProductOrderServices.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/Subscription.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace QMX::Economy {

class ProductOrderRerollSystem final : public IProductOrderRerollSystem, public engine::IInitializable
{
public:
    static constexpr float FreeRerollCooldownTimeSec = 900.0f;
    static constexpr int32_t RerollCost = 15;

    ProductOrderRerollSystem(engine::SignalBus& bus, const Core::ITimeSystem& clock, IOrderAnalytics* analytics);

    bool IsFreeRerollAvailable() const override { return TimeUntilFreeReroll() <= 0; }
    int32_t RerollPremiumCurrencyCost() const override { return IsFreeRerollAvailable() ? 0 : RerollCost; }
    double TimeUntilFreeReroll() const override;
    /// Refuses (warning, false) an order not valid for reroll and one that is ready to claim, whose goods and
    /// rewards a reroll would throw away.
    bool RerollOrder(ProductOrder& order) override;

    /// Subscribes the save and load handlers.
    void Initialize() override;
    void OnSaveSignal(const Persistence::SaveSignal& signal);
    /// A save without the reroll record leaves the free reroll available.
    void OnLoadSignal(const Persistence::LoadSignal& signal);
    double LastRerollTime() const { return lastRerollTime_; }

private:
    engine::SignalBus& bus_;
    const Core::ITimeSystem& clock_;
    IOrderAnalytics* analytics_;
    double lastRerollTime_ = -static_cast<double>(FreeRerollCooldownTimeSec);
    engine::Subscription onSave_;
    engine::Subscription onLoad_;
};

} // namespace QMX::Economy
