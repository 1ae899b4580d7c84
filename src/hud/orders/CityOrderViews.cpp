/*
 * Shows a city's product order as a card on its map plate and as a card in its details content.
 * Attach collects the services in a component on the owner, and Extend puts templates into the
 * city view library that add these views to what they make. Each view shows an order already
 * active when it is initialized, then follows the registered and unregistered signals of its own
 * city. The templates and plate views keep a pointer to the services, so the owner must outlive
 * their use.
 */
#include "hud/orders/CityOrderViews.hpp"

#include <memory>

#include "core/contracts/Premium.hpp"
#include "economy/currencies/UtilityCurrencyDrops.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/orders/ProductOrderServices.hpp"
#include "economy/orders/ProductOrderSignals.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/progressviews/HiddenBehindProgress.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/planning/WorldPlanningRegion.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/cities/CityVisualizer.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "transport/missions/TransportManager.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Hud {

namespace {

const engine::Color kInk{0.12f, 0.14f, 0.2f, 1};

// Orders are matched to cities by id. A null order or a city reference that has gone empty gives
// false, so the handlers may dereference the order once this returns true.
bool IsFor(const Economy::ProductOrder* order, const MapObjects::MapObject* city)
{
    return order && city && order->RelatedObjectId() == city->Id();
}

template <class S, class F> engine::Subscription On(engine::SignalBus& bus, F&& handler)
{
    return bus.Subscribe<S>(std::forward<F>(handler));
}

/// The HUD's order-view services and the planning region they read, for as long as the HUD lives.
class OrderViewsHolder final : public engine::Component
{
public:
    explicit OrderViewsHolder(World::IWorld* world)
    {
        if (world) region = std::make_unique<WorldPlanningRegion>(*world);
    }
    // Declared before the services, so it is destroyed after them: ClosestHeadquarters in the
    // services holds a raw pointer to this region.
    std::unique_ptr<WorldPlanningRegion> region;
    OrderViewServices services;
};

} // namespace

// --- the plate's card

void CityMapView::Initialize(MapObjects::MapObject& city)
{
    // Held as a reference the handlers read at each signal, and an empty one simply matches no
    // order.
    city_ = engine::Ref<MapObjects::MapObject>(&city);
    onRegistered_ =
        On<Economy::ProductOrderRegisteredSignal>(bus_, [this](const Economy::ProductOrderRegisteredSignal& s) {
            if (IsFor(s.Order, city_.Get())) Spawn(*s.Order);
        });
    onUnregistered_ =
        On<Economy::ProductOrderUnregisteredSignal>(bus_, [this](const Economy::ProductOrderUnregisteredSignal& s) {
            if (IsFor(s.Order, city_.Get()) && card_) Despawn();
        });
    // A plate made after its city's order (a rebuilt view) shows it too.
    if (Economy::ProductOrder* order = ActiveOrderOf(city.Object())) Spawn(*order);
}

// Removes the standing card first, so a second order for the same city replaces the card instead
// of adding another. The services may be null here: the card is then built without an asset store,
// and a custom order's card is not held back.
void CityMapView::Spawn(Economy::ProductOrder& order)
{
    Despawn();
    ProductOrderMapView& card = ProductOrderCards::BuildMapCard(*cardHost_, services_ ? services_->Assets : nullptr);
    card_ = engine::Ref<ProductOrderMapView>(&card);
    card.Initialize(order);
    // A custom order's card waits, see-through and untouchable, until its unlock comes, then fades in.
    if (order.Category() == Core::ProductOrderCategory::Custom && services_ && services_->Progress) {
        card.Object().AddComponent<engine::CanvasGroup>();
        card.Object().AddComponent<Economy::HiddenBehindProgress>(Core::ProgressUnlockType::CustomOrderMapView,
                                                                  services_->Progress, &bus_, services_->Tweens);
    }
}

void CityMapView::Despawn()
{
    if (ProductOrderMapView* card = card_.Get()) card->Object().Destroy();
    card_ = nullptr;
}

// Both handlers capture this view, so they are released before it goes.
void CityMapView::OnDestroy()
{
    onRegistered_ = {};
    onUnregistered_ = {};
}

// --- the details content

void CityDetailsView::Initialize(MapObjects::MapObject& city)
{
    city_ = engine::Ref<MapObjects::MapObject>(&city);
    // Without a bus the view still shows the order active now, but does not follow later changes.
    if (engine::SignalBus* bus = services_.Bus) {
        onRegistered_ =
            On<Economy::ProductOrderRegisteredSignal>(*bus, [this](const Economy::ProductOrderRegisteredSignal& s) {
                if (IsFor(s.Order, city_.Get())) Spawn(*s.Order);
            });
        onUnregistered_ =
            On<Economy::ProductOrderUnregisteredSignal>(*bus, [this](const Economy::ProductOrderUnregisteredSignal& s) {
                if (!IsFor(s.Order, city_.Get()) || !card_) return;
                card_->Object().Destroy();
                // Cleared before the label is updated, because UpdateLabelVisibility decides by
                // this reference.
                card_ = nullptr;
                UpdateLabelVisibility();
            });
    }
    if (Economy::ProductOrder* order = ActiveOrderOf(city.Object())) Spawn(*order);
    // Needed for a city with no active order, where Spawn has not run and the label must be shown.
    UpdateLabelVisibility();
}

