// The special-offer popups' decider: the first offers event queues only the first offer, later ones every new one
// (hot offers first, then by priority); it pops only on the map with no popup open, the store ready, the shop
// unlocked and no lesson running, and at least 10 s after the last popup.

#include <gtest/gtest.h>

#include "premium/views/SpecialOfferShowcase.hpp"

#include <memory>
#include <string>
#include <vector>

#include "core/contracts/ViewHosts.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/signals/SignalBus.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "premium/catalog/CatalogTestKit.hpp"
#include "premium/store/PlayfabPremiumStore.hpp"
#include "support/fakes/FakeClock.hpp"
#include "support/fakes/FakeProgress.hpp"
#include "support/fakes/FakeTutorial.hpp"
#include "ui/support/UiTest.hpp"

namespace {

using namespace QMX;
using Premium::PremiumSpecialOffer;
using Offer = std::shared_ptr<const PremiumSpecialOffer>;

/// A store whose offers a test sets; the decider only listens to it and reads these.
struct Store final : Premium::IPremiumStore
{
    // Ready from the start, so a test that wants the store to block popups has to clear this
    // itself.
    bool Ready = true;
    std::vector<std::shared_ptr<const Premium::PremiumCategory>> Categories;
    std::vector<Offer> Offers; // what the showcase finds on sale: nothing, so a popped window closes at once
    // The events are handed out by reference, so an Invoke on these members reaches whoever
    // subscribed through the interface.
    engine::Event<bool> readiness;
    engine::Event<const Premium::SpecialOffersChangedArgs&> offersChanged;
    engine::Event<> refreshed;

    // The coroutines here finish without waiting on anything, so no test depends on a pending
    // store call.
    engine::Task<> Init() override { co_return; }
    bool IsReady() const override { return Ready; }
    std::optional<int64_t> Diamonds() const override { return 0; }
    bool CanPurchase(int64_t) const override { return false; }
    int32_t FreeBoosts() const override { return 0; }
    void SetFreeBoosts(int32_t) override {}
    engine::Task<bool> SpendDiamonds(int32_t, Core::DiamondSpendReason) override { co_return false; }
    engine::Task<bool> RefundDiamonds(int32_t, Core::DiamondSpendReason) override { co_return false; }
    engine::Task<bool> GrantDiamonds(int32_t, Core::DiamondGrantReason, std::string) override { co_return false; }
    bool IsRealMoneyStoreAvailable() const override { return false; }
    engine::Event<bool>& OnReadinessChanged() override { return readiness; }
    engine::Event<const Premium::SpecialOffersChangedArgs&>& OnSpecialOffersChanged() override { return offersChanged; }
    engine::Event<>& OnStoreRefreshed() override { return refreshed; }
    const std::vector<std::shared_ptr<const Premium::PremiumCategory>>& ShopCategories() const override
    {
        return Categories;
    }
    const std::vector<Offer>& SpecialOffers() const override { return Offers; }
    engine::Task<Premium::PurchaseResult> StartPurchase(std::string) override
    {
        co_return Premium::PurchaseResult(Premium::PaymentResult::Delayed);
    }
    std::optional<std::pair<std::string, std::string>> ResolveIntent(const Core::PremiumShopOpenIntent&) override
    {
        return std::nullopt;
    }
    // Both lookups answer "not found", in line with the empty Offers list.
    int GetSpecialOfferIndex(const PremiumSpecialOffer&) const override { return -1; }
    Offer FindSpecialByProductId(const std::string&) const override { return nullptr; }
};

// The test writes State directly to move the player between views; no real HUD view stands behind
// it.
struct Hud final : QMX::Hud::IHud
{
    QMX::Hud::HUDViewState State = QMX::Hud::HUDViewState::MapView;
    QMX::Hud::HUDViewState CurrentHUDViewState() const override { return State; }
    QMX::Hud::HUDViewBase* CurrentActiveHudView() const override { return nullptr; }
};

/// As the HUD counts them: the children of its popup host.
struct Popups final : Core::IPopupWindowTracker
{
    // Must be set before the first count, as it is used without a null check. The fixture does so
    // before it creates the decider.
    engine::SceneObject* Host = nullptr;
    int OpenedPopupsCount() override { return static_cast<int>(Host->ChildCount()); }
};

// Builds the decider with every block lifted: map view, store ready, no popup, shop unlocked. A
// test then sets only the blocks it needs.
struct Decider : UI::test::UiTest
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    Economy::CurrencyDefinitions currencies{assets};
    // Built from texts and currencies, so it has to be declared after both: members are made in
    // the order they are declared.
    Premium::PremiumModelContext context{texts, currencies, [] { return std::chrono::system_clock::now(); }, "❓",
                                         nullptr};
    engine::SignalBus bus;
    Store store;
    Hud hud;
    qmxtest::FakeProgress progress;
    qmxtest::FakeTutorial tutorial;
    // Time passes for the test when it adds to Now, so the ten-second wait is checked exactly and
    // without waiting.
    qmxtest::FakeClock time{1000};
    engine::SceneObject* popups = nullptr;
    std::unique_ptr<Core::ViewHosts> hosts;
    Popups tracker;
    Premium::SpecialOfferPopupDecider* decider = nullptr;

