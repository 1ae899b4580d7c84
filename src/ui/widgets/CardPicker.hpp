#pragma once

/// A horizontal strip of cards that snaps one card to the centre; the centred card is picked with its own
/// button, and picking throws a copy of it off the strip while the owner hears of the pick.

#include <functional>

#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Button;
class RectTransform;
class ScrollRect;
class ScrollSnap;
} // namespace engine

namespace QMX::Core {
class IViewHosts;
} // namespace QMX::Core

namespace QMX::UI {

class ScrollSnapPickableCardUI final : public engine::Component
{
public:
    using CardAction = std::function<void(ScrollSnapPickableCardUI&)>;
    CardAction CardInitMethod, PickAction;
    std::function<bool(ScrollSnapPickableCardUI&)> CardPickableRequirement;
    std::function<void(ScrollSnapPickableCardUI&, bool)> CenteredChangeAction;
    /// Builds an empty card (the same template as the card) under a parent, for the flying copy.
    std::function<engine::SceneObject&(engine::SceneObject& parent)> CardTemplate;
    bool BlockPickableFromTutorial = false;
    engine::Event<ScrollSnapPickableCardUI&, engine::SceneObject&> OnCardPicked;

    void SetAddButton(engine::Button* button);
    bool IsPickable();
    bool IsCentered() const { return isCentered_; }

protected:
    void Inject(engine::Container& container) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool ComputeCentered() const;
    void OnPick();
    void SpawnCopy(engine::SceneObject& copy);

    engine::ScrollSnap* snap_ = nullptr;
    engine::Button* addButton_ = nullptr;
    Core::IViewHosts* viewHosts_ = nullptr;
    engine::TweenManager* tweens_ = nullptr;
    engine::Subscription click_;
    bool isCentered_ = false, previousCentered_ = false, started_ = false;
};

class ScrollSnapCardsPickerUI final : public engine::Component
{
public:
    void SetParts(engine::ScrollRect* pickerScrollView, engine::ScrollSnap* scrollSnap);

    /// Puts the card at the front of the strip (call ResetupScrollSnap after adding them all).
    ScrollSnapPickableCardUI& AddCard(engine::SceneObject& card, ScrollSnapPickableCardUI::CardAction cardInitMethod,
                                      ScrollSnapPickableCardUI::CardAction onPickAction,
                                      std::function<void(ScrollSnapPickableCardUI&, bool)> onCenteredChangeAction,
                                      std::function<bool(ScrollSnapPickableCardUI&)> cardPickableRequirement);
    void Clear(bool dontDestroyChildren);
    void SetStartingPanel(int panelIndex);
    void ResetupScrollSnap();
    void GoToPanel(int panelIndex);
    void PauseSelection(bool pause);
    void PausePicking(bool pause);
    engine::RectTransform* Content() const;

private:
    engine::ScrollRect* scroll_ = nullptr;
    engine::ScrollSnap* snap_ = nullptr;
};

} // namespace QMX::UI
