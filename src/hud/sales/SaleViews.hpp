#pragma once

/// A wholesaler's sales: one card per sale slot (locked with its unlock, free with its new-sale button, or the
/// running sale), the window in which a product and an amount are chosen, and the card of a running sale.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/production/FeatureViewServices.hpp"

namespace engine {
class Button;
class SceneObject;
class Slider;
class Text;
} // namespace engine
namespace QMX::Economy {
class IProduct;
}
namespace QMX::MapObjects {
class ProductSale;
class ProductSaleSlot;
class ProductSeller;
class Storage;
} // namespace QMX::MapObjects
namespace QMX::UI {
class HoldButton;
}

namespace QMX::Hud {

class PremiumPurchaseButton;

/// The card of a running sale: what goes for how much, its progress, and finish-now, cancel (held) or claim.
class ProductSaleUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Text* SoldProductIcon = nullptr;
        engine::Text* AmountLabel = nullptr;
        engine::Text* ValueLabel = nullptr;
        engine::SceneObject* Progress = nullptr;
        PremiumPurchaseButton* BoostButton = nullptr;
        engine::Button* ClaimButton = nullptr;
        UI::HoldButton* CancelButton = nullptr;
    };
    ProductSaleUI(const FeatureViewServices& services, Parts parts) : services_(services), parts_(parts) {}
    void Initialize(MapObjects::ProductSale& sale, const MapObjects::ProductSeller& seller);
    MapObjects::ProductSale* ProductSale() const { return sale_; }
    void OnClaimPressed();
    void OnCancelHeld();

protected:
    void OnDestroy() override;

private:
    void UpdateVisuals();

    const FeatureViewServices& services_;
    Parts parts_;
    MapObjects::ProductSale* sale_ = nullptr;
    float moneyValue_ = 0;
    engine::Subscription onState_, onClaim_, onCancel_;
};

/// The popup that picks a stored product and how much of it to sell, with what it brings and how long it takes.
class ProductSaleConfigWindowUI final : public engine::Component
{
public:
    using MoneyValue = std::function<float(const Economy::IProduct&)>;
    using TimeValue = std::function<double(const Economy::IProduct&)>;
    using Confirmation = std::function<void(std::unique_ptr<Economy::IProduct>)>;
    struct Parts
    {
        engine::Button* CloseButton = nullptr;
        engine::Button* ConfirmButton = nullptr;
        engine::SceneObject* ProductSelector = nullptr;
        engine::SceneObject* AmountSelector = nullptr;
        engine::Slider* AmountSlider = nullptr;
        engine::Text* AmountLabel = nullptr;
        engine::Text* FinalValueLabel = nullptr;
    };
    ProductSaleConfigWindowUI(const FeatureViewServices& services, Parts parts) : services_(services), parts_(parts) {}
    void Initialize(MapObjects::Storage& sourceStorage, MoneyValue moneyValue, TimeValue timeValue,
                    Confirmation confirmation);
    void Select(size_t index);
    void SetAmount(int64_t amount);
    int64_t Amount() const { return amount_; }
    const std::string& SelectedProductId() const { return selectedId_; }
    void Confirm();
    void CloseWindow();

protected:
    void OnDestroy() override;

private:
    void EvaluateConfirm();
    void UpdateValueLabel();

    const FeatureViewServices& services_;
    Parts parts_;
    engine::Ref<MapObjects::Storage> source_;
    MoneyValue moneyValue_;
    TimeValue timeValue_;
    Confirmation confirmation_;
    std::vector<std::string> offered_;
    std::string selectedId_;
    int64_t amount_ = 0;
    std::vector<engine::Subscription> subscriptions_;
};

/// One sale slot: locked (its unlock for diamonds), free (a new sale) or selling (the sale's card).
class ProductSaleSlotUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Text* SlotLabel = nullptr;
        engine::SceneObject* LockIcon = nullptr;
        PremiumPurchaseButton* UnlockButton = nullptr;
        engine::Button* NewSaleButton = nullptr;
        engine::SceneObject* ProductSaleHost = nullptr;
    };
    ProductSaleSlotUI(const FeatureViewServices& services, Parts parts) : services_(services), parts_(parts) {}
    void Initialize(MapObjects::ProductSaleSlot& slot, MapObjects::ProductSeller& seller);
    ProductSaleUI* SaleCard() const { return saleCard_.Get(); }
    ProductSaleConfigWindowUI* OpenNewSale();

protected:
    void OnDestroy() override;

private:
    void UpdateVisuals();
    void SpawnSaleCard();
    void DestroySaleCard();

    const FeatureViewServices& services_;
    Parts parts_;
    MapObjects::ProductSaleSlot* slot_ = nullptr;
    engine::Ref<MapObjects::ProductSeller> seller_;
    engine::Ref<ProductSaleUI> saleCard_;
    engine::Subscription onSlot_, onNewSale_;
};

class ProductSalesInventoryListingUI final : public engine::Component
{
public:
    ProductSalesInventoryListingUI(const FeatureViewServices& services, engine::SceneObject& saleSlotsHost)
        : services_(services), host_(&saleSlotsHost)
    {}
    void Initialize(MapObjects::ProductSeller& seller);
    const std::vector<ProductSaleSlotUI*>& Cards() const { return cards_; }

private:
    const FeatureViewServices& services_;
    engine::SceneObject* host_;
    std::vector<ProductSaleSlotUI*> cards_;
};

} // namespace QMX::Hud
