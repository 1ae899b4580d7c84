/*
 * Runs a card that lies face down, turns over once when clicked and shows its reward, and scrolls
 * the pattern on its back. Initialize supplies the reward and Start sets the face-down look and
 * listens for clicks. A click announces the card through OnCardChosen before the turn begins.
 * Locking blocks clicks, stops the pattern and fades the background; unlocking reverses this.
 */
#include "minigames/fortuneteller/FortuneTellerCard.hpp"

#include <cmath>

#include "core/shared/Errors.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Button.hpp"
#include "ui/audio/SoundAttachments.hpp"
#include "ui/shared/RewardVisualizationUI.hpp"

namespace QMX::Minigames {

// ---- question marks

FortuneTellerCardQuestionMarksAnimation::FortuneTellerCardQuestionMarksAnimation(engine::RawImage* image, float period,
                                                                                 const engine::IFrameClock& clock)
    : image_(image), period_(period), clock_(clock)
{
    // Refused here because Advance uses the image without a check.
    if (!image_) throw Core::ArgumentError("The question marks need their image.", "image");
}

void FortuneTellerCardQuestionMarksAnimation::Advance(float deltaSec)
{
    offset_.x += deltaSec * OffsetXSpeed;
    offset_.y += deltaSec * OffsetYSpeed;
    // The offset is a fraction of one period, and dropping whole periods keeps it small however
    // long the animation runs: 1.25 becomes 0.25.
    if (offset_.x >= 1) offset_.x = std::fmod(offset_.x, 1.0f);
    if (offset_.y >= 1) offset_.y = std::fmod(offset_.y, 1.0f);
    // The texture repeats: an offset of one period shows the same picture as none.
    const engine::Rect uv = image_->UvRect();
    image_->SetUvRect({offset_.x * period_, offset_.y * period_, uv.Width, uv.Height});
}

void FortuneTellerCardQuestionMarksAnimation::LateUpdate()
{
    if (isAnimating_) Advance(clock_.DeltaTime());
}

// ---- card

void FortuneTellerCard::Initialize(Economy::WeightedChanceReward reward)
{
    reward_ = std::move(reward);
    // The front is read through the half turn, so it is drawn mirrored.
    if (parts_.FrontContent) parts_.FrontContent->Transform().SetLocalScale({-1, 1, 1});
    if (parts_.RewardVisualizationUi) parts_.RewardVisualizationUi->Initialize(reward_->Reward, true, true);
    if (parts_.QuestionMarks) parts_.QuestionMarks->Animate(true);
    // Takes over the present lock state, so a card locked before this call keeps its reveal sound
    // off.
    if (parts_.RevealSound) parts_.RevealSound->SetRevealEnabled(!isLocked_);
    // The card listens to its own event, so the reward animation starts with the same signal other
    // listeners get.
    onChosen_ = OnCardChosen.Subscribe([this](FortuneTellerCard&) {
        if (parts_.RewardVisualizationUi) parts_.RewardVisualizationUi->PlayAnimation(std::nullopt, 0.25f);
    });
}

void FortuneTellerCard::Start()
{
    if (parts_.CardBackground) parts_.CardBackground->SetColor(parts_.CardColour);
    if (parts_.BackContent) parts_.BackContent->SetActive(true);
    if (parts_.BackShadow) parts_.BackShadow->SetActive(true);
    if (parts_.FrontContent) parts_.FrontContent->SetActive(false);
    if (parts_.FrontShadow) parts_.FrontShadow->SetActive(false);
    if (parts_.CardButton) onClick_ = parts_.CardButton->OnClick.Subscribe([this] { OnClicked(); });
}

void FortuneTellerCard::OnClicked()
{
    // A card turns only once, and a locked one ignores the click. UnwindCard itself tests neither.
    if (isUnwinded_ || isLocked_) return;
    UnwindCard();
}

void FortuneTellerCard::UnwindCard()
{
    // Set before the event: a listener that answers by locking all cards then finds this one
    // already turned, and LockCard leaves its colour alone.
    isUnwinded_ = true;
    OnCardChosen.Invoke(*this);
    engine::RectTransform* visuals = parts_.CardVisuals;
    // The choice has been announced by now, so a card without visuals still counts as chosen.
    if (!visuals) return;
    engine::UiTweens ui(tweens_);
    const engine::Ref<FortuneTellerCard> self(this);
    unwind_ = tweens_.NewSequence();
    unwind_.SetId("FortuneTellerCard.Unwind");
    unwind_.Append(ui.Rotate(*visuals, {0, 90, 0}, 0.25f).SetEase(engine::Ease::OutSine));
    // At 90 degrees the card is edge-on, so front and back can be swapped unseen. The weak
    // reference covers a card destroyed during the turn.
    unwind_.AppendCallback([self] {
        if (FortuneTellerCard* card = self.Get()) {
            const Parts& p = card->parts_;
            if (p.FrontContent) p.FrontContent->SetActive(true);
            if (p.FrontShadow) p.FrontShadow->SetActive(true);
            if (p.BackContent) p.BackContent->SetActive(false);
            if (p.BackShadow) p.BackShadow->SetActive(false);
        }
    });
    // Ends at 180 degrees, the half turn for which Initialize mirrored the front.
    unwind_.Append(ui.Rotate(*visuals, {0, 180, 0}, 0.25f).SetEase(engine::Ease::OutSine));
    // The card lifts and settles a little above where it lay.
    const engine::Ref<engine::RectTransform> rect(visuals);
    // Inserted at time 0, so the movement runs alongside the two quarter turns instead of after
    // them.
    unwind_.Insert(0, tweens_
                          .Path(
                              [rect] {
                                  const engine::RectTransform* r = rect.Get();
                                  const engine::Vec2 at = r ? r->AnchoredPosition() : engine::Vec2{};
                                  return engine::Vec3{at.x, at.y, 0};
                              },
                              [rect](engine::Vec3 v) {
                                  if (engine::RectTransform* r = rect.Get()) r->SetAnchoredPosition({v.x, v.y});
                              },
                              {{0, 45, 0}, {0, 25, 0}}, CardUnwindSequenceDuration)
                          .SetEase(engine::Ease::OutSine));
}

void FortuneTellerCard::Fade(engine::Color to, const char* id)
{
    // Ends the previous fade first, or a quick lock and unlock would leave two tweens writing the
    // same colour.
    fade_.Kill();
    if (!parts_.CardBackground) return;
    engine::UiTweens ui(tweens_);
    fade_ = ui.Colour(*parts_.CardBackground, to, 0.25f);
    fade_.SetId(id);
}

void FortuneTellerCard::LockCard()
{
    isLocked_ = true;
    if (parts_.RevealSound) parts_.RevealSound->SetRevealEnabled(false);
    // Only cards still face down take the locked colour; the chosen one keeps its own.
    if (!isUnwinded_) Fade(LockedColour, "FortuneTellerCard.LockFade");
    if (parts_.QuestionMarks) parts_.QuestionMarks->Animate(false);
}

void FortuneTellerCard::UnlockCard()
{
    isLocked_ = false;
    if (parts_.RevealSound) parts_.RevealSound->SetRevealEnabled(true);
    Fade(parts_.CardColour, "FortuneTellerCard.UnlockFade");
    if (parts_.QuestionMarks) parts_.QuestionMarks->Animate(true);
}

// Null when the card has no reward view.
engine::SceneObject* FortuneTellerCard::RewardImage() const
{
    return parts_.RewardVisualizationUi ? &parts_.RewardVisualizationUi->RewardImageNode() : nullptr;
}

// Drops both subscriptions, whose callbacks capture `this`, and stops the tweens that act on the
// card's parts.
void FortuneTellerCard::OnDestroy()
{
    onClick_ = {};
    onChosen_ = {};
    unwind_.Kill();
    fade_.Kill();
}

} // namespace QMX::Minigames
