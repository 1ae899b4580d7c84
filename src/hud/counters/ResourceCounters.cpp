/*
 * Shows currency balances that rise as icons land rather than when the balance itself changes. In
 * the shared base, each frame first compares the value shown with the one before it, plays a flash
 * if they differ, and then lets the subclass fetch a new value and report it through SetDisplayed.
 * The money counter stands outside that base and simply rewrites its label when its amount
 * changes.
 */
#include "hud/counters/ResourceCounters.hpp"

#include <stdexcept>
#include <string>

#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/util/NumbersFormat.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TransformTweens.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "ui/dialogs/DialogWindows.hpp"

namespace QMX::Hud {

ResourceCounterUIBase::ResourceCounterUIBase(CounterServices services, Core::CurrencyType currencyType,
                                             engine::Text& valueLabel, engine::Button* topUpButton,
                                             ItemCollectionReceiver* receiver)
    : services_(services), currencyType_(currencyType), label_(&valueLabel), topUp_(topUpButton), receiver_(receiver)
{}

float ResourceCounterUIBase::IncomingValue() const
{
    if (!receiver_ || currencyType_ == Core::CurrencyType::Premium) return 0;
    return receiver_->IncomingAmount();
}

void ResourceCounterUIBase::Start()
{
    if (!topUp_) throw std::logic_error("Counter: " + Object().Name() + " has no TopUp button reference.");
    UpdateCounterValue();
    // Both values start equal, so the balance found at start does not flash as a rise from zero.
    previous_ = displayed_;
    RefreshTopUp();
    // The handler captures the currency and the bus by themselves, so a click reads nothing from
    // the counter.
    const Core::CurrencyType currency = currencyType_;
    engine::SignalBus* bus = &services_.Bus;
    onTopUp_ = topUp_->OnClick.Subscribe([bus, currency] {
        bus->Fire(Core::StartPremiumStoreViewSignal{
            Economy::CurrencyPresentation::GetPremiumShopIntentForCurrency(currency)});
    });
    started_ = true;
}

void ResourceCounterUIBase::OnEnable()
{
    // Changes made while hidden show at once, without an animation.
    if (!started_) return;
    // Before Start there is nothing to catch up on, as Start reads the first value itself.
    UpdateCounterValue();
    previous_ = displayed_;
}

void ResourceCounterUIBase::RefreshTopUp()
{
    if (!topUp_) return;
    // During a tutorial the button keeps the state it has; the shop's readiness applies again on
    // the first frame after it.
    if (services_.Tutorial && services_.Tutorial->CurrentTutorial()) return;
    topUp_->SetInteractable(services_.PremiumShop && services_.PremiumShop->IsReady());
}

void ResourceCounterUIBase::Update()
{
    RefreshTopUp();
    // The comparison comes before the refresh, so a change flashes one frame after it is read. If
    // 100 is shown and the balance becomes 150, this frame stores 150 with 100 as previous, and
    // the next one sees 150 > 100 and plays the rise.
    if (displayed_ > previous_)
        PlayChange(true);
    else if (displayed_ < previous_)
        PlayChange(false);
    previous_ = displayed_;
    UpdateCounterValue();
}

void ResourceCounterUIBase::PlayChange(bool rise)
{
    if (!label_) return;
    // An unfinished flash would go on writing the label's colour alongside the new one.
    amountChangeTween_.Kill();
    engine::TweenManager& tweens = services_.Tweens;
    if (!punchScaleTween_) {
        punchScaleTween_ =
            engine::TransformTweens(tweens).PunchScale(label_->Object().Transform(), {0.3f, 0.3f, 0.3f}, 0.25f, 10, 1);
        punchScaleTween_.SetId(rise ? "ResourceCounterUIBase.PunchTween" : "ResourceCounterUIBase.Punch")
            .SetAutoKill(false);
    }
    engine::UiTweens ui(tweens);
    engine::SequenceHandle sequence = tweens.NewSequence();
    // 0.125 s to the signal colour and 0.125 s back to the normal one, 0.25 s in all, as long as
    // the punch.
    sequence.Append(ui.Colour(*label_, rise ? colours_.PositiveColor : colours_.NegativeColor, 0.125f))
        .Append(ui.Colour(*label_, colours_.SecondaryColorLight, 0.125f));
    sequence.SetId(rise ? "ResourceCounterUIBase.AmountChangeTween" : "ResourceCounterUIBase.AmountChangeSequence");
    amountChangeTween_ = sequence;
    punchScaleTween_.Restart();
}

void ResourceCounterUIBase::OnDestroy()
{
    amountChangeTween_.Kill();
    punchScaleTween_.Kill();
}

void ResourceCounterViewModel::UpdateCounterValue()
{
    const double value = currencies_ ? currencies_->GetAbsoluteValue(CurrencyType(), -1) : 0;
    // With a balance of 500 and icons carrying 120 still in flight, 380 is shown.
    SetDisplayed(value - IncomingValue());
    Label().SetText(Core::NumbersFormat::FormatNumber(static_cast<float>(NumericDisplayedValue())));
}

void MoneyCounterViewModel::Start()
{
    label_ = engine::Ref<engine::Text>(Object().GetComponent<engine::Text>());
    if (!label_) throw std::logic_error("Counter: " + Object().Name() + " has no text to write the money in.");
    Show();
}

void MoneyCounterViewModel::Update()
{
    Show();
}

void MoneyCounterViewModel::Show()
{
    if (!label_) return;
    const Core::InfiniteNumber balance =
        currencies_ ? Economy::CurrencyExtensions::GetAbsoluteMoney(*currencies_) : Core::InfiniteNumber();
    const Core::InfiniteNumber money = receiver_ ? balance - receiver_->IncomingAmount() : balance;
    // The text is formatted only when the balance changed: the counter runs every frame.
    if (shown_ && money.Equals(last_)) return;
    label_->SetText(money.ToString());
    last_ = money;
    // Without this flag, a first amount equal to the default value of last_ would never be written
    // to the label.
    shown_ = true;
}

void DiamondsCounterViewModel::UpdateCounterValue()
{
    const std::optional<int64_t> diamonds = premium_ ? premium_->Diamonds() : std::nullopt;
    if (diamonds) {
        // While the dots run, the displayed value is left alone. A first balance of 40 that
        // arrives during Update therefore counts as a rise from 0 and flashes on the next frame.
        SetDisplayed(static_cast<double>(*diamonds) - IncomingValue());
        Label().SetText(Core::NumbersFormat::FormatNumber(static_cast<float>(NumericDisplayedValue())));
        return;
    }
    elapsedSinceDotChange_ += clock_.DeltaTime();
    if (elapsedSinceDotChange_ > LoadingDotsIntervalSec) {
        elapsedSinceDotChange_ = 0;
        // The dots run 1, 2, 3 and then 1 again, so the label is never empty while loading.
        if (++loadingDots_ > MaxLoadingDots) loadingDots_ = 1;
    }
    Label().SetText(std::string(static_cast<std::size_t>(loadingDots_), '.'));
}

} // namespace QMX::Hud
