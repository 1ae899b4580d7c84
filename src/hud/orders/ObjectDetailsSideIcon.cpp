/*
 * Keeps one icon next to the name in the object details matched to the object on show. LateUpdate
 * compares the view's object with shown_ and calls Initialize on a change, which clears the old
 * watches and then chooses the level, the order or nothing. After that signals refresh the level
 * text and the order icon, while the glow is polled through canUpgrade_. Show must run before the
 * glow is set, because it switches the glow off.
 */
#include "hud/orders/ObjectDetailsSideIcon.hpp"

#include <string>

#include "core/resources/SharedResources.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/orders/ProductOrderSignals.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "hud/orders/ProductOrderViews.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "world/mapinput/MapInputServices.hpp"

namespace QMX::Hud {

namespace {

const engine::Color kSide{0.1f, 0.13f, 0.2f, 1};
const engine::Color kGlow{1, 0.82f, 0.25f, 0.9f};
constexpr const char* kLevelBackground = "🔰";

// Gives an empty subscription when there is no bus, so callers can assign the result without a
// check. S has to be named at the call, as nothing in the arguments lets it be deduced.
template <class S, class F> engine::Subscription On(engine::SignalBus* bus, F&& handler)
{
    if (!bus) return {};
    return bus->Subscribe<S>(std::forward<F>(handler));
}

} // namespace

// Serves both the change of object and destruction. It leaves shown_ alone, so after a call from
// outside the icon stays hidden until the view moves to a different object.
void ObjectDetailsSideIconUI::HideAndReset()
{
    onClick_ = {};
    onLevel_ = {};
    onRegistered_ = {};
    onClaimed_ = {};
    upgradable_ = nullptr;
    order_ = nullptr;
    // An empty canUpgrade_ also stops the polling, since LateUpdate returns early on it.
    canUpgrade_ = {};
    if (parts_.CanUpgradeEffect) parts_.CanUpgradeEffect->SetActive(false);
    if (parts_.Root && parts_.Root->ActiveSelf()) parts_.Root->SetActive(false);
}

void ObjectDetailsSideIconUI::Show(const std::string& icon, const std::string& text, std::function<void()> onClick)
{
    if (parts_.Icon) parts_.Icon->SetText(icon);
    if (parts_.Label) {
        parts_.Label->SetText(text);
        parts_.Label->Object().SetActive(!text.empty());
    }
    if (parts_.CanUpgradeEffect) parts_.CanUpgradeEffect->SetActive(false);
    // An empty onClick leaves onClick_ as it was: ShowOrder counts on HideAndReset having dropped
    // the earlier handler.
    if (parts_.Button && onClick) onClick_ = parts_.Button->OnClick.Subscribe(std::move(onClick));
    if (parts_.Root) parts_.Root->SetActive(true);
}

// With null it hides the icon but keeps the city's watches, so the next order registered there
// brings it back. order_ is kept only to be compared with the claimed order.
void ObjectDetailsSideIconUI::ShowOrder(const Economy::ProductOrder* order)
{
    order_ = order;
    if (!order) {
        if (parts_.Root) parts_.Root->SetActive(false);
        return;
    }
    Show(ProductOrderRewardListingMapView::OrderEmoji(order->GetSpriteForOrder()), "", {});
}

void ObjectDetailsSideIconUI::Initialize(engine::SceneObject* detailed)
{
    // The watches of the object shown before go first: its level must not write over this one's.
    HideAndReset();
    // Set before any return, so that an object with nothing to show is not set up again every
    // frame.
    shown_ = detailed;
    if (!detailed) return;
    auto* details = detailed->GetComponent<World::IObjectDetails>();
    auto* upgradable = detailed->GetComponent<MapObjects::Upgradable>();
    const bool upgradesOpen =
        services_.Progress && services_.Progress->IsUnlocked(Core::ProgressUnlockType::BuildingUpgrades, 0);
    if (details && details->ShouldDisplayUpgradableTab() && upgradable && upgradesOpen) {
        upgradable_ = engine::Ref<MapObjects::Upgradable>(upgradable);
        onLevel_ = upgradable->OnLevelChanged().Subscribe(
            [this](MapObjects::Upgradable& changed, const Core::ValueChangedArgs<int32_t>&) {
                if (parts_.Label) parts_.Label->SetText(std::to_string(changed.DisplayLevel()));
            });
        ObjectDetailsView* view = &view_;
        Show(services_.Shared ? services_.Shared->GetSharedSprite("LevelBackgroundIcon").Emoji() : kLevelBackground,
             std::to_string(upgradable->DisplayLevel()),
             [view] { view->SwitchTab(ObjectDetailViewTabs::UpgradeTabkey); });
        engine::Ref<MapObjects::Upgradable> watched = upgradable_;
        canUpgrade_ = [watched] { return watched && watched->CanUpgrade(); };
        // The first answer comes at once, after Show has turned the glow off; LateUpdate repeats
        // the question later.
        if (parts_.CanUpgradeEffect) parts_.CanUpgradeEffect->SetActive(canUpgrade_());
        return;
    }
    if (detailed->GetComponent<MapObjects::City>()) {
        const engine::Ref<engine::SceneObject> city(detailed);
        onRegistered_ = On<Economy::ProductOrderRegisteredSignal>(
            services_.Bus, [this, city](const Economy::ProductOrderRegisteredSignal& s) {
                // The signal comes for orders of any city, so the order's own object is compared
                // with this one.
                if (city && s.Order && &s.Order->Object() == city.Get()) ShowOrder(s.Order);
            });
        onClaimed_ =
            On<Economy::ProductOrderClaimedSignal>(services_.Bus, [this](const Economy::ProductOrderClaimedSignal& s) {
                if (order_ && s.Order == order_) ShowOrder(nullptr);
            });
        ShowOrder(ActiveOrderOf(*detailed));
    }
}

void ObjectDetailsSideIconUI::LateUpdate()
{
    engine::SceneObject* detailed = view_.DetailedObject().Get();
    if (detailed != shown_) Initialize(detailed);
    if (!canUpgrade_ || !parts_.CanUpgradeEffect) return;
    // Made once and kept from object to object. Without a clock the glow keeps the state
    // Initialize gave it.
    if (!check_ && services_.Clock) check_.emplace(*services_.Clock, CanUpgradeCheckSeconds);
    if (!check_) return;
    check_->Update([this] {
        const bool can = canUpgrade_ && canUpgrade_();
        if (parts_.CanUpgradeEffect->ActiveSelf() != can) parts_.CanUpgradeEffect->SetActive(can);
    });
}

ObjectDetailsSideIconUI& ObjectDetailsSideIconUI::Build(ObjectDetailsView& view, engine::Container& context)
{
    return Build(view, Services{&context.Get<engine::SignalBus>(), &context.Get<Economy::IProgressSystem>(),
                                &context.Get<engine::IFrameClock>(), &context.Get<Core::ISharedResources>()});
}

ObjectDetailsSideIconUI& ObjectDetailsSideIconUI::Build(ObjectDetailsView& view, Services services)
{
    engine::SceneObject* bar = view.Object().FindChild("DetailsPanel/BasicDetailsPanel");
    engine::UiBuilder host = bar ? engine::UiBuilder(*bar) : engine::UiBuilder(view.Object());
    engine::UiBuilder side = host.AddButton("SideIcon", "", {}, kSide);
    // Anchored and pivoted at the right middle: the icon covers 260 to 150 units left of the
    // host's right edge.
    side.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-150, 0}).Size({110, 110});
    engine::UiBuilder glow = side.Child("CanUpgradeEffect");
    // Insets of -8 let the glow reach past the icon on each side: 126 by 126 around 110 by 110.
    glow.Stretch({-8, -8, -8, -8}).Image(kGlow);
    glow.Object().SetSiblingIndex(0);
    auto* icon = side.Object().FindChild("Label")->GetComponent<engine::Text>();
    icon->SetFontSize(64);
    engine::UiBuilder level = side.Child("Level");
    level.Stretch().Label("", 40, engine::Color::White());
    side.Object().SetActive(false);
    // On the view's own object, so that it sees each object the view opens on.
    return view.Object().AddComponent<ObjectDetailsSideIconUI>(
        view, services,
        Parts{&side.Object(), side.Get<engine::Button>(), icon, level.Get<engine::Text>(), &glow.Object()});
}

} // namespace QMX::Hud
