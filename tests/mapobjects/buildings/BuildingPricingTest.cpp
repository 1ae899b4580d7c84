// A building's price and construction time in a region, and the roadside placement of the game's own buildings.

#include <gtest/gtest.h>

#include "mapobjects/buildings/BuildingPricing.hpp"
#include "mapobjects/buildings/RoadsidePlacement.hpp"
#include "mapobjects/production/Purchasable.hpp"

namespace {

using namespace QMX::MapObjects;

// A tie is an amount ending in 50. 250 lies between 200 and 300 and goes to 200, as 2 is even; 350
// goes to 400, as 4 is even. 1249 is below the tie and simply goes down.
TEST(BuildingPricing, RoundOffGoesToTheEvenHundredOnTies)
{
    struct Case
    {
        int64_t in, out;
    } const cases[] = {{17877, 17900}, {250, 200}, {350, 400}, {1250, 1200}, {1249, 1200}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundOff(c.in), c.out) << c.in;
}

// The last argument is the number of stations the region already holds, so 0 gives the plain price
// and time.
TEST(BuildingPricing, FuelStationsCostMoreAndTakeLongerWithEveryStationOfTheRegion)
{
    CustomPurchasableDefinition station{60, 30, CurrencyType::Money, 1000};
    const float prices[] = {1000, 6000, 17900, 32200, 79900};
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(GetFinalBuildingPrice(station, BuildingPriceKind::FuelStation, 0, n), prices[n]) << n;
    // These values fit 60 * (n + 1.12^n): for n = 1 that is 60 * 2.12 = 127.2, and for n = 2 it is
    // 60 * 3.2544 = 195.264. The comparison allows for float error.
    const float times[] = {60, 127.2f, 195.264f};
    for (int n = 0; n < 3; ++n)
        EXPECT_NEAR(GetFinalConstructionTime(station, BuildingPriceKind::FuelStation, 0, n), times[n], 1e-3) << n;
}

TEST(BuildingPricing, ProducersScaleWithTheChainTierOthersStayPlain)
{
    CustomPurchasableDefinition extractor{60, 30, CurrencyType::Money, 1001};
    // At tier 3 the price is 2.5 times the base: 1001 * 2.5 = 2502.5, expected as 2502. It is not
    // rounded to hundreds as station prices are. The time is four times the base, 240.
    EXPECT_EQ(GetFinalBuildingPrice(extractor, BuildingPriceKind::Producer, 3, 0), 2502);
    EXPECT_EQ(GetFinalConstructionTime(extractor, BuildingPriceKind::Producer, 3, 0), 240);
    EXPECT_EQ(GetFinalBuildingPrice(extractor, BuildingPriceKind::Producer, 0, 0), 1001);
    EXPECT_EQ(GetFinalConstructionTime(extractor, BuildingPriceKind::Producer, 0, 0), 60);
    // Tier 3 and count 4 are passed on purpose, to show that this kind ignores both.
    EXPECT_EQ(GetFinalBuildingPrice(extractor, BuildingPriceKind::Plain, 3, 4), 1001);
    EXPECT_EQ(GetFinalConstructionTime(extractor, BuildingPriceKind::Plain, 3, 4), 60);

    // A premium price stays at its base even where the same kind would raise a money price.
    CustomPurchasableDefinition premium{60, 30, CurrencyType::Premium, 1000};
    EXPECT_EQ(GetFinalBuildingPrice(premium, BuildingPriceKind::FuelStation, 0, 3), 1000);
    EXPECT_EQ(GetFinalBuildingPrice(premium, BuildingPriceKind::Producer, 3, 0), 1000);
}

TEST(RoadsidePlacement, CentreStandsBackFromTheRoadFacingIt)
{
    // Half of the side 6 plus 7 gives 10.
    const float distance = RoadsideDistanceToCenter({4, 6});
    EXPECT_EQ(distance, 10);
    struct Case
    {
        engine::Vec2 position, road;
        float centreX, centreY, rotation;
    } const cases[] = {
        {{0, -20}, {0, 0}, 0, -10, 0},   // south of the road: faces up
        {{0, 20}, {0, 0}, 0, 10, 180},   // north: faces down
        {{20, 0}, {0, 0}, 10, 0, 90},    // east: faces west
        {{-20, 0}, {0, 0}, -10, 0, -90}, // west: faces east
        {{5, 5}, {5, 5}, 5, 5, 0},       // on the road: no direction
    };
    // The centre lies on the line from the road point towards the requested position, at the fixed
    // distance: asking for (0, -20) gives (0, -10). The entrance is the road point itself.
    for (const Case& c : cases) {
        RoadsidePlacement p = PlaceBesideRoad(c.position, c.road, distance);
        EXPECT_NEAR(p.Center.x, c.centreX, 1e-4) << c.position.x << "," << c.position.y;
        EXPECT_NEAR(p.Center.y, c.centreY, 1e-4);
        EXPECT_EQ(p.Center.z, 0);
        EXPECT_NEAR(p.RotationDegrees, c.rotation, 1e-3);
        EXPECT_EQ(p.Entrance.x, c.road.x);
        EXPECT_EQ(p.Entrance.y, c.road.y);
    }
    // Sides 30 and 40 give 50, measured from the requested position and not from the centre, which
    // would be 10 away.
    EXPECT_NEAR(PlaceBesideRoad({30, 40}, {0, 0}, distance).DistanceToRoad, 50, 1e-4);
}

} // namespace
