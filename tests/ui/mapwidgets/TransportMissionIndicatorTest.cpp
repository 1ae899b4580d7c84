/*
 * Checks the mission marker of an owner's banner against a running transport manager. The tests
 * create banners with the manager and the decor system, name the owner through Initialize, step
 * frames and read whether the marker container is active. Two banners share one manager but follow
 * different owners, so one mission must light one marker and leave the other dark.
 */
#include "ui/mapwidgets/TransportMissionIndicatorUI.hpp"

#include <gtest/gtest.h>

#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "transport/TransportTestKit.hpp"

namespace QMX::Transport::Testing {
namespace {

using UI::TransportMissionIndicatorUI;

class IndicatorFixture : public TransportFixture
{
protected:
    void SetUp() override { SetUpRegion(); }

    // Built from the base fixture's scene and bus, which exist before this member is initialised;
    // SetUp runs later still.
    MapObjects::MapObjectDecorSystem& decor =
        scene.CreateObject("Decor").AddComponent<MapObjects::MapObjectDecorSystem>(MapObjects::MapObjectDecorLibrary{},
                                                                                   &bus, nullptr, nullptr);

    TransportMissionIndicatorUI& Banner(const std::string& ownerId)
    {
        auto& indicator = scene.CreateObject("Entrance to " + ownerId)
                              .AddComponent<TransportMissionIndicatorUI>(manager.get(), &decor);
        indicator.Initialize(ownerId, 0.5f);
        return indicator;
    }
};

TEST_F(IndicatorFixture, ShowsWhileItsOwnersMissionRunsAndNotForOthers)
{
    TransportMissionIndicatorUI& mine = Banner("Owner1");
    TransportMissionIndicatorUI& other = Banner("Owner9");
    engine::SceneObject& marker = *mine.IndicatorContainer();
    // The decor's marker sits under the animation part at the banner's scale.
    engine::SceneObject* animation = marker.FindChild(TransportMissionIndicatorUI::AnimationPartName);
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->ChildCount(), 1u);
    EXPECT_FLOAT_EQ(animation->Child(0).Transform().LocalScale().x, 0.5f);
    EXPECT_FALSE(marker.ActiveSelf());

    TransporterVehicle& car = Grant();
    ASSERT_NE(Send({{"A", 5}}, {&car}), nullptr); // the kit's first owner is "Owner1"
    Frame(0.25);
    EXPECT_TRUE(marker.ActiveSelf());
    EXPECT_FALSE(other.IndicatorContainer()->ActiveSelf());

    // The cap of 4000 steps of 0.25 bounds the wait at 1000 units of frame time, so a mission that
    // never ends fails the assert below instead of hanging.
    for (int i = 0; i < 4000 && manager->GetTransportMissionForOwner("Owner1"); ++i)
        Frame(0.25);
    ASSERT_EQ(manager->GetTransportMissionForOwner("Owner1"), nullptr);
    // One more frame lets the indicator notice that the mission is gone before its marker is read.
    Frame(0.25);
    EXPECT_FALSE(marker.ActiveSelf());
}

TEST_F(IndicatorFixture, WithoutATransportManagerTheMarkerStaysHidden)
{
    auto& indicator = scene.CreateObject("Entrance").AddComponent<TransportMissionIndicatorUI>(nullptr, nullptr);
    indicator.Initialize("Owner1", 3);
    Frame(0.25);
    ASSERT_NE(indicator.IndicatorContainer(), nullptr);
    EXPECT_FALSE(indicator.IndicatorContainer()->ActiveSelf());
}

} // namespace
} // namespace QMX::Transport::Testing
