#pragma once

/// The package selection of a premium product: one card per package, the picked package's picture and
/// description, and a buy button that pays the picked package with diamonds or real money.

#include <string>

#include "core/contracts/Premium.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "ui/widgets/SelectableItems.hpp"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
} // namespace engine

namespace QMX::UI {

class IDialogSystem;

/// A package's card; its selection frame shows while it is the picked one.
class PackageItemDisplayUI final : public engine::Component, public IToggleableSelection
{
public:
    struct Parts
    {
        engine::SceneObject* SelectionFrame = nullptr;
        engine::Text* NameLabel = nullptr;
        engine::Image* PackageIcon = nullptr;
        engine::Text* PriceLabel = nullptr;
        engine::SceneObject* DiscountSticker = nullptr;
        engine::SceneObject* GeneralSticker = nullptr;
    };
    static constexpr engine::Color StruckPriceColour{0.5f, 0.5f, 0.5f, 1};

    void SetParts(Parts parts) { parts_ = parts; }
    const Parts& GetParts() const { return parts_; }
    void Initialize(const Core::IPremiumPackage& package);
    void ToggleSelection(bool isSelected) override;
    const Core::IPremiumPackage* PremiumPackage() const { return package_; }

private:
    Parts parts_;
    const Core::IPremiumPackage* package_ = nullptr;
};

/// Buys the picked package: diamonds when the balance covers the price (else the top-up window), real money at
/// once. The view stays open while a purchase runs.
class PackageSelectionConfirmButtonUI final : public engine::Component
{
public:
    struct Services
    {
        Core::IPremiumShopSystem* Shop = nullptr;
        IDialogSystem* Dialogs = nullptr;
        Core::IPremiumPackagePurchase* Purchases = nullptr;
    };
    void Bind(engine::Button& purchaseButton, SelectableItemsGroupUI& group, Services services);
    /// Where a purchase's indicator shows (the view itself).
    void SetIndicatorHost(engine::SceneObject& host) { indicatorHost_ = &host; }
    void PurchasePackage();
    const Core::IPremiumPackage* PickedPackage() const { return picked_; }
    bool IsPurchasing() const { return purchasing_; }

protected:
    void OnDestroy() override;

private:
    void Pick(SelectableItemUI* item);
    engine::Task<> Purchase(const Core::IPremiumPackage& package);

    engine::Button* button_ = nullptr;
    engine::SceneObject* indicatorHost_ = nullptr;
    Services services_;
    const Core::IPremiumPackage* picked_ = nullptr;
    bool purchasing_ = false;
    engine::Subscription click_, selection_;
};

class PackageSelectionUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Button* CloseButton = nullptr;
        engine::Button* BuyButton = nullptr;
        engine::Text* TitleLabel = nullptr;
        engine::Image* PackagePicture = nullptr;
        engine::Text* DescriptionLabel = nullptr;
        SelectableItemsGroupUI* SelectionGroup = nullptr;
        engine::SceneObject* CardHost = nullptr;
        engine::CanvasGroup* Group = nullptr;
    };
    static constexpr float CloseFadeSeconds = 0.25f;

    /// The view with its cards' template; the buy button is bound with `services`.
    static PackageSelectionUI& Create(engine::SceneObject& parent, engine::TweenManager* tweens,
                                      PackageSelectionConfirmButtonUI::Services services);

    void Initialize(const Core::IPremiumProduct& product);
    /// Fades out, then the view goes.
    void CloseView();
    const Parts& GetParts() const { return parts_; }

protected:
    void OnDestroy() override;

private:
    void UpdateDetailsForPackage(SelectableItemUI* item);
    static PackageItemDisplayUI& CardTemplate(engine::SceneObject& host);

    Parts parts_;
    engine::TweenManager* tweens_ = nullptr;
    engine::TweenHandle fade_;
    engine::Subscription close_, selection_;
    bool closing_ = false;
};

} // namespace QMX::UI
