/*
 * Registers the premium shop's services with the dependency container and declares the signals
 * they use. The bindings are factories that take their collaborators from the resolver when they
 * run, so a binding may name a service that is bound further down. The shop's Install also asks
 * the container two things at once, whether an app store is bound and for the signal bus, so both
 * must be settled before it runs. Three small adapters connect the shop to neighbours: reward
 * diamonds, boxes held by saves, and the app store's confirm dialog.
 */
#include "premium/store/PremiumShopInstaller.hpp"

#include "core/loading/LoadingScreenSystem.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/time/ITimeSystem.hpp"
#include "core/time/ServerTime.hpp"
#include "core/time/TimedStatusSystem.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/dropstashes/DropStashData.hpp"
#include "economy/dropstashes/DropStashFactory.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "economy/rewards/RewardServices.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "online/account/IAccountPlatform.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "online/analytics/QmxAnalytics.hpp"
#include "online/backend/IOnlinePlatform.hpp"
#include "online/backend/PlayfabQmxException.hpp"
#include "online/cloudsave/ISessionHandler.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "platform/app_store/LocalAppStore.hpp"
#include "premium/catalog/PremiumCatalogDefinition.hpp"
#include "premium/inventory/PlayfabPremiumInventory.hpp"
#include "premium/inventory/PremiumBackend.hpp"
#include "premium/inventory/PremiumItemData.hpp"
#include "premium/offers/PremiumStoreRefresher.hpp"
#include "premium/offers/PurchaseHistory.hpp"
#include "premium/offers/SpecialOfferProcessor.hpp"
#include "premium/store/AppStoreConfirmDialog.hpp"
#include "premium/store/PlayfabPremiumStore.hpp"
#include "premium/store/PremiumShopServiceException.hpp"
#include "premium/store/PremiumShopSignals.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/dialogs/DialogWindows.hpp"
#include "ui/dialogs/ToastSystem.hpp"

