#pragma once

/// What the premium store sells, as cards and lists: the product card with its stickers and purchase limits,
/// the countdown of an expiring product, the details panel of the selected product, and the list of what a
/// product contains (in the details, in a window of its own and on special-offer panels).

#include <memory>
#include <optional>
#include <string>

#include "core/contracts/Premium.hpp"
#include "core/util/CooldownedAction.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "ui/widgets/SelectableItems.hpp"

namespace engine {
class Button;
class SignalBus;
class Text;
class IFrameClock;
} // namespace engine

namespace QMX::Core {
class IViewHosts;
}

namespace QMX::UI {
class ITooltipPayload;
class TooltipHandle;
} // namespace QMX::UI

namespace QMX::Premium {

class IPremiumStore;
class PremiumSpecialOffer;

/// A sticker's one label.
class StickerDisplayUI final : public engine::Component
{
public:
    engine::Text* Label = nullptr;
    void Initialize(const std::string& text);
};

/// The discount rule of a package price: a discounted price shows on the sticker, the old one struck through in
/// grey on the price label; otherwise the sticker hides and the label stays.
void ResolveDiscountSticker(const Core::IPackagePrice& price, StickerDisplayUI& sticker, engine::Text& priceLabel);
/// Whether a sticker text has anything but blanks.
bool HasStickerText(const std::string& text);

enum class ExpirationTrackerInfoSize : int32_t
{
    VerySmall = 0,
    Small = 1,
    Large = 2,
};

/// The countdown of an expiring product, checked twice a second against the server clock.
class PremiumOfferExpirationTrackerUI final : public engine::Component
{
public:
    static constexpr float CheckSeconds = 0.5f;
    engine::Text* Label = nullptr;
    engine::SceneObject* CounterContainer = nullptr;
    ExpirationTrackerInfoSize InfoSize = ExpirationTrackerInfoSize::Small;

    void Initialize(const Core::IPremiumProduct& product, bool destroyGoOnExpiration);
    const engine::Text* ExpirationLabel() const { return Label; }
    bool HasExpired() const { return expired_; }

protected:
    void Inject(engine::Container& container) override;
    void Update() override;

private:
    void CheckExpiration();

    const engine::IFrameClock* clock_ = nullptr;
    std::optional<Core::IPremiumProduct::TimePoint> expiration_;
    bool expired_ = false;
    bool destroyOnExpiration_ = false;
    std::optional<Core::CooldownedAction> throttle_;
};

/// A product's card in the store: name, icon, price, stickers, purchases left and its selection frame.
class PremiumProductDisplayUI final : public engine::Component, public UI::IToggleableSelection
{
public:
    struct Parts
    {
        engine::Text* NameLabel = nullptr;
        engine::Text* PriceLabel = nullptr;
        engine::Text* PurchasesLeftLabel = nullptr;
        engine::Text* ProductIcon = nullptr;
        engine::SceneObject* SelectionFrame = nullptr;
        StickerDisplayUI* GeneralSticker = nullptr;
        StickerDisplayUI* DiscountSticker = nullptr;
        PremiumOfferExpirationTrackerUI* Expiration = nullptr;
    };

    /// The card's template, under `parent`.
    static PremiumProductDisplayUI& Create(engine::SceneObject& parent);

    void Initialize(const Core::IPremiumProduct& product);
    const Core::IPremiumProduct* DisplayedPremiumProduct() const { return product_; }
    void ToggleSelection(bool isSelected) override;
    const Parts& GetParts() const { return parts_; }

protected:
    void Inject(engine::Container& container) override;

private:
    void ResolveGeneralSticker();
    void ResolvePurchaseLimits();

