/*
 * Checks the planning helpers that work without a view, mostly on plain values. Products follow
 * one path: BuildProductOffer gives each product a step, GetMaxSliderValue turns stock and step
 * into a range, and SelectedValues turns a slider value back into amounts. DeferredRefresh is
 * driven by hand-fed frame times, while the start order and region id are checked on vehicles
 * granted by the transport fixture.
 */
#include "hud/planning/MissionPlanning.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "transport/TransportTestKit.hpp"

namespace QMX::Hud {
namespace {

using MapObjects::ProductTransfer;

TEST(MissionPlanningTaps, OnlyShortStillPressesChooseATarget)
{
    // The limits lie between the rows: 0.25 s still counts and 0.3 s does not, 35 px still counts
    // and 40 px does not. Each failing row breaks just one limit.
    struct Case
    {
        double Held;
        float Moved;
        bool Chooses;
    };
    for (const Case& c : {Case{0.3, 0, false}, Case{0.2, 40, false}, Case{0.2, 30, true}, Case{0.25, 35, true}}) {
        SCOPED_TRACE(testing::Message() << c.Held << " s, " << c.Moved << " px");
        EXPECT_EQ(IsTap(10.0, 100, 100, 10.0 + c.Held, 100 + c.Moved, 100), c.Chooses);
    }
}

TEST(MissionPlanningParabola, RisesWithDistanceUpToItsHeight)
{
    // Height grows in proportion to distance, 50 / 100 * 35 = 17.5, and the ratio stops at 1, so
    // 150 gives 35 and not 52.5.
    EXPECT_FLOAT_EQ(ParabolaHeight(50, 35, 100), 17.5f);
    EXPECT_FLOAT_EQ(ParabolaHeight(150, 35, 100), 35.0f);
    EXPECT_FLOAT_EQ(ParabolaHeight(100, 35, 100), 35.0f);
    // The strategic mode's parabola.
    EXPECT_FLOAT_EQ(ParabolaHeight(500, 170, 100), 170.0f);
}

TEST(MissionPlanningOffer, CommonProductsOrAllOfTheSenders)
{
    const std::vector<ProductTransfer> sender{{"X", 10}, {"Y", 5}};
    const auto common = BuildProductOffer(sender, {{"Y", 3}, {"Z", 9}}, nullptr);
    EXPECT_EQ(common.Products, (std::vector<OfferedProduct>{{"Y", 1}}));
    EXPECT_FALSE(common.CountsBatches);

    const auto all = BuildProductOffer(sender, {}, nullptr);
    EXPECT_EQ(all.Products, (std::vector<OfferedProduct>{{"X", 1}, {"Y", 1}}));

    EXPECT_TRUE(BuildProductOffer({}, {{"Y", 3}}, nullptr).IsEmpty());
}

TEST(MissionPlanningOffer, AProcessorTakesItsRecipeInputsOnly)
{
    const RecipeInputLookup recipe = [](const std::string& id) -> std::optional<int32_t> {
        if (id == "X") return 4;
        return std::nullopt;
    };
    // Nothing in common falls back to all the sender's products; the one no input takes is left out.
    const auto offer = BuildProductOffer({{"X", 10}, {"W", 3}}, {}, &recipe);
    EXPECT_EQ(offer.Products, (std::vector<OfferedProduct>{{"X", 4}}));
    EXPECT_TRUE(offer.CountsBatches);
    // A stock of 10 makes two whole batches of 4, and two batches send 8; the odd 2 stay with the
    // sender.
    EXPECT_EQ(GetMaxSliderValue({{"X", 10, 4}}), 2);
    EXPECT_EQ(SelectedValues({{"X", 10, 4}}, 2), (std::vector<ProductTransfer>{{"X", 8}}));

    // W is on both lists, but the recipe has no input for it, so being common is not enough.
    EXPECT_TRUE(BuildProductOffer({{"W", 3}}, {{"W", 0}}, &recipe).IsEmpty());
}

TEST(MissionPlanningSlider, MaximumIsTheFewestWholeSteps)
{
    struct Case
    {
        std::vector<SliderSource> Sources;
        std::optional<float> Override;
        int32_t Maximum;
    };
    constexpr int32_t Largest = std::numeric_limits<int32_t>::max();
    // Each source allows amount / step whole steps and the smallest wins: 10 / 2 = 5 against 7 / 1
    // = 7 gives 5. No sources leave the range unbounded, and a fractional limit is cut down, 2.7
    // to 2. In the last row the stock is held at 2^31 - 1 first and halved afterwards, giving
    // 1073741823.
    const std::vector<Case> cases{
        {{{"A", 57, 1}}, {}, 57},
        {{{"A", 10, 2}, {"B", 7, 1}}, {}, 5},
        {{{"Y", 5, 1}}, {}, 5},
        {{}, {}, Largest},
        {{{"A", 57, 1}}, 2.7f, 2},
        {{{"A", 57, 1}}, 4.0f, 4}, // a limit below the stock
        {{{"A", 0, 1}}, {}, 0},
        // A stock beyond 32 bits saturates instead of wrapping negative.
        {{{"A", int64_t{1} << 33, 1}}, {}, Largest},
        {{{"A", int64_t{1} << 32, 2}}, {}, Largest / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "expected " << c.Maximum);
        EXPECT_EQ(GetMaxSliderValue(c.Sources, c.Override), c.Maximum);
    }
    EXPECT_EQ(SelectedValues({{"A", 10, 2}, {"B", 7, 1}}, 3), (std::vector<ProductTransfer>{{"A", 6}, {"B", 3}}));
}

TEST(MissionPlanningOrder, SendsWhatIsLackingAndHeld)
{
    const std::map<std::string, int64_t> headquarters{{"X", 0}, {"Y", 100}, {"Z", 7}};
    const auto held = [&](const std::string& id) {
        const auto it = headquarters.find(id);
        return it == headquarters.end() ? int64_t{0} : it->second;
    };
    // The smaller of lacking and held is sent: 40 of the 100 Y, and 7 Z for the 30 lacking. X with
    // none held and the unknown Q drop out instead of being listed with 0.
    EXPECT_EQ(OrderFulfillmentTransfers({{"X", 20}, {"Y", 40}}, held), (std::vector<ProductTransfer>{{"Y", 40}}));
    EXPECT_EQ(OrderFulfillmentTransfers({{"Z", 30}}, held), (std::vector<ProductTransfer>{{"Z", 7}}));
    EXPECT_TRUE(OrderFulfillmentTransfers({{"X", 20}, {"Q", 1}}, held).empty());
}

TEST(MissionPlanningDefer, ABurstOfMovesRefreshesOnceAfterTheLast)
{
    DeferredRefresh refresh;
    int refreshes = 0;
    double now = 0;
    std::vector<std::string> dots;
    const auto frame = [&](double dt) {
        now += dt;
        if (refresh.Advance(dt))
            ++refreshes;
        else if (refresh.IsRunning())
            dots.push_back(refresh.Dots());
    };
    // Three moves within 0.15 s.
    refresh.Restart();
    frame(0.05);
    frame(0.025);
    refresh.Restart();
    frame(0.05);
    frame(0.025);
    refresh.Restart();
    double lastMove = now;
    // The last move is at 0.15 s, so the refresh is due near 0.35 s; a delay that restarts did not
    // reset would end at 0.2 s, 0.05 s after that move. The bound of 2 s ends the loop if no
    // refresh comes.
    while (refreshes == 0 && now < 2)
        frame(0.01);
    EXPECT_EQ(refreshes, 1);
    EXPECT_NEAR(now - lastMove, 0.2, 0.011);
    for (int i = 0; i < 30; ++i)
        frame(0.01);
    EXPECT_EQ(refreshes, 1);
    ASSERT_FALSE(dots.empty());
    for (const auto& d : dots)
        EXPECT_TRUE(d == "." || d == ".." || d == "...") << d;
    EXPECT_EQ(dots.front(), ".");
    EXPECT_NE(std::find(dots.begin(), dots.end(), ".."), dots.end());
}

class MissionPlanningVehicles : public Transport::Testing::TransportFixture
{
protected:
    void SetUp() override { SetUpRegion(); }
};

TEST_F(MissionPlanningVehicles, StartOrderIsSpeedTimesCapacityDescending)
{
    auto& small = Grant("T0Car");
    auto& van = Grant("T1Van");
    auto& second = Grant("T0Car");
    const auto order = InStartOrder({&small, &van, &second});
    ASSERT_EQ(order.size(), 3U);
    // The van has the larger product of speed and capacity. The two equal cars keep the order they
    // were given in.
    EXPECT_EQ(order[0], &van);
    EXPECT_EQ(order[1], &small);
    EXPECT_EQ(order[2], &second);
}

TEST_F(MissionPlanningVehicles, CarsGiveTheirRegionPlanesZero)
{
    region.Id = 9;
    auto& car = Grant("T0Car");
    auto& plane = Grant("T0Plane");
    // The first vehicle decides, so swapping the same two changes the answer. An empty list gives
    // 0 as well.
    EXPECT_EQ(MissionRegionId({&car, &plane}), 9);
    EXPECT_EQ(MissionRegionId({&plane, &car}), 0);
    EXPECT_EQ(MissionRegionId({}), 0);
}

} // namespace
} // namespace QMX::Hud
