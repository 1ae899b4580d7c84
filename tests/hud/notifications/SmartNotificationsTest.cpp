/*
 * Builds the strip of notification badges over fake progress, offers and counters, and checks
 * which badges appear, in what order and when they go. The strip gets its data through a Services
 * struct of pointers and callbacks, so a test changes a fixture field and then either rebuilds the
 * strip or lets its tick run. Server time is a plain number in the fixture, apart from the clock
 * that Seconds moves. Warnings are read back from a log sink that lives as long as the fixture.
 */
#include "hud/notifications/SmartNotifications.hpp"

#include <gtest/gtest.h>

#include <set>

#include "core/shared/SharedEnums.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/ui/controls/Button.hpp"
#include "support/fakes/FakeProgress.hpp"
#include "ui/support/UiTest.hpp"

namespace QMX::Hud {
namespace {

using Core::ProgressUnlockType;

// Hands out a copy of the list and records the ids of popped offers. A pop of any type but Manual
// fails the test.
struct Offers final : ISpecialOffers
{
    bool Ready = true;
    std::vector<PremiumSpecialOffer> List;
    std::vector<std::string> Popped;
    bool IsReady() const override { return Ready; }
    std::vector<PremiumSpecialOffer> SpecialOffers() const override { return List; }
    void PopNow(const PremiumSpecialOffer& offer, OfferPopupType type) override
    {
        EXPECT_EQ(type, OfferPopupType::Manual);
        Popped.push_back(offer.ProductId);
    }
};

PremiumSpecialOffer Offer(const char* id, int priority, bool hot = false)
{
    PremiumSpecialOffer o;
    o.ProductId = id;
    // All offers share this icon, so a test can count offer badges by their text.
    o.NotificationImage = "🎉";
    o.OfferPriority = priority;
    o.HasHotExtras = hot;
    return o;
}

struct SmartNotificationsTest : UI::test::UiTest
{
    qmxtest::FakeProgress progress;
    Offers offers;
    // Read through callbacks that capture the fixture, so a new value counts from the next rebuild
    // without building the strip again.
    int boxes = 1, watches = 2;
    double now = 1000;
    SmartNotifications* strip = nullptr;
    std::shared_ptr<engine::MemorySink> log = std::make_shared<engine::MemorySink>();

    SmartNotificationsTest()
    {
        engine::Log::AddSink(log, engine::LogLevel::Verbose);
        for (ProgressUnlockType flag : {ProgressUnlockType::DailyBoxes, ProgressUnlockType::AdStackingNotification,
                                        ProgressUnlockType::PremiumShop})
            progress.Unlock(flag);
    }
    // The sink is registered with the global log, which would otherwise go on writing to it in
    // later tests.
    ~SmartNotificationsTest() override { engine::Log::RemoveSink(log); }
    void Build()
    {
        SmartNotifications::Services s;
        s.Progress = &progress;
        s.Offers = &offers;
        s.ServerNowUnixSeconds = [this] { return now; };
        s.ClaimableDailyBoxes = [this] { return boxes; };
        s.OpenDailyBoxes = [] {};
        s.PossibleAdWatches = [this] { return watches; };
        s.OpenAdStacking = [] {};
        strip = &SmartNotifications::Build(*canvasObject, s, clock);
        Step();
    }
    // Returns the icons in display order, with a "+" after those whose variant is not Regular.
    std::vector<std::string> Icons()
    {
        std::vector<std::string> out;
        for (SmartNotificationItemUI* item : strip->GetComponent<SmartNotificationsDisplayUI>()->Items())
            out.push_back(item->notificationIcon->GetText() +
                          (item->Variant() == NotificationVariant::Regular ? "" : "+"));
        return out;
    }
};

TEST_F(SmartNotificationsTest, TheBudgetOfThreeGoesToTheBoxesTheBoostsThenTheOffers)
{
    // Three offers are enough to fill the whole budget when there are neither boxes nor watches.
    offers.List = {Offer("a", 1), Offer("b", 2), Offer("c", 3)};
    struct Case
    {
        int boxes, watches;
        size_t offers;
    } const cases[] = {{1, 2, 1}, {0, 2, 2}, {1, 0, 2}, {0, 0, 3}};
    // With 1 box and 2 watches the boxes and the boosts take one badge each and leave 1 for an
    // offer. Without boxes, or without watches, 2 are left, and without both all 3 go to offers.
    // Two watches still make one badge.
    Build();
    for (const Case& c : cases) {
        boxes = c.boxes;
        watches = c.watches;
        strip->RespawnAllNotifications();
        Step();
        const auto icons = Icons();
        EXPECT_EQ(icons.size(), 3u) << c.boxes << c.watches;
        EXPECT_EQ(std::count(icons.begin(), icons.end(), "🎉"), static_cast<long>(c.offers)) << c.boxes << c.watches;
    }
}

TEST_F(SmartNotificationsTest, HotOffersComeFirstThenByPriority)
{
    // hot-low has the lowest priority and must still lead. mid and mid2 tie at 5 and have to keep
    // the order of this list.
    std::vector<PremiumSpecialOffer> list = {Offer("low", 1), Offer("hot-low", 0, true), Offer("high", 9),
                                             Offer("mid", 5), Offer("mid2", 5)};
    std::vector<std::string> ids;
    for (const auto& o : PremiumShopSmartNotificationDecider::Ordered(list, 0))
        ids.push_back(o.ProductId);
    EXPECT_EQ(ids, (std::vector<std::string>{"hot-low", "high", "mid", "mid2", "low"}));
    ids.clear();
    for (const auto& o : PremiumShopSmartNotificationDecider::Ordered(list, 2))
        ids.push_back(o.ProductId);
    // The order without rotation is hot-low, high, mid, mid2, low; moving the first one to the
    // back twice puts mid in front.
    EXPECT_EQ(ids.front(), "mid") << "rotated twice";
}

TEST_F(SmartNotificationsTest, AnOfferCountsDownAndGoesAtTheTickAfterItsTimeIsUp)
{
    boxes = watches = 0;
    offers.List = {Offer("timed", 1), Offer("plain", 0)};
    // Two seconds after the fixture's starting time of 1000.
    offers.List[0].ExpirationDateServerUtc = 1002;
    Build();
    auto items = strip->GetComponent<SmartNotificationsDisplayUI>()->Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0]->timerSticker->ActiveSelf());
    EXPECT_FALSE(items[1]->timerSticker->ActiveSelf()) << "no expiration, no timer";
    EXPECT_FALSE(items[1]->usesContainer->ActiveSelf()) << "unlimited, no uses";
    // Server time decides that the offer is over; the 0.6 s that follow merely let the strip reach
    // its next tick.
    now = 1002.2;
    Seconds(0.6);
    // Asks for the items again, since the list taken above dates from before the tick.
    EXPECT_EQ(strip->GetComponent<SmartNotificationsDisplayUI>()->Items().size(), 1u);
}

