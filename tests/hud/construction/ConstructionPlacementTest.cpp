// The placement mode in the real HUD: the shadow beside a road along the x axis on the real 2D physics (the
// region's polygon, water, an obstacle and a beetroot patch's trait area), moved by dragging its handle with
// injected input; confirm buys the building where the shadow stands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ConstructionTestKit.hpp"
#include "core/geometry/geos/Geometry.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/construction/ConstructionPlacementView.hpp"
#include "hud/construction/ConstructionShadow.hpp"
#include "hud/pointers/LeadingPointerSystem.hpp"
#include "mapobjects/cities/CityArea.hpp"
#include "mapobjects/cities/CitySystem.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "world/geodata/QMXGeoJsonReader.hpp"
#include "world/region/GroundBlockers.hpp"
#include "world/regional/Layers.hpp"
#include "world/region/ResourcePatch.hpp"

namespace {

using namespace QMX::Hud;
using QMX::World::Layers;

/// How far an arrow's turn is from a direction, in degrees either way round.
float TurnOff(const LeadingPointer& pointer, float degrees)
{
    // The remainder brings the difference below 360, and the smaller of it and its complement is
    // the shorter way round, 0 to 180. A rotation of 355 against 0 gives min(355, 5) = 5, and -90
    // against 270 gives 0.
    const float off = std::fmod(std::abs(pointer.Rotation() - degrees), 360.0f);
    return std::min(off, 360 - off);
}

// Lays out a small region by hand and drives the placement mode in it. Start opens the mode,
// Shadow() reaches the current shadow, and a test moves it in one of three ways: directly by
// UpdateBuildingShadow, through the pointer by MovePointer, or with injected input by
// DragPointerTo. Objects made by Box and Patch are noted in world for the destructor.
struct Placement : hudtest::HudWithBuildings
{
    std::vector<engine::SceneObject*> world;
    // Both trigger signals share one list in firing order: a "+" stands before the number of a
    // forward trigger and a "-" before that of a back trigger.
    std::vector<std::string> triggers;
    std::vector<engine::Subscription> subs;

    Placement()
    {
        kit.currencies.Balance[QMX::Core::CurrencyType::Money] = 1e6;
        // Sizes are full widths: the region covers -200 to 200 both ways, the lake x 100 to 140
        // and the blocker x -115 to -85, both with y 0 to 30. A building standing at y 12 falls
        // inside these two, although its entrance lies on the road at y 0.
        Box("Region", Layers::Regions, {0, 0}, {400, 400});
        Box("Lake", Layers::Water, {120, 15}, {40, 30});
        Box("Blocker", Layers::Collidables, {-100, 15}, {30, 30});
        Patch("BeetrootPatch", "Beetroot", {50, 0});
        Patch("SaltPatch", "Salt", {-40, 0});
        subs.push_back(kit.bus.Subscribe<QMX::Core::FireTutorialTriggerSignal>(
            [this](const auto& s) { triggers.push_back("+" + std::to_string(static_cast<int>(s.Trigger))); }));
        subs.push_back(kit.bus.Subscribe<QMX::Core::FireTutorialBackTriggerSignal>(
            [this](const auto& s) { triggers.push_back("-" + std::to_string(static_cast<int>(s.Trigger))); }));
        Step(1);
    }
    // Runs before the base fixture is torn down, while the scene that holds these objects still
    // exists. It also covers patches that a test has moved under the region's object, as they
    // remain in the list.
    ~Placement() override
    {
        for (engine::SceneObject* o : world)
            o->DestroyImmediate();
    }
    void Box(const char* name, int layer, engine::Vec2 centre, engine::Vec2 size)
    {
        engine::SceneObject& o = kit.world.Object(name);
        o.SetLayer(layer);
        o.Transform().SetPosition({centre.x, centre.y, 0});
        o.AddComponent<engine::BoxCollider2D>().SetSize(size);
        world.push_back(&o);
    }
    /// A 20 km square patch of a committed product; the patch makes itself a trait area with the resources trait.
    void Patch(const char* name, const std::string& productId, engine::Vec2 centre)
    {
        engine::SceneObject& o = kit.world.Object(name);
        QMX::World::ResourceInformation info;
        info.ExtractableProduct = defs.production->AvailableProducts().Definitions().at(productId).get();
        // The outline is local to the patch, 10 to each side, and centre moves it into the world.
        // A patch at x 50 thus covers x 40 to 60 and y -10 to 10: it holds an entrance on the road
        // but not a building's centre at y 12.
        info.GeometryLocal = std::make_shared<const QMX::Core::Geometry>(
            QMX::Core::Geometry::ReadWkt("POLYGON((-10 -10, -10 10, 10 10, 10 -10, -10 -10))"));
        info.WorldAnchor = centre;
        info.Name = name;
        QMX::World::ResourcePatch::Create(o, info);
        o.Transform().SetPosition({centre.x, centre.y, 0});
        world.push_back(&o);
        kit.Frame(0);
    }

