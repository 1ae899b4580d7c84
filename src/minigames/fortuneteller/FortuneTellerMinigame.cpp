/*
 * Runs one visit to the card draw, from spawning the cards to handing back the rewards. A revealed
 * card uses up a draw and joins the selection; a purchase or an advert adds a draw to the same
 * counter. The counter's change event then refreshes the card locks and the finish button, which
 * opens at zero draws. The label components follow that counter on their own, and the pedestal
 * glow runs independently of it. Init and Start may come in either order, and setup waits for
 * both.
 */
#include "minigames/fortuneteller/FortuneTellerMinigame.hpp"

#include <algorithm>

#include "core/contracts/Premium.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "core/shared/Errors.hpp"
#include "core/util/NumbersFormat.hpp"
#include "economy/adstack/AdStackBuffSystem.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "minigames/fortuneteller/FortuneTellerCard.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Minigames {
namespace {

const engine::Logger kLog{"FortuneTellerMinigame"};

/// The price of one draw as texts show it: the diamond icon, a no-break space, the number.
std::string DrawPriceText()
{
    return Core::NumbersFormat::FormatCurrencyPrice(static_cast<float>(FortuneTellerDraws::DrawPremiumCost),
                                                    Core::CurrencyType::Premium);
}

// Gives the middle of the object's screen rectangle: X 100 and Width 40 give 120, Y 200 and Height
// 60 give 230. A null object, or one without a RectTransform, gives the zero vector instead of an
// error.
engine::Vec3 ScreenCentreOf(const engine::SceneObject* object)
{
    const auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return {};
    const engine::Rect r = rect->ScreenRect();
    return {r.X + r.Width / 2, r.Y + r.Height / 2, 0};
}

/// The minigame on one of the label's parents; a label outside one is a broken scene.
FortuneTellerMinigame& MinigameAbove(engine::SceneObject& object)
{
    // The search begins at the label's own object and climbs, so the nearest minigame wins.
    for (engine::SceneObject* at = &object; at; at = at->Parent())
        if (auto* game = at->GetComponent<FortuneTellerMinigame>()) return *game;
    throw Core::InvalidOperationError("A fortune-teller label stands outside its minigame.");
}

} // namespace

void FortuneTellerMinigame::Init(const FortuneTellerMinigameSettings& settings)
{
    MinigameBase::Init(settings);
    draws_ = std::make_unique<FortuneTellerDraws>(&services_.Stats, parts_.BuyDrawButton, parts_.BuyDoneIcon);
    settings_ = settings;
    isInitialized_ = true;
    // The subscription is made on the counter created just above, and both must precede SetUp,
    // which reads the count to set the finish button.
    onDrawsChanged_ = draws_->OnDrawsCountChanged.Subscribe([this] { OnDrawsCountChanged(); });
    // Whichever of Init and Start comes second does the setup, so it is skipped here when Start is
    // still to come.
    if (isStarted_) SetUp();
}

void FortuneTellerMinigame::Start()
{
    isStarted_ = true;
    // Initialised by its caller before its first frame as a rule; a late Init sets it up then.
    if (isInitialized_) SetUp();
}

void FortuneTellerMinigame::SetUp()
{
    SpawnCards(settings_.RewardCards);
    UpdateFinishMinigameButton();
    if (parts_.ConfirmButton) onConfirm_ = parts_.ConfirmButton->OnClick.Subscribe([this] { EndMinigame(); });
    if (parts_.BuyDrawButton) onBuy_ = parts_.BuyDrawButton->OnClick.Subscribe([this] { BuyDrawButtonClick(); });
    if (parts_.WatchAdButton)
        onWatchAd_ = parts_.WatchAdButton->OnClick.Subscribe([this] { WatchAdButtonClick().Forget(); });
    if (parts_.BuyDoneIcon) parts_.BuyDoneIcon->SetActive(false);
    if (parts_.AdDoneIcon) parts_.AdDoneIcon->SetActive(false);
    if (parts_.BuyDrawPriceLabel)
        parts_.BuyDrawPriceLabel->SetText("<size=130%>" +
                                          UI::Translator::GetTranslation(UI::Translations::FortuneTellerPlusDrawLabel) +
                                          "</size>\n" + DrawPriceText());
}

