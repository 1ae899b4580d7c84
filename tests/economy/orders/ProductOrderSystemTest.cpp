/*
 * Drives ProductOrderSystem through the shared OrderKit and checks when orders appear, which city
 * gets them and what survives a save. Frame moves time and runs the spawning pass, while setting
 * the clock directly moves time without one. Orders made through the kit register with the system,
 * which lists them in ActiveOrders and keeps last spawn times by category. Discarding a registered
 * order takes it off that list at once, and a following frame finishes the removal of its
 * component.
 */
#include "economy/orders/ProductOrderSystem.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "OrderKit.hpp"
#include "core/shared/Errors.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/rewards/RewardKinds.hpp"
#include "engine/log/MemorySink.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "persistence/records/LoadRepairs.hpp"
#include "persistence/records/WorldRecords.hpp"

namespace {

using namespace ordertest;
using QMX::Core::ApplicableGameProperty;
using QMX::Core::EffectValueType;
using QMX::Core::ProductOrderCategory;

// Tallies active orders by category. A category without orders has no entry, so comparing the
// whole map also proves that nothing else is active, while reading one category with [] yields 0
// if it is absent.
std::map<ProductOrderCategory, int> Count(const ProductOrderSystem& system)
{
    std::map<ProductOrderCategory, int> out;
    for (const auto& [id, order] : system.ActiveOrders())
        ++out[order->OrderCategory()];
    return out;
}

void DiscardAll(OrderKit& k)
{
    // The pointers are copied out first because Discard unregisters the order and so changes
    // ActiveOrders, which must not happen while that map is being iterated.
    std::vector<ProductOrder*> orders;
    for (const auto& [id, order] : k.system->ActiveOrders())
        orders.push_back(order);
    for (auto* o : orders)
        o->Discard();
    // A zero-length frame completes the discards without moving any spawn timer closer to its due
    // time.
    k.Frame(0);
}

// With ActivationIndex 0 timed spawning stays off until an order has been claimed. Ten one-second
// frames therefore add nothing to the tutorial order. After the claim the first timed orders need
// three seconds: none at 2.9, and both a Standard and a Filler at 2.9 + 0.2 = 3.1.
TEST(ProductOrderSystem, TheFirstRegionWaitsForItsFirstClaimThenSpawnsThreeSecondsLater)
{
    OrderKit k(6);
    k.region.ActivationIndex = 0;
    auto& system = k.MakeSystem();
    system.SpawnTutorialProductOrder();
    for (int i = 0; i < 10; ++i)
        k.Frame(1);
    EXPECT_EQ(system.ActiveOrders().size(), 1u); // only the tutorial order
    EXPECT_FALSE(system.IsTimeBasedSpawningActive());

    auto* tutorial = system.ActiveOrders().begin()->second;
    // One unit meets the whole need. The frame after it is what moves the order to its claimable
    // state, so claiming straight after the deposit would do nothing.
    k.CityStorage(tutorial->RelatedObjectId()).Deposit("c0t0", 1);
    k.Frame(0);
    tutorial->ClaimOrderRewards();
    k.Frame(0);
    EXPECT_TRUE(system.IsTimeBasedSpawningActive());
    k.Frame(2.9);
    EXPECT_TRUE(system.ActiveOrders().empty());
    k.Frame(0.2);
    EXPECT_EQ(Count(system)[ProductOrderCategory::Standard], 1);
    EXPECT_EQ(Count(system)[ProductOrderCategory::Filler], 1);
}

TEST(ProductOrderSystem, TutorialOrderAsksForOneTierZeroProductAndPaysMoneyExperienceAndItsBox)
{
    OrderKit k(1);
    k.region.ActivationIndex = 0;
    auto& system = k.MakeSystem();
    system.SpawnTutorialProductOrder();
    ASSERT_EQ(system.ActiveOrders().size(), 1u);
    auto& order = *system.ActiveOrders().begin()->second;
    EXPECT_EQ(order.RelatedObjectId(), "city0");
    EXPECT_EQ(order.OrderCategory(), ProductOrderCategory::Custom);
    EXPECT_EQ(order.OrderPower(), 1);
    ASSERT_EQ(order.NeededProducts().size(), 1u);
    EXPECT_EQ(order.NeededProducts()[0]->ProductDefinition().ProductId(), "c0t0");
    EXPECT_EQ(order.NeededProducts()[0]->Amount(), 1);
    EXPECT_EQ(order.Rewards().StandardCurrencyReward()->Amount(), 100);
    EXPECT_EQ(order.Rewards().ExperienceReward()->Amount(), 5);
    // The reward is held through a more general type. The cast gives null if it is not a package
    // of boxes, and the assertion below stops the test before that null is used.
    auto* package = dynamic_cast<DropStashPackage*>(order.Rewards().DropStashReward().get());
    ASSERT_NE(package, nullptr);
    ASSERT_EQ(package->DropStashes().size(), 1u);
    const auto& items = package->DropStashes()[0]->Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->Rarity(), QMX::Core::Rarity::Epic);
    EXPECT_EQ(items[1]->Amount(), 30);

