#pragma once
/// The card draw of a fortune-teller visit: face-down cards of which one may be revealed, one more bought once for
/// diamonds and one more earned once with an advert; confirm returns the revealed cards, close returns nothing.
/// It grants nothing itself.

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tasks/Task.hpp"
#include "engine/tween/TweenManager.hpp"
#include "minigames/core/MinigameBase.hpp"
#include "minigames/fortuneteller/FortuneTellerDraws.hpp"

namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
class TweenManager;
} // namespace engine
namespace QMX::Core {
class IPremiumShopSystem;
}
namespace QMX::Economy {
class IAdGate;
class IGameStatsSystem;
class RewardFactory;
} // namespace QMX::Economy
namespace QMX::UI {
class IDialogSystem;
}

namespace QMX::Minigames {

class FortuneTellerCard;

struct FortuneTellerMinigameServices
{
    Core::IPremiumShopSystem& PremiumShop;
    UI::IDialogSystem& Dialogs;
    Economy::RewardFactory& Rewards;
    Economy::IGameStatsSystem& Stats;
    Economy::IAdGate& AdGate;
};

class FortuneTellerMinigame final : public MinigameBase<FortuneTellerMinigameSettings, FortuneTellerMinigameResult>
{
public:
    static constexpr const char* SceneName = "FortuneTellerMinigame";

    struct Parts
    {
        engine::Button* BuyDrawButton = nullptr;
        engine::Text* BuyDrawPriceLabel = nullptr;
        engine::Button* WatchAdButton = nullptr;
        engine::Button* ConfirmButton = nullptr;
        /// Makes one card under the host.
        std::function<FortuneTellerCard&(engine::SceneObject& host)> CardTemplate;
        engine::SceneObject* BuyDoneIcon = nullptr;
        engine::SceneObject* AdDoneIcon = nullptr;
        engine::SceneObject* CardHost = nullptr;
    };

    FortuneTellerMinigame(FortuneTellerMinigameServices services, Parts parts)
        : services_(services), parts_(std::move(parts))
    {}

    /// Raised after each reveal.
    engine::Event<> OnCardDrawn;

    void Init(const FortuneTellerMinigameSettings& settings) override;
    void ExitWithResult(FortuneTellerMinigameResult result) override;
    FortuneTellerMinigameResult GetResultForUserCancel() override { return {false, {}, 0}; }
    /// For running the scene on its own: five cards of currencies and diamonds.
    void InitStandalone();
    std::vector<Economy::WeightedChanceReward> CreateStandaloneModeRewardPool();

    FortuneTellerDraws* Draws() const { return draws_.get(); }
    const std::vector<FortuneTellerCard*>& SpawnedCards() const { return spawnedCards_; }
    const std::vector<FortuneTellerCard*>& SelectedCards() const { return selectedCards_; }
    bool IsInitialized() const { return isInitialized_; }

    void SpawnCards(const std::vector<Economy::WeightedChanceReward>& rewards);
    void ManageCardsLockState();
    void UpdateFinishMinigameButton();
    void EndMinigame();
    void BuyDrawButtonClick();
    engine::Task<> WatchAdButtonClick();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    /// The cards and the buttons, once both initialised and started.
    void SetUp();
    void OnCardRevealed(FortuneTellerCard& card);
    void OnDrawsCountChanged();

    FortuneTellerMinigameServices services_;
    Parts parts_;
    FortuneTellerMinigameSettings settings_;
    std::unique_ptr<FortuneTellerDraws> draws_;
    std::vector<FortuneTellerCard*> spawnedCards_;
    std::vector<FortuneTellerCard*> selectedCards_;
    std::vector<engine::Subscription> onCardChosen_;
    engine::Subscription onDrawsChanged_, onConfirm_, onBuy_, onWatchAd_;
    bool confirmButtonLock_ = false;
    bool isInitialized_ = false;
    bool isStarted_ = false;
};

/// A label that shows the draws left, rendered again on every change of the count.
class FortuneTellerDrawsFollowerUI : public engine::Component
{
protected:
    /// Finds the minigame among its parents (InvalidOperationError without one) and renders once.
    void Start() override;
    void OnDestroy() override { onChanged_ = {}; }
    virtual void Render(const FortuneTellerDraws& draws) = 0;

private:
    FortuneTellerDraws* draws_ = nullptr;
    engine::Subscription onChanged_;
};

/// "Draws left: n" in the ready colour while a draw is left, else in the other.
class FortuneTellerDrawsLabelUI final : public FortuneTellerDrawsFollowerUI
{
public:
    FortuneTellerDrawsLabelUI(engine::Text* label, std::optional<engine::Color> drawsReadyColor,
                              std::optional<engine::Color> noDrawsColor)
        : label_(label), drawsReadyColor_(drawsReadyColor), noDrawsColor_(noDrawsColor)
    {}

protected:
    void Start() override;
    void Render(const FortuneTellerDraws& draws) override;

private:
    engine::Text* label_;
    std::optional<engine::Color> drawsReadyColor_, noDrawsColor_;
};

/// "Pick a card" while a draw is left, else the encouragement.
class FortuneTellerInstructionsLabelUI final : public FortuneTellerDrawsFollowerUI
{
public:
    explicit FortuneTellerInstructionsLabelUI(engine::Text* label) : label_(label) {}

protected:
    void Render(const FortuneTellerDraws& draws) override;

private:
    engine::Text* label_;
};

/// The glow under the cards, shaking in scale without end.
class FortuneTellerPedestalGlow final : public engine::Component
{
public:
    explicit FortuneTellerPedestalGlow(engine::TweenManager& tweens) : tweens_(tweens) {}

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::TweenManager& tweens_;
    engine::Image* image_ = nullptr;
    engine::TweenHandle shake_;
};

} // namespace QMX::Minigames