void FortuneTellerMinigame::SpawnCards(const std::vector<Economy::WeightedChanceReward>& rewards)
{
    // The old subscriptions belong to the old cards' events, so they go before those cards are
    // destroyed. The pointer list is emptied afterwards, so that no lock pass touches a destroyed
    // card.
    onCardChosen_.clear();
    if (parts_.CardHost)
        for (engine::SceneObject& child : parts_.CardHost->Children())
            child.DestroyImmediate();
    spawnedCards_.clear();
    // Without a host or a template the list stays empty, and the lock pass simply has nothing to
    // visit.
    if (!parts_.CardHost || !parts_.CardTemplate) return;
    for (const Economy::WeightedChanceReward& reward : rewards) {
        FortuneTellerCard& card = parts_.CardTemplate(*parts_.CardHost);
        card.Initialize(reward);
        onCardChosen_.push_back(card.OnCardChosen.Subscribe([this](FortuneTellerCard& c) { OnCardRevealed(c); }));
        spawnedCards_.push_back(&card);
    }
}

void FortuneTellerMinigame::OnCardRevealed(FortuneTellerCard& card)
{
    card.LockCard();
    selectedCards_.push_back(&card);
    // AddDraw raises the change event before it returns, so the locks and the finish button are
    // already refreshed at this point. The card is in the selection by then, and listeners to the
    // counter can rely on that.
    draws_->AddDraw(-1);
    ManageCardsLockState();
    UpdateFinishMinigameButton();
    // Raised last, so listeners find the count, the locks and the finish button settled.
    OnCardDrawn.Invoke();
}

void FortuneTellerMinigame::OnDrawsCountChanged()
{
    UpdateFinishMinigameButton();
    ManageCardsLockState();
}

void FortuneTellerMinigame::UpdateFinishMinigameButton()
{
    // The player must use up all draws before leaving: with one draw left the button is off, at
    // zero it turns on. A running advert keeps it off even at zero, because a draw may still
    // arrive.
    if (parts_.ConfirmButton)
        parts_.ConfirmButton->SetInteractable(draws_ && draws_->CountLeft() == 0 && !confirmButtonLock_);
}

void FortuneTellerMinigame::ManageCardsLockState()
{
    // With five cards and one draw, the first reveal brings the count to 0 and locks all five. One
    // more draw then unlocks the four still face down, while the revealed one stays locked.
    const bool drawsLeft = draws_ && draws_->CountLeft() != 0;
    for (FortuneTellerCard* card : spawnedCards_) {
        if (drawsLeft && !card->IsUnwinded())
            card->UnlockCard();
        else
            card->LockCard();
    }
}

void FortuneTellerMinigame::BuyDrawButtonClick()
{
    if (!draws_) return;
    const int32_t price = FortuneTellerDraws::DrawPremiumCost;
    if (!services_.PremiumShop.CanPurchase(price)) {
        services_.Dialogs.ShowTopUpDialog(price, Core::CurrencyType::Premium, true);
        return;
    }
    // No draw is added here. The dialog gets the counter itself as the thing to boost, and the
    // draw arrives through its BoostWithPremium.
    services_.Dialogs.ShowPremiumPurchaseConfirmDialog(
        UI::Translator::GetTranslation(UI::Translations::FortuneTellerNewPremiumDrawDialogTitle),
        UI::Translator::GetTranslation(UI::Translations::FortuneTellerNewPremiumDrawDialog,
                                       {engine::LogValue::From(static_cast<int64_t>(price)),
                                        engine::LogValue::From(static_cast<int64_t>(draws_->PremiumBoostSpendReason())),
                                        engine::LogValue::From(DrawPriceText())}),
        *draws_);
}

