/*
 * Binds the HUD's popups, toasts, notices and ad gate into the container, and turns unlock
 * tooltips into payloads that can be shown. A binding is added only when its interface is still
 * free and the services named in its condition are bound, so small compositions install just what
 * they can support. Order counts: the toast system is bound first because the dialogs and notices
 * after it test for it. Factories run later than the install, and several hand out functions
 * instead of objects so that a service is resolved only when it is used.
 */
#include "hud/notifications/HudWindowsInstaller.hpp"

#include <memory>
#include <optional>

#include "core/contracts/Ads.hpp"
#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/util/NumbersFormat.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/levels/StrategicRegionLevelProgressionSystem.hpp"
#include "economy/rewards/GameReward.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "hud/adgate/AdDisplayGuiHandler.hpp"
#include "hud/adgate/AdStackingWindowUI.hpp"
#include "hud/modes/HudSignals.hpp"
#include "hud/notifications/LocalNotificationToasts.hpp"
#include "hud/notifications/SaveFallbackNotice.hpp"
#include "hud/notifications/SaveRepairToast.hpp"
#include "hud/notifications/UnlockDisplayWindow.hpp"
#include "hud/rewards/DailyBoxesWindowUI.hpp"
#include "hud/vehicles/VehicleCards.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/tooltips/TooltipPayloads.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::Hud {

namespace {

/// What an unlock's entry shows when held; a building kind the library lacks (or no library, in compositions
/// without buildings) shows none.
/// A vehicle's unlock tells its kind's description at the speed it has now.
std::shared_ptr<const UI::ITooltipPayload> VehicleUnlockPayload(const Economy::UnlockTooltip& tooltip,
                                                                const Transport::VehicleLibrary& vehicles,
                                                                Economy::IEffectFactory& effects)
{
    // The cast gives null both for an id the library does not know and for a kind that is not a
    // transporter; either way the entry gets no tooltip.
    if (const auto* kind = dynamic_cast<const MapObjects::TransporterDefinition*>(vehicles.Find(tooltip.VehicleTypeId)))
        return std::make_shared<TransporterVehicleDefinitionTooltipPayload>(*kind, &effects);
    return nullptr;
}

// Covers the kinds that need no vehicle data. Null means there is nothing to show, so the caller
// must accept it.
std::shared_ptr<const UI::ITooltipPayload> UnlockTooltipPayload(const Economy::UnlockTooltip& tooltip,
                                                                const MapObjects::BuildingLibrary* buildings)
{
    switch (tooltip.TooltipKind) {
    case Economy::UnlockTooltip::Kind::GameReward:
        // A reward tooltip may come without its reward; the lines below read through it, so this
        // check has to come first.
        if (!tooltip.Reward) return nullptr;
        return std::make_shared<UI::CustomTooltipPayload>(
            tooltip.Reward->RewardIcon(),
            tooltip.Reward->DisplayShortName() + " (" + Core::NumbersFormat::FormatNumber(tooltip.Reward->Amount()) +
                ")",
            tooltip.Reward->Description());
    case Economy::UnlockTooltip::Kind::Custom:
        return std::make_shared<UI::CustomTooltipPayload>(tooltip.Icon, tooltip.Header, tooltip.Text);
    case Economy::UnlockTooltip::Kind::Building:
        // A missing library and an unknown type id end the same way, with a null kind and no
        // tooltip.
        if (const MapObjects::BuildingDefinition* kind =
                buildings ? buildings->GetBuildingDefinitionOfTypeId(tooltip.BuildingTypeId) : nullptr)
            return std::make_shared<UI::CustomTooltipPayload>(kind->Icon(), kind->TranslatedName(),
                                                              kind->Description());
        return nullptr;
    case Economy::UnlockTooltip::Kind::Vehicle: // made by VehicleUnlockPayload
        return nullptr;
    }
    // Reached only by a value outside the listed kinds. The switch has no default, so a compiler
    // can warn when a new kind is not handled.
    return nullptr;
}

} // namespace

namespace {

/// Offers open the store view of the HUD on the page the intent asks for.
class PremiumOfferOpener final : public Core::IPremiumOfferOpener
{
public:
    explicit PremiumOfferOpener(engine::SignalBus& bus) : bus_(bus) {}
    // Only fires the signal: the intent travels inside it, and showing the store is left to
    // whoever listens.
    void OpenPremiumOffer(const Core::PremiumShopOpenIntent& intent) override
    {
        bus_.Fire(Core::StartPremiumStoreViewSignal{intent});
    }

private:
    engine::SignalBus& bus_;
};

} // namespace