    Parts parts_;
    engine::SignalBus* bus_ = nullptr;
    IPremiumStore* store_ = nullptr;
    const Core::IPremiumProduct* product_ = nullptr;
    std::shared_ptr<const PremiumSpecialOffer> special_;
};

/// One item of a content list: icon, name or amount, roll chance and its tooltip.
class PremiumContentItemDisplayUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Text* Icon = nullptr;
        engine::Text* NameLabel = nullptr;
        engine::Text* ChanceLabel = nullptr;
        engine::SceneObject* NameContainer = nullptr;
        engine::SceneObject* ChanceContainer = nullptr;
        UI::TooltipHandle* Tooltip = nullptr;
        engine::SceneObject* HotIcon = nullptr;
    };
    static PremiumContentItemDisplayUI& Create(engine::SceneObject& parent);

    void Initialize(std::shared_ptr<const Core::IPremiumContentItem> item);
    void Initialize(std::shared_ptr<const Core::IPremiumContentItem> item,
                    std::shared_ptr<const UI::ITooltipPayload> tooltipPayload, bool showHotIcon);
    const Parts& GetParts() const { return parts_; }

private:
    Parts parts_;
    std::shared_ptr<const Core::IPremiumContentItem> item_;
};

/// What a product contains: its items, the reward box's picture and a title that says how many are given.
class PremiumContentDisplayUI final : public engine::Component
{
public:
    engine::SceneObject* ItemHost = nullptr;
    engine::Text* DropStashImage = nullptr;
    engine::SceneObject* DropStashContainer = nullptr;
    engine::Text* TitleLabel = nullptr;

    /// A list under `parent`, with a title and the box picture when asked.
    static PremiumContentDisplayUI& Create(engine::SceneObject& parent, bool withTitle, bool withDropStash);

    void Initialize(const Core::IPremiumContent* content);
    void AddSpecialItem(std::shared_ptr<const Core::IPremiumContentItem> item,
                        std::shared_ptr<const UI::ITooltipPayload> tooltipPayload, bool showHotIcon);
};

/// The popup with a product's whole content.
class PremiumContentWindowDisplayUI final : public engine::Component
{
public:
    engine::Button* CloseButton = nullptr;
    engine::Text* ProductNameLabel = nullptr;
    engine::Text* ProductIcon = nullptr;
    PremiumContentDisplayUI* Content = nullptr;

    static PremiumContentWindowDisplayUI& Create(engine::SceneObject& parent);
    void Initialize(const Core::IPremiumContent& content, const std::string& productName,
                    const std::string& productIcon);

protected:
    void OnDestroy() override { close_ = {}; }

private:
    engine::Subscription close_;
};

/// The selected product's details beside the cards: name, icon, description, packages, limits, expiry, content.
class PremiumStoreProductDetailsUI final : public engine::Component
{
public:
    struct Parts
    {
        UI::SelectableItemsGroupUI* SelectionGroup = nullptr;
        engine::Text* DescriptionLabel = nullptr;
        engine::Text* PackageCountLabel = nullptr;
        engine::Text* ExpirationLabel = nullptr;
        engine::Text* PurchaseLimitsLabel = nullptr;
        PremiumOfferExpirationTrackerUI* Expiration = nullptr;
        engine::Button* OpenContentButton = nullptr;
        engine::SceneObject* ContentContainer = nullptr;
        engine::Text* NameLabel = nullptr;
        engine::Text* ProductIcon = nullptr;
    };
    static PremiumStoreProductDetailsUI& Create(engine::SceneObject& parent, UI::SelectableItemsGroupUI& group);

    void UpdateDetailsForProduct(const Core::IPremiumProduct* product);
    const Parts& GetParts() const { return parts_; }

protected:
    void Inject(engine::Container& container) override;
    void OnDestroy() override;

private:
    void OpenContent();

    Parts parts_;
    Core::IViewHosts* hosts_ = nullptr;
    IPremiumStore* store_ = nullptr;
    const Core::IPremiumProduct* selected_ = nullptr;
    engine::Subscription selection_, open_;
};

} // namespace QMX::Premium
