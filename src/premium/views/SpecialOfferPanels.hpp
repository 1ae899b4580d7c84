#pragma once

/// The widgets of a special offer's page in the showcase: picture, name and description, sticker, contents with
/// the hot bonus, the hot-only parts, purchase limits, the countdown, the flash sale's diamonds against the usual
/// pack, and the three actions (close, open in the store, buy). Each template carries a subset of them.

#include <chrono>
#include <string>
#include <vector>

#include "core/contracts/Premium.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Button;
class Localization;
class Text;
} // namespace engine

namespace QMX::Economy {
class CurrencyDefinitions;
}

namespace QMX::UI {
class TooltipHandle;
}

namespace QMX::Premium {

class PremiumContentDisplayUI;
class PremiumOfferExpirationTrackerUI;
class PremiumProductPurchaseActionButton;

/// What every widget of a panel is initialised with.
class ISpecialOfferInfoDisplay
{
public:
    virtual ~ISpecialOfferInfoDisplay() = default;
    virtual void Initialize(const Core::IPremiumSpecialOffer& offer) = 0;
};

/// Keeps which offer a panel shows (its product id).
class SpecialOfferIdUI final : public engine::Component, public ISpecialOfferInfoDisplay
{
public:
    void Initialize(const Core::IPremiumSpecialOffer& offer) override { OfferId = offer.Product().ProductId(); }
    std::string OfferId;
};

class SpecialOfferBasicDataUI final : public engine::Component, public ISpecialOfferInfoDisplay
{
public:
    engine::Text* PromoImage = nullptr;
    engine::Text* NameLabel = nullptr;
    engine::Text* DescriptionLabel = nullptr;
    void Initialize(const Core::IPremiumSpecialOffer& offer) override;
};

class SpecialOfferStickerUI final : public engine::Component, public ISpecialOfferInfoDisplay
{
public:
    engine::Text* StickerLabel = nullptr;
    /// Hidden for an offer without a sticker text, rather than an empty sticker.
    engine::SceneObject* Container = nullptr;
    void Initialize(const Core::IPremiumSpecialOffer& offer) override;
};

class SpecialOfferContentUI final : public engine::Component, public ISpecialOfferInfoDisplay
{
public:
    PremiumContentDisplayUI* ContentList = nullptr;
    void Initialize(const Core::IPremiumSpecialOffer& offer) override;

protected:
    void Inject(engine::Container& container) override;

private:
    const engine::Localization* texts_ = nullptr;
    const Economy::CurrencyDefinitions* currencies_ = nullptr;
};

class SpecialOfferHotContentUI final : public engine::Component, public ISpecialOfferInfoDisplay
{
public:
    std::vector<engine::SceneObject*> HotOnly, NotHot;
    void Initialize(const Core::IPremiumSpecialOffer& offer) override;
};

class SpecialOfferHotDiamondsBonusLabelUI final : public engine::Component, public ISpecialOfferInfoDisplay
{
public:
    engine::Text* Label = nullptr;
    engine::SceneObject* Container = nullptr;
    void Initialize(const Core::IPremiumSpecialOffer& offer) override;
};

class SpecialOfferPurchaseLimitsUI final : public engine::Component, public ISpecialOfferInfoDisplay
{
public:
    engine::Text* Label = nullptr;
    engine::SceneObject* Container = nullptr;
    void Initialize(const Core::IPremiumSpecialOffer& offer) override;
};

class SpecialOfferExpirationUI final : public engine::Component, public ISpecialOfferInfoDisplay
{
public:
    engine::SceneObject* CounterContainer = nullptr;
    PremiumOfferExpirationTrackerUI* Tracker = nullptr;
    engine::SceneObject* HotIconContainer = nullptr;
    void Initialize(const Core::IPremiumSpecialOffer& offer) override;

protected:
    void Inject(engine::Container& container) override;
    void Update() override;
    void OnDestroy() override { kick_.Kill(); }

private:
    void KickLabelSoonExhausted();

    engine::TweenManager* tweens_ = nullptr;
    const Core::IPremiumSpecialOffer* offer_ = nullptr;
    std::string lastText_;
    engine::TweenHandle kick_;
};

/// The flash sale's diamonds against the usual pack of 3000.
class PremiumFlashSaleAdditionalContentUI final : public engine::Component, public ISpecialOfferInfoDisplay
{
public:
    static constexpr int32_t NormalDiamondsAmount = 3000;
    engine::Text* AmountLabel = nullptr;
    engine::Text* NormalAmountLabel = nullptr;
    engine::Text* EffectivenessLabel = nullptr;
    UI::TooltipHandle* Tooltip = nullptr;
    void Initialize(const Core::IPremiumSpecialOffer& offer) override;
    /// The whole percent of the usual pack that `diamonds` are.
    static int32_t Effectiveness(int32_t diamonds);

protected:
    void Inject(engine::Container& container) override;

private:
    const engine::Localization* texts_ = nullptr;
    const Economy::CurrencyDefinitions* currencies_ = nullptr;
};

class SpecialOfferCallToActionsUI final : public engine::Component, public ISpecialOfferInfoDisplay
{
public:
    engine::Button* CloseButton = nullptr;
    engine::Button* OpenInStoreButton = nullptr;
    engine::Text* PriceLabel = nullptr;
    PremiumProductPurchaseActionButton* BuyButton = nullptr;
    void Initialize(const Core::IPremiumSpecialOffer& offer) override;

protected:
    void Inject(engine::Container& container) override;
    void Start() override;
    void OnDestroy() override;

private:
    void LogAction(const char* action) const;

    Core::IPremiumOfferOpener* opener_ = nullptr;
    const Core::IPremiumSpecialOffer* offer_ = nullptr;
    std::chrono::steady_clock::time_point initialized_{};
    engine::Subscription close_, store_, buy_;
};

/// The page template of a window variant, made under `parent`.
engine::SceneObject& SpecialOfferPanelTemplate(engine::SceneObject& parent, Core::SpecialOfferWindowVariant variant);

} // namespace QMX::Premium
