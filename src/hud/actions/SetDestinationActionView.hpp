#pragma once

/// The send panel of a building's or an order's details: while the owner has no mission, the send button and why
/// it cannot send; while its mission runs, that mission's time and cargo left, its vehicles and a held cancel.

#include <memory>
#include <optional>
#include <string>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "core/util/CooldownedAction.hpp"

namespace engine {
class Button;
class IFrameClock;
class SceneObject;
class Text;
class UiBuilder;
} // namespace engine
namespace QMX::Economy {
class IProductDefinition;
class IProductionChainLibrary;
} // namespace QMX::Economy

namespace QMX::Hud {

class SetDestinationMissionStateUI;
class TransportMissionTracker;

enum class SendActionState
{
    MissingProductsAtSender = 0,
    NoProductMovementRequest = 1,
    CanSend = 2,
    Mission = 3,
};

/// Works out whether the owner can send now, and if not why; re-evaluated at most every half second.
class SetDestinationStateTracker final : public engine::Component
{
public:
    static constexpr float StateCheckCooldown = 0.5f;

    void Initialize(TransportMissionTracker& missionActionTracker, MapObjects::Targetable* sendingTargetable,
                    MapObjects::Targetable* receivingTargetable, MapObjects::MissionDirection direction);
    SendActionState State() const { return sendActionState_; }
    /// Re-evaluates at once.
    void EvaluateState();

protected:
    void Inject(engine::Container& container) override;
    void Update() override;

private:
    SendActionState EvalState() const;
    SendActionState EvalPushDirection() const;
    SendActionState EvalPullDirection() const;

    const engine::IFrameClock* clock_ = nullptr;
    SendActionState sendActionState_ = SendActionState::NoProductMovementRequest;
    TransportMissionTracker* missionActionTracker_ = nullptr;
    MapObjects::MissionDirection missionDirection_ = MapObjects::MissionDirection::Push;
    engine::Ref<MapObjects::Targetable> sendingTargetable_, receivingTargetable_;
    std::optional<Core::CooldownedAction> stateCheckAction_;
};

/// The ready display: the send button, pressable only when the owner can send, and the reason beside it.
class SetDestinationReadyStateViewUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Button* SetDestinationButton = nullptr;
        engine::Text* InfoLabel = nullptr;
    };
    explicit SetDestinationReadyStateViewUI(Parts parts) : parts_(parts) {}
    void Initialize(SetDestinationStateTracker& setDestinationStateTracker, MapObjects::Targetable* sendingTargetable,
                    MapObjects::Targetable* receivingTargetable, MapObjects::MissionDirection direction,
                    const std::optional<std::string>& overrideActionLabel);
    /// A product as a rich-text icon, half transparent when missing.
    std::string GetProductString(const Economy::IProductDefinition& definition, bool isMissing) const;

protected:
    void Inject(engine::Container& container) override;
    void Update() override;
    void OnDestroy() override { onClick_ = {}; }

private:
    void Refresh();
    std::string PushMissingText() const;
    std::string PullMissingText() const;

    Parts parts_;
    const Economy::IProductionChainLibrary* productionChainLibrary_ = nullptr;
    SetDestinationStateTracker* setDestinationStateTracker_ = nullptr;
    MapObjects::MissionDirection missionDirection_ = MapObjects::MissionDirection::Push;
    engine::Ref<MapObjects::Targetable> sendingTargetable_, receivingTargetable_;
    engine::Subscription onClick_;
};

/// The panel's root: sets up its parts in order and shows the ready display or the mission display.
class SetDestinationActionViewUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::SceneObject* ReadyStateContent = nullptr;
        engine::SceneObject* OngoingMissionStateContent = nullptr;
        SetDestinationReadyStateViewUI* ReadyState = nullptr;
        SetDestinationMissionStateUI* MissionState = nullptr;
        SetDestinationStateTracker* StateTracker = nullptr;
        TransportMissionTracker* MissionTracker = nullptr;
    };
    explicit SetDestinationActionViewUI(Parts parts) : parts_(parts) {}

    /// The owner is the receiving end in `Pull` and the sending end in `Push`; either end may be missing.
    void Initialize(MapObjects::Targetable* sendingTargetable, MapObjects::Targetable* receivingTargetable,
                    const std::optional<std::string>& overrideActionLabel, MapObjects::MissionDirection direction);
    SendActionState State() const;
    const Parts& GetParts() const { return parts_; }
    void EvalStateDisplay();

    /// The panel with its two displays under `parent`: the send button in `buttonColour`, labelled later.
    static SetDestinationActionViewUI& Build(engine::UiBuilder& parent, engine::Color buttonColour,
                                             const char* buttonName = "Send");

protected:
    void LateUpdate() override { EvalStateDisplay(); }

private:
    Parts parts_;
    bool prevMissionState_ = false;
};

} // namespace QMX::Hud
