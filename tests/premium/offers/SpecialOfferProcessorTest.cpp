// The special-offer rules over a real purchase history, refresher and save model: cold reveals by the designers'
// conditions, hot reveals by a pending game situation, purchase limits, exclusion groups and the saved history.

#include "premium/offers/SpecialOfferProcessor.hpp"

#include <gtest/gtest.h>

#include "economy/progress/ProgressSystem.hpp"
#include "engine/time/Clocks.hpp"
#include "online/account/IAccountPlatform.hpp"
#include "online/account/ILocalPlatform.hpp"
#include "persistence/records/RootRecords.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "premium/offers/PremiumStoreRefresher.hpp"
#include "premium/offers/PremiumTime.hpp"
#include "premium/offers/PurchaseHistory.hpp"
#include "support/fakes/FakeClock.hpp"
#include "support/fakes/FakeProgress.hpp"

namespace QMX::Premium {

namespace {

/// The account as the offers read it: a lifetime value and the backend's offer flags.
struct Account final : Online::IAccountPlatform
{
    // Known and zero by default, which lets the default offers pass their lifetime value
    // conditions. An empty optional means unknown, which is not the same as zero.
    std::optional<uint32_t> Ltv = 0;
    std::optional<std::set<std::string>> Flags;
    std::optional<platform::UserAccountInfo> Info;
    std::optional<std::string> Key;
    engine::Event<IAccountPlatform*, const platform::UserAccountInfo&> updated;
    engine::Event<> signedOut, loggedIn;
    engine::Event<IAccountPlatform*, const platform::UserAccountInfo&>& PlayerDataUpdated() override { return updated; }
    engine::Event<>& PlayerSignedOutUnexpectedly() override { return signedOut; }
    engine::Event<>& PlayerInitialLoginComplete() override { return loggedIn; }
    const std::optional<platform::UserAccountInfo>& AccountInfo() const override { return Info; }
    std::optional<uint32_t> LtvCents() const override { return Ltv; }
    const std::optional<std::set<std::string>>& SpecialOfferFlags() const override { return Flags; }
    engine::Task<platform::LoginResult> DoInitialLogin() override { co_return platform::LoginResult{}; }
    engine::Task<> UpdatePlayerInfo(std::function<void(const platform::UserAccountInfo&)>) override { co_return; }
    // The linking calls drop their callbacks without ever calling them, so a test that waits for
    // an answer from here would not get one.
    void ForceLinkPlatformToDevice(std::function<void(bool)>) override {}
    void ForceLinkDeviceToPlatform(std::function<void(bool)>) override {}
    void TryPlatformLink(std::function<void(Online::LinkingResult)>) override {}
    bool IsPlatformAccountLinked() const override { return false; }
    void UnlinkPlatformAccount(std::function<void(bool)>) override {}
    bool IsSeamlessSignInSupported() const override { return false; }
    const std::optional<std::string>& ServerSaveSigningKey() const override { return Key; }
    void OnCommitedToCloudSave() override {}
};

struct Offers : ::testing::Test
{
    engine::SignalBus bus;
    engine::FrameClock frames;
    qmxtest::FakeClock time;
    qmxtest::FakeProgress progress;
    Account account;
    PurchaseHistory history{bus};
    PremiumStoreRefresher refresher{bus, frames};
    /// The server clock the offers read; purchases are dated by the process's server clock, which starts here.
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
    // The lambda reads the member at each call, so a test moves the processor's server time just
    // by changing `now`. The processor uses all the members above it and has to stay below them.
    SpecialOfferProcessor processor{{bus, time, progress, account, history, refresher, [this] { return now; }}};
    std::vector<std::string> hotReveals;
    engine::Subscription onHot;

    void SetUp() override
    {
        // Each signal is declared before the three systems are initialized and before the
        // subscription below, so none of them meets an undeclared signal.
        bus.Declare<Persistence::SaveSignal>();
        bus.Declare<Persistence::LoadSignal>();
        bus.Declare<UI::SpecialOfferHotTriggerSignal>();
        bus.Declare<Economy::ProgressChangedEvent>(true);
        bus.Declare<SpecialOfferHotRevealSignal>(true);
        history.Initialize();
        refresher.Initialize();
        processor.Initialize();
        onHot = bus.Subscribe<SpecialOfferHotRevealSignal>(
            [this](const SpecialOfferHotRevealSignal& s) { hotReveals.push_back(s.OfferId); });
    }

    // Builds an offer that the default account satisfies: 24 hours visible, 72 hours of cooldown,
    // no hot variant and one package. The package id follows from the offer id, "starter" giving
    // "starter.package", and a test that buys the offer has to use that name in the history.
    static SpecialOfferDefinition Offer(const std::string& id)
    {
        SpecialOfferDefinition offer;
        offer.Id = id;
        offer.ExpirationHours = 24;
        offer.CooldownHours = 72;
        offer.Product = std::make_shared<PremiumProductDefinition>();
        auto package = std::make_shared<PremiumPackageDefinition>();
        package->PackageId = id + ".package";
        offer.Product->Packages.push_back(package);
        return offer;
    }