engine::Task<> FortuneTellerMinigame::WatchAdButtonClick()
{
    if (!draws_ || confirmButtonLock_) co_return;
    // Taken before the first suspension, because the minigame can be destroyed while the advert
    // runs and the coroutine would then resume with a dangling this.
    const engine::Ref<FortuneTellerMinigame> self(this);
    if (parts_.WatchAdButton) parts_.WatchAdButton->SetInteractable(false);
    // Set before waiting, this lock does two jobs: it holds the finish button off and turns away a
    // second call of this method.
    confirmButtonLock_ = true;
    UpdateFinishMinigameButton();
    bool rewarded = false;
    try {
        rewarded = co_await services_.AdGate.TryDisplayAd(ScreenCentreOf(parts_.AdDoneIcon),
                                                          Economy::AdCategory::FortuneTellerSelfRewarded);
    } catch (const std::exception& e) {
        // A failed advert counts as one without a reward. The exception ends here so that the code
        // below still gives the buttons back.
        kLog.Warning("The advert for a fortune-teller draw failed: {Error}", std::string(e.what()));
    }
    if (!self) co_return; // the minigame closed while the advert ran
    // After a reward the advert button stays off, so no second advert follows. Without one it
    // comes back on for another try.
    if (rewarded) {
        draws_->AddDraw(1);
        if (parts_.AdDoneIcon) parts_.AdDoneIcon->SetActive(true);
    } else if (parts_.WatchAdButton) {
        parts_.WatchAdButton->SetInteractable(true);
    }
    confirmButtonLock_ = false;
    // The button was last computed under the lock, so it is computed again. With no draws left and
    // no reward it turns on; after a reward took the count from 0 to 1 it stays off.
    UpdateFinishMinigameButton();
}

void FortuneTellerMinigame::EndMinigame()
{
    // Turned off first, so another click cannot end the visit twice. Dropping the counter's
    // subscription next keeps a late change of the count from switching the button back on.
    if (parts_.ConfirmButton) parts_.ConfirmButton->SetInteractable(false);
    onDrawsChanged_ = {};
    // Leaving without a revealed card is reported as a cancel, not as a success with an empty
    // list.
    if (selectedCards_.empty()) {
        ExitWithResult(GetResultForUserCancel());
        return;
    }
    std::vector<FortuneTellerMinigameResult::CardReward> rewards;
    rewards.reserve(selectedCards_.size());
    // The selection is in reveal order and the result keeps it. Reward() is dereferenced
    // unchecked, which relies on SpawnCards having initialised each card. The picture is held by a
    // Ref, since it may be gone by the time the icon flies.
    for (FortuneTellerCard* card : selectedCards_)
        rewards.emplace_back(*card->Reward(), engine::Ref<engine::SceneObject>(card->RewardImage()));
    ExitWithResult(FortuneTellerMinigameResult(true, std::move(rewards), static_cast<int32_t>(selectedCards_.size())));
}

void FortuneTellerMinigame::ExitWithResult(FortuneTellerMinigameResult result)
{
    // Card events stop before the result is handed on, so a reveal can no longer alter the
    // selection.
    onCardChosen_.clear();
    MinigameBase::ExitWithResult(std::move(result));
}

void FortuneTellerMinigame::InitStandalone()
{
    // Takes the same path as a hosted visit, with a made-up reward pool in place of the caller's
    // settings.
    Init(FortuneTellerMinigameSettings{CreateStandaloneModeRewardPool()});
}

