#pragma once

/// A city's order as the player sees it: what it needs against the stock, what it pays, and the deliver and
/// claim actions that fill it and collect its rewards.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/orders/ProductOrder.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "mapobjects/components/Storage.hpp"

namespace engine {
class AssetStore;
class Button;
class Image;
class SceneObject;
class SignalBus;
class Text;
class TweenManager;
} // namespace engine
namespace QMX::Economy {
class IProduct;
class IProductOrderRerollSystem;
class IProgressSystem;
class IUtilityCurrencyDropProgress;
class IWorldRegions;
class ProductOrder;
} // namespace QMX::Economy
namespace QMX::MapObjects {
class Storage;
class StorageFulfillmentTracker;
class Targetable;
} // namespace QMX::MapObjects
namespace QMX::UI {
class IDialogSystem;
}
namespace QMX::Core {
class IPremiumShopSystem;
}

namespace QMX::Hud {

class SetDestinationActionViewUI;

/// What the order views use of the game around them.
struct OrderViewServices
{
    engine::SignalBus* Bus = nullptr;
    /// Where experience of a claim goes; without it the claim pays but shows no icons.
    const Economy::IWorldRegions* Regions = nullptr;
    Economy::IUtilityCurrencyDropProgress* Drops = nullptr;
    /// The headquarters nearest a point by road: the sender of a delivery. None without a built region.
    std::function<MapObjects::Targetable*(engine::Vec3)> ClosestHeadquarters;
    /// Without it the cards offer no reroll.
    Economy::IProductOrderRerollSystem* Reroll = nullptr;
    UI::IDialogSystem* Dialogs = nullptr;
    Core::IPremiumShopSystem* Shop = nullptr;
    /// Where the reward boxes' pictures are read from.
    const engine::AssetStore* Assets = nullptr;
    /// Whether a transport mission owned by a city (a delivery to it) is under way.
    std::function<bool(const std::string&)> MissionUnderWayFor;
    /// What a custom order's map card waits for before it fades in; without it the card shows at once.
    Economy::IProgressSystem* Progress = nullptr;
    engine::TweenManager* Tweens = nullptr;
};

/// The city's order component that is still active; a discarded one lingers until the frame ends.
Economy::ProductOrder* ActiveOrderOf(const engine::SceneObject& city);

/// The claim animation's view of an order.
class RewardedProductOrder final : public Economy::IRewardedProductOrder
{
public:
    explicit RewardedProductOrder(const Economy::ProductOrder& order) : order_(order) {}
    Core::ProductOrderState State() const override;
    engine::Vec3 WorldPosition() const override;
    std::shared_ptr<Economy::CurrencyReward> StandardCurrencyReward() const override;
    std::shared_ptr<Economy::ExperienceReward> ExperienceRewardOf() const override;
    std::shared_ptr<Economy::DropStashPackage> DropStashRewardPackage() const override;

private:
    const Economy::ProductOrder& order_;
};

/// One icon per needed product: its emoji and what is still needed, with the stock before it while nothing is
/// on its way yet, and a tick once it is met.
class StorageProductFulfillmentUI final : public engine::Component
{
public:
    StorageProductFulfillmentUI(float fontSize, engine::Color colour) : fontSize_(fontSize), colour_(colour) {}
    void Initialize(const MapObjects::StorageFulfillmentTracker& tracker, MapObjects::Storage* sourceStorage);
    const std::vector<engine::Ref<engine::Text>>& Icons() const { return icons_; }
    /// "🍠 12 / 40" with a source and nothing on its way, "🍠 40" otherwise, "🍠 ✅" once met.
    static std::string IconText(const Economy::IProduct& need, const MapObjects::Storage* source);

    void LateUpdate() override;

protected:
    void OnDestroy() override;

private:
    void Refresh();

    float fontSize_;
    engine::Color colour_;
    const MapObjects::StorageFulfillmentTracker* tracker_ = nullptr;
    engine::Ref<MapObjects::Storage> source_;
    std::vector<engine::Ref<engine::Text>> icons_;
    engine::Subscription onSourceChanged_;
};

/// The money, experience and boxes an order pays, as tiles.
class ProductOrderRewardDetailsUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Text* CurrencyRewardLabel = nullptr;
        engine::SceneObject* ExperienceRewardContent = nullptr;
        engine::Text* ExperienceRewardLabel = nullptr;
        engine::SceneObject* StashRewardContent = nullptr;
        engine::Text* StashIcon = nullptr;
        engine::Text* StashAmountLabel = nullptr;
        /// A box shows as its drawn picture; the icon text holds an emoji only for other rewards.
        engine::Image* StashPicture = nullptr;
        const engine::AssetStore* Assets = nullptr;
    };
    explicit ProductOrderRewardDetailsUI(Parts parts) : parts_(parts) {}
    void Initialize(Economy::ProductOrder& order);
    void UpdateRewards();

private:
    Parts parts_;
    engine::Ref<Economy::ProductOrder> order_;
};