    /// A hot trigger the refresher hands to the next refresh.
    void Trigger(UI::SpecialOfferHotTriggerType type)
    {
        // The refresher holds a refresh back while nobody listens, so a temporary handler is
        // subscribed for this one tick. The triggers stay pending after the refresh until the next
        // one replaces them, which is why a Process call after this helper still finds them.
        bool raised = false;
        engine::Subscription once = refresher.RefreshNow.Subscribe([&](bool) { raised = true; });
        bus.Fire(UI::SpecialOfferHotTriggerSignal{type});
        refresher.Tick();
        ASSERT_TRUE(raised);
    }
};

} // namespace

TEST_F(Offers, ACoolOfferIsRevealedByItsConditionsStaysVisibleThenCoolsDown)
{
    SpecialOfferDefinition offer = Offer("starter");
    // Process does more than answer: a successful call records the reveal, and the later calls for
    // the same offer are judged against that record. The order of the calls is therefore part of
    // the test.
    auto revealed = processor.Process(offer);
    ASSERT_TRUE(revealed);
    EXPECT_TRUE(revealed->IsFresh);
    EXPECT_TRUE(revealed->Limits.IsUnlimited());
    ASSERT_TRUE(revealed->ExpirationServerUTC);
    EXPECT_LT(std::chrono::abs(*revealed->ExpirationServerUTC - (now + std::chrono::hours(24))),
              std::chrono::milliseconds(1))
        << "saved to the save's tenths of a microsecond";
    auto again = processor.Process(offer);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->IsFresh) << "visible, not revealed again";

    // 25 hours is past the 24 hours of visibility but inside the cooldown. The next step brings
    // the total to 97 hours, past 24 + 72 = 96, so the offer may be revealed again.
    now += std::chrono::hours(25);
    EXPECT_FALSE(processor.Process(offer)) << "expired and cooling down";
    now += std::chrono::hours(72);
    EXPECT_TRUE(processor.Process(offer)) << "ready again";

    account.Ltv.reset();
    SpecialOfferDefinition other = Offer("needs-ltv");
    EXPECT_FALSE(processor.Process(other)) << "an unknown lifetime value fails both of its conditions";
    // The same offer can be tried again at once, because a refused Process call leaves no reveal
    // or cooldown behind.
    other.RequireAllTriggers = false;
    EXPECT_TRUE(processor.Process(other)) << "any one condition is enough without RequireAllTriggers";
}

TEST_F(Offers, APendingSituationRevealsTheOfferHotWithOnePurchaseAndItsBonus)
{
    SpecialOfferDefinition offer = Offer("low-diamonds");
    SpecialOfferHotVariantDefinition hot;
    hot.HotTrigger = UI::SpecialOfferHotTriggerType::LowDiamonds;
    // The variant's own 30 minutes replace the offer's 24 hours when the reveal is hot, as the
    // expiration check below shows.
    hot.ExpirationMinutes = 30;
    hot.HotCooldownHours = 6;
    hot.ExtraDiamonds = 40;
    offer.HotVariants.push_back(hot);
    // Has to come before Process, which picks the hot variant by the triggers pending at the time
    // of the call. Without it the offer would be judged by its cold conditions.
    Trigger(UI::SpecialOfferHotTriggerType::LowDiamonds);
    auto revealed = processor.Process(offer);
    ASSERT_TRUE(revealed);
    ASSERT_TRUE(revealed->HotExtras);
    EXPECT_EQ(revealed->HotExtras->ExtraDiamonds, 40);
    EXPECT_EQ(revealed->HotExtras->TriggerType, "LowDiamonds");
    // A hot reveal is limited to one purchase, while the cold reveal of an offer built the same
    // way is unlimited.
    EXPECT_EQ(revealed->Limits, Core::PurchaseLimits(1));
    ASSERT_TRUE(revealed->ExpirationServerUTC);
    EXPECT_LT(std::chrono::abs(*revealed->ExpirationServerUTC - (now + std::chrono::minutes(30))),
              std::chrono::milliseconds(1));
    EXPECT_EQ(hotReveals, std::vector<std::string>{"low-diamonds"});

    // Its one purchase uses the reveal up: the next pass drops the offer.
    history.AddPurchaseEmulated("low-diamonds.package", 499, "RM");
    // The purchase is dated by the process's clock and not by `now`, so one minute puts the next
    // pass after it. That is still well inside the 30 minutes, so the offer goes because it was
    // bought and not because it expired.
    now += std::chrono::minutes(1);
    EXPECT_FALSE(processor.Process(offer));
}

TEST_F(Offers, OneOfferOfAGroupAtATimeAndTheHistoryIsSaved)
{
    SpecialOfferDefinition first = Offer("fleet"), second = Offer("planes");
    // Both offers meet their conditions by themselves; sharing a group is the only thing that lets
    // the first one block the second.
    first.ExclusionGroup = second.ExclusionGroup = Core::SpecialOfferGroup::VehiclePacks;
    ASSERT_TRUE(processor.Process(first));
    EXPECT_FALSE(processor.Process(second)) << "the group is taken";

    Persistence::SaveModel save;
    bus.Fire(Persistence::SaveSignal{&save});
    ASSERT_TRUE(save.PremiumSpecialOfferHistory);
    // Created after the save, so only the fixture's processor has written its reveals into the
    // model. It reads the same `now`, so the reveal of "fleet" is still inside its 24 hours after
    // the load.
    SpecialOfferProcessor restored{{bus, time, progress, account, history, refresher, [this] { return now; }}};
    restored.Initialize();
    bus.Fire(Persistence::LoadSignal{&save});
    EXPECT_TRUE(restored.History().IsRevealedNow("fleet", ToSaveTime(now)));
    Persistence::SaveModel empty;
    // Unlike the purchase history, which keeps its list when a save has no branch for it, the
    // offer history is emptied by such a load.
    bus.Fire(Persistence::LoadSignal{&empty});
    EXPECT_FALSE(restored.History().IsRevealedNow("fleet", ToSaveTime(now))) << "no branch: an empty history";
    restored.Dispose();
}

} // namespace QMX::Premium