// Run this after the installers whose services it tests with IsBound: a service bound later is not
// seen, and the feature that depends on it is silently left out. An interface that is already
// bound keeps its binding, so a composition can supply its own.
void HudWindowsInstaller::InstallBindings(engine::Container& c)
{
    if (!c.IsBound<Core::IPremiumOfferOpener>())
        c.BindSingle<Core::IPremiumOfferOpener, PremiumOfferOpener>([](engine::Resolver& r) {
             return std::make_unique<PremiumOfferOpener>(r.Get<engine::SignalBus>());
         }).NonLazy();
    // The condition names exactly the three services the factory resolves, so the toast system can
    // be made whenever it is bound.
    if (!c.IsBound<UI::IToastSystem>() && c.IsBound<engine::SceneManager>() && c.IsBound<engine::TweenManager>() &&
        c.IsBound<engine::IFrameClock>())
        c.BindSingle<UI::IToastSystem, UI::ToastSystem>([](engine::Resolver& r) {
             return std::make_unique<UI::ToastSystem>(r.Get<engine::SceneManager>(), r.Get<engine::TweenManager>(),
                                                      r.Get<engine::IFrameClock>());
         }).TickOrder(0);
    // The condition covers only the hosts and the toasts. The shop, the offer opener, the signal
    // bus and the tween manager are also fetched with Get, so they must be bound by the time the
    // first dialog is asked for.
    if (!c.IsBound<UI::IDialogSystem>() && c.IsBound<Core::IViewHosts>() && c.IsBound<UI::IToastSystem>())
        // Made at its first use, once the HUD's popup host exists.
        c.BindSingle<UI::IDialogSystem, UI::DialogSystem>([](engine::Resolver& r) {
            return std::make_unique<UI::DialogSystem>(
                r.Get<Core::IViewHosts>().PopupElementsTransform(),
                UI::DialogSystem::Services{r.Get<Core::IPremiumShopSystem>(), r.Get<UI::IToastSystem>(),
                                           r.Get<Core::IPremiumOfferOpener>(), r.Get<engine::SignalBus>(),
                                           r.Get<engine::TweenManager>(), nullptr,
                                           // the premium shop's purchases; none in a composition without the shop
                                           r.TryGet<Core::IPremiumPackagePurchase>()});
        });
    // Local notifications that come due while the game runs, on a device that shows no banner of its own.
    if (!c.IsBound<LocalNotificationToasts>() && c.IsBound<platform::INotificationDisplay>() &&
        c.IsBound<UI::IToastSystem>())
        c.BindSingle<LocalNotificationToasts>([](engine::Resolver& r) {
             return std::make_unique<LocalNotificationToasts>(r.Get<platform::INotificationDisplay>(),
                                                              r.Get<UI::IToastSystem>());
         }).NonLazy();
    // A save the load had to repair: the player is told once the game is ready (HUDs built without a save store,
    // in the HUD's own tests and benchmarks, have nothing to tell).
    if (!c.IsBound<SaveRepairToast>() && c.IsBound<UI::IToastSystem>() && c.IsBound<Persistence::IPersistenceSystem>())
        c.BindSingle<SaveRepairToast>([](engine::Resolver& r) {
             return std::make_unique<SaveRepairToast>(r.Get<Persistence::IPersistenceSystem>(),
                                                      r.Get<UI::IToastSystem>(), r.Get<engine::SignalBus>());
         }).NonLazy();
    // A save or cloud copy the start could not read: the player is told what the game went on with.
    if (!c.IsBound<SaveFallbackNotice>() && c.IsBound<UI::IDialogSystem>() && c.IsBound<UI::IToastSystem>() &&
        c.IsBound<Persistence::IPersistenceSystem>())
        c.BindSingle<SaveFallbackNotice>([](engine::Resolver& r) {
             // This notice is made without waiting for a request, while the dialog system needs
             // the popup host. It therefore gets a function that resolves the dialogs when called,
             // so making the notice does not create them too early.
             return std::make_unique<SaveFallbackNotice>(
                 r.Get<Persistence::IPersistenceSystem>(),
                 [&r]() -> UI::IDialogSystem& { return r.Get<UI::IDialogSystem>(); }, r.Get<UI::IToastSystem>(),
                 r.Get<engine::SignalBus>());
         }).NonLazy();
    // The ad gate, over the project's ad platform.
    if (!c.IsBound<Economy::IAdGate>() && c.IsBound<engine::SignalBus>())
        c.BindSingle<Economy::IAdGate, AdDisplayGuiHandler>([](engine::Resolver& r) {
             // Besides the bus tested above, this needs the ad platform, the currencies, the
             // toasts and the shared resources bound before the non-lazy objects are made.
             return std::make_unique<AdDisplayGuiHandler>(
                 r.Get<Core::IAdPlatform>(), &r.Get<Economy::ICurrencyManipulation>(), r.Get<engine::SignalBus>(),
                 &r.Get<UI::IToastSystem>(), &r.Get<Core::ISharedResources>());
         }).NonLazy();
    if (!c.IsBound<Economy::IAdStackWindow>() && c.IsBound<Core::IViewHosts>() && c.IsBound<engine::IFrameClock>())
        c.BindSingle<Economy::IAdStackWindow, AdStackingWindowOpener>([](engine::Resolver& r) {
            // The buff system is looked up when the window asks for it. The lambda keeps a
            // reference to the resolver, which must therefore live as long as the opener; the same
            // holds for the lambdas below that capture r.
            return std::make_unique<AdStackingWindowOpener>(r.Get<Core::IViewHosts>(), r.Get<engine::IFrameClock>(),
                                                            [&r] { return &r.Get<Economy::AdStackBuffSystem>(); });
        });
    if (!c.IsBound<Economy::IDailyBoxesWindow>() && c.IsBound<Core::IViewHosts>() && c.IsBound<engine::IFrameClock>())
        c.BindSingle<Economy::IDailyBoxesWindow, DailyBoxesWindowOpener>([](engine::Resolver& r) {
            // The holder starts empty and is shared by every copy of the lambda below. The first
            // call fills it, and later calls return a pointer to the same object, so the services
            // are gathered once and the pointer stays valid while the lambda lives.
            auto services = std::make_shared<std::optional<DailyBoxServices>>();
            return std::make_unique<DailyBoxesWindowOpener>(
                r.Get<Core::IViewHosts>(), [&r, services]() -> DailyBoxServices* {
                    if (!*services)
                        services->emplace(DailyBoxServices{
                            r.Get<Economy::DailyBoxesSystem>(), &r.Get<Economy::IAdGate>(), &r.Get<engine::SignalBus>(),
                            &r.Get<Core::IPremiumOfferOpener>(), r.Get<engine::IFrameClock>()});
                    // The first star reaches the optional and the second the services in it; the
                    // check above guarantees that it is filled.
                    return &**services;
                });
        });
    if (!c.IsBound<Economy::IUnlockDisplayWindow>() && c.IsBound<Core::IViewHosts>()) {
        // Unlike the factories, this fetches the bus during the install, so the bus must already
        // be bound although the condition does not test for it. Declaring the signal here has it
        // known before the spawner is made.
        c.Get<engine::SignalBus>().Declare<DisplayUnlockSignal>(true);
        c.BindSingle<Economy::IUnlockDisplayWindow, UnlockDisplayWindowSpawner>([](engine::Resolver& r) {
            // The slot is captured and not the world in it: Value is read at each call, so a world
            // set or replaced later is seen, and a null one is passed on.
            World::WorldSlot* slot = &r.Get<World::WorldSlot>();
            return std::make_unique<UnlockDisplayWindowSpawner>(
                r.Get<Core::IViewHosts>(), &r.Get<Core::ITutorialState>(),
                UnlockDisplayWindow::Services{
                    &r.Get<engine::SignalBus>(), [slot]() -> World::IWorld* { return slot->Value; },
                    [&r]() -> const Economy::IStrategicRegionLevelProgressionSystem* {
                        return &r.Get<Economy::IStrategicRegionLevelProgressionSystem>();
                    },
                    [&r](const Economy::UnlockTooltip& tooltip) -> std::shared_ptr<const UI::ITooltipPayload> {
                        // Vehicles are handled apart because their payload needs the vehicle
                        // library and the effects. Each branch resolves only its own services, so
                        // a vehicle tooltip does not touch the building library, nor a reward
                        // tooltip the vehicle library.
                        if (tooltip.TooltipKind == Economy::UnlockTooltip::Kind::Vehicle)
                            return VehicleUnlockPayload(tooltip, r.Get<Transport::VehicleLibrary>(),
                                                        r.Get<Economy::IEffectFactory>());
                        return UnlockTooltipPayload(tooltip, &r.Get<MapObjects::BuildingLibrary>());
                    },
                    &r.Get<engine::AssetStore>()});
        });
    }
}

} // namespace QMX::Hud
