/*
 * Runs the whole HUD to check the labels that hang under the regions while the player chooses a
 * target on the strategic map. Sending from region 1 starts the selection mode, which spawns one
 * label for each region that is not closed and fills it from that region's needs or stock. The
 * tests read the labels through the mode's spawned views and through the scene's billboard canvas,
 * so a label left behind on either side is noticed. Later tests add a camera to compare places on
 * screen, and drive the mode on to the choice of a plane.
 */
#include "hud/planning/StrategicSelectionLabels.hpp"

#include <gtest/gtest.h>

#include "economy/products/Product.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "engine/ui/events/Raycasters.hpp"
#include "hud/planning/StrategicTargetSelectionMode.hpp"
#include "hud/planning/StrategicTargetSelectionPanel.hpp"
#include "hud/planning/VehicleSelector.hpp"
#include "hud/strategic/StrategicViewsFixture.hpp"
#include "hud/vehicles/VehicleCards.hpp"
#include "mapobjects/components/Storage.hpp"
#include "ui/producticon/ProductIcon.hpp"
#include "ui/widgets/ProxyCanvas.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionOpeningTracker.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"

namespace QMX::Hud::testing {
namespace {

using World::RegionState;

/// The real HUD over regions 1 to 4: 1 opened and sending, 2 being opened, 3 closed, 4 opened and frozen.
struct StrategicSelectionLabelsTest : StrategicViewsTest
{
    // Taken from the HUD's views by dynamic_cast, so it is null if the view there is of another
    // type; the first test asserts that it is not.
    StrategicTargetSelectionMode* mode = nullptr;

