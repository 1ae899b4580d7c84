#pragma once
/// One card of the draw: face down with scrolling question marks until revealed, then turned over with a lift to
/// show its reward tile; a locked card is greyed and takes no clicks.

#include "economy/rewards/GameReward.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Button;
class IFrameClock;
class Image;
class RawImage;
class RectTransform;
class SceneObject;
} // namespace engine
namespace QMX::UI {
class CardRevealAudioAttachement;
class RewardVisualizationUI;
} // namespace QMX::UI

namespace QMX::Minigames {

/// The question marks on a card's back, scrolling diagonally while animating.
class FortuneTellerCardQuestionMarksAnimation final : public engine::Component
{
public:
    static constexpr float OffsetXSpeed = 0.45f;
    static constexpr float OffsetYSpeed = 0.45f;

    /// `image` shows a texture in which the pattern repeats every `period` of its width and height; throws
    /// ArgumentError without an image.
    FortuneTellerCardQuestionMarksAnimation(engine::RawImage* image, float period, const engine::IFrameClock& clock);

    void Animate(bool animate) { isAnimating_ = animate; }
    bool IsAnimating() const { return isAnimating_; }
    engine::Vec2 Offset() const { return offset_; }
    /// One step of `deltaSec` seconds (the frame's step while animating).
    void Advance(float deltaSec);

protected:
    void LateUpdate() override;

private:
    engine::RawImage* image_;
    float period_;
    const engine::IFrameClock& clock_;
    bool isAnimating_ = false;
    engine::Vec2 offset_{0, 0};
};

class FortuneTellerCard final : public engine::Component
{
public:
    static constexpr float CardUnwindSequenceDuration = 0.5f;
    static constexpr engine::Color LockedColour{0.5f, 0.5f, 0.5f, 1};

    struct Parts
    {
        engine::RectTransform* CardVisuals = nullptr;
        engine::SceneObject* BackContent = nullptr;
        engine::SceneObject* FrontContent = nullptr;
        engine::SceneObject* FrontShadow = nullptr;
        engine::SceneObject* BackShadow = nullptr;
        engine::Color CardColour{1, 1, 1, 1};
        FortuneTellerCardQuestionMarksAnimation* QuestionMarks = nullptr;
        engine::Image* CardBackground = nullptr;
        engine::Button* CardButton = nullptr;
        UI::CardRevealAudioAttachement* RevealSound = nullptr;
        UI::RewardVisualizationUI* RewardVisualizationUi = nullptr;
    };

    FortuneTellerCard(Parts parts, engine::TweenManager& tweens) : parts_(parts), tweens_(tweens) {}

    /// Raised once, when the card is revealed: its own handler first, then the minigame's.
    engine::Event<FortuneTellerCard&> OnCardChosen;

    void Initialize(Economy::WeightedChanceReward reward);
    /// Reveals the card and plays the turn.
    void UnwindCard();
    void LockCard();
    void UnlockCard();

    const Economy::WeightedChanceReward* Reward() const { return reward_ ? &*reward_ : nullptr; }
    bool IsUnwinded() const { return isUnwinded_; }
    bool IsLocked() const { return isLocked_; }
    /// The object of the reward tile's picture, where the reward's flying icon starts.
    engine::SceneObject* RewardImage() const;
    engine::Button* Button() const { return parts_.CardButton; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnClicked();
    void Fade(engine::Color to, const char* id);

    Parts parts_;
    engine::TweenManager& tweens_;
    std::optional<Economy::WeightedChanceReward> reward_;
    bool isUnwinded_ = false;
    bool isLocked_ = false;
    engine::Subscription onClick_, onChosen_;
    engine::SequenceHandle unwind_;
    engine::TweenHandle fade_;
};

} // namespace QMX::Minigames