    // The same call in a region with ActivationIndex 1 creates no order, so the tutorial order
    // belongs to the first region alone.
    OrderKit second(1);
    second.region.ActivationIndex = 1;
    second.MakeSystem().SpawnTutorialProductOrder();
    EXPECT_TRUE(second.system->ActiveOrders().empty());
}

// One frame of 3600 seconds makes several categories due in the same pass. Orders planned earlier
// in that pass already count towards the maxima, so a long absence cannot overfill the region.
TEST(ProductOrderSystem, ALongAbsencePlansWithinEachMaximum)
{
    OrderKit k(6);
    auto& system = k.MakeSystem();
    k.Frame(3600);
    EXPECT_EQ(Count(system), (std::map<ProductOrderCategory, int>{{ProductOrderCategory::Standard, 1},
                                                                  {ProductOrderCategory::Filler, 1}}));
    // Greater was refused (the planned Standard counts against its maximum of 1) and its timer restarted.
    EXPECT_EQ(*system.LastOrderSpawnTime().Find(ProductOrderCategory::Greater), k.kit.Clock.Now);

    // Here just Fillers come, and two of them. Four cities are free, so it is the maximum of 2
    // that stops the pass and not a lack of places.
    OrderKit low(1, {0, 1, 2, 3});
    auto& lowSystem = low.MakeSystem();
    low.Frame(3600);
    EXPECT_EQ(Count(lowSystem), (std::map<ProductOrderCategory, int>{{ProductOrderCategory::Filler, 2}}));
}

// The number compared with the maximum is the count of all active orders, whatever their category,
// taken while the leaving order is still included. It has to equal the maximum: a Filler leaving
// at 2 of 2 restarts its timer, but a Standard leaving at 2 against 1 does not.
TEST(ProductOrderSystem, UnregistrationRestartsATimerOnlyAtTheMaximum)
{
    OrderKit k(6);
    auto& system = k.MakeSystem();
    auto& standard = k.Custom("city0", {{"c0t0", 5}}, ProductOrderCategory::Standard);
    auto& filler = k.Custom("city1", {{"c0t0", 5}}, ProductOrderCategory::Filler);
    // Read after the Standard order was registered and before the clock moves, so that a restart
    // at 2100 would show up as a different value.
    const double standardTime = *system.LastOrderSpawnTime().Find(ProductOrderCategory::Standard);
    k.kit.Clock.Now = 2000;
    filler.Discard(); // 2 active = the Filler maximum of 2
    EXPECT_EQ(*system.LastOrderSpawnTime().Find(ProductOrderCategory::Filler), 2000);
    k.kit.Clock.Now = 2100;
    auto& filler2 = k.Custom("city1", {{"c0t0", 5}}, ProductOrderCategory::Filler);
    standard.Discard(); // 2 active, the Standard maximum is 1
    EXPECT_EQ(*system.LastOrderSpawnTime().Find(ProductOrderCategory::Standard), standardTime);
    filler2.Discard();
}

