// The ambient planes fly between the strategic map's regions: one point of interest per region, at its
// entrance, looking at its centroid; none before the world has a map.

#include <gtest/gtest.h>

#include "engine/signals/SignalBus.hpp"
#include "transport/installers/RegionalVehicles.hpp"
#include "world/camera/WorldFakes.hpp"
#include "world/strategic/StrategicFixture.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"

namespace QMX::World::testing {
namespace {

TEST_F(StrategicFixture, EveryRegionIsAPlanesPointOfInterestAtItsEntranceLookingAtItsCentroid)
{
    MakeWorld();
    const Transport::StrategicRegionPOIs pois(*world);
    const auto list = pois.PointsOfInterest();
    ASSERT_EQ(list.size(), 4u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        StrategicRegion& region = Region(static_cast<int32_t>(i + 1));
        EXPECT_EQ(list[i].Id, region.Id());
        EXPECT_EQ(list[i].MovementPosition, region.Targetable().EntrancePosition());
        ASSERT_NE(list[i].CenterOfInterest, nullptr);
        EXPECT_EQ(list[i].CenterOfInterest->Transform().Position(), region.Centroid());
    }
}

TEST(StrategicRegionPOIs, AWorldWithoutAMapHasNone)
{
    engine::SignalBus bus;
    Testing::FakeWorld world(bus);
    EXPECT_TRUE(Transport::StrategicRegionPOIs(world).PointsOfInterest().empty());
}

} // namespace
} // namespace QMX::World::testing
