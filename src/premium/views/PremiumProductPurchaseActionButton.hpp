#pragma once

/// The buy button of a premium product: a product with several packages opens their selection, one with a
/// single package is bought at once, with diamonds when the balance covers it (else the top-up window) or with
/// real money through the app store.

#include "core/contracts/Premium.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Button;
class Image;
} // namespace engine

namespace QMX::Core {
class IViewHosts;
}

namespace QMX::UI {
class IDialogSystem;
}

namespace QMX::Premium {

class IPremiumStore;

class PremiumProductPurchaseActionButton final : public engine::Component
{
public:
    struct Parts
    {
        engine::Button* ConfirmButton = nullptr;
        engine::SceneObject* SelectionIcon = nullptr;
        engine::SceneObject* CheckoutIcon = nullptr;
        engine::Image* SelectionBackground = nullptr;
        engine::Image* CheckoutBackground = nullptr;
    };

    /// Raised by a click while the button holds a product, before anything else happens.
    engine::Event<> OnPurchaseStarted;

    /// A buy button under `parent`, `width` wide.
    static PremiumProductPurchaseActionButton& Create(engine::SceneObject& parent, const char* name, float width,
                                                      float height);

    void SetProduct(const Core::IPremiumProduct* product);
    const Core::IPremiumProduct* Product() const { return product_; }
    void TryPurchasePackage();
    const Parts& GetParts() const { return parts_; }

protected:
    void Inject(engine::Container& container) override;
    void OnDestroy() override;

private:
    void Purchase(const Core::IPremiumPackage& package);

    Parts parts_;
    IPremiumStore* store_ = nullptr;
    Core::IViewHosts* hosts_ = nullptr;
    UI::IDialogSystem* dialogs_ = nullptr;
    const Core::IPremiumProduct* product_ = nullptr;
    engine::Subscription click_;
};

} // namespace QMX::Premium
