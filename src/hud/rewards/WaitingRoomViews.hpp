#pragma once

/// The reward waiting room: a button on the regional map while regional rewards wait (kicked while some are
/// unread), and its window listing them, newest first, each applied in the current region with its icon flying
/// to the window's stars or region name.

#include <memory>

#include "economy/rewards/RegionalRewardWaitingRoom.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Button;
class CanvasGroup;
class RectTransform;
class SceneObject;
class SignalBus;
class Text;
} // namespace engine

namespace QMX::Economy {
class IWorldRegions;
}

namespace QMX::Core {
class IMapViewState;
class IViewHosts;
} // namespace QMX::Core

namespace QMX::Hud {

struct WaitingRoomServices
{
    Economy::RegionalRewardWaitingRoom& Room;
    engine::SignalBus& Bus;
    Core::IViewHosts& Hosts;
    engine::TweenManager& Tweens;
    const Economy::IWorldRegions& World;
    const Core::IMapViewState& MapView;
};

class RewardWaitingRoomItemUI final : public engine::Component
{
public:
    static constexpr float FadeSeconds = 0.35f;
    static constexpr const char* OtherRewardsReceiverId = "RewardWaitingRoomRegionLabel";
    static constexpr const char* ExperienceReceiverPrefix = "WR_";

    engine::Text* rewardIcon = nullptr;
    engine::SceneObject* newExclamationMarkIcon = nullptr;
    engine::Text* rewardText = nullptr;
    engine::Text* amountLabel = nullptr;
    engine::Button* applyButton = nullptr;
    engine::SceneObject* newFrame = nullptr;
    engine::SceneObject* newLabel = nullptr;
    engine::Text* descriptionLabel = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;

    explicit RewardWaitingRoomItemUI(WaitingRoomServices services) : services_(services) {}
    void Initialize(std::shared_ptr<Economy::IRegionalReward> gameReward, bool markAsNew);
    const std::shared_ptr<Economy::IRegionalReward>& Reward() const { return reward_; }
    /// The receiver a reward's icon flies to in the window of a region.
    static std::string ReceiverIdFor(const Economy::IGameReward& reward, int32_t regionId);

protected:
    void OnDestroy() override;

private:
    void Apply();

    WaitingRoomServices services_;
    std::shared_ptr<Economy::IRegionalReward> reward_;
    engine::TweenHandle fadeTween_;
    engine::Subscription onApply_;
};

class RewardWaitingRoomWindowUI final : public engine::Component
{
public:
    engine::SceneObject* itemsHost = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Text* currentRegionLabel = nullptr;
    engine::Text* levelStars = nullptr;

    explicit RewardWaitingRoomWindowUI(WaitingRoomServices services) : services_(services) {}
    static RewardWaitingRoomWindowUI& Create(engine::SceneObject& parent, WaitingRoomServices services);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    WaitingRoomServices services_;
    engine::Subscription onClose_;
};

class RewardWaitingRoomOpenButtonUI final : public engine::Component
{
public:
    static constexpr float KickSize = 0.5f, KickPause = 2.5f, AfterKick = 2;
    engine::Button* openButton = nullptr;
    engine::RectTransform* newItemNotification = nullptr;
    engine::SceneObject* newItemsEffect = nullptr;

    explicit RewardWaitingRoomOpenButtonUI(WaitingRoomServices services) : services_(services) {}
    /// The button on the regional map, above the build button's column.
    static RewardWaitingRoomOpenButtonUI& Build(engine::SceneObject& mapView, WaitingRoomServices services);
    bool Kicking() const { return notificationKickSequence_.IsActive(); }
    /// The part that shows and hides; the component itself keeps running.
    engine::SceneObject& Shown() const { return *shown_; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void EvaluateVisibility();
    void EvaluateNotification();

    WaitingRoomServices services_;
    engine::SceneObject* shown_ = nullptr;
    engine::SequenceHandle notificationKickSequence_;
    engine::Subscription onOpen_, onMapView_, onReady_, onStock_, onRead_;
};

} // namespace QMX::Hud