namespace QMX::Premium {

namespace {

const engine::Logger kLog{"PremiumStore"};

/// Reward diamonds (boxes, orders, tasks) go through the store's grant and its diamond-transfer lock.
class StoreDiamondGrants final : public Economy::IPremiumCurrencyGrants
{
public:
    explicit StoreDiamondGrants(Core::IPremiumShopSystem& shop) : shop_(shop) {}
    // Starts the grant and returns without waiting for it. The outcome reaches the caller only
    // through `done`, which gets the bool the shop's grant ended with and may be empty.
    void GrantDiamonds(int32_t amount, Core::DiamondGrantReason reason, std::string claim,
                       std::function<void(bool)> done) override
    {
        // The coroutine takes everything as parameters and captures nothing. The lambda object
        // dies at the end of this statement, while parameters are kept in the coroutine's own
        // frame, so captures would dangle after the first suspension. The shop is still a
        // reference there and must outlive a running grant.
        [](Core::IPremiumShopSystem& shop, int32_t amount, Core::DiamondGrantReason reason, std::string claim,
           std::function<void(bool)> done) -> engine::Task<> {
            engine::Task<bool> granted = shop.GrantDiamonds(amount, reason, std::move(claim));
            const bool ok = co_await granted;
            if (done) done(ok);
        }(shop_, amount, reason, std::move(claim), std::move(done))
                                                  .Forget();
    }

private:
    Core::IPremiumShopSystem& shop_;
};

/// The catalog's premium boxes, by id, for boxes that saves hold.
class CatalogDropStashes final : public Economy::IPremiumDropStashCatalog
{
public:
    explicit CatalogDropStashes(const PremiumCatalogDefinition& catalog) : catalog_(catalog) {}
    // Translates the catalog's definition into the economy's type on the first lookup of an id and
    // serves later lookups from the cache. An id the catalog does not know gives nullptr and is
    // not remembered, so the next call asks the catalog again.
    const Economy::PremiumDropStashDataDefinition* FindDropStash(const std::string& id) const override
    {
        auto it = cache_.find(id);
        if (it != cache_.end()) return &it->second;
        const PremiumDropStashDataDefinition* stash = catalog_.FindDropStash(id);
        if (!stash) return nullptr;
        // The address of the stored entry is handed out, not of a temporary. Map nodes stay where
        // they are when others are inserted, so earlier pointers remain valid as long as this
        // object lives.
        return &cache_
                    .emplace(
                        id,
                        Economy::PremiumDropStashDataDefinition{
                            stash->Id, stash->DropStashNormalIcon, stash->DropStashOpenedIcon,
                            Economy::LocalizedString{stash->DropStashTitle.TableName(), stash->DropStashTitle.Key()}})
                    .first->second;
    }

private:
    const PremiumCatalogDefinition& catalog_;
    // Mutable because the const lookup fills it. Entries are never erased or replaced here;
    // callers may still hold pointers to them, so a container that moves its elements would not
    // do.
    mutable std::map<std::string, Economy::PremiumDropStashDataDefinition> cache_;
};

/// Puts the app store's confirm dialog into the game's dialogs while the game scene lives.
class AppStoreDialogHook final : public engine::IInitializable, public engine::IDisposable
{
public:
    // The dialog gets two callbacks instead of finished values. The dialog system is looked up in
    // the scope only when it is asked for, and a product id is turned into the package's name in
    // the current texts. Scope, catalog and texts are captured by reference and must outlive the
    // hook.
    AppStoreDialogHook(platform::LocalAppStore& store, engine::Resolver& scope, const PremiumCatalogDefinition& catalog,
                       const engine::Localization& texts)
        : store_(store), dialog_([&scope]() -> UI::IDialogSystem& { return scope.Get<UI::IDialogSystem>(); },
                                 [&catalog, &texts](const std::string& productId) {
                                     const PremiumPackageDefinition* package = catalog.FindPackage(productId);
                                     // A product id without a package in the catalog is shown as
                                     // it is, so the dialog still has something to name.
                                     return package ? package->Name.GetLocalizedString(texts) : productId;
                                 })
    {}
    // The store is given the address of a member of this hook, so Dispose has to take it back
    // before the hook is destroyed.
    void Initialize() override { store_.SetConfirmDialog(&dialog_); }
    void Dispose() override { store_.SetConfirmDialog(nullptr); }

private:
    platform::LocalAppStore& store_;
    AppStoreConfirmDialog dialog_;
};

} // namespace

void PremiumShopInstaller::Install(engine::Container& c)
{
    c.BindSingle<PurchaseHistory>([](engine::Resolver& r) {
         return std::make_unique<PurchaseHistory>(r.Get<engine::SignalBus>());
     }).NonLazy();
    c.BindSingle<PremiumBackend>(
        [](engine::Resolver& r) { return std::make_unique<PremiumBackend>(r.Get<Online::IOnlinePlatform>()); });
    c.BindSingle<Core::IRandomnessSource, Core::DefaultRandomnessSource>();
    // The inventory and the store need each other: the store's factory resolves the inventory, and
    // the inventory's package diamonds are granted by the store. The inventory therefore gets a
    // function that looks up IPackageDiamondGrants when called; resolving it directly in this
    // factory would run in a circle.
    c.BindSingle<IPremiumInventorySystem, PlayfabPremiumInventory>([](engine::Resolver& r) {
         return std::make_unique<PlayfabPremiumInventory>(PlayfabPremiumInventory::Services{
             r.Get<PremiumCatalogDefinition>(), r.Get<PremiumBackend>(), r.Get<engine::SignalBus>(),
             r.Get<Economy::RewardFactory>(), r.Get<Economy::DropStashFactory>(), r.Get<Economy::DropStashSystem>(),
             r.Get<Economy::ICurrencyManipulation>(),
             [&r]() -> IPackageDiamondGrants& { return r.Get<IPackageDiamondGrants>(); },
             r.Get<Persistence::IPersistenceSystem>(),
             r.TryGet<engine::ConsoleRegistry>(), // none in a composition without the console
             r.Get<Core::IRandomnessSource>(), r.Get<PurchaseHistory>()});
     }).NonLazy();
    c.BindSingle<Core::IPremiumShopSystem, PlayfabPremiumStore>([](engine::Resolver& r) {
         auto& catalog = r.Get<PremiumCatalogDefinition>();
         // The model reads the time through a function, so each use sees the server's present time
         // and not the moment the store was built.
         PremiumModelContext model{r.Get<engine::Localization>(),
                                   r.Get<Economy::CurrencyDefinitions>(),
                                   [] { return Core::ServerTime::UtcNow(); },
                                   "🎁",
                                   {}};
         // Toasts and the app store come from TryGet and may be null, so the store has to cope
         // without them. The analytics queue is not resolved from the container; its address comes
         // from a static accessor.
         return std::make_unique<PlayfabPremiumStore>(PlayfabPremiumStore::Services{
             r.Get<Economy::IGameStatsSystem>(), r.Get<PremiumBackend>(), r.TryGet<UI::IToastSystem>(), catalog,
             r.Get<PurchaseHistory>(), r.Get<IPremiumInventorySystem>(), r.Get<Persistence::IPersistenceSystem>(),
             r.Get<SpecialOfferProcessor>(), r.Get<Online::ISessionHandler>(), r.Get<engine::SignalBus>(),
             r.Get<Core::LoadingScreenSystem>(), r.Get<PremiumStoreRefresher>(),
             r.TryGet<platform::LocalAppStore>(), // none on a platform without an app store: no real-money packages
             &Online::QmxAnalytics::Queue(), std::move(model)});
     }).NonLazy();
    // Two more interfaces answered by PlayfabPremiumStore, whose factory is given above. The
    // second is the one the inventory's deferred lookup asks for.
    c.BindSingle<IPremiumStore, PlayfabPremiumStore>();
    c.BindSingle<IPackageDiamondGrants, PlayfabPremiumStore>();
    c.BindSingle<Economy::IPremiumCurrencyGrants, StoreDiamondGrants>(
        [](engine::Resolver& r) { return std::make_unique<StoreDiamondGrants>(r.Get<Core::IPremiumShopSystem>()); });
    c.BindSingle<Economy::IPremiumDropStashCatalog, CatalogDropStashes>(
        [](engine::Resolver& r) { return std::make_unique<CatalogDropStashes>(r.Get<PremiumCatalogDefinition>()); });
    // Uses the same server clock as the store's model, so both measure offers against one time and
    // not against the device's.
    c.BindSingle<SpecialOfferProcessor>([](engine::Resolver& r) {
         return std::make_unique<SpecialOfferProcessor>(SpecialOfferProcessor::Services{
             r.Get<engine::SignalBus>(), r.Get<Core::ITimeSystem>(), r.Get<Economy::IProgressSystem>(),
             r.Get<Online::IAccountPlatform>(), r.Get<PurchaseHistory>(), r.Get<PremiumStoreRefresher>(),
             [] { return Core::ServerTime::UtcNow(); }});
     }).NonLazy();
    c.BindSingle<PremiumStoreRefresher>([](engine::Resolver& r) {
         return std::make_unique<PremiumStoreRefresher>(r.Get<engine::SignalBus>(), r.Get<engine::IFrameClock>(),
                                                        r.TryGet<engine::ConsoleRegistry>());
     }).NonLazy();
    // Checked while installing, not when the hook is created: an app store bound after this point
    // gets no dialog hook, although the store's own TryGet could still find it.
    if (c.IsBound<platform::LocalAppStore>())
        c.BindSingle<AppStoreDialogHook>([](engine::Resolver& r) {
             // The resolver itself is passed on, because the hook needs it later to find the
             // dialogs.
             return std::make_unique<AppStoreDialogHook>(
                 r.Get<platform::LocalAppStore>(), r, r.Get<PremiumCatalogDefinition>(), r.Get<engine::Localization>());
         }).NonLazy();
    // Unlike the factories above, this resolves right away, so the bus must be bound before the
    // installer runs.
    auto& bus = c.Get<engine::SignalBus>();
    bus.Declare<RealMoneyPurchaseCompletedSignal>(true);
    bus.Declare<UI::SpecialOfferHotTriggerSignal>(false);
    bus.Declare<SpecialOfferHotRevealSignal>(true);
}

void PremiumFeatureTimingsInstaller::Install(engine::Container& c)
{
    // Timers and names live in one class, and the two bindings below offer it under the interfaces
    // that the economy and the vehicle boosts ask for.
    c.BindSingle<PremiumItemData>([](engine::Resolver& r) {
         return std::make_unique<PremiumItemData>(r.Get<engine::SignalBus>(), r.Get<Core::ITimedStatusSystem>(),
                                                  r.Get<Economy::IEffectFactory>(), r.Get<Core::ISharedResources>(),
                                                  r.Get<engine::IDeviceClock>());
     }).NonLazy();
    c.BindSingle<Economy::IPremiumItemData, PremiumItemData>();
    c.BindSingle<IVehicleBoostPremiumFeatures, PremiumItemData>();
}

} // namespace QMX::Premium
