/*
 * Runs a tap-to-crush loop that pays out the collected amount in shares. Init splits the amount,
 * spawns one crate per share and sends the first one under the press; the end of that flight sets
 * canCrush_, which lets one tap through. The tap starts a tween sequence whose callbacks pay a
 * share, count the tap and fetch the next crate, and the last tap starts the delayed exit. The
 * callbacks test Refs before touching the minigame or a crate, and leaving or destruction kills
 * the stored tweens.
 */
#include "minigames/workshop/WorkshopMinigame.hpp"

#include "engine/render/Camera.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"
#include "minigames/collection/SwipeGestureExplainer.hpp"
#include "minigames/stage3d/Stage3D.hpp"
#include "minigames/workshop/CameraShake.hpp"
#include "minigames/workshop/CrateInteractions.hpp"
#include "minigames/workshop/PressInteraction.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Minigames {

std::deque<int64_t> WorkshopMinigame::CollectionShares(int64_t amount, int taps)
{
    std::deque<int64_t> shares;
    // Capping the count at the amount keeps each share at 1 or more; a zero or negative amount or
    // tap count stops here, before the division.
    const int64_t a = std::min<int64_t>(taps, amount);
    if (a <= 0) return shares;
    // The r leftover units go one each to the last r shares, so the sum is exactly the amount: 11
    // over 3 gives q 3 and r 2, hence 3, 4, 4.
    const int64_t q = amount / a, r = amount - a * q;
    for (int64_t i = 0; i < a; ++i)
        shares.push_back(i < a - r ? q : q + 1);
    return shares;
}

CrateInteractions* WorkshopMinigame::ActiveCrate() const
{
    return activeCrate_.Get();
}

void WorkshopMinigame::Init(const ResourcelikeMinigameInput& input)
{
    CollectionMinigameBase::Init(input);
    if (auto* press = parts_.PressObject ? parts_.PressObject->GetComponent<PressInteraction>() : nullptr)
        pressed_ = press->Pressed.Subscribe([this] { Pressed(); });
    SetHeaderText(UI::Translator::Get(UI::Translations::MinigameTapPress));
    cameraShake_ = parts_.StageCamera ? parts_.StageCamera->GetComponent<CameraShake>() : nullptr;
    if (parts_.PressObject) {
        // Both ends of the stroke are fixed once in world space, so a stroke that starts from a
        // half-risen press still ends at the same heights.
        initialPosition_ = parts_.PressObject->Transform().Position();
        pressedPosition_ = initialPosition_ - engine::Vec3{0, PressTravel, 0};
    }
    // The press's particles show the product.
    contentSprite_ = input.CollectedProductIcon;
    if (parts_.PressedParticle && contentSprite_) parts_.PressedParticle->ParticleSprite = *contentSprite_;
    tapsRequired_ = parts_.TapsRequired;
    // The order matters: this call may lower tapsRequired_, the next spawns that many crates with
    // contentSprite_ already set, and PrepareNextCrate takes the first from the row.
    PrepareCollectionQueue(input.ProductToCollect.Amount);
    PrepareAwaitingCrates();
    if (parts_.Highlighter && parts_.Explainer) parts_.Highlighter->InitWithExplainer(*parts_.Explainer);
    PrepareNextCrate();
}

void WorkshopMinigame::PrepareCollectionQueue(int64_t amount)
{
    // Keeps taps, shares and crates equal in number: an amount of 2 with 3 taps configured leaves
    // 2 of each.
    if (amount < tapsRequired_) tapsRequired_ = static_cast<int>(std::max<int64_t>(amount, 0));
    amountsToRemove_ = CollectionShares(amount, tapsRequired_);
}

void WorkshopMinigame::PrepareAwaitingCrates()
{
    // The row runs along x with half a crate between neighbours: a width of 2 gives offsets 0, 3
    // and 6.
    for (int i = 0; i < tapsRequired_; ++i)
        awaitingCrates_.push_back(&SpawnBox(parts_.AwaitingCrateOrigin +
                                            engine::Vec3{1.5f * parts_.CrateWidth * static_cast<float>(i), 0, 0}));
}

CrateInteractions& WorkshopMinigame::SpawnBox(engine::Vec3 position)
{
    CrateInteractions& crate = parts_.CrateTemplate(position);
    crate.SetSprite(contentSprite_);
    return crate;
}