/// The one-line reward summary of the map card: the order's size icon, money, experience and a box.
class ProductOrderRewardListingMapView final : public engine::Component
{
public:
    struct Parts
    {
        engine::Text* StandardRewardsLabel = nullptr;
        engine::Text* OrderIcon = nullptr;
        engine::SceneObject* DropStashRewardContainer = nullptr;
        engine::Text* DropStashRewardIcon = nullptr;
        engine::Image* DropStashRewardPicture = nullptr;
        const engine::AssetStore* Assets = nullptr;
    };
    explicit ProductOrderRewardListingMapView(Parts parts) : parts_(parts) {}
    void Initialize(Economy::ProductOrder& order);
    /// The emoji of an order's size by its sprite key.
    static const char* OrderEmoji(const char* spriteKey);

private:
    Parts parts_;
};

/// Claims a filled order: back to the map, the reward icons fly, the rewards are paid, bonus drops follow.
class ProductOrderClaimButtonUI final : public engine::Component
{
public:
    ProductOrderClaimButtonUI(const OrderViewServices& services, engine::Button* button)
        : services_(services), button_(button)
    {}
    void Initialize(Economy::ProductOrder& order);
    void OnClaimClicked();

protected:
    void OnDestroy() override;

private:
    void EvaluateState();

    const OrderViewServices& services_;
    engine::Button* button_;
    engine::Ref<Economy::ProductOrder> order_;
    engine::Subscription onState_, onClick_;
};

/// Replaces the order by a new one: free once every 900 s, else for diamonds. Hidden for small orders, filled
/// ones and while a delivery to the city is under way; the label counts down to the next free one.
class ProductOrderRerollButtonUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Button* RerollButton = nullptr;
        engine::Text* RerollActionLabel = nullptr;
    };
    ProductOrderRerollButtonUI(const OrderViewServices& services, Parts parts) : services_(services), parts_(parts) {}
    void Initialize(Economy::ProductOrder& order);
    void EvaluateState();
    void OnRerollClicked();

    void LateUpdate() override { EvaluateState(); }

protected:
    void OnDestroy() override { onClick_ = {}; }

private:
    const OrderViewServices& services_;
    Parts parts_;
    engine::Ref<Economy::ProductOrder> order_;
    bool isInitialized_ = false;
    engine::Subscription onClick_;
};

/// Shows the deliver action until the order is filled, then the claim action.
class ProductOrderActionDeciderUI final : public engine::Component
{
public:
    ProductOrderActionDeciderUI(const OrderViewServices& services, engine::SceneObject* claimActionContainer)
        : services_(services), claimActionContainer_(claimActionContainer)
    {}
    void Initialize(Economy::ProductOrder& order);
    void EvaluateVisualState();
    SetDestinationActionViewUI* Deliver() const { return deliver_; }
    ProductOrderClaimButtonUI* Claim() const { return claim_; }

protected:
    void OnDestroy() override { onState_ = {}; }

private:
    const OrderViewServices& services_;
    engine::SceneObject* claimActionContainer_;
    engine::Ref<Economy::ProductOrder> order_;
    SetDestinationActionViewUI* deliver_ = nullptr;
    ProductOrderClaimButtonUI* claim_ = nullptr;
    bool isInitialized_ = false;
    engine::Subscription onState_;
};

/// The body of an order card; each part is optional.
class ProductOrderUI final : public engine::Component
{
public:
    struct Parts
    {
        ProductOrderActionDeciderUI* Actions = nullptr;
        StorageProductFulfillmentUI* Fulfillment = nullptr;
        ProductOrderRewardDetailsUI* Rewards = nullptr;
        ProductOrderRerollButtonUI* Reroll = nullptr;
    };
    explicit ProductOrderUI(Parts parts) : parts_(parts) {}
    void Initialize(Economy::ProductOrder& order, MapObjects::Storage* sourcingStorage);
    const Parts& GetParts() const { return parts_; }
    Economy::ProductOrder* WatchedOrder() const { return order_.Get(); }

private:
    Parts parts_;
    engine::Ref<Economy::ProductOrder> order_;
};

/// The compact card under a city's plate: needs without the stock, and the reward line.
class ProductOrderMapView final : public engine::Component
{
public:
    ProductOrderMapView(ProductOrderUI& orderUI, ProductOrderRewardListingMapView& listing)
        : orderUI_(&orderUI), listing_(&listing)
    {}
    void Initialize(Economy::ProductOrder& order);
    ProductOrderUI& OrderUI() const { return *orderUI_; }

private:
    ProductOrderUI* orderUI_;
    ProductOrderRewardListingMapView* listing_;
};

/// The full card in the city's details: title, needs against the region's stock, rewards and actions.
class ProductOrderDetailsView final : public engine::Component
{
public:
    ProductOrderDetailsView(ProductOrderUI& orderUI, engine::Text* title) : orderUI_(&orderUI), title_(title) {}
    void Initialize(Economy::ProductOrder& order);
    ProductOrderUI& OrderUI() const { return *orderUI_; }

private:
    ProductOrderUI* orderUI_;
    engine::Text* title_;
};

/// Builds the two cards under a parent.
struct ProductOrderCards
{
    static ProductOrderMapView& BuildMapCard(engine::SceneObject& parent, const engine::AssetStore* assets);
    static ProductOrderDetailsView& BuildDetailsCard(engine::SceneObject& parent, const OrderViewServices& services);
};

} // namespace QMX::Hud
