/*
 * Builds the order cards for the map and the details, and runs what the player can do on them.
 * ProductOrderCards makes the objects and hands them to the views as parts; Initialize on a card
 * then passes one order down through ProductOrderUI to needs, rewards, reroll and actions. Views
 * that outlast a call hold the order through a Ref and test it again before use, since it may be
 * claimed or replaced at any time. State changes arrive from OnOrderStateChanged, while the needed
 * amounts are read again each frame.
 */
#include "hud/orders/ProductOrderViews.hpp"

#include "core/contracts/HudSignals.hpp"
#include "core/contracts/Premium.hpp"
#include "core/shared/CollectionSignals.hpp"
#include "core/util/NumbersFormat.hpp"
#include "core/util/TimeFormatter.hpp"
#include "economy/currencies/UtilityCurrencyDrops.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/orders/IProductOrderRegion.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/orders/ProductOrderServices.hpp"
#include "economy/products/Product.hpp"
#include "economy/rewards/RewardKinds.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/actions/SetDestinationActionView.hpp"
#include "hud/buildingviews/BuildingViews.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageFulfillmentTracker.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/shared/RewardVisualizationUI.hpp"
#include "ui/widgets/TutorialMark.hpp"

namespace QMX::Hud {

namespace {

using Core::ProductOrderState;
using UI::Translations;
using UI::Translator;

const engine::Logger kLog{"HUD"};
const engine::Color kInk{0.12f, 0.14f, 0.2f, 1};
const engine::Color kCard{1, 1, 1, 0.75f};
const engine::Color kMapCard{0.1f, 0.13f, 0.2f, 0.92f};
const engine::Color kDeliver{0.2f, 0.45f, 0.85f, 1};
const engine::Color kClaim{0.16f, 0.62f, 0.38f, 1};
const engine::Color kReroll{0.55f, 0.4f, 0.85f, 1};
constexpr const char* kNbsp = "\u00A0";
constexpr const char* kMet = "✅";
constexpr const char* kMoneyIcon = "💰";
constexpr const char* kExperienceIcon = "⭐";

// For display only: the cast to float rounds whole numbers above 16,777,216 that it cannot hold
// exactly.
std::string Number(double value)
{
    return Core::NumbersFormat::FormatNumber(static_cast<float>(value));
}

// Inactive children are included, so a part that is shown later, such as the drop stash box, lets
// taps through as well.
void NoRaycasts(engine::SceneObject& root)
{
    for (engine::Graphic* g : root.GetComponentsInChildren<engine::Graphic>(true))
        g->RaycastTarget = false;
}

} // namespace

// A city can carry several order components, with discarded ones among them. The first that is not
// discarded counts; null means the city has no order now.
Economy::ProductOrder* ActiveOrderOf(const engine::SceneObject& city)
{
    for (Economy::ProductOrder* order : city.GetComponents<Economy::ProductOrder>())
        if (!order->IsDiscarded()) return order;
    return nullptr;
}

// --- the claim animation's view

Core::ProductOrderState RewardedProductOrder::State() const
{
    // Read from the order at each call, so the claim animation has to ask before the claim changes
    // the state.
    return order_.CurrentOrderState();
}

engine::Vec3 RewardedProductOrder::WorldPosition() const
{
    return order_.Object().Transform().Position();
}

std::shared_ptr<Economy::CurrencyReward> RewardedProductOrder::StandardCurrencyReward() const
{
    // The cast gives null both when the order has no such reward and when the reward is of another
    // kind; the two getters below work the same way.
    return std::dynamic_pointer_cast<Economy::CurrencyReward>(order_.Rewards().StandardCurrencyReward());
}

std::shared_ptr<Economy::ExperienceReward> RewardedProductOrder::ExperienceRewardOf() const
{
    return std::dynamic_pointer_cast<Economy::ExperienceReward>(order_.Rewards().ExperienceReward());
}

std::shared_ptr<Economy::DropStashPackage> RewardedProductOrder::DropStashRewardPackage() const
{
    return std::dynamic_pointer_cast<Economy::DropStashPackage>(order_.Rewards().DropStashReward());
}

// --- needed products

std::string StorageProductFulfillmentUI::IconText(const Economy::IProduct& need, const MapObjects::Storage* source)
{
    // Icon aside, a need of 40 with 120 in stock shows both numbers, stock first. Once 10 are
    // delivered and 30 remain, only the 30 shows, and at 0 the check mark replaces it. The
    // non-breaking space keeps the icon on the line of its text.
    const std::string icon = need.ProductDefinition().Icon();
    if (need.Amount() <= 0) return icon + kNbsp + kMet;
    std::string prefix;
    // Stock against the need while nothing is on its way; once a delivery runs, only the need.
    if (source && need.DeliveredAmount() < 1)
        prefix =
            Number(static_cast<double>(source->GetStoredProductAmount(need.ProductDefinition().ProductId()))) + " / ";
    return icon + kNbsp + prefix + Number(static_cast<double>(need.Amount()));
}

// Can be called again for another order: the old cells and the old storage watch go first. The
// tracker is held as a plain pointer, so it must live until this view is destroyed or initialized
// anew. The source storage may be null, and then only the needs are shown.
void StorageProductFulfillmentUI::Initialize(const MapObjects::StorageFulfillmentTracker& tracker,
                                             MapObjects::Storage* sourceStorage)
{
    tracker_ = &tracker;
    source_ = engine::Ref<MapObjects::Storage>(sourceStorage);
    // Destroyed before the list is cleared, because icons_ is what leads to the old cells.
    for (auto& icon : icons_)
        if (icon) icon->Object().Destroy();
    icons_.clear();
    engine::UiBuilder row(Object());
    for (const Economy::IProduct* need : tracker.NeededProducts()) {
        engine::UiBuilder cell = row.Child(need->ProductDefinition().ProductId());
        // The row places its cells without sizing them: each keeps room for "stock / need" when it shows the
        // stock, else for the need alone, so that no text wraps out of sight.
        const engine::Vec2 size{fontSize_ * (sourceStorage ? 6.2f : 3.6f), fontSize_ * 1.6f};
        // At font size 22 without a source a cell is 79.2 by 35.2; at 40 with a source it is 248
        // by 64. The text starts empty and is filled by the Refresh at the end.
        cell.LayoutSize(size.x, size.y).Size(size).Label("", fontSize_, colour_);
        icons_.emplace_back(cell.Get<engine::Text>());
    }
    // Dropped even when the new source is null, or the former storage would go on refreshing this
    // row.
    onSourceChanged_ = {};
    if (sourceStorage)
        onSourceChanged_ = sourceStorage->OnProductAmountChanged().Subscribe(
            [this](MapObjects::Storage&, const Core::ProductAmountChangedArgs&) { Refresh(); });
    Refresh();
}

// Pairs needs and cells by index, which holds because Initialize makes the cells in the order of
// NeededProducts. The loop stops at the shorter list, so a need added later gets no cell until the
// next Initialize.
void StorageProductFulfillmentUI::Refresh()
{
    if (!tracker_) return;
    const auto& needs = tracker_->NeededProducts();
    for (size_t i = 0; i < needs.size() && i < icons_.size(); ++i) {
        if (!icons_[i]) continue;
        std::string text = IconText(*needs[i], source_.Get());
        // This runs every frame, so the text is set only when it differs.
        if (icons_[i]->GetText() != text) icons_[i]->SetText(std::move(text));
    }
}

void StorageProductFulfillmentUI::LateUpdate()
{
    // Deliveries change the needs in place: the amounts follow them.
    Refresh();
}

void StorageProductFulfillmentUI::OnDestroy()
{
    onSourceChanged_ = {};
    // From here on Refresh returns at once instead of reading a tracker that may be gone.
    tracker_ = nullptr;
}

// --- rewards

void ProductOrderRewardDetailsUI::Initialize(Economy::ProductOrder& order)
{
    order_ = engine::Ref<Economy::ProductOrder>(&order);
    UpdateRewards();
}

// Fills the labels from the order's current rewards, and does nothing once the order is gone.
// Experience and stash have containers that are hidden when the reward is absent.
void ProductOrderRewardDetailsUI::UpdateRewards()
{
    if (!order_) return;
    const Economy::ProductOrderRewardPackage& rewards = order_->Rewards();
    const auto& experience = rewards.ExperienceReward();
    if (parts_.ExperienceRewardContent) parts_.ExperienceRewardContent->SetActive(experience != nullptr);
    if (parts_.ExperienceRewardLabel && experience)
        parts_.ExperienceRewardLabel->SetText(std::string(kExperienceIcon) + kNbsp + Number(experience->Amount()));
    if (parts_.CurrencyRewardLabel && rewards.StandardCurrencyReward())
        parts_.CurrencyRewardLabel->SetText(std::string(kMoneyIcon) + kNbsp +
                                            Number(rewards.StandardCurrencyReward()->Amount()));
    const auto& boxes = rewards.DropStashReward();
    if (parts_.StashRewardContent) parts_.StashRewardContent->SetActive(boxes != nullptr);
    // Without boxes the stash container is already hidden, so its icon and amount need no update.
    if (!boxes) return;
    UI::RewardIcons::Show(boxes->RewardIcon(), parts_.StashPicture, parts_.StashIcon, parts_.Assets);
    if (parts_.StashAmountLabel) parts_.StashAmountLabel->SetText("x" + Number(boxes->Amount()));
}

// Copied into a string so that the keys are compared by content and not by address. The key must
// not be null. Anything other than the small and medium keys, an unknown one included, gets the
// truck.
const char* ProductOrderRewardListingMapView::OrderEmoji(const char* spriteKey)
{
    const std::string key = spriteKey;
    if (key == Economy::ProductOrder::SmallOrderSprite) return "📦";
    if (key == Economy::ProductOrder::MediumOrderSprite) return "🛒";
    return "🚚";
}

// Takes a snapshot: it keeps no reference to the order, so changed rewards show only after another
// call. An order without a currency reward is listed with a price of 0.
void ProductOrderRewardListingMapView::Initialize(Economy::ProductOrder& order)
{
    const Economy::ProductOrderRewardPackage& rewards = order.Rewards();
    std::string label = Core::NumbersFormat::FormatCurrencyPrice(
        rewards.StandardCurrencyReward() ? rewards.StandardCurrencyReward()->Amount() : 0, Core::CurrencyType::Money);
    if (const auto& experience = rewards.ExperienceReward())
        label += " " + std::string(kExperienceIcon) + kNbsp + Number(experience->Amount());
    if (parts_.StandardRewardsLabel) parts_.StandardRewardsLabel->SetText(label);
    if (parts_.OrderIcon) parts_.OrderIcon->SetText(OrderEmoji(order.GetSpriteForOrder()));
    const auto& boxes = rewards.DropStashReward();
    if (parts_.DropStashRewardContainer) parts_.DropStashRewardContainer->SetActive(boxes != nullptr);
    if (boxes)
        UI::RewardIcons::Show(boxes->RewardIcon(), parts_.DropStashRewardPicture, parts_.DropStashRewardIcon,
                              parts_.Assets);
}

// --- claim

void ProductOrderClaimButtonUI::Initialize(Economy::ProductOrder& order)
{
    // Checked here because EvaluateState uses the button without a test.
    if (!button_) throw std::logic_error("ProductOrderClaimButtonUI has no Button reference.");
    order_ = engine::Ref<Economy::ProductOrder>(&order);
    onClick_ = button_->OnClick.Subscribe([this] { OnClaimClicked(); });
    // The state in the event is ignored: EvaluateState reads it from the order, so the first call
    // below and all later ones share one rule.
    onState_ = order.OnOrderStateChanged.Subscribe([this](ProductOrderState) { EvaluateState(); });
    EvaluateState();
}

// The watch belongs to the order's event and not to a frame update, so it can switch this object
// back on after hiding it. An order that is gone counts as not claimable.
void ProductOrderClaimButtonUI::EvaluateState()
{
    const bool claimable = order_ && order_->CurrentOrderState() == ProductOrderState::ReadyToClaim;
    Object().SetActive(claimable);
    button_->Object().SetActive(claimable);
}

// Runs in a fixed order: leave for the map view, start the reward animation, claim, then push the
// utility currencies. The animation reads state and rewards from the live order, so it has to
// start before the claim.
void ProductOrderClaimButtonUI::OnClaimClicked()
{
    // A second press, or one on a card whose order is gone, pays nothing.
    Economy::ProductOrder* order = order_.Get();
    if (!order || order->IsDiscarded() || order->CurrentOrderState() != ProductOrderState::ReadyToClaim) return;
    const OrderViewServices services = services_; // the view may go with the mode change
    // Kept by value for the currency icons below, which are sent after the claim, when the order
    // itself is no longer touched.
    const engine::Vec3 at = order->Object().Transform().Position();
    if (services.Bus) services.Bus->Fire(Core::StartMapViewSignal{});
    if (services.Bus && services.Regions)
        Economy::RewardCollectionGUIUtility(*services.Bus, *services.Regions)
            .AnimateProductOrderRewardsCollection(RewardedProductOrder(*order));
    order->ClaimOrderRewards();
    if (!services.Drops) return;
    // The progress is pushed even without a bus; only the flying icons are left out then.
    for (const auto& [currency, amount] :
         services.Drops->PushProgress(Economy::UtilityCurrencyPushReason::ProductOrderCompleted, 1.0f)) {
        if (!services.Bus) continue;
        services.Bus->Fire(Core::EmitCurrencyIconsSignal{currency, amount,
                                                         std::make_shared<Core::ExplodeFromPointAnimation>(at, true)});
    }
}

void ProductOrderClaimButtonUI::OnDestroy()
{
    // Both handlers capture this view, so they must not outlive it.
    onState_ = {};
    onClick_ = {};
}

// --- reroll

namespace {

/// The order a confirmed reroll may still replace: filled, claimed or replaced meanwhile, it is gone.
Economy::ProductOrder* StillOpen(const engine::Ref<Economy::ProductOrder>& order)
{
    Economy::ProductOrder* o = order.Get();
    return o && !o->IsDiscarded() && o->CurrentOrderState() != ProductOrderState::ReadyToClaim ? o : nullptr;
}

} // namespace

void ProductOrderRerollButtonUI::Initialize(Economy::ProductOrder& order)
{
    if (!parts_.RerollButton) throw std::logic_error("ProductOrderRerollButtonUI has no Button reference.");
    // Checked up front, since the label and the click both use the reroll system without a test.
    if (!services_.Reroll) throw std::logic_error("ProductOrderRerollButtonUI has no reroll system.");
    order_ = engine::Ref<Economy::ProductOrder>(&order);
    // Has to be set before the EvaluateState below, which returns at once while it is false.
    isInitialized_ = true;
    onClick_ = parts_.RerollButton->OnClick.Subscribe([this] { OnRerollClicked(); });
    EvaluateState();
}

// Shows the button only for an open order that allows a reroll and has no mission under way.
// MissionUnderWayFor is optional: when it is empty, missions do not hide the button.
void ProductOrderRerollButtonUI::EvaluateState()
{
    if (!isInitialized_) return;
    Economy::ProductOrder* order = StillOpen(order_);
    const bool shown = order && order->IsValidForReroll() &&
                       !(services_.MissionUnderWayFor && services_.MissionUnderWayFor(order->RelatedObjectId()));
    engine::SceneObject& button = parts_.RerollButton->Object();
    if (button.ActiveSelf() != shown) button.SetActive(shown);
    // A hidden button needs no label, so price and waiting time are not worked out for it.
    if (!shown || !parts_.RerollActionLabel) return;
    const Economy::IProductOrderRerollSystem& reroll = *services_.Reroll;
    if (reroll.IsFreeRerollAvailable()) {
        parts_.RerollActionLabel->SetText(Translator::GetTranslation(Translations::RerollLabel));
        return;
    }
    // With no free reroll ready, the label carries two values: the premium price and the time
    // until the next free one.
    const std::string price = Core::NumbersFormat::FormatCurrencyPrice(
        static_cast<float>(reroll.RerollPremiumCurrencyCost()), Core::CurrencyType::Premium);
    const std::string wait = Core::TimeFormatter::SecondsToShortTimeString(reroll.TimeUntilFreeReroll());
    parts_.RerollActionLabel->SetText(Translator::GetTranslation(
        Translations::RerollLabelNonFree, {engine::LogValue::From(price), engine::LogValue::From(wait)}));
}

// Leads to one of three dialogs: a plain confirmation when a free reroll is ready, a top-up when
// the price cannot be paid, else a paid confirmation. The callbacks hold the reroll system and the
// shop directly, so both must outlive the dialog.
void ProductOrderRerollButtonUI::OnRerollClicked()
{
    if (!StillOpen(order_) || !services_.Dialogs) return;
    UI::IDialogSystem& dialogs = *services_.Dialogs;
    Economy::IProductOrderRerollSystem& reroll = *services_.Reroll;
    const std::string title = Translator::GetTranslation(Translations::OrderRerollDialogTitle);
    const std::string message = Translator::GetTranslation(Translations::OrderRerollDialogMessage);
    // The dialogs hold the order weakly: it may be filled, claimed or replaced before the player confirms.
    const engine::Ref<Economy::ProductOrder> target = order_;
    if (reroll.IsFreeRerollAvailable()) {
        dialogs.ShowConfirmDialog(title, message, [target, &reroll] {
            if (Economy::ProductOrder* order = StillOpen(target)) reroll.RerollOrder(*order);
        });
        return;
    }
    // Read once and carried along, so the amount asked for, the amount checked and the amount
    // given back are the same.
    const int32_t price = reroll.RerollPremiumCurrencyCost();
    Core::IPremiumShopSystem* shop = services_.Shop;
    // A missing shop is treated like too few diamonds.
    if (!shop || !shop->CanPurchase(price)) {
        dialogs.ShowTopUpDialog(price, Core::CurrencyType::Premium, false);
        return;
    }
    dialogs.ShowPremiumPurchaseConfirmDialog(
        title, message, price, Core::DiamondSpendReason::RerollOrder, [target, &reroll, shop, price] {
            Economy::ProductOrder* order = StillOpen(target);
            // The paid path ends here only if the order is still open and the reroll reports
            // success. In either other case the full price goes back: 50 paid, 50 returned.
            if (order && reroll.RerollOrder(*order)) return;
            kLog.Warning("The order changed before its paid reroll; giving back {Diamonds} diamonds", price);
            // The refund is started without waiting for its result.
            shop->RefundDiamonds(price, Core::DiamondSpendReason::RerollOrder).Forget();
        });
}

// --- deliver or claim

void ProductOrderActionDeciderUI::Initialize(Economy::ProductOrder& order)
{
    order_ = engine::Ref<Economy::ProductOrder>(&order);
    // A state change that arrives before setup is complete does nothing, because
    // EvaluateVisualState tests isInitialized_ first.
    onState_ = order.OnOrderStateChanged.Subscribe([this](ProductOrderState) { EvaluateVisualState(); });
    // The search includes inactive children: BuildDetailsCard leaves the claim container switched
    // off, and the button inside would not be found otherwise.
    claim_ = Object().GetComponentInChildren<ProductOrderClaimButtonUI>(true);
    if (!claim_) throw std::logic_error("ProductOrderActionDeciderUI: the card has no claim button.");
    claim_->Initialize(order);
    deliver_ = Object().GetComponentInChildren<SetDestinationActionViewUI>(true);
    if (!deliver_) throw std::logic_error("ProductOrderActionDeciderUI: the card has no deliver action.");
    // From the headquarters nearest the city by road into the city, owned by the city.
    auto* city = order.Object().GetComponent<MapObjects::Targetable>();
    // The sender stays null when no headquarters finder is set or the city has no Targetable; the
    // deliver action is initialized all the same.
    MapObjects::Targetable* sender =
        services_.ClosestHeadquarters && city ? services_.ClosestHeadquarters(city->EntrancePosition()) : nullptr;
    deliver_->Initialize(sender, city, Translator::GetTranslation(Translations::DeliverLabel),
                         MapObjects::MissionDirection::Pull);
    isInitialized_ = true;
    EvaluateVisualState();
}

// Missing parts are logged here and not thrown, as this also runs from the order's state event.
void ProductOrderActionDeciderUI::EvaluateVisualState()
{
    if (!isInitialized_) return;
    if (!deliver_ || !order_) {
        kLog.Error("ProductOrderActionDeciderUI: the deliver action or the order is missing.");
        return;
    }
    if (!claimActionContainer_) {
        kLog.Error("ProductOrderActionDeciderUI: the claim container is missing.");
        return;
    }
    // One value drives both switches, so deliver and claim are never shown together. The claim
    // button follows the same state by itself, but it can be seen only while this container is
    // active.
    const bool claimable = order_->CurrentOrderState() == ProductOrderState::ReadyToClaim;
    deliver_->Object().SetActive(!claimable);
    claimActionContainer_->SetActive(claimable);
}

// --- order body and cards

void ProductOrderUI::Initialize(Economy::ProductOrder& order, MapObjects::Storage* sourcingStorage)
{
    // Each part may be null, which lets one body serve both cards: the map card passes only the
    // fulfillment. An order without a fulfillment tracker leaves the needs row empty.
    order_ = engine::Ref<Economy::ProductOrder>(&order);
    if (parts_.Actions) parts_.Actions->Initialize(order);
    if (parts_.Fulfillment && order.StorageFulfillment())
        parts_.Fulfillment->Initialize(*order.StorageFulfillment(), sourcingStorage);
    if (parts_.Rewards) parts_.Rewards->Initialize(order);
    if (parts_.Reroll) parts_.Reroll->Initialize(order);
}

void ProductOrderMapView::Initialize(Economy::ProductOrder& order)
{
    // No source storage is passed, so the map card shows the needs alone, in the narrower cells.
    orderUI_->Initialize(order, nullptr);
    listing_->Initialize(order);
}

void ProductOrderDetailsView::Initialize(Economy::ProductOrder& order)
{
    // The stock shown against the needs is that of the order's region. Without a region the card
    // falls back to the needs alone.
    Economy::IProductOrderRegion* region = order.ParentRegion();
    orderUI_->Initialize(order, region ? region->RegionStorage() : nullptr);
    if (title_) title_->SetText(order.GetNameFromCategory());
}

ProductOrderMapView& ProductOrderCards::BuildMapCard(engine::SceneObject& parent, const engine::AssetStore* assets)
{
    engine::UiBuilder card = engine::UiBuilder(parent).Child("ProductOrderMapView");
    // Hangs from the bottom middle of the parent: the top edge lies 6 units below it and the
    // bottom edge 110.
    card.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 1}).Position({0, -6}).Size({340, 104}).Image(kMapCard);
    engine::UiBuilder needs = card.Child("StorageProductFulfillment");
    // The needs take the upper 55 percent of the card, about 57 of 104 units, and the reward
    // listing the rest.
    needs.Anchors({0, 0.45f}, {1, 1}).Horizontal(4, {8, 8, 2, 2}, engine::TextAnchor::MiddleCenter, false, false);
    auto& fulfillment = needs.Add<StorageProductFulfillmentUI>(22, engine::Color::White());
    engine::UiBuilder listing = card.Child("RewardListing");
    listing.Anchors({0, 0}, {1, 0.45f});
    engine::UiBuilder icon = listing.Child("OrderIcon");
    icon.Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Position({8, 0}).Size({40, 0}).Label("", 26);
    engine::UiBuilder rewards = listing.Child("StandardRewards");
    // The 52 units kept free at the sides hold the order icon, which ends at 8 + 40 = 48, and the
    // stash box, which takes 8 + 44 = 52.
    rewards.Stretch({52, 52, 0, 0}).Label("", 24, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    engine::UiBuilder box = listing.Child("DropStashReward");
    box.Anchors({1, 0}, {1, 1}).Pivot({1, 0.5f}).Position({-8, 0}).Size({44, 0});
    engine::UiBuilder boxIcon = box.Child("Icon");
    boxIcon.Stretch().Label("", 26);
    engine::UiBuilder boxPicture = box.Child("Picture");
    boxPicture.Stretch().Image(engine::Color::White());
    auto& listingView = listing.Add<ProductOrderRewardListingMapView>(
        ProductOrderRewardListingMapView::Parts{rewards.Get<engine::Text>(), icon.Get<engine::Text>(), &box.Object(),
                                                boxIcon.Get<engine::Text>(), boxPicture.Get<engine::Image>(), assets});
    // Without actions and reroll there is nothing to press on this card. The raycasts are switched
    // off after this, once every graphic exists, because a graphic added later would catch taps
    // again.
    auto& body = card.Add<ProductOrderUI>(ProductOrderUI::Parts{nullptr, &fulfillment, nullptr});
    // The card reads like its plate: taps go through to the city.
    NoRaycasts(card.Object());
    return card.Add<ProductOrderMapView>(body, listingView);
}