void WorkshopMinigame::PrepareNextCrate()
{
    // With no crate left, no flight starts, so nothing sets canCrush_ again and further taps are
    // ignored.
    if (awaitingCrates_.empty()) {
        activeCrate_ = {};
        return;
    }
    activeCrate_ = engine::Ref<CrateInteractions>(awaitingCrates_.front());
    awaitingCrates_.pop_front();
    engine::Transform& t = activeCrate_->Transform();
    const engine::Vec3 from = t.Position();
    // The middle point of the arc is halfway along and lifted by 5: from (4, 0, 0) to (0, 0, 0) it
    // is (2, 5, 0).
    const engine::Vec3 over = (from + parts_.CrateOrigin) * 0.5f + engine::Vec3{0, CrateMoveLift, 0};
    const engine::Ref<WorkshopMinigame> self(this);
    moveCrateSequence_ = tweens_
                             .Path([&t] { return t.Position(); }, [&t](engine::Vec3 p) { t.SetPosition(p); },
                                   {from, over, parts_.CrateOrigin}, CrateMoveSeconds)
                             .SetEase(engine::Ease::InOutQuad)
                             .SetLink([self, crate = activeCrate_] { return self.IsAlive() && crate.IsAlive(); })
                             .OnComplete([self] {
                                 if (self) self->canCrush_ = true;
                             });
}

void WorkshopMinigame::Pressed()
{
    // canCrush_ stays false from an accepted tap until the next crate has landed, so taps in
    // between are dropped, not queued.
    if (!canCrush_ || tapsCnt_ >= tapsRequired_ || HasExited() || !parts_.PressObject) return;
    // A tap while the press still rises starts it down again from where it is.
    if (movePressSequence_.IsActive()) movePressSequence_.Kill();
    canCrush_ = false;
    engine::Transform& press = parts_.PressObject->Transform();
    const auto get = [&press] { return press.Position(); };
    const auto set = [&press](engine::Vec3 p) { press.SetPosition(p); };
    const engine::Ref<WorkshopMinigame> self(this);
    // The share is paid at the bottom of the stroke; after the hold, PressComplete sends the next
    // crate off as the rise begins. That flight is set to 0.5 s against 1 s for the rise, which is
    // how a tap can arrive while the press is still moving up.
    engine::SequenceHandle seq = tweens_.NewSequence();
    seq.Append(tweens_.To<engine::Vec3>(get, set, pressedPosition_, PressDownSeconds).SetEase(engine::Ease::InExpo))
        .AppendCallback([self] {
            if (self) self->PressedDown();
        })
        .AppendInterval(PressHoldSeconds)
        .AppendCallback([self] {
            if (self) self->PressComplete();
        })
        .Append(tweens_.To<engine::Vec3>(get, set, initialPosition_, PressUpSeconds).SetEase(engine::Ease::OutQuad));
    seq.SetEase(engine::Ease::OutQuad);
    seq.SetLink([self] { return self.IsAlive(); });
    movePressSequence_ = seq;
    // The delayed call keeps its own Ref to this crate, because PressComplete moves activeCrate_
    // on to the next one.
    const engine::Ref<CrateInteractions> crateRef = activeCrate_;
    triggerCrushedSequence_ = tweens_.DelayedCall(CrushDelaySeconds, [crateRef] {
        if (crateRef) crateRef->OnCrushed();
    });
}

void WorkshopMinigame::PressedDown()
{
    if (parts_.PressedParticle) parts_.PressedParticle->Play();
    if (!amountsToRemove_.empty()) {
        const int64_t share = amountsToRemove_.front();
        amountsToRemove_.pop_front();
        HandleResourceCollected(share, FloaterPoint(parts_.CrateOrigin));
    }
    if (cameraShake_) cameraShake_->Shake();
}

void WorkshopMinigame::PressComplete()
{
    ++tapsCnt_;
    PrepareNextCrate();
    // Pressed refuses taps once the count is reached, so this equality holds once and the exit
    // starts once.
    if (tapsCnt_ == tapsRequired_) ExitDelayed().Forget();
}

engine::Task<> WorkshopMinigame::ExitDelayed()
{
    SetHeaderText(UI::Translator::Get(UI::Translations::MiniGameYouDidIt));
    if (parts_.Explainer) parts_.Explainer->SetFinished();
    const engine::Ref<WorkshopMinigame> self(this);
    co_await WaitForExit();
    // During the wait the minigame may have been destroyed or left by the exit button, so both are
    // tested before any member is used for the result.
    if (!self || HasExited()) co_return;
    KillTweens();
    ExitWithResult(GetResultForGameSuccess());
}

void WorkshopMinigame::OnExitButton()
{
    CollectionMinigameBase::OnExitButton();
    KillTweens();
}

void WorkshopMinigame::OnDestroy()
{
    // The handler captures this, so the subscription goes first.
    pressed_ = {};
    KillTweens();
    CollectionMinigameBase::OnDestroy();
}

void WorkshopMinigame::KillTweens()
{
    // Both exits and destruction come through here, so it can run more than once; handles that are
    // no longer active are skipped.
    for (engine::TweenHandle* h : {&movePressSequence_, &triggerCrushedSequence_, &moveCrateSequence_})
        if (h->IsActive()) h->Kill();
    if (activeCrate_) activeCrate_->OnExit();
}

engine::Vec3 WorkshopMinigame::FloaterPoint(engine::Vec3 stagePoint) const
{
    return Stage3D::FloaterPoint(parts_.StageCamera, MainCamera(), stagePoint);
}

} // namespace QMX::Minigames