TEST(ProductOrderSystem, EffectsRaiseMaximaRoundedHalfToEven)
{
    OrderKit k(6);
    auto& system = k.MakeSystem();
    struct Case
    {
        float value;
        int max;
    } const cases[] = {{0.5f, 1}, {1.5f, 3}, {2.5f, 3}};
    for (const auto& c : cases) {
        k.effects.Entries = {{ApplicableGameProperty::MaxStandardOrdersIncrease, EffectValueType::Flat, c.value, -1e300,
                              1e300, std::string("hq-building")}};
        EXPECT_EQ(system.GetMaxActiveOrders(ProductOrderCategory::Standard), c.max) << c.value;
    }
    // Custom orders are not spawned by timer and have no maximum, so asking for one is an error
    // and not an answer of zero.
    EXPECT_THROW(system.GetMaxActiveOrders(ProductOrderCategory::Custom), QMX::Core::ArgumentOutOfRangeError);
}

// The only city is taken, so nothing can be placed although an hour has passed. The pass ends
// there and Filler keeps its old time, which leaves it overdue for when a city is free. This
// differs from a category refused for its maximum, whose timer restarts.
TEST(ProductOrderSystem, WithoutAFreeCityThePassLeavesLaterTimersAlone)
{
    OrderKit k(6, {0});
    auto& system = k.MakeSystem();
    k.Custom("city0", {{"c0t0", 5}}, ProductOrderCategory::Custom);
    const double filler = *system.LastOrderSpawnTime().Find(ProductOrderCategory::Filler);
    k.Frame(3600);
    EXPECT_EQ(system.ActiveOrders().size(), 1u);
    EXPECT_EQ(*system.LastOrderSpawnTime().Find(ProductOrderCategory::Filler), filler);
}

TEST(ProductOrderSystem, ObserverModeSpawnsNothingTimed)
{
    OrderKit k(6);
    k.userMode.Mode = QMX::Core::UserMode::Observer;
    auto& system = k.MakeSystem();
    k.Frame(3600);
    EXPECT_TRUE(system.ActiveOrders().empty());
}

// A reroll brings its replacement outside the normal timing: a frame of zero length is enough,
// although the clock stands still. The products of the rerolled order are excluded from the new
// one, and the category's timer restarts at the time of the reroll, 1500.
TEST(ProductOrderSystem, ARerollIsReplacedAtOnceWithoutTheRerolledProducts)
{
    // With a single city the replacement has to use the place the rerolled order has just given
    // up.
    OrderKit k(6, {0});
    auto& system = k.MakeSystem();
    // Power 6 is high enough for a Standard order to be rerolled; at 3 the request would be
    // refused.
    auto& order = k.Custom("city0", {{"c0t0", 5}, {"c0t1", 5}}, ProductOrderCategory::Standard, 6);
    k.kit.Clock.Now = 1500;
    ASSERT_TRUE(k.reroll.RerollOrder(order)); // at its maximum, inside its cooldown, same city freed
    k.Frame(0);
    ASSERT_EQ(system.ActiveOrders().size(), 1u);
    auto& replacement = *system.ActiveOrders().begin()->second;
    EXPECT_EQ(replacement.OrderCategory(), ProductOrderCategory::Standard);
    EXPECT_EQ(replacement.RelatedObjectId(), "city0");
    for (const auto& need : replacement.NeededProducts()) {
        EXPECT_NE(need->ProductDefinition().ProductId(), "c0t0");
        EXPECT_NE(need->ProductDefinition().ProductId(), "c0t1");
    }
    EXPECT_EQ(*system.LastOrderSpawnTime().Find(ProductOrderCategory::Standard), 1500);
    EXPECT_EQ(k.details.Opened, std::vector<std::string>{"city0"});
}

TEST(ProductOrderSystem, MainCitiesAreDrawnFourTimesAsOftenAsSmallOnes)
{
    OrderKit k(6, {0, 2});
    auto& system = k.MakeSystem();
    std::map<std::string, int> drawn;
    for (int i = 0; i < 4000; ++i) {
        auto& order = system.SpawnAutoGeneratedOrderOutsideOfCooldowns(ProductOrderCategory::Filler, nullptr);
        ++drawn[order.RelatedObjectId()];
        // Each order is removed before the next draw, so both cities are free every time and the
        // counts reflect the weights alone.
        order.Discard();
        k.Frame(0);
    }
    EXPECT_NEAR(static_cast<double>(drawn["city0"]) / drawn["city1"], 4.0, 0.5);
    EXPECT_EQ(ProductOrderSystem::GetCityRankWeight(1), 2);
    // A rank far beyond those in use still gets the lowest weight of 1, so no city is shut out of
    // the draw.
    EXPECT_EQ(ProductOrderSystem::GetCityRankWeight(9), 1);
}

