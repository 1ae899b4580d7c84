#pragma once

/// The map mode's currency counters: each shows its balance minus what flying icons still carry to it and
/// flashes on every rise and fall.

#include <optional>

#include "core/shared/SharedEnums.hpp"
#include "core/tweens/TweenLibrary.hpp"
#include "core/util/InfiniteNumber.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Button;
class IFrameClock;
class SignalBus;
class Text;
} // namespace engine

namespace QMX::Economy {
class ICurrencyInformation;
}
namespace QMX::Core {
class IPremiumShopSystem;
class ITutorialState;
} // namespace QMX::Core

namespace QMX::Hud {

class ItemCollectionReceiver;

/// What every counter with a top-up button needs.
struct CounterServices
{
    engine::SignalBus& Bus;
    engine::TweenManager& Tweens;
    Core::IPremiumShopSystem* PremiumShop = nullptr;
    Core::ITutorialState* Tutorial = nullptr;
};

class ResourceCounterUIBase : public engine::Component
{
public:
    ResourceCounterUIBase(CounterServices services, Core::CurrencyType currencyType, engine::Text& valueLabel,
                          engine::Button* topUpButton, ItemCollectionReceiver* receiver);

    double NumericDisplayedValue() const { return displayed_; }
    /// What icons still carry here; none for diamonds, whose balance the store keeps.
    float IncomingValue() const;
    Core::CurrencyType CurrencyType() const { return currencyType_; }

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

protected:
    virtual void UpdateCounterValue() = 0;
    void SetDisplayed(double value) { displayed_ = value; }
    engine::Text& Label() const { return *label_; }

private:
    void PlayChange(bool rise);
    void RefreshTopUp();

    CounterServices services_;
    Core::CurrencyType currencyType_;
    engine::Ref<engine::Text> label_;
    engine::Ref<engine::Button> topUp_;
    engine::Ref<ItemCollectionReceiver> receiver_;
    engine::Subscription onTopUp_;
    engine::TweenHandle amountChangeTween_, punchScaleTween_;
    Core::TweenColors colours_;
    double displayed_ = 0, previous_ = 0;
    bool started_ = false;
};

/// A currency of the current region.
class ResourceCounterViewModel final : public ResourceCounterUIBase
{
public:
    ResourceCounterViewModel(CounterServices services, Core::CurrencyType currencyType, engine::Text& valueLabel,
                             engine::Button* topUpButton, ItemCollectionReceiver* receiver,
                             Economy::ICurrencyInformation* currencies)
        : ResourceCounterUIBase(services, currencyType, valueLabel, topUpButton, receiver), currencies_(currencies)
    {}

protected:
    void UpdateCounterValue() override;

private:
    Economy::ICurrencyInformation* currencies_;
};

/// Money: the balance as a big number in its short form ("12.34a"), written every frame; the component sits on
/// the label it writes. No top-up, no animation.
class MoneyCounterViewModel final : public engine::Component
{
public:
    /// `receiver`, on the same counter, holds back the coins still flying to it, so that it rises as they land.
    explicit MoneyCounterViewModel(Economy::ICurrencyInformation* currencies,
                                   const ItemCollectionReceiver* receiver = nullptr)
        : currencies_(currencies), receiver_(receiver)
    {}

    void Start() override;
    void Update() override;
    /// The amount the counter shows.
    double NumericDisplayedValue() const { return static_cast<double>(last_); }

private:
    void Show();

    Economy::ICurrencyInformation* currencies_;
    const ItemCollectionReceiver* receiver_; // on the same counter, so it lives as long
    engine::Ref<engine::Text> label_;
    Core::InfiniteNumber last_;
    bool shown_ = false;
};

/// Diamonds: loading dots until the store's balance has arrived.
class DiamondsCounterViewModel final : public ResourceCounterUIBase
{
public:
    static constexpr int MaxLoadingDots = 3;
    static constexpr float LoadingDotsIntervalSec = 0.5f;

    DiamondsCounterViewModel(CounterServices services, engine::Text& valueLabel, engine::Button* topUpButton,
                             ItemCollectionReceiver* receiver, const engine::IFrameClock& clock)
        : ResourceCounterUIBase(services, Core::CurrencyType::Premium, valueLabel, topUpButton, receiver),
          premium_(services.PremiumShop), clock_(clock)
    {}

protected:
    void UpdateCounterValue() override;

private:
    Core::IPremiumShopSystem* premium_;
    const engine::IFrameClock& clock_;
    int loadingDots_ = 1;
    float elapsedSinceDotChange_ = 0;
};

} // namespace QMX::Hud