    StrategicSelectionLabelsTest()
    {
        // Regions 1 and 2 are unlocked the same way; reaching level 30 is what makes region 1
        // playable, while region 2 stays in its opening process. Region 4 is unlocked with true
        // and then frozen.
        Region(1).UnlockRegion(false);
        ToLevel(1, 30);
        Region(2).UnlockRegion(false);
        Region(4).UnlockRegion(true);
        Region(4).FreezeRegion();
        // The level browser's plane, flying here, so that the plane cards have a kind to show.
        vehicleKinds.Definitions().at("T1Plane")->VehicleKind = Core::VehicleType::Plane;
        mode = dynamic_cast<StrategicTargetSelectionMode*>(hud.Views.StrategicRegionTargetSelection);
        Step();
    }
    void Hold(int32_t id, const std::string& product, int64_t amount)
    {
        Region(id).Components().Storage()->Deposit(product, amount);
    }
    /// What the player does: Send in region 1's details starts the selection from it.
    void StartFromRegion1()
    {
        Region(1).Targetable().StartTargetSelection(MapObjects::MissionDirection::Push);
        Step(2);
        ASSERT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::StrategicRegionTargetSelectionView);
    }
    // Needs the labels' canvas to stand among the active scene's root objects, as the result of
    // the search is dereferenced directly.
    engine::SceneObject& Host() { return *Find(scenes.ActiveScene(), "TargetingViewBillboards"); }
    /// The labels standing on their canvas.
    std::vector<std::string> Standing()
    {
        std::vector<std::string> names;
        // Objects already marked for destruction can still be among the children, so they are
        // passed over. The names come in child order, which the first test compares with the order
        // of the regions.
        for (engine::SceneObject& c : Host().Children())
            if (!c.IsDestroying()) names.push_back(c.Name());
        return names;
    }
    // Gives null for a region without a label, which is how the closed region is checked. The
    // handle is tested before use, since its view may be gone.
    StrategicRegionTargetSelectionMapView* LabelOf(int32_t id)
    {
        for (const auto& view : mode->SpawnedMapViews())
            if (view && view->WatchedRegion() == &Region(id)) return view.Get();
        return nullptr;
    }
    // Declaring a Find here hides the fixture's own overloads; the using declaration below brings
    // them back for searches inside an object.
    static engine::SceneObject* Find(engine::Scene& scene, const std::string& name)
    {
        for (engine::SceneObject& root : scene.RootObjects())
            if (root.Name() == name && !root.IsDestroying()) return &root;
        return nullptr;
    }
    using StrategicViewsTest::Find;
};

TEST_F(StrategicSelectionLabelsTest, EachRegionShowsWhatItNeedsOrHoldsByItsState)
{
    ASSERT_NE(mode, nullptr);
    Hold(1, "Final0", 500);
    Hold(1, "Final1", 7);
    // An entry with nothing in it gets no tile: Final2 is missing from region 1's expected list.
    Hold(1, "Final2", 0);
    // Region 2 needs products of the chains; part of the first is on its way already.
    const std::vector<World::StoredProduct> needs = Region(2).OpeningTracker()->Needs();
    ASSERT_GE(needs.size(), 1u);
    // Locking 5 for delivery lowers what the label asks for: a first need of 20 would be shown as
    // 15. The other needs stay whole.
    Region(2).Components().Storage()->LockProductDelivery(needs.front().ProductId, 5);
    std::vector<MapObjects::ProductTransfer> stillNeeded;
    for (const World::StoredProduct& need : needs)
        stillNeeded.push_back(
            {need.ProductId, need.ProductId == needs.front().ProductId ? need.Amount - 5 : need.Amount});

    StartFromRegion1();
    struct Case
    {
        int32_t region;
        RegionState state;
        const char* label; // null: none
        std::vector<MapObjects::ProductTransfer> shown;
        bool empty;
    } const cases[] = {
        {1, RegionState::Playable, "1_City1_OpenMapView", {{"Final0", 500}, {"Final1", 7}}, false},
        {2, RegionState::InOpeningProcess, "2_City2_ActivatedMapView", stillNeeded, false},
        {3, RegionState::Inactive, nullptr, {}, false},
        {4, RegionState::Frozen, "4_City4_OpenMapView", {}, true},
    };
    // Gathers the names of the labels expected, without region 3, so that the canvas can be
    // compared as a whole after the loop. An extra label would fail there even if each region's
    // own checks pass.
    std::vector<std::string> inWorldOrder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        ASSERT_EQ(Region(c.region).State(), c.state);
        StrategicRegionTargetSelectionMapView* label = LabelOf(c.region);
        if (!c.label) {
            EXPECT_EQ(label, nullptr) << "a closed region shows nothing";
            continue;
        }
        inWorldOrder.push_back(c.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Object().Name(), c.label);
        EXPECT_EQ(label->display->Shown(), c.shown);
        EXPECT_EQ(label->display->NotShown(), 0u);
        // The empty text goes with the contents, not with the state: region 4 shows it because
        // nothing was stored there.
        EXPECT_EQ(label->display->emptyLabel->Object().ActiveSelf(), c.empty);
        EXPECT_FALSE(label->display->moreLabel->Object().ActiveSelf());
        EXPECT_FLOAT_EQ(label->MapViewHeight(), uiConfig.StrategicRegionMapViewHeight() + 5);
        // What the tiles read: each product's emoji and amount.
        ASSERT_EQ(label->display->SpawnedIcons().size(), c.shown.size());
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            UI::ProductIconUI& icon = *label->display->SpawnedIcons()[i];
            EXPECT_EQ(icon.Product()->ProductDefinition().ProductId(), c.shown[i].ProductId);
            // Looks for the number inside the text, since the label holds more than the amount.
            EXPECT_NE(icon.AmountLabel().GetText().find(std::to_string(c.shown[i].Amount)), std::string::npos)
                << icon.AmountLabel().GetText();
        }
    }
    EXPECT_EQ(Standing(), inWorldOrder) << "one label per region shown, in the world's order";
    EXPECT_EQ(TextOf(LabelOf(4)->Object(), "Empty"), "The storage is empty");
}