TEST_F(SmartNotificationsTest, ALimitedOfferWithoutARemainingCountHasNoCounterAndAWarning)
{
    boxes = watches = 0;
    offers.List = {Offer("limited", 1), Offer("counted", 0)};
    offers.List[0].TotalLimit = 3; // limits, but no Remaining
    // Has both numbers, so the label must show the 2 that remain and not the limit of 3.
    offers.List[1].Remaining = 2;
    offers.List[1].TotalLimit = 3;
    Build();
    auto items = strip->GetComponent<SmartNotificationsDisplayUI>()->Items();
    ASSERT_EQ(items.size(), 2u) << "the rebuild carried on";
    EXPECT_FALSE(items[0]->usesContainer->ActiveSelf());
    EXPECT_TRUE(items[1]->usesContainer->ActiveSelf());
    EXPECT_EQ(items[1]->usesLabel->GetText(), "2");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "has purchase limits but no remaining count"));
}

TEST_F(SmartNotificationsTest, TappingAnOfferPopsItUnlessItIsGoneOrTheBadgeWasDisposed)
{
    boxes = watches = 0;
    offers.List = {Offer("x", 1)};
    Build();
    SmartNotificationItemUI* item = strip->GetComponent<SmartNotificationsDisplayUI>()->Items()[0];
    engine::SceneObject& badge = item->Object();
    Tap(badge);
    EXPECT_EQ(offers.Popped, std::vector<std::string>{"x"});
    // The strip is not rebuilt here, so the badge outlives its offer. The tap looks the offer up
    // by id, finds none and logs a warning instead of popping it.
    offers.List.clear();
    Tap(badge);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Could not find offer with id x"));
    offers.List = {Offer("y", 1)};
    strip->RespawnAllNotifications();
    EXPECT_TRUE(item->IsDisposed());
    // Invokes the handler directly, without a tap, to reach a badge that the rebuild has already
    // disposed of.
    item->notificationButton->OnClick.Invoke();
    // The one entry is from the first tap: neither the missing x nor the new y was popped.
    EXPECT_EQ(offers.Popped.size(), 1u) << "a disposed badge does nothing";
}

TEST_F(SmartNotificationsTest, AVariantOutsideTheListIsRefused)
{
    Build();
    // The cast makes a value that no listed variant has; it must end in an exception, not in a
    // badge with some other variant.
    EXPECT_THROW(strip->GetComponent<SmartNotificationsDisplayUI>()->SpawnNotification(
                     "x", {}, static_cast<NotificationVariant>(8), false),
                 std::out_of_range);
}

} // namespace
} // namespace QMX::Hud
