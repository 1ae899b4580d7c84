#pragma once

/// The premium store mode of the HUD: one tab per category, one card per product of the chosen category, the
/// selected card's details and its buy button; the HUD's store button that opens it; and what passes the selected
/// card to the buy button.

#include <memory>
#include <string>
#include <vector>

#include "core/contracts/Premium.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/modes/ModeViews.hpp"

namespace engine {
class Button;
class ScrollRect;
} // namespace engine

namespace QMX::UI {
class DorVaneBusyIndicator;
class DorVaneTabUI;
class DorVaneTabHeaderUI;
class SelectableItemsGroupUI;
class SelectableItemUI;
} // namespace QMX::UI

namespace QMX::Premium {

class IPremiumStore;
class PremiumCategory;
class PremiumProductDisplayUI;
class PremiumProductPurchaseActionButton;

/// Passes the product of the selected card to the buy button.
class PremiumStoreConfirmationButton final : public engine::Component
{
public:
    void Bind(UI::SelectableItemsGroupUI& group, PremiumProductPurchaseActionButton& buyButton);

protected:
    void OnDestroy() override { selection_ = {}; }

private:
    engine::Subscription selection_;
};

class PremiumStoreViewUI final : public Hud::PremiumStoreViewUI
{
public:
    struct Parts
    {
        engine::Button* CloseButton = nullptr;
        UI::DorVaneTabUI* Tabs = nullptr;
        engine::SceneObject* CardHost = nullptr;
        UI::SelectableItemsGroupUI* SelectionGroup = nullptr;
        engine::ScrollRect* Scroll = nullptr;
        PremiumProductPurchaseActionButton* BuyButton = nullptr;
    };
    /// Builds the view's widgets on its object (a mode view the HUD made).
    void Build();
    void Initialize(const Core::PremiumShopOpenIntent& intent) override;
    void SelectItem(const std::string& categoryId, const std::string& productId);
    const Parts& GetParts() const { return parts_; }
    /// The cards now shown, in order.
    std::vector<PremiumProductDisplayUI*> Cards() const;
    /// The shown card of a product; null when it has none (a refresh makes the cards anew).
    PremiumProductDisplayUI* CardOf(const std::string& productId) const;

protected:
    void Inject(engine::Container& container) override;
    void Start() override;
    void OnDestroy() override;

private:
    void RefreshHeaders();
    void RespawnContent(const std::string& categoryId, bool disableSpawnAnimation);
    void OnHeaderChanged(UI::DorVaneTabHeaderUI& header);
    void OnStoreRefreshed();
    std::shared_ptr<const PremiumCategory> Category(const std::string& categoryId) const;
    void Select(PremiumProductDisplayUI& card);

    Parts parts_;
    IPremiumStore* store_ = nullptr;
    Core::IPremiumOfferOpener* opener_ = nullptr;
    /// The category whose cards are shown, and those shown before it: a refresh builds the store anew while a
    /// card, its details or a package selection still read the products.
    std::shared_ptr<const PremiumCategory> shown_;
    std::vector<std::shared_ptr<const PremiumCategory>> retired_;
    engine::Subscription close_, header_, refreshed_;
};

/// The HUD's store button: opens the store on its default page once the store is ready, spinning until then.
class PremiumStoreButtonUI final : public engine::Component
{
public:
    engine::Button* OpeningButton = nullptr;
    UI::DorVaneBusyIndicator* BusySpinner = nullptr;
    void OpenDefaultPremiumStoreView();

protected:
    void Inject(engine::Container& container) override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::SignalBus* bus_ = nullptr;
    IPremiumStore* store_ = nullptr;
    engine::Subscription click_, readiness_;
};

} // namespace QMX::Premium