TEST_F(StrategicSelectionLabelsTest, ANeedOnItsWayInFullShowsTheTickAndTheLabelKeepsItsFirstContents)
{
    const std::vector<World::StoredProduct> needs = Region(2).OpeningTracker()->Needs();
    ASSERT_GE(needs.size(), 1u);
    // The whole amount is locked, so nothing is left to ask for. The need keeps its tile with an
    // amount of 0, unlike an empty stock entry, which is left out.
    Region(2).Components().Storage()->LockProductDelivery(needs.front().ProductId, needs.front().Amount);
    Hold(1, "Final0", 40);
    StartFromRegion1();
    UI::ProductIconUI& met = *LabelOf(2)->display->SpawnedIcons().front();
    EXPECT_EQ(met.Product()->Amount(), 0);
    EXPECT_TRUE(met.ZeroIcon().Object().ActiveSelf()) << "a tick instead of 0";
    EXPECT_FALSE(met.AmountLabel().Object().ActiveSelf());

    // The labels show what was there when the selection started.
    Hold(1, "Final0", 60);
    Step(2);
    // The storage now holds 100, but the label keeps the 40 it was filled with at the start.
    EXPECT_EQ(LabelOf(1)->display->Shown(), (std::vector<MapObjects::ProductTransfer>{{"Final0", 40}}));
}

TEST_F(StrategicSelectionLabelsTest, AFullStorageShowsThreeTilesAndCountsTheRest)
{
    // Six products with amounts 10 to 15: the first three get tiles and the other three are
    // counted as +3.
    for (int t = 0; t < 6; ++t)
        Hold(1, "Final" + std::to_string(t), 10 + t);
    StartFromRegion1();
    StrategicRegionStorageDisplayUI& display = *LabelOf(1)->display;
    EXPECT_EQ(display.Shown(),
              (std::vector<MapObjects::ProductTransfer>{{"Final0", 10}, {"Final1", 11}, {"Final2", 12}}));
    EXPECT_EQ(display.NotShown(), 3u);
    EXPECT_TRUE(display.moreLabel->Object().ActiveSelf());
    EXPECT_EQ(display.moreLabel->GetText(), "+3");
    EXPECT_FALSE(display.emptyLabel->Object().ActiveSelf());
}