    ConstructionPlacementMode& Mode()
    {
        return *At("ConstructionPlacementView")->GetComponent<ConstructionPlacementMode>();
    }
    // Null while no placement runs, since the mode's pointer is gone then. Every start makes a new
    // shadow, so fetch it again instead of keeping the result over the end of a placement.
    ConstructionShadow* Shadow() { return Mode().Pointer() ? Mode().Pointer()->Shadow() : nullptr; }
    engine::Button& Confirm()
    {
        return *At("ConstructionPlacementView/PlacementPanel/Confirm")->GetComponent<engine::Button>();
    }
    void Start(const std::string& id)
    {
        kit.bus.Fire(StartConstructionPlacementViewSignal{&Def(id)});
        Step(2);
    }
    engine::Vec2 ScreenOf(engine::Vec3 world) const
    {
        const engine::Vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    /// Drags the handle so that its tip lands on a ground point.
    void DragPointerTo(engine::Vec3 ground)
    {
        engine::SceneObject& handle = *At("ConstructionPlacementView/Markers/HandleTip/Handle");
        engine::SceneObject& tip = *At("ConstructionPlacementView/Markers/HandleTip");
        const engine::Vec2 from = Centre(*handle.GetComponent<engine::RectTransform>());
        const engine::Vec2 tipAt = Centre(*tip.GetComponent<engine::RectTransform>());
        // Input has to grab the handle, but the tip is what must land on the target, so the
        // distance between them is added to the drag's end. With the tip at (1280, 720), the
        // handle at (1280, 600) and a target at (1500, 900), the drag ends at (1500, 780).
        const engine::Vec2 to = ScreenOf(ground) + (from - tipAt);
        inject.Drag(from, to, 20);
        Step(24);
    }
};

TEST_F(Placement, TheShadowStandsBesideTheRoadAndIsValidOnlyOverItsOwnPatch)
{
    Start("BeetrootExtractor");
    ASSERT_NE(Shadow(), nullptr);
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::ConstructionPlacementView);