    Decider()
    {
        bus.Declare<Core::StartPremiumStoreViewSignal>();
        // The bindings and the declared signal are in place before anything that may ask the
        // container or the bus for them is created.
        container.BindInstance<Premium::IPremiumStore>(store);
        container.BindInstance<engine::SignalBus>(bus);
        // The view hosts and the tracker share this one object, so a window placed under it counts
        // as an open popup.
        popups = &canvasObject->AddChild("PopupElements");
        hosts = std::make_unique<Core::ViewHosts>(*canvasObject, *canvasObject, *canvasObject, *canvasObject, *popups);
        tracker.Host = popups;
        progress.Unlock(Core::ProgressUnlockType::PremiumShop);
        // The hosts are dereferenced here, so they must already exist.
        decider = &canvasObject->AddChild("Decider").AddComponent<Premium::SpecialOfferPopupDecider>(
            Premium::SpecialOfferPopupDecider::Services{store, tutorial, progress, *hosts, tracker, hud, time});
        Step();
    }

    // Makes an offer with its own product, whose id comes from the offer's: "A" gives "shop.A".
    // What makes an offer hot is that HotExtras is set at all; a cold one leaves it empty.
    Offer Make(const std::string& id, int32_t priority, bool hot = false)
    {
        PremiumSpecialOffer::Values values;
        values.Id = id;
        values.OfferPriority = priority;
        if (hot) values.HotExtras = Core::PremiumSpecialOfferHotExtras{100, "LowDiamonds"};
        return std::make_shared<PremiumSpecialOffer>(
            values, std::make_unique<Premium::PremiumProduct>(*catalogtest::Product("shop." + id), context));
    }
    // Ids in queue order with the next to pop first, so one comparison checks both the content and
    // the order.
    std::vector<std::string> Queued() const
    {
        std::vector<std::string> ids;
        for (const Offer& offer : decider->Queue())
            ids.push_back(offer->Id());
        return ids;
    }
};

TEST_F(Decider, TheFirstEventQueuesOneOfferAndLaterOnesEveryNewOneHotFirstThenByPriority)
{
    hud.State = QMX::Hud::HUDViewState::PremiumStoreView; // nothing pops meanwhile
    const Offer a = Make("A", 10), b = Make("B", 90);
    // The first list holds all offers, the second the new ones. B has the higher priority, 90
    // against 10, yet only A is queued: the first event goes by position.
    store.offersChanged.Invoke({{a, b}, {a, b}});
    EXPECT_EQ(Queued(), std::vector<std::string>{"A"}) << "only the first of all offers";
    const Offer cold = Make("Cold", 50), hot = Make("Hot", 1, true);
    // B is on sale but not among the new offers, so it stays out. Hot leads in spite of its
    // priority of 1, then Cold with 50 comes before A with 10. A was queued before and is new
    // again, so it stands there twice.
    store.offersChanged.Invoke({{a, b, cold, hot}, {cold, hot, a}});
    EXPECT_EQ(Queued(), (std::vector<std::string>{"Hot", "Cold", "A", "A"})) << "duplicates stay queued";
}

TEST_F(Decider, ItPopsOnlyOnTheIdleMapAndTenSecondsAfterTheLastPopup)
{
    // An empty event uses up the special rule for the first one, so the next event queues all
    // three offers.
    store.offersChanged.Invoke({{}, {}});
    const Offer one = Make("One", 3), two = Make("Two", 2), three = Make("Three", 1);
    store.offersChanged.Invoke({{one, two, three}, {one, two, three}});
    // All five blocks are set before any Step runs, so nothing has popped yet and the queue still
    // holds three offers.
    hud.State = QMX::Hud::HUDViewState::ObjectDetailsView;
    popups->AddChild("SomeWindow");
    store.Ready = false;
    progress.Lock(Core::ProgressUnlockType::PremiumShop);
    tutorial.Running = "CameraBasicsTutorial";
    // Each block lifted in turn: the queue waits while any one holds.
    const std::vector<std::function<void()>> lift = {
        [&] { hud.State = QMX::Hud::HUDViewState::MapView; }, [&] { popups->Child(0).DestroyImmediate(); },
        [&] { store.Ready = true; }, [&] { progress.Unlock(Core::ProgressUnlockType::PremiumShop); },
        [&] { tutorial.Running.reset(); }};
    // Each pass checks first and lifts afterwards, so the last pass shows that a running lesson
    // alone is enough to hold the queue. No Step follows the last lift, which leaves the unblocked
    // state to be seen before an offer pops.
    for (const auto& next : lift) {
        EXPECT_TRUE(decider->IsOfferDisplayBlocked());
        Step(2);
        EXPECT_EQ(Queued().size(), 3u);
        next();
    }
    EXPECT_FALSE(decider->IsOfferDisplayBlocked());
    // One leaves the queue here. Its window finds nothing on sale and closes, so it does not block
    // the next popup.
    Step(2);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"Two", "Three"})) << "the first popup needs no wait";
    time.Now += 9.5;
    Step(2);
    EXPECT_EQ(Queued().size(), 2u) << "not 10 s yet";
    // 9.5 and 0.5 add up to exactly 10 without rounding, so this also shows that the limit itself
    // is enough. Only Two pops, since the wait starts anew with each popup.
    time.Now += 0.5;
    Step(2);
    EXPECT_EQ(Queued(), std::vector<std::string>{"Three"});
}

} // namespace