// Loading replaces the live state and does not merge into it. The save holds orders for city0 and
// city1, and the first is pointed at an object that does not exist. The later order in city2 is
// unregistered, city1 is registered, and the missing city costs one log message without stopping
// the rest of the load.
TEST(ProductOrderSystem, ALoadReplacesOrdersAndTimersAndSkipsAGoneCity)
{
    OrderKit k(6);
    auto& system = k.MakeSystem();
    k.Custom("city0", {{"c0t0", 5}}, ProductOrderCategory::Standard);
    k.Custom("city1", {{"c0t1", 4}}, ProductOrderCategory::Filler);
    // This snapshot stands apart from the live system: the edits below and the discards after them
    // do not affect each other.
    auto save = system.SaveSignal();
    save.OrdersClaimed = 4;
    save.LastOrderSpawnTime->Set(ProductOrderCategory::Greater, 42);
    (*save.ProductOrders)[0]->RelatedMapObjectId = "demolished";

    DiscardAll(k);
    k.Custom("city2", {{"c0t2", 3}}, ProductOrderCategory::Standard);
    // Counting starts after the setup has discarded and created its orders, so both totals come
    // from LoadSignal alone.
    int unregistered = 0, registered = 0;
    auto a = k.kit.Bus.Subscribe<ProductOrderUnregisteredSignal>([&](auto&) { ++unregistered; });
    auto b = k.kit.Bus.Subscribe<ProductOrderRegisteredSignal>([&](auto&) { ++registered; });
    engine::ScopedMemorySink log;
    system.LoadSignal(save);
    EXPECT_EQ(unregistered, 1);
    EXPECT_EQ(registered, 1);
    ASSERT_EQ(system.ActiveOrders().size(), 1u);
    EXPECT_EQ(system.ActiveOrders().begin()->first, "city1");
    EXPECT_EQ(system.OrdersClaimed(), 4);
    EXPECT_EQ(*system.LastOrderSpawnTime().Find(ProductOrderCategory::Greater), 42);
    EXPECT_TRUE(log->Contains("Tried to spawn ProductOrder related to demolished but the object with this Id is not "
                              "in the system."));
}

// A spawn time is replaced by the current time when waiting could not make it due: a NaN fails
// every ordered comparison, and a clock will not get to 1e308 or infinity. Negative infinity is
// replaced as well. The finite -1e308 is kept, since it merely means the order is long overdue.
TEST(ProductOrderSystem, ASavedSpawnTimeTheClockNeverReachesIsSetToNowAndOrdersStillFallDue)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        double saved;
        bool repaired;
    } const cases[] = {
        {"a sound time", 42, false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), true},
        {"infinitely far ahead", inf, true},
        {"infinitely far back", -inf, true},
        {"as far ahead as a double goes", 1e308, true},
        {"as far back as a double goes", -1e308, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OrderKit k(6);
        auto& system = k.MakeSystem();
        auto save = system.SaveSignal();
        save.LastOrderSpawnTime->Set(ProductOrderCategory::Standard, c.saved);
        QMX::Persistence::LoadRepairs repairs;
        {
            // Repairs made during the load are gathered into the notes while this scope exists, so
            // the load has to run inside the inner block.
            QMX::Persistence::LoadRepairs::Scope collecting(repairs);
            system.LoadSignal(save);
        }
        EXPECT_EQ(repairs.Notes().size(), c.repaired ? 1u : 0u);
        if (c.repaired) {
            EXPECT_EQ(*system.LastOrderSpawnTime().Find(ProductOrderCategory::Standard), k.kit.Clock.Now);
        }
        // An hour is enough for a Standard order from the kept times and from the repaired ones,
        // which start at the current time.
        k.Frame(3600);
        EXPECT_EQ(Count(system)[ProductOrderCategory::Standard], 1) << "its orders fall due";
    }
}