    struct Case
    {
        // In these rows the building takes the pointer's x, and the pointer's y only picks the
        // side: 20 gives 12 and -30 gives -12. Almost on the road there is no side, so the
        // building stays at y 0.
        engine::Vec3 pointer;
        bool valid;
        engine::Vec3 building;
        const char* why;
    } const cases[] = {
        {{50, 20, 0}, true, {50, 12, 0}, "entrance on the beetroot patch"},
        {{50, -30, 0}, true, {50, -12, 0}, "the other side of the road"},
        {{-40, 20, 0}, false, {-40, 12, 0}, "a patch of another product"},
        {{0, 20, 0}, false, {0, 12, 0}, "no patch at the entrance"},
        {{120, 20, 0}, false, {120, 12, 0}, "in the lake"},
        {{-100, 20, 0}, false, {-100, 12, 0}, "on the blocker"},
        {{50, 0.000001f, 0}, true, {50, 0, 0}, "on the road itself: no side to stand on"},
        {{250, 20, 0}, false, {250, 12, 0}, "off the region"},
    };
    for (const Case& c : cases) {
        // Called directly with map points, so neither input nor camera plays a part. The position,
        // the verdict and the material are compared for each row, as the tint must follow the
        // verdict in both directions while one shadow is moved from place to place.
        const auto [building, entrance] = Shadow()->UpdateBuildingShadow(c.pointer);
        EXPECT_EQ(Shadow()->IsInValidPosition(), c.valid) << c.why;
        EXPECT_NEAR(building.x, c.building.x, 1e-3) << c.why;
        EXPECT_NEAR(building.y, c.building.y, 1e-3) << c.why;
        EXPECT_NEAR(entrance.y, 0, 1e-4) << c.why;
        EXPECT_EQ(Shadow()->AppliedMaterial()->Name,
                  c.valid ? "BuildingShadowValidMaterial" : "BuildingShadowInvalidMaterial")
            << c.why;
    }
}

TEST_F(Placement, ABuildingWithoutConstraintIsValidWhereverNothingBlocksIt)
{
    Start("SecondaryRegionAccessBuilding");
    // Open road, the salt patch and the beetroot patch in turn: for this building none of them
    // matters. The lake below still refuses it, so blockers count even where no patch is asked
    // for.
    for (float x : {0.f, -40.f, 50.f}) {
        Shadow()->UpdateBuildingShadow({x, 20, 0});
        EXPECT_TRUE(Shadow()->IsInValidPosition()) << x;
    }
    Shadow()->UpdateBuildingShadow({120, 20, 0});
    EXPECT_FALSE(Shadow()->IsInValidPosition());
    // A processor without a city-area registry in its region has nowhere to stand.
    Mode().EndConstruction();
    Step(2);
    Start("SugarProcessingBuilding");
    Shadow()->UpdateBuildingShadow({0, 20, 0});
    EXPECT_FALSE(Shadow()->IsInValidPosition());
}

TEST_F(Placement, DraggingTheHandleMovesTheShadowAndConfirmBuysThereAfterTheWarmup)
{
    Start("BeetrootExtractor");
    EXPECT_FALSE(Shadow()->IsInValidPosition()) << "the screen's centre is no beetroot patch";
    EXPECT_FALSE(Confirm().Interactable());

    DragPointerTo({52, 25, 0});
    // The tolerance of a whole kilometre allows for the way through screen points and injected
    // input; the direct calls in the other tests are held to a thousandth.
    EXPECT_NEAR(Mode().Pointer()->Position().x, 52, 1.0);
    EXPECT_TRUE(Shadow()->IsInValidPosition());
    EXPECT_NE(std::find(triggers.begin(), triggers.end(), "+6"), triggers.end()) << "the handle moved";
    // The confirm button unlocks 0.75 seconds into the placement, so this wait is enough whatever
    // time the drag has taken.
    Seconds(0.8);
    EXPECT_TRUE(Confirm().Interactable());

    const double before = kit.currencies.Balance[QMX::Core::CurrencyType::Money];
    // Read before the tap, because confirming ends the placement and the shadow can no longer be
    // reached afterwards. The built object is compared with this position, not with the point
    // dragged to.
    const engine::Vec3 at = Shadow()->Object().Transform().Position();
    Tap(Confirm().Object());
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::MapView);
    EXPECT_EQ(system->BuildingsInConstructionCount(), 1);
    EXPECT_LT(kit.currencies.Balance[QMX::Core::CurrencyType::Money], before) << "the price was spent";
    ASSERT_EQ(system->SpawnedBuildings().size(), 1u);
    engine::SceneObject& built = *system->SpawnedBuildings().front();
    EXPECT_NEAR(built.Transform().Position().x, at.x, 1e-3);
    EXPECT_NEAR(built.Transform().Position().y, at.y, 1e-3);
    const engine::Vec3 entrance = built.GetComponent<QMX::MapObjects::Targetable>()->EntrancePosition();
    EXPECT_NEAR(entrance.y, 0, 1e-3) << "its entrance on the road";
    EXPECT_EQ(triggers.back(), "+10");
    Step(2);
    // A destroyed object may still be listed among the roots, so a shadow on its way out counts as
    // gone.
    for (engine::SceneObject& o : scenes.ActiveScene().RootObjects())
        EXPECT_TRUE(o.Name() != "ConstructionShadow" || o.IsDestroying());
}