TEST_F(StrategicSelectionLabelsTest, TheLabelsGoWhicheverWayTheSelectionEnds)
{
    Hold(1, "Final0", 50);
    // The three ways run one after another on the same HUD, so each later row also checks that the
    // selection can start again after the previous end.
    struct Case
    {
        const char* way;
        std::function<void()> end;
    } const cases[] = {
        {"confirmed", [this] { mode->Confirm(); }},
        {"cancelled", [this] { mode->Cancel(); }},
        {"left for the map", [this] { bus.Fire(World::StartMapViewSignal{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        StartFromRegion1();
        // Regions 1, 2 and 4 have labels. The count is asserted before the end, so that finding
        // none afterwards means they were removed.
        ASSERT_EQ(Standing().size(), 3u);
        ASSERT_EQ(mode->SpawnedMapViews().size(), 3u);
        // No target has been chosen at this point, and confirming still leads back to the map. The
        // signal in the last row goes past the mode's own methods, and the labels must go then
        // too.
        c.end();
        Step(2);
        EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::MapView);
        EXPECT_TRUE(mode->SpawnedMapViews().empty());
        EXPECT_EQ(Standing(), std::vector<std::string>{});
    }
}

TEST_F(StrategicSelectionLabelsTest, AnotherSelectionReplacesTheLabels)
{
    StartFromRegion1();
    // Started again while it runs, as a second Send would.
    Region(1).Targetable().StartTargetSelection(MapObjects::MissionDirection::Push);
    Step(2);
    // Three and not six: the second start removed the labels of the first. The same count is
    // checked again below after a cancel and a new start.
    EXPECT_EQ(Standing().size(), 3u);
    mode->Cancel();
    Step();
    StartFromRegion1();
    EXPECT_EQ(Standing().size(), 3u);
    EXPECT_EQ(mode->SpawnedMapViews().size(), 3u);
}

TEST_F(StrategicSelectionLabelsTest, ALabelHangsUnderItsRegionsNameplateAndFollowsTheMapUnderTheHud)
{
    Hold(1, "Final0", 50);
    StartFromRegion1();
    engine::SceneObject& eye = scenes.ActiveScene().CreateObject("Camera");
    eye.Transform().SetPosition({15, 5, -600});
    auto& camera = eye.AddComponent<engine::Camera>();
    // Plate and label need the same camera, or their places on screen could not be compared.
    for (int32_t id : {1, 2})
        for (World::MapView* view : std::initializer_list<World::MapView*>{&Plate(id), LabelOf(id)})
            view->SetMainCamera(&camera);
    Step(2);
    for (int32_t id : {1, 2}) {
        SCOPED_TRACE(id);
        const engine::Rect plate =
            Find(Plate(id).Object(), "Plate")->GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Rect label = LabelOf(id)->Object().GetComponent<engine::RectTransform>()->ScreenRect();
        ASSERT_GT(label.Width, 0);
        ASSERT_GT(label.Height, 0);
        // Screen Y grows upwards here: Y is a rectangle's lower edge and Y + Height its upper one.
        // The label's top may lie from 0 to 30 below the plate's bottom.
        EXPECT_LE(label.Y + label.Height, plate.Y) << "below the name, clear of it";
        EXPECT_GE(label.Y + label.Height, plate.Y - 30) << "and close under it";
        EXPECT_NEAR(label.X + label.Width / 2, plate.X + plate.Width / 2, 2) << "centred under it";
    }
    // The badge, then the tiles, side by side in the box.
    const auto rectOf = [](engine::SceneObject& o) { return o.GetComponent<engine::RectTransform>()->ScreenRect(); };
    const engine::Rect box = rectOf(LabelOf(1)->Object());
    const engine::Rect badge = rectOf(*LabelOf(1)->display->badge);
    // The icon's parent is the tile, and the tile is what the layout sizes.
    const engine::Rect tile = rectOf(*LabelOf(1)->display->SpawnedIcons().front()->Object().Parent());
    EXPECT_LE(badge.X + badge.Width, tile.X);
    EXPECT_FLOAT_EQ(tile.Width, tile.Height) << "the tile at its whole size";
    // The 16 is the margin above and below the tile taken together.
    EXPECT_NEAR(tile.Height, box.Height - 16, 0.5) << "the box as tall as the tile and its margins";
    EXPECT_GT(badge.Width, tile.Width / 3) << "room for the badge";
    EXPECT_GE(tile.X, box.X);
    EXPECT_LE(tile.X + tile.Width, box.X + box.Width);
    EXPECT_GE(tile.Y, box.Y);
    EXPECT_LE(tile.Y + tile.Height, box.Y + box.Height);

    // Moving the camera by 10 to the right must shift the label to the left on screen. The test
    // asks for more than 1, so that rounding cannot pass as movement.
    const engine::Vec2 before = LabelOf(1)->ScreenPosition();
    eye.Transform().SetPosition({25, 5, -600});
    Step(2);
    EXPECT_LT(LabelOf(1)->ScreenPosition().x, before.x - 1) << "the map moved right to left under the camera";

    // The labels stand above the map's nameplates and under the HUD's panels.
    const int labels = Host().GetComponent<engine::Canvas>()->SortingOrder();
    // The plate's order is read from its root canvas, as that is the one to set against the
    // labels' own canvas.
    EXPECT_GT(labels, Plate(1).Object().GetComponent<engine::Canvas>()->RootCanvas()->SortingOrder());
    EXPECT_LT(labels, hud.Canvas->GetComponent<engine::Canvas>()->SortingOrder());
    // A tap on a label, its tiles too, is the region's under it: the labels' canvas takes none.
    auto* raycaster = Host().GetComponent<engine::GraphicRaycaster>();
    ASSERT_NE(raycaster, nullptr);
    for (const engine::Rect r : {box, tile}) {
        engine::PointerEventData tap;
        tap.Position = {r.X + r.Width / 2, r.Y + r.Height / 2};
        std::vector<engine::RaycastResult> hits;
        // The labels' raycaster is asked directly, so canvases above or below have no say in the
        // result. The message reads hits.front() when the expectation fails, and then there is at
        // least one hit.
        raycaster->Raycast(tap, hits);
        EXPECT_TRUE(hits.empty()) << hits.front().Object->Name();
    }
}

} // namespace
} // namespace QMX::Hud::testing

namespace QMX::Hud::testing {
namespace {

TEST_F(StrategicSelectionLabelsTest, PlatesAndLabelsUnderThePlaneCardsAreNotDrawnThroughThem)
{
    Hold(1, "Final0", 50);
    StartFromRegion1();
    // Choosing a target moves the mode on to the vehicles; after half a second the plane cards
    // must be up, as their places are measured next.
    mode->ChooseTarget(Region(4).Targetable());
    Seconds(0.5);
    ASSERT_EQ(mode->State(), StrategicTargetSelectionMode::ViewState::VehicleSelect);
    // The camera puts region 2's centre on the middle card; region 4 lies far right of the strip.
    const auto* panel = mode->Object().GetComponent<StrategicTargetSelectionPanel>();
    ASSERT_TRUE(panel && panel->Selector() && !panel->Selector()->Cards().empty());
    // Keeps the card whose centre is nearest to x = 1280. A width of 0 means that none has been
    // taken yet, so the first card is accepted whatever its distance.
    engine::Rect card{};
    for (VehicleSelectorCardUI* c : panel->Selector()->Cards()) {
        const engine::Rect r = UI::SeenRect(*c->Object().GetComponent<engine::RectTransform>());
        if (card.Width == 0 || std::abs(r.X + r.Width / 2 - 1280) < std::abs(card.X + card.Width / 2 - 1280)) card = r;
    }
    engine::SceneObject& eye = scenes.ActiveScene().CreateObject("Camera");
    auto& camera = eye.AddComponent<engine::Camera>();
    // The centre's height on screen moves in step with the camera's.
    const auto centreY = [&](float y) {
        eye.Transform().SetPosition({15, y, -100});
        return camera.WorldToScreenPoint({15, 5, 0}).y;
    };
    // Two samples give the screen distance per unit of camera height, and the target height
    // follows from it. With 720 at height 5, 700 at height 6 and a card centre at 300, the camera
    // goes to 5 + (300 - 720) / -20 = 26. The last call is made for its side effect, leaving the
    // camera there.
    const float at5 = centreY(5), at6 = centreY(6);
    centreY(5 + (card.Y + card.Height / 2 - at5) / (at6 - at5));
    for (int32_t id : {2, 4})
        for (World::MapView* view : std::initializer_list<World::MapView*>{&Plate(id), LabelOf(id)})
            view->SetMainCamera(&camera);
    Step(2);
    const engine::Vec2 onScreen = Plate(2).ScreenPosition();
    // Asserts that the plate's point really lies on the card before its drawing is judged;
    // otherwise a wrong camera place would look like a drawing error.
    ASSERT_GT(onScreen.x, card.X);
    ASSERT_LT(onScreen.x, card.X + card.Width);
    ASSERT_NEAR(onScreen.y, card.Y + card.Height / 2, 2);

    // Reads whether the view's canvas is enabled: a covered view stays in the scene and just stops
    // being drawn.
    const auto drawn = [](World::MapView& view) { return view.ViewCanvas()->Enabled(); };
    EXPECT_FALSE(drawn(Plate(2))) << "under the card";
    EXPECT_FALSE(drawn(*LabelOf(2)));
    EXPECT_TRUE(drawn(Plate(4))) << "beside the cards";
    EXPECT_TRUE(drawn(*LabelOf(4)));

    mode->Cancel();
    Seconds(0.5);
    // Cancelling removes the labels, so the plate alone is left to check. It must be switched on
    // again although the camera has not moved.
    EXPECT_TRUE(drawn(Plate(2))) << "back on the map";
}

} // namespace
} // namespace QMX::Hud::testing

namespace QMX::Hud::testing {
namespace {

// Compares screen rectangles half a second after the start. The prompt must lie between the
// panel's lower and upper edges and take more than half its width; its left and right edges are
// not checked.
TEST_F(StrategicSelectionLabelsTest, ThePromptToChooseARegionStandsInItsPanel)
{
    StartFromRegion1();
    Seconds(0.5);
    const engine::Rect panel = Find(mode->Object(), "TargetPanel")->GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Rect prompt =
        Find(mode->Object(), "TargetPanel/Prompt")->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_GE(prompt.Y, panel.Y);
    EXPECT_LE(prompt.Y + prompt.Height, panel.Y + panel.Height);
    EXPECT_GT(prompt.Width, panel.Width / 2) << "room for the text beside the cancel button";
}

} // namespace
} // namespace QMX::Hud::testing