std::vector<Economy::WeightedChanceReward> FortuneTellerMinigame::CreateStandaloneModeRewardPool()
{
    Core::DefaultRandomnessSource random;
    Economy::RewardFactory& f = services_.Rewards;
    // Covers the plain currencies; diamonds are built separately because they have their own
    // factory call and grant reason.
    const auto currency = [&](Core::CurrencyType type, int from, int to, Core::Rarity rarity, int32_t weight) {
        Economy::RewardPtr reward = f.CreateCurrencyReward(type, static_cast<float>(random.NextInt(from, to)),
                                                           Core::CurrencyDepositReason::FortuneTellerClaimed, false);
        reward->SetRarity(rarity);
        return Economy::WeightedChanceReward(weight, std::move(reward));
    };
    // The five entries become five cards. Their weights, 10 + 50 + 20 + 20 + 20 = 120, do not
    // decide here which cards appear, as SpawnCards makes one for each entry.
    std::vector<Economy::WeightedChanceReward> pool;
    Economy::RewardPtr diamonds =
        f.CreatePremiumCurrencyReward(random.NextInt(1, 3), Core::DiamondGrantReason::FortuneTeller);
    diamonds->SetRarity(Core::Rarity::Epic);
    pool.emplace_back(10, std::move(diamonds));
    pool.push_back(currency(Core::CurrencyType::Money, 50, 151, Core::Rarity::Common, 50));
    pool.push_back(currency(Core::CurrencyType::BusinessPoints, 1, 4, Core::Rarity::Rare, 20));
    pool.push_back(currency(Core::CurrencyType::Certificates, 1, 4, Core::Rarity::Rare, 20));
    pool.push_back(currency(Core::CurrencyType::Lands, 1, 4, Core::Rarity::Rare, 20));
    return pool;
}

void FortuneTellerMinigame::OnDestroy()
{
    // The handlers capture this, so they are all dropped before the base class finishes the
    // teardown.
    onCardChosen_.clear();
    onDrawsChanged_ = {};
    onConfirm_ = {};
    onBuy_ = {};
    onWatchAd_ = {};
    MinigameBehaviour::OnDestroy();
}

// ---- labels

void FortuneTellerDrawsFollowerUI::Start()
{
    // The minigame needs its counter by the time the label starts, since the lookup happens once.
    draws_ = MinigameAbove(Object()).Draws();
    if (!draws_) return;
    onChanged_ = draws_->OnDrawsCountChanged.Subscribe([this] { Render(*draws_); });
    // The event reports changes only, so the starting count has to be drawn by hand.
    Render(*draws_);
}

void FortuneTellerDrawsLabelUI::Start()
{
    // Checked before the base Start, which may call Render at once, and Render dereferences all
    // three without a check.
    if (!label_ || !drawsReadyColor_ || !noDrawsColor_)
        throw Core::InvalidOperationError("The draws label needs its label and both colours.");
    FortuneTellerDrawsFollowerUI::Start();
}

void FortuneTellerDrawsLabelUI::Render(const FortuneTellerDraws& draws)
{
    UI::Translator::ApplyText(*label_, UI::Translations::FortuneTellerDrawsCountLabel,
                              {engine::LogValue::From(static_cast<int64_t>(draws.CountLeft()))});
    label_->SetColor(draws.CountLeft() >= 1 ? *drawsReadyColor_ : *noDrawsColor_);
}

void FortuneTellerInstructionsLabelUI::Render(const FortuneTellerDraws& draws)
{
    if (!label_) return;
    UI::Translator::ApplyText(*label_, draws.CountLeft() >= 1
                                           ? UI::Translations::FortuneTellerInstructionPickCard
                                           : UI::Translations::FortuneTellerInstructionEncouragement);
}

// ---- glow

void FortuneTellerPedestalGlow::Awake()
{
    image_ = Object().GetComponent<engine::Image>();
    if (!image_) throw Core::InvalidOperationError("The pedestal glow needs an image on its object.");
}

void FortuneTellerPedestalGlow::Start()
{
    // The tween's callbacks may run after the object is gone. Through the Ref they then read a
    // scale of one and write nothing.
    const engine::Ref<engine::SceneObject> self(&Object());
    shake_ = tweens_.Shake(
        [self] {
            return self ? self->Transform().LocalScale() : engine::Vec3{1, 1, 1};
        },
        [self](engine::Vec3 v) {
            if (self) self->Transform().SetLocalScale(v);
        },
        0.5f, {0.055f, 0.055f, 0.055f}, 10, 90, true);
    shake_.SetLoops(-1).SetId("RewardPedestalGlow.GlowShake");
}

void FortuneTellerPedestalGlow::OnDestroy()
{
    // The tween was started on a shared manager and set to loop, so it is stopped along with the
    // glow.
    shake_.Kill();
}

} // namespace QMX::Minigames
