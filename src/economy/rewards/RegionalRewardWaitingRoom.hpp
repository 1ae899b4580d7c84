#pragma once

/// Rewards that must be applied inside one region (experience without a receiver, cars) wait here while the
/// player has more or fewer than one region; the player applies them later in the region of their choice.

#include <memory>
#include <string>
#include <vector>

#include "economy/rewards/GameReward.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/signals/Subscription.hpp"
#include "persistence/encoding/OrderedMap.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace QMX::Economy {

class RewardFactory;

class IRegionalRewardWaitingRoom
{
public:
    virtual ~IRegionalRewardWaitingRoom() = default;
    /// Parks a regional reward; an id that already has a read flag throws ArgumentError.
    virtual void AddToInventory(std::shared_ptr<IRegionalReward> reward) = 0;
};

class RegionalRewardWaitingRoom final : public IRegionalRewardWaitingRoom, public engine::IInitializable
{
public:
    RegionalRewardWaitingRoom(engine::SignalBus& bus, RewardFactory& factory);

    /// Oldest first.
    const std::vector<std::shared_ptr<IRegionalReward>>& RewardInventory() const { return rewards_; }
    void AddToInventory(std::shared_ptr<IRegionalReward> reward) override;
    /// Applies a waiting reward in the current region and removes it; one not waiting is logged and ignored.
    void UseItem(const IRegionalReward& reward);
    bool IsRewardRead(const IGameReward& reward) const;
    void MarkAllAsRead();
    bool HasUnreadItems() const;

    /// Subscribes to the save and load signals.
    void Initialize() override;
    void OnSaveSignal(const Persistence::SaveSignal& signal);
    void OnLoadSignal(const Persistence::LoadSignal& signal);

    engine::Event<const RegionalRewardWaitingRoom&> OnInventoryStockChanged;
    engine::Event<const RegionalRewardWaitingRoom&> OnReadListChanged;

private:
    engine::SignalBus& bus_;
    RewardFactory& factory_;
    std::vector<std::shared_ptr<IRegionalReward>> rewards_;
    std::vector<Persistence::Union<Persistence::RewardSaveBase>> unrestored_;
    Persistence::OrderedMap<std::string, bool> readItems_;
    engine::Subscription onSave_;
    engine::Subscription onLoad_;
};

} // namespace QMX::Economy
