#pragma once

/// The debug panel's minigame tests: each starts one minigame scene with fixed test input and logs its result.

#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/Task.hpp"
#include "minigames/collection/CollectionDrops.hpp"
#include "minigames/collection/CollectionMinigameBase.hpp"

namespace QMX::Economy {
class IProductLibrary;
}
namespace QMX::Minigames {
class MinigameSystem;
}

namespace QMX::DevTools {

class TestMinigames final : public engine::Component
{
public:
    static constexpr float DebugLuckyCollectionChance = 0.1f;
    static constexpr float DebugCommonBoxChance = 0.1f;
    static constexpr float DebugRareBoxChance = 0.05f;
    static constexpr int64_t UnloadTestAmount = 999;
    static constexpr int64_t CollectionTestAmount = 1000;

    /// `random` answers a uniform value between 0 and 1 for every roll of the minigames.
    TestMinigames(Minigames::MinigameSystem& host, const Economy::IProductLibrary& products,
                  Minigames::CollectionDrops drops, Minigames::ChanceRollFunction random)
        : host_(host), products_(products), drops_(drops), random_(std::move(random))
    {}

    void TestUnloadMinigame();
    void TestFarmMinigame();
    void TestMineMinigame();
    void TestWorkshopMinigame();

    /// The two reward boxes every collection test may roll, common first.
    std::vector<Minigames::ChancedDropRef> TestDrops() const;

protected:
    void OnDestroy() override { onResult_.Unsubscribe(); }

private:
    engine::Task<> RunUnload();
    engine::Task<> RunCollection(const char* scene);
    engine::Task<> RunWorkshop();
    Minigames::ResourcelikeMinigameInput CollectionInput(Minigames::ProductTransfer product) const;

    Minigames::MinigameSystem& host_;
    const Economy::IProductLibrary& products_;
    Minigames::CollectionDrops drops_;
    Minigames::ChanceRollFunction random_;
    engine::Subscription onResult_;
};

} // namespace QMX::DevTools