// Builds from the top down: title with reroll, needs, rewards, actions. Each component is added
// after the objects it receives as parts, and the body comes last. The card shows no order until
// Initialize is called on the returned view.
ProductOrderDetailsView& ProductOrderCards::BuildDetailsCard(engine::SceneObject& parent,
                                                             const OrderViewServices& services)
{
    engine::UiBuilder card = engine::UiBuilder(parent).Child("ProductOrderDetailsView");
    card.Stretch().Vertical(12, {20, 20, 14, 14}, engine::TextAnchor::UpperLeft, true, false).Image(kCard);
    engine::UiBuilder title = card.Child("OrderTitle");
    title.LayoutSize(-1, 64).Label("", 42, kInk, engine::TextAnchor::MiddleLeft); // a 42 line is taller than 56
    ProductOrderRerollButtonUI* reroll = nullptr;
    // The button exists only with a reroll system, since its Initialize throws without one;
    // ProductOrderUI accepts the null.
    if (services.Reroll) {
        engine::UiBuilder button = title.AddButton("Reroll", "", {}, kReroll);
        button.Anchors({1, 0}, {1, 1}).Pivot({1, 0.5f}).Position({0, 0}).Size({560, 0});
        auto* label = button.Object().FindChild("Label")->GetComponent<engine::Text>();
        label->SetFontSize(30);
        reroll = &button.Add<ProductOrderRerollButtonUI>(
            services, ProductOrderRerollButtonUI::Parts{button.Get<engine::Button>(), label});
    }

    engine::UiBuilder needs = card.Child("StorageProductFulfillment");
    needs.LayoutSize(-1, 80).Horizontal(12, {}, engine::TextAnchor::MiddleLeft, false, false);
    auto& fulfillment = needs.Add<StorageProductFulfillmentUI>(40, kInk);
    UI::MarkForTutorial(needs.Object(), Core::PointableObjectId::ProductOrderNeeds, Core::PointablePointerType::LookAt,
                        services.Bus);

    engine::UiBuilder rewards = card.Child("Rewards");
    rewards.LayoutSize(-1, 64).Horizontal(30, {}, engine::TextAnchor::MiddleLeft, false, false);
    engine::UiBuilder money = rewards.Child("CurrencyReward");
    money.LayoutSize(260, 60).Label("", 36, kInk, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder experience = rewards.Child("ExperienceReward");
    experience.LayoutSize(220, 60).Label("", 36, kInk, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder stash = rewards.Child("StashReward");
    stash.LayoutSize(200, 60).Horizontal(6, {}, engine::TextAnchor::MiddleLeft, false, false);
    engine::UiBuilder stashIcon = stash.Child("Icon");
    stashIcon.LayoutSize(60, 60).Label("", 40);
    // A child of the emoji's cell, stretched over it, so picture and emoji share the same 60 by 60
    // square.
    engine::UiBuilder stashPicture = stashIcon.Child("Picture");
    stashPicture.Stretch().Image(engine::Color::White());
    engine::UiBuilder stashAmount = stash.Child("Amount");
    stashAmount.LayoutSize(120, 60).Label("", 36, kInk, engine::TextAnchor::MiddleLeft);
    for (engine::UiBuilder* label : {&money, &experience, &stashAmount}) // one line each, however the row sizes them
        label->Get<engine::Text>()->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
    UI::MarkForTutorial(rewards.Object(), Core::PointableObjectId::ProductOrderRewards,
                        Core::PointablePointerType::LookAt, services.Bus);
    auto& rewardsView = rewards.Add<ProductOrderRewardDetailsUI>(ProductOrderRewardDetailsUI::Parts{
        money.Get<engine::Text>(), &experience.Object(), experience.Get<engine::Text>(), &stash.Object(),
        stashIcon.Get<engine::Text>(), stashAmount.Get<engine::Text>(), stashPicture.Get<engine::Image>(),
        services.Assets});

    engine::UiBuilder actions = card.Child("ProductOrderActionDecider");
    actions.LayoutSize(-1, 110);
    SetDestinationActionViewUI& deliver = SetDestinationActionViewUI::Build(actions, kDeliver, "Deliver");
    // Looks through inactive children too, as the ready state may be hidden at this point. Without
    // a button the tutorial marks are left out.
    if (auto* button = deliver.GetParts().ReadyStateContent->GetComponentInChildren<engine::Button>(true)) {
        UI::MarkForTutorial(button->Object(), Core::PointableObjectId::ProductOrderDeliverButton,
                            Core::PointablePointerType::Tap, services.Bus);
        UI::KeepUsableForTutorial(*button, Core::TutorialTrigger::TargetSelectionViewStarted);
    }
    engine::UiBuilder claimContainer = actions.Child("ClaimAction");
    claimContainer.Stretch().Horizontal(20, {}, engine::TextAnchor::MiddleLeft, true, false);
    engine::UiBuilder claimButton =
        claimContainer.AddButton("Claim", Translator::GetTranslation(Translations::ClaimLabel), {}, kClaim);
    claimButton.LayoutSize(320, 100);
    // Sits on the button's own object, so both switches in its EvaluateState act on the same
    // object here.
    claimButton.Add<ProductOrderClaimButtonUI>(services, claimButton.Get<engine::Button>());
    UI::MarkForTutorial(claimButton.Object(), Core::PointableObjectId::ClaimButton, Core::PointablePointerType::Tap,
                        services.Bus);
    UI::KeepUsableForTutorial(*claimButton.Get<engine::Button>(), Core::TutorialTrigger::AnyClaim);
    // Starts hidden, so that only the deliver action shows until the decider has read the order's
    // state.
    claimContainer.Object().SetActive(false);
    // Placed on the parent of both actions, because its Initialize looks for the deliver and claim
    // views among its children.
    auto& decider = actions.Add<ProductOrderActionDeciderUI>(services, &claimContainer.Object());

    auto& body = card.Add<ProductOrderUI>(ProductOrderUI::Parts{&decider, &fulfillment, &rewardsView, reroll});
    return card.Add<ProductOrderDetailsView>(body, title.Get<engine::Text>());
}

} // namespace QMX::Hud