TEST_F(Placement, TheConfirmButtonWaitsThreeQuartersOfASecondEvenOverAValidPlace)
{
    Start("BeetrootExtractor");
    Shadow()->UpdateBuildingShadow({50, 20, 0});
    Mode().Pointer()->MovePointer({50, 20, 0});
    // Two waits bracket the limit of 0.75 seconds: after 0.5 the place is valid but the button is
    // still locked, and after 0.3 more, 0.8 in all, it opens. The validity check in between shows
    // that time alone holds it back.
    Seconds(0.5);
    EXPECT_TRUE(Shadow()->IsInValidPosition());
    EXPECT_FALSE(Confirm().Interactable());
    Seconds(0.3);
    EXPECT_TRUE(Confirm().Interactable());
    // The flag outranks both the valid place and the finished wait, and takes effect with the next
    // step.
    Mode().BlockConfirmButton = true;
    Step();
    EXPECT_FALSE(Confirm().Interactable());
}

TEST_F(Placement, CancelLeavesWithoutAPurchaseAndWithoutTheConfirmTrigger)
{
    Start("BeetrootExtractor");
    // Cleared after the start, so the search below sees only what the cancelling itself fires.
    triggers.clear();
    Tap(*At("ConstructionPlacementView/PlacementPanel/Cancel"));
    Step(2);
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::MapView);
    EXPECT_TRUE(system->SpawnedBuildings().empty());
    EXPECT_EQ(std::find(triggers.begin(), triggers.end(), "+10"), triggers.end());
    EXPECT_EQ(Mode().Pointer(), nullptr);
}

TEST_F(Placement, AFuelStationShowsItsRangeOnceTheRegionalMapPlacedTheDecorAfterTheHud)
{
    // Counts the range children under living shadows. Shadows being destroyed are skipped, because
    // the first placement's may still be among the roots when the second is counted.
    const auto ranges = [this] {
        int count = 0;
        for (engine::SceneObject& o : scenes.ActiveScene().RootObjects())
            if (o.Name() == "ConstructionShadow" && !o.IsDestroying())
                for (engine::SceneObject& child : o.Children())
                    count += child.Name() == "RangeIndicator";
        return count;
    };
    Start("FuelStation");
    EXPECT_EQ(ranges(), 0) << "no regional map yet, so no decor to draw with";
    Mode().EndConstruction();
    Step(2);

    // The decor is supplied only now, after the HUD was built and used once. A new placement then
    // has to pick it up, which would fail if the HUD had settled the matter at its own
    // construction.
    decorSlot.In(scenes.ActiveScene());
    Start("FuelStation");
    EXPECT_EQ(ranges(), 1);
}

