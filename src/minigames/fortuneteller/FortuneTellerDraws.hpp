#pragma once
/// The card draw's input and result, and its counter of reveals left, which the purchase-confirm dialog can sell
/// one more of.

#include <cstdint>
#include <utility>
#include <vector>

#include "core/contracts/Premium.hpp"
#include "economy/rewards/GameReward.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Event.hpp"

namespace engine {
class Button;
class SceneObject;
} // namespace engine
namespace QMX::Economy {
class IGameStatsSystem;
}

namespace QMX::Minigames {

struct FortuneTellerMinigameSettings
{
    /// One card per entry, in list order.
    std::vector<Economy::WeightedChanceReward> RewardCards;
};

/// What a visit gave: the revealed cards in reveal order, each with where its reward picture stands.
class FortuneTellerMinigameResult
{
public:
    /// The reward and the object of the card's reward picture, where the reward's flying icon starts.
    using CardReward = std::pair<Economy::WeightedChanceReward, engine::Ref<engine::SceneObject>>;

    FortuneTellerMinigameResult(bool isSuccessful, std::vector<CardReward> rewards, int32_t cardFlips)
        : isSuccessful_(isSuccessful), rewards_(std::move(rewards)), cardFlips_(cardFlips)
    {}
    bool IsSuccessful() const { return isSuccessful_; }
    const std::vector<CardReward>& Rewards() const { return rewards_; }
    int32_t CardFlips() const { return cardFlips_; }

private:
    bool isSuccessful_;
    std::vector<CardReward> rewards_;
    int32_t cardFlips_;
};

class FortuneTellerDraws final : public Core::IPremiumBoostable
{
public:
    static constexpr int32_t DrawPremiumCost = 10;

    /// `stats` counts bought draws; the buy button goes off and the done icon shows once one is bought.
    FortuneTellerDraws(Economy::IGameStatsSystem* stats, engine::Button* buyButton, engine::SceneObject* buyDoneIcon);

    /// Raised after every change of CountLeft.
    engine::Event<> OnDrawsCountChanged;

    int32_t CountLeft() const { return countLeft_; }
    void AddDraw(int32_t draws);
    void UseDraw() { AddDraw(-1); }

    bool ProgressPaused() const override { return progressPaused_; }
    void SetProgressPaused(bool paused) override { progressPaused_ = paused; }
    bool BoostWithPremium() override;
    Core::DiamondSpendReason PremiumBoostSpendReason() const override
    {
        return Core::DiamondSpendReason::DrawExtraCard;
    }
    int32_t GetCurrentBoostPrice() const override { return DrawPremiumCost; }
    bool CanUseFreeBoosts() const override { return false; }

private:
    Economy::IGameStatsSystem* stats_;
    engine::Ref<engine::Button> buyButton_;
    engine::Ref<engine::SceneObject> buyDoneIcon_;
    int32_t countLeft_ = 1;
    bool progressPaused_ = false;
};

} // namespace QMX::Minigames
