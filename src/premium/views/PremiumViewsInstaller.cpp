/*
 * Puts the premium views into the HUD in three steps: bindings go into the container, the store
 * view takes its slot in hud.Made.Views, and the map widgets are hung on hud.Made.MapView.
 * StoreSpecialOffers links the first step to the last, which hands it the popup decider. The map
 * step dereferences the map view, the controller and the world, so all three must be set before it
 * runs.
 */
#include "premium/views/PremiumViewsInstaller.hpp"

#include "core/contracts/Tutorial.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/context/HudContext.hpp"
#include "hud/counters/ResourceCounters.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/modes/HudScene.hpp"
#include "premium/inventory/PremiumItemData.hpp"
#include "premium/store/PlayfabPremiumStore.hpp"
#include "premium/views/PremiumStoreView.hpp"
#include "premium/views/PremiumVehicleBoostButtonUI.hpp"
#include "premium/views/PremiumViewStyle.hpp"
#include "premium/views/PurchaseHelper.hpp"
#include "premium/views/SpecialOfferShowcase.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "ui/widgets/BusyIndicators.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::Premium {

namespace {

/// The planes' system the scene made before the HUD.
Transport::VehicleSystem& GlobalVehicles(engine::Scene& scene)
{
    // Only root objects are searched, and both the name and the component must match: a root with
    // the right name but no VehicleSystem is passed over.
    for (engine::SceneObject& root : scene.RootObjects())
        if (root.Name() == "GlobalVehicleSystem")
            if (auto* system = root.GetComponent<Transport::VehicleSystem>()) return *system;
    // The function returns a reference and so has no way to say "none"; throwing stops
    // InstallMapViews before the boost button is made.
    throw engine::ResolveException("The vehicle boost button needs the scene's GlobalVehicleSystem");
}

} // namespace

void PremiumViewsInstaller::InstallBindings(engine::Container& c)
{
    // The store is resolved inside the factory, so its binding is needed when the factory runs,
    // not at this line.
    c.BindSingle<Core::IPremiumPackagePurchase, HelperPackagePurchase>(
        [](engine::Resolver& r) { return std::make_unique<HelperPackagePurchase>(r.Get<IPremiumStore>()); });
    c.BindSingle<StoreSpecialOffers>(
        [](engine::Resolver& r) { return std::make_unique<StoreSpecialOffers>(r.Get<IPremiumStore>()); });
    // Binds the HUD's interface to the concrete type, which stays bound on its own as well because
    // InstallMapViews needs its SetPop.
    c.BindSingle<Hud::ISpecialOffers, StoreSpecialOffers>();
}

void PremiumViewsInstaller::InstallStoreView(Hud::HudContext& hud)
{
    auto& store = hud.AddModeView<PremiumStoreViewUI>("PremiumStoreView");
    // Build comes before the slot is filled, so whoever reads the slot finds a view with its
    // widgets in place.
    store.Build();
    hud.Made.Views.PremiumStore = &store;
    // The balance in the store's corner, as the map's counter shows it, so that a purchase shows where it is made.
    engine::Container& c = hud.Container;
    // A child of the store view's object, so it is shown, hidden and destroyed along with the
    // store.
    engine::UiBuilder balance = engine::UiBuilder(store.Object()).Child("StoreBalance");
    balance.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-40, -200}).Size({310, 110}).Image(ViewStyle::Card);
    balance.Child("Icon")
        .Anchors({0, 0.5f}, {0, 0.5f})
        .Pivot({0, 0.5f})
        .Position({8, 0})
        .Size({96, 110})
        .Label("💎", 60);
    engine::UiBuilder value = balance.Child("Value");
    // The insets keep the number clear of its neighbours: the icon ends at 8 + 96 = 104 and the
    // button takes 12 + 76 = 88 from the right, so 110 and 96 leave gaps of 6 and 8, and 310 - 206
    // = 104 units for the text.
    value.Stretch({110, 96, 0, 0}).Label("", 44, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    engine::UiBuilder topUp = balance.AddButton("TopUp", "+", {}, ViewStyle::Buy);
    topUp.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-12, 0}).Size({76, 76});
    balance.Add<Hud::DiamondsCounterViewModel>(
        Hud::CounterServices{hud.Bus, hud.Tweens, &c.Get<Core::IPremiumShopSystem>(), &c.Get<Core::ITutorialState>()},
        *value.Get<engine::Text>(), topUp.Get<engine::Button>(), nullptr, c.Get<engine::IFrameClock>());
}

void PremiumViewsInstaller::InstallMapViews(Hud::HudContext& hud)
{
    engine::Container& c = hud.Container;
    engine::UiBuilder map(*hud.Made.MapView);

    engine::UiBuilder storeButton = map.AddButton("PremiumStoreButton", "🛒", {}, ViewStyle::Diamond);
    // Beside the map buttons' column in the bottom-right corner.
    storeButton.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-210, 40}).Size({150, 150});
    engine::UiBuilder busy = storeButton.Child("Busy");
    busy.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Size({70, 70}).Label("⏳", 50);
    // The component is added with both of its pointers null; they are filled in here, before
    // control returns to the HUD.
    auto& button = storeButton.Add<PremiumStoreButtonUI>();
    button.OpeningButton = storeButton.Get<engine::Button>();
    button.BusySpinner = &busy.Add<UI::DorVaneBusyIndicator>();

    // Stands right above the store button, which ends at 40 + 150 = 190, while this one begins at
    // 210 with the same offset from the right edge. Moving or resizing either means checking the
    // other.
    PremiumVehicleBoostButtonUI::Create(*hud.Made.MapView,
                                        {c.Get<IVehicleBoostPremiumFeatures>(), *hud.World, c.Get<Core::ITimeSystem>(),
                                         c.Get<UI::IAudioEmission>(), GlobalVehicles(hud.Scene)});

    // Hangs on the canvas and not on the map view, so it does not depend on the map view being
    // active.
    engine::SceneObject& popups = hud.Canvas.Object().AddChild("SpecialOfferPopupDecider");
    auto& decider = popups.AddComponent<SpecialOfferPopupDecider>(SpecialOfferPopupDecider::Services{
        c.Get<IPremiumStore>(), c.Get<Core::ITutorialState>(), c.Get<Economy::IProgressSystem>(),
        c.Get<Core::IViewHosts>(), c.Get<Core::IPopupWindowTracker>(), *hud.Made.Controller,
        c.Get<Core::ITimeSystem>()});
    // Comes last because the decider must exist first. Only its address is passed: the decider
    // still belongs to its scene object.
    c.Get<StoreSpecialOffers>().SetPop(&decider);
}

} // namespace QMX::Premium
