/*
 * Sets up the reward services of one container: the signal is declared first, then the factory and
 * the waiting room that depends on it are bound.
 */
#include "economy/rewards/RewardInstaller.hpp"

#include "economy/rewards/RegionalRewardWaitingRoom.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"

namespace QMX::Economy {

void RewardInstaller::Install(engine::Container& container)
{
    auto& bus = container.Get<engine::SignalBus>();
    bus.Declare<ExperienceGrantedSignal>(true);
    // The factory goes on looking services up through this pointer after Install returns, so the
    // container must outlive it.
    engine::Container* scope = &container;
    container.BindSingle<RewardFactory>([scope](engine::Resolver&) { return std::make_unique<RewardFactory>(*scope); })
        .NonLazy();
    container.BindSingle<RegionalRewardWaitingRoom>([](engine::Resolver& r) {
        return std::make_unique<RegionalRewardWaitingRoom>(r.Get<engine::SignalBus>(), r.Get<RewardFactory>());
    });
    container.BindSingle<IRegionalRewardWaitingRoom, RegionalRewardWaitingRoom>().NonLazy();
}

} // namespace QMX::Economy