// The command logs fifty orders and attaches them all to city0, but one of them is registered. It
// acts on the system created last, and falls back to the earlier one when that system is
// destroyed.
TEST(ProductOrderSystem, MultiOrderSpawnLogsFiftyOrdersAndActsOnTheLiveSystem)
{
    OrderKit k(15);
    k.MakeSystem();
    ASSERT_TRUE(k.console.Has("multiorderspawn"));
    engine::ScopedMemorySink log;
    k.console.Execute("multiorderspawn");
    int orders = 0;
    for (const auto& m : log->Messages())
        if (m.rfind("Order: ", 0) == 0) ++orders;
    EXPECT_EQ(orders, 50);
    EXPECT_FALSE(log->Contains("There is a duplicated product in the order."));
    EXPECT_EQ(k.system->ActiveOrders().size(), 1u);
    // Discarding one of the orders that never registered leaves the registered one in place.
    auto* registered = k.system->GetActiveOrderForMapObject("city0");
    auto others = k.mapObjects.GetMapObjectById("city0")->Object().GetComponents<ProductOrder>();
    ASSERT_EQ(others.size(), 50u);
    // Unregistering must go by the order itself and not by its city. All fifty share city0, so
    // removal by city id would drop the registered one here.
    others.back()->Discard();
    EXPECT_EQ(k.system->GetActiveOrderForMapObject("city0"), registered);

    // A second region's system replaces the command; destroyed, the first one answers again, then none.
    auto* first = k.system;
    auto& second = k.MakeSystem();
    EXPECT_EQ(k.commands.Current(), &second);
    second.Object().Destroy();
    k.Frame(0);
    EXPECT_EQ(k.commands.Current(), first);
    first->Object().Destroy();
    k.Frame(0);
    EXPECT_FALSE(k.console.Has("multiorderspawn"));
}

} // namespace

namespace {

// Sends a partly filled order through real save bytes, so a field lost in encoding shows up as
// well as one lost in the snapshot. Remaining need, original need, rewards and spawn times must
// all return.
TEST(ProductOrderSystem, OrdersComeBackFromTheSaveBytesAsTheyWere)
{
    ordertest::OrderKit k(12);
    auto& system = k.MakeSystem();
    auto& order = k.factory->CreateFromGenerator(12, k.region, {"city1", 12, ProductOrderCategory::Standard, {}});
    const auto firstNeed = order.NeededProducts()[0]->ProductDefinition().ProductId();
    // Two units go to the order at once, so the amount read next is what remains. The original
    // need must then come back as that remainder plus 2.
    k.CityStorage("city1").Deposit(firstNeed, 2);
    const auto remaining = order.NeededProducts()[0]->Amount();
    const auto money = order.Rewards().StandardCurrencyReward()->Amount();
    const auto boxes = order.Rewards().DropStashReward()->Amount();

    QMX::Persistence::RegionalSystemsSaveModel regional;
    regional.ProductOrders = QMX::Persistence::Box<QMX::Persistence::ProductOrderSystemSaveModel>(system.SaveSignal());
    const auto bytes = QMX::Persistence::SaveSerializer::Serialize(regional);
    const auto reread =
        QMX::Persistence::SaveSerializer::Deserialize<QMX::Persistence::RegionalSystemsSaveModel>(bytes);

    system.LoadSignal(*reread.ProductOrders);
    ASSERT_EQ(system.ActiveOrders().size(), 1u);
    auto& restored = *system.GetActiveOrderForMapObject("city1");
    EXPECT_NE(&restored, &order);
    EXPECT_EQ(restored.NeededProducts()[0]->ProductDefinition().ProductId(), firstNeed);
    EXPECT_EQ(restored.NeededProducts()[0]->Amount(), remaining);
    EXPECT_EQ(restored.OrderOriginalNeedsList()[0]->Amount(), remaining + 2);
    EXPECT_EQ(restored.Rewards().StandardCurrencyReward()->Amount(), money);
    EXPECT_EQ(restored.Rewards().DropStashReward()->Amount(), boxes);
    // The replaced order is still read here, so no frame may run between the load and this line: a
    // frame would complete its removal.
    EXPECT_EQ(restored.Rewards().ExperienceReward()->Amount(), order.Rewards().ExperienceReward()->Amount());
    EXPECT_EQ(*system.LastOrderSpawnTime().Find(ProductOrderCategory::Filler),
              *reread.ProductOrders->LastOrderSpawnTime->Find(ProductOrderCategory::Filler));
}

} // namespace