TEST_F(Placement, AfterACameraMoveThePointerIsClampedIntoTheMiddleBandOfTheScreen)
{
    // The camera sees 355.6 km by 200 km round the origin: the band runs from a quarter of the width in from
    // each side, and from 40 % below the top to a third above the bottom.
    Start("BeetrootExtractor");
    // Half the width is 100 * 2560 / 1440 = 177.8, so the band runs from x -88.9 to 88.9; top is
    // 100 - 80 = 20 and bottom -100 + 66 = -34. Each axis is clamped by itself: (-150, 50) becomes
    // (-88.9, 20), while (10, -80) keeps its x and becomes (10, -34).
    const float halfWidth = 100.0f * 2560 / 1440;
    const float left = -halfWidth / 2, right = halfWidth / 2, top = 100 - 0.4f * 200, bottom = -100 + 0.33f * 200;
    struct Case
    {
        engine::Vec3 pointer, clamped;
    } const cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{150, 0, 0}, {right, 0, 0}},
        {{-150, 50, 0}, {left, top, 0}},
        {{10, -80, 0}, {10, bottom, 0}},
    };
    for (const Case& c : cases) {
        const engine::Vec3 out = Mode().Pointer()->ClampToScreenMargins(c.pointer);
        EXPECT_NEAR(out.x, c.clamped.x, 0.05f) << c.pointer.x << "," << c.pointer.y;
        EXPECT_NEAR(out.y, c.clamped.y, 0.05f) << c.pointer.x << "," << c.pointer.y;
    }
}

TEST_F(Placement, ArrowsLeadAnExtractorToEachPatchOfItsProductOnScreenOrAtTheEdge)
{
    Patch("FarBeetrootPatch", "Beetroot", {190, 0}); // the camera sees 178 km to each side
    // In the game the patches lie under their region's object.
    for (engine::SceneObject* o : world)
        if (o->GetComponent<QMX::World::ResourcePatch>()) o->SetParent(region.Root);
    Start("BeetrootExtractor");
    Step(1);
    ASSERT_EQ(Mode().SpawnedPointerIds().size(), 2u) << "one arrow per beetroot patch, none for salt";
    auto& arrows = container.Get<LeadingPointerSystem>();
    struct Case
    {
        size_t index;
        float degrees; // down onto the patch on screen, right toward the one beyond the edge
        bool atRightEdge;
    } const cases[] = {{0, 270, false}, {1, 0, true}};
    // The indices rely on the order in which the patches were made: 0 is the one at x 50, in view,
    // and 1 the one at x 190, whose near side at 180 already lies beyond the 178 the camera sees.
    for (const Case& c : cases) {
        engine::SceneObject* arrow = arrows.Arrow(Mode().SpawnedPointerIds()[c.index]);
        ASSERT_NE(arrow, nullptr);
        EXPECT_TRUE(arrow->ActiveSelf()) << c.index;
        EXPECT_EQ(TextOf(*arrow, "Icon"), "🍠") << "the product's icon";
        EXPECT_LT(TurnOff(*arrows.Pointer(Mode().SpawnedPointerIds()[c.index]), c.degrees), 10) << c.index;
        const engine::Rect r = arrow->GetComponent<engine::RectTransform>()->ScreenRect();
        // At the edge, or just beside one of the view's controls that stands at the edge there.
        bool besideAControlAtTheEdge = false;
        // A control counts when it reaches into the right margin, overlaps the arrow in height and
        // has its left side within one pixel of the arrow's right side. The arrow has then been
        // pushed inwards by that control and is still as far out as it can be.
        for (const engine::Rect& control : arrows.Controls())
            besideAControlAtTheEdge |= control.X + control.Width > 2560 - LeadingPointerSystem::EdgeMargin &&
                                       control.Y < r.Y + r.Height && r.Y < control.Y + control.Height &&
                                       std::abs(control.X - (r.X + r.Width)) < 1;
        // Compared as two truth values, so it works both ways: the far patch's arrow must stand at
        // the edge, and the near patch's arrow must not.
        EXPECT_EQ(r.X + r.Width > 2560 - LeadingPointerSystem::EdgeMargin * 1.5f || besideAControlAtTheEdge,
                  c.atRightEdge)
            << r.X;
        EXPECT_LE(r.X + r.Width, 2560) << "inside the screen";
    }
    Tap(*At("ConstructionPlacementView/PlacementPanel/Cancel"));
    Step(2);
    EXPECT_EQ(arrows.Count(), 0u) << "the arrows go with the placement";
}