void CityDetailsView::Spawn(Economy::ProductOrder& order)
{
    if (ProductOrderDetailsView* old = card_.Get()) old->Object().Destroy();
    ProductOrderDetailsView& card = ProductOrderCards::BuildDetailsCard(*cardHost_, services_);
    card_ = engine::Ref<ProductOrderDetailsView>(&card);
    card.Initialize(order);
    UpdateLabelVisibility();
}

// The label is shown exactly when there is no card. Comparing first avoids setting a state the
// label already has.
void CityDetailsView::UpdateLabelVisibility()
{
    const bool plain = !card_.Get();
    if (label_->ActiveSelf() != plain) label_->SetActive(plain);
}

void CityDetailsView::OnDestroy()
{
    onRegistered_ = {};
    onUnregistered_ = {};
}

CityDetailsView& CityOrderViews::BuildDetails(engine::SceneObject& host, MapObjects::MapObject& city,
                                              const OrderViewServices& services)
{
    engine::UiBuilder view = engine::UiBuilder(host).Child("CityDetailsView");
    view.Stretch();
    // The label and the card host both stretch over the same area, so the label has to be hidden
    // whenever a card stands.
    engine::UiBuilder label = view.Child("CityLabel");
    label.Stretch().Label(UI::Translator::GetTranslation(UI::Translations::CityLabelNoProductOrderLabel), 40, kInk);
    engine::UiBuilder cards = view.Child("ProductOrderDetailsViewHost");
    cards.Stretch();
    auto& details = view.Add<CityDetailsView>(services, cards.Object(), label.Object());
    details.Initialize(city);
    return details;
}

// The services are kept by address, not copied, so they must live as long as the templates can be
// called. Calling this twice on one library would wrap the plate twice and give each plate two
// card hosts.
void CityOrderViews::Extend(MapObjects::CityViewLibrary& library, engine::SignalBus& bus,
                            const OrderViewServices& services)
{
    engine::SignalBus* b = &bus;
    // Copied before the template is overwritten, so the new one calls the earlier template and not
    // itself. If there was none, or it makes nothing, the result is null and no card view is
    // added.
    auto plate = library.CityMapViewTemplate;
    const OrderViewServices* s = &services;
    library.CityMapViewTemplate = [plate, b, s](engine::SceneObject* parent, MapObjects::City& city) {
        engine::SceneObject* made = plate ? plate(parent, city) : nullptr;
        if (!made) return made;
        engine::UiBuilder host = engine::UiBuilder(*made).Child("ProductOrderMapViewHost");
        // A point of no size at the middle of the plate's lower edge, from which the card is
        // placed.
        host.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 1}).Size({0, 0});
        made->AddComponent<CityMapView>(*b, host.Object(), s).Initialize(city);
        return made;
    };
    // Unlike the plate's template, this one replaces the earlier details template outright.
    library.CityDetailsViewTemplate = [s](engine::SceneObject* parent, MapObjects::City& city) -> engine::SceneObject* {
        if (!parent) return nullptr;
        return &BuildDetails(*parent, city, *s).Object();
    };
}

// The returned services live in a component added to the owner, so the reference is good only as
// long as that component.
OrderViewServices& CityOrderViews::Attach(engine::Container& context, World::IWorld* world, engine::SceneObject& owner)
{
    auto& library = context.Get<MapObjects::CityViewLibrary>();
    auto& bus = context.Get<engine::SignalBus>();
    auto& holder = owner.AddComponent<OrderViewsHolder>(world);
    holder.services.Bus = &bus;
    holder.services.Regions = &context.Get<Economy::IWorldRegions>();
    holder.services.Drops = &context.Get<Economy::IUtilityCurrencyDropProgress>();
    // Without a world there is no planning region, and ClosestHeadquarters stays empty.
    if (WorldPlanningRegion* region = holder.region.get())
        holder.services.ClosestHeadquarters = [region](engine::Vec3 at) { return region->ClosestRegionAccess(at); };
    holder.services.Reroll = &context.Get<Economy::IProductOrderRerollSystem>();
    holder.services.Progress = &context.Get<Economy::IProgressSystem>();
    holder.services.Tweens = &context.Get<engine::TweenManager>();
    holder.services.Shop = &context.Get<Core::IPremiumShopSystem>();
    holder.services.Assets = &context.Get<engine::AssetStore>();
    auto& missions = context.Get<Transport::TransportManager>();
    // Asks the transport manager at each call, so the answer follows missions as they start and
    // end. The manager is captured by reference and must outlive the services.
    holder.services.MissionUnderWayFor = [&missions](const std::string& city) {
        return missions.GetTransportMissionForOwner(city) != nullptr;
    };
    Extend(library, bus, holder.services);
    return holder.services;
}

} // namespace QMX::Hud
