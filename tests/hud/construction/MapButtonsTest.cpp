// The regional map's buttons in the real HUD: build opens the construction selection and shows the busy slots,
// the headquarters button centres the camera on the headquarters, the zoom buttons step the zoom; on the
// strategic map only the zoom buttons are there.

#include <gtest/gtest.h>

#include "ConstructionTestKit.hpp"
#include "core/tweens/TweenLibrary.hpp"
#include "engine/ui/Image.hpp"
#include "hud/mapbuttons/MapButtons.hpp"

namespace {

using namespace QMX::Hud;

// Runs on the HUD fixture with buildings, so taps go through the real controller and the results
// are read back from the map buttons' scene objects and the camera's log.
struct MapButtons : hudtest::HudWithBuildings
{
    // Set before the test body runs, so the slot test has money for its three purchases.
    MapButtons() { kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1e6; }
    engine::SceneObject& Button(const std::string& name) { return *At("MapView/RegionalButtons/" + name); }
    engine::Color Slot(int i)
    {
        // Slots are numbered from 1 in the scene, so callers that count from 0 pass i + 1.
        return Find(Button("BuildButton"), "Slots/Slot" + std::to_string(i))->GetComponent<engine::Image>()->GetColor();
    }
};

TEST_F(MapButtons, BuildOpensTheSelectionAndItsSlotsFillFromTheLast)
{
    const QMX::Core::TweenColors colours;
    struct Case
    {
        int running;
        bool busy[3];
    } const cases[] = {
        {0, {false, false, false}}, {1, {false, false, true}}, {2, {false, true, true}}, {3, {true, true, true}}};
    float x = 100;
    for (const Case& c : cases) {
        // All cases share one HUD and rise in order, so each pass buys just the buildings still
        // missing, one per case after the first. The loop ends only because a purchase raises the
        // count, and x moves on by 40 so that no two buildings share a place.
        while (system->BuildingsInConstructionCount() < c.running) {
            system->BuyBuilding(Def("SaltExtractor"), {x, 12, 0}, 0, engine::Vec3{x, 0, 0});
            x += 40;
        }
        Step();
        for (int i = 0; i < 3; ++i) {
            const engine::Color want = c.busy[i] ? colours.NegativeColor : colours.PositiveColor;
            EXPECT_EQ(Slot(i + 1).r, want.r) << c.running << " slot " << i + 1;
        }
    }
    Tap(Button("BuildButton"));
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::ConstructionSelectionView);
    EXPECT_EQ(kit.tutorial.back(), static_cast<int>(QMX::Core::TutorialTrigger::BuildButtonTap));
}

TEST_F(MapButtons, HeadquartersAndZoomMoveTheCamera)
{
    system->SpawnMainBuilding();
    Tap(Button("HeadquartersButton"));
    // The camera logs whole numbers, so the position is cut to int in the same way to build the
    // expected text.
    const engine::Vec3 hq = system->MainRegionAccessBuilding()->Position();
    ASSERT_EQ(mapCamera.Log.size(), 1u);
    EXPECT_EQ(mapCamera.Log[0], "centre " + std::to_string(static_cast<int>(hq.x)) + " " +
                                    std::to_string(static_cast<int>(hq.y)) + " animated speed 3");
    Tap(*At("MapView/ZoomButtons/ZoomIn"));
    Tap(*At("MapView/ZoomButtons/ZoomOut"));
    ASSERT_EQ(mapCamera.Log.size(), 3u);
    EXPECT_NE(mapCamera.Log[1].find("zoom 1.5"), std::string::npos) << mapCamera.Log[1];
    // Zooming out is the inverse of 1.5, or 0.666..., so only the leading digits are matched.
    EXPECT_NE(mapCamera.Log[2].find("zoom 0.66"), std::string::npos) << mapCamera.Log[2];
}

TEST_F(MapButtons, TheStrategicMapHidesThemAndIgnoresBuildButKeepsTheZoom)
{
    EXPECT_TRUE(At("MapView/RegionalButtons")->ActiveSelf());
    world->TransitionToView(QMX::Core::MapViewState::Global);
    Step();
    EXPECT_FALSE(At("MapView/RegionalButtons")->ActiveSelf());
    EXPECT_TRUE(At("MapView/ZoomButtons")->ActiveInHierarchy());
    Tap(*At("MapView/ZoomButtons/ZoomIn"));
    ASSERT_EQ(mapCamera.Log.size(), 1u);
    EXPECT_NE(mapCamera.Log[0].find("zoom 1.5"), std::string::npos) << mapCamera.Log[0];
    // The button now sits under a hidden parent, so the click handler is called directly to show
    // that it refuses by itself.
    Button("BuildButton").GetComponent<BuildButtonUI>()->OnClick();
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::MapView);
}

} // namespace