TEST_F(Placement, ATapOnAnArrowTakesTheCameraToItsPatchAndTheMapOrAnotherModeEndsThePlacementWholly)
{
    Patch("FarBeetrootPatch", "Beetroot", {190, 0});
    for (engine::SceneObject* o : world)
        if (o->GetComponent<QMX::World::ResourcePatch>()) o->SetParent(region.Root);
    auto& arrows = container.Get<LeadingPointerSystem>();
    const auto shadows = [this] {
        int n = 0;
        for (engine::SceneObject& o : scenes.ActiveScene().RootObjects())
            n += o.Name() == "ConstructionShadow" && !o.IsDestroying();
        return n;
    };
    Start("BeetrootExtractor");
    Step(1);
    // Emptied first, so the exact comparison below admits a single camera move, the one caused by
    // the tap. Its target is the centre of the far patch, (190, 0).
    mapCamera.Log.clear();
    Tap(*arrows.Arrow(Mode().SpawnedPointerIds()[1]));
    EXPECT_EQ(mapCamera.Log, std::vector<std::string>{"centre 190 0 animated speed 2"});
    EXPECT_EQ(hud.Controller->CurrentHUDViewState(), HUDViewState::ConstructionPlacementView) << "still placing";
    EXPECT_EQ(arrows.Count(), 2u);

    // A tap on the empty map returns the HUD to the map; another mode's start leaves it as well.
    struct Case
    {
        const char* how;
        std::function<void()> leave;
    } const cases[] = {
        {"a tap on the map", [this] { kit.bus.Fire(QMX::Core::StartMapViewSignal{}); }},
        {"another mode",
         [this] {
             kit.bus.Fire(StartConstructionSelectionViewSignal{
                 ConstructionSelectionViewOpenIntent(ConstructionSelectionViewTabs::ProductionTabKey, std::nullopt)});
         }},
    };
    for (const Case& c : cases) {
        // On the first pass the placement from above is still running, so this start replaces it;
        // the count of one shadow shows that the old one does not stay beside the new.
        Start("BeetrootExtractor");
        ASSERT_EQ(shadows(), 1) << c.how;
        c.leave();
        Step(2);
        EXPECT_NE(hud.Controller->CurrentHUDViewState(), HUDViewState::ConstructionPlacementView) << c.how;
        EXPECT_EQ(arrows.Count(), 0u) << c.how << ": the arrows go";
        EXPECT_EQ(shadows(), 0) << c.how << ": the shadow goes";
        EXPECT_EQ(Mode().Pointer(), nullptr) << c.how;
        // Brings the HUD back to the map, so the next pass begins from the same state whichever
        // way this one was left.
        kit.bus.Fire(QMX::Core::StartMapViewSignal{});
        Step(2);
    }
}

TEST_F(Placement, EdgeArrowsStandAboveThePlacementPanel)
{
    // Straight below the screen, and on screen but under the panel (the camera sees 100 km up and down).
    Patch("SouthBeetrootPatch", "Beetroot", {0, -160});
    Patch("HiddenBeetrootPatch", "Beetroot", {0, -92});
    for (engine::SceneObject* o : world)
        if (o->GetComponent<QMX::World::ResourcePatch>()) o->SetParent(region.Root);
    Start("BeetrootExtractor");
    // Centres the view on the origin, so it spans y -100 to 100 and the two southern patches lie
    // where the checks assume: one beyond the lower edge, one just above it.
    camera->Object().Transform().SetPosition({0, 0, -100});
    Step(1);
    ASSERT_EQ(Mode().SpawnedPointerIds().size(), 3u);
    auto& arrows = container.Get<LeadingPointerSystem>();
    const engine::Rect panel =
        At("ConstructionPlacementView/PlacementPanel")->GetComponent<engine::RectTransform>()->ScreenRect();
    // Checks the test's own premise. At 1440 pixels for 200 km, y -92 is 8 km above the lower
    // edge, or about 58 pixels, and the panel has to reach higher than that. If the panel's layout
    // shrinks, this stops the test before the arrow checks lose their meaning.
    ASSERT_LT(ScreenOf({0, -92, 0}).y, panel.Y + panel.Height) << "the fixture hides the patch under the panel";
    // Index 0 is the fixture's own patch at x 50; 1 and 2 are the two made here. Both arrows must
    // point down and have their lower side at or above the panel's top.
    for (const size_t index : {1u, 2u}) {
        engine::SceneObject* arrow = arrows.Arrow(Mode().SpawnedPointerIds()[index]);
        ASSERT_NE(arrow, nullptr);
        EXPECT_TRUE(arrow->ActiveSelf()) << index;
        EXPECT_LT(TurnOff(*arrows.Pointer(Mode().SpawnedPointerIds()[index]), 270), 10) << index;
        const engine::Rect r = arrow->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_GE(r.Y, panel.Y + panel.Height) << "the arrow would cover the panel's name and price: " << index;
    }
}

