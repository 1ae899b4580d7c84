#pragma once

/// A button that buys one unit of a utility currency for 1500 money, or opens the top-up dialog when the money
/// falls short.

#include "core/shared/SharedEnums.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Button;
class SignalBus;
class Text;
} // namespace engine

namespace QMX::Economy {
class ICurrencyManipulation;
}

namespace QMX::UI {

class IDialogSystem;

class BuyUtilCurrencyButton final : public engine::Component
{
public:
    static constexpr double UtilCurrencyCost = 1500;
    Core::CurrencyType PurchasedCurrencyType = Core::CurrencyType::Lands;

    struct Services
    {
        Economy::ICurrencyManipulation& Currencies;
        IDialogSystem& Dialogs;
        engine::SignalBus& Bus;
    };
    /// Labels the button and hooks its click.
    void Bind(engine::Button& button, engine::Text& label, Services services);
    void OnClick();

protected:
    void OnDestroy() override;

private:
    engine::Button* button_ = nullptr;
    engine::Text* label_ = nullptr;
    Economy::ICurrencyManipulation* currencies_ = nullptr;
    IDialogSystem* dialogs_ = nullptr;
    engine::SignalBus* bus_ = nullptr;
    engine::Subscription click_;
};

} // namespace QMX::UI