/// A big city at the origin on the road, its buildable ring around it.
struct PlacementByACity : Placement
{
    // The factory's library is given pointers to these three, so they are members declared before
    // it and destroyed after it.
    QMX::MapObjects::CityDefinition small, medium, large;
    QMX::MapObjects::CityAreaRegistry* registry = nullptr;
    std::unique_ptr<QMX::MapObjects::CityFactory> cities;

    PlacementByACity()
    {
        for (QMX::MapObjects::CityDefinition* d : {&small, &medium, &large})
            d->SetName("City");
        engine::SceneObject& regionObject = *region.Root;
        // The registry sits on the region's object and is also handed to the factory, which links
        // the spawned city's area to the region the processor is placed in. Without a registry
        // there, a processor is refused everywhere, as an earlier test shows.
        registry = &regionObject.AddComponent<QMX::MapObjects::CityAreaRegistry>();
        QMX::MapObjects::CityFactoryServices s;
        s.Products = &kit.world.products;
        s.ProductFactory = &kit.world.factory;
        s.Ids = &kit.world.ids;
        s.Bus = &kit.bus;
        s.AreaRegistry = registry;
        cities =
            std::make_unique<QMX::MapObjects::CityFactory>(s, QMX::MapObjects::CityLibrary{&small, &medium, &large});
        auto& system = regionObject.AddComponent<QMX::MapObjects::CitySystem>(*cities, nullptr);
        QMX::World::GeoFeature city;
        city.Geometry = QMX::Core::Geometry::MakePoint({0, 0});
        city.Attributes = {{"id", 1}, {"name", "Bb"}, {"pop", 10}, {"area", 1.0}, {"rank", "big"}};
        system.SpawnCitiesFromGeoData({&city}, regionObject);
        Step(1);
    }
};

TEST_F(PlacementByACity, AProcessorStandsInTheCitysRingBeyondItsRadiusPlus18)
{
    Start("SugarProcessingBuilding");
    ASSERT_NE(Shadow(), nullptr);
    struct Case
    {
        float x;
        bool valid;
        const char* why;
    } const cases[] = {
        {20, false, "inside the city's radius + 18"},
        {40, true, "in the ring, beyond radius + 18"},
        {58, false, "beyond the ring"},
    };
    for (const Case& c : cases) {
        // The city is at the origin and the entrance stays on the road at the pointer's x, so x is
        // also the entrance's distance from the city. The three rows bracket the ring: its inner
        // limit lies between 20 and 40, its outer one between 40 and 58.
        const auto [building, entrance] = Shadow()->UpdateBuildingShadow({c.x, 20, 0});
        EXPECT_NEAR(entrance.x, c.x, 1e-3) << c.why;
        EXPECT_EQ(Shadow()->IsInValidPosition(), c.valid) << c.why;
    }
}

} // namespace
