// The real program, headless, lessons skipped: a city's order that is ready to claim gets an arrow at the
// screen's edge once the player drags the map away from the city, and a tap where the arrow is drawn takes the
// camera back to the city; where the arrow would stand on one of the HUD's controls it steps off it, and a tap on
// the control reaches the control.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/resources/SharedResources.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/pointers/LeadingPointerSystem.hpp"
#include "hud/shell/PlatformManagementMenu.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/components/Storage.hpp"
#include "ui/widgets/ProxyCanvas.hpp"

namespace {

using namespace QMX;
using apptest::RunUntil;

// Looks the camera up by its tag on every call and keeps nothing. It gives null when no camera
// found carries the tag, and ScreenOf uses the result unchecked, so a region must be entered
// first.
engine::Camera* MainCamera(App::GameSession& game)
{
    for (engine::Camera* camera : game.Scenes().FindObjectsOfType<engine::Camera>(false))
        if (camera->Object().Tag() == "MainCamera") return camera;
    return nullptr;
}

// Projects with the camera as it stands at the moment of the call, so a result is stale once a
// frame moves the camera; callers measure again after each move. The depth is dropped, and a place
// outside the view may give coordinates below 0 or beyond the screen's size, which the off-screen
// checks and the drags rely on.
engine::Vec2 ScreenOf(App::GameSession& game, engine::Vec3 world)
{
    const engine::Vec3 at = MainCamera(game)->WorldToScreenPoint(world);
    return {at.x, at.y};
}

/// The arrow that points at a place, none while there is none.
Hud::LeadingPointer* ArrowAt(App::GameSession& game, engine::Vec3 place)
{
    for (Hud::LeadingPointer* pointer : game.Scenes().FindObjectsOfType<Hud::LeadingPointer>(false)) {
        const engine::Vec3 at = pointer->TrackedPosition();
        // Places are matched on x and y to within 0.01, with z left out. A pointer already being
        // destroyed can still turn up in the search, so it is passed over.
        if (!pointer->Object().IsDestroying() && std::abs(at.x - place.x) < 0.01f && std::abs(at.y - place.y) < 0.01f)
            return pointer;
    }
    return nullptr;
}

// The stages build on each other: the order becomes claimable, the city is dragged out of view,
// the arrow is checked for place and colour, and the tap then has to undo the drags.
TEST(ClaimArrows, AnOrderReadyToClaimOffScreenGetsAnArrowAtTheEdgeWhoseTapTakesTheCameraThere)
{
    apptest::TempDir data;
    apptest::AcceptTerms(data.Path());
    App::GameSession game({.DataDir = data.Path()});
    ASSERT_NE(apptest::EnterRegion(game, 1591), nullptr);
    Economy::ProductOrder* order = nullptr;
    ASSERT_TRUE(RunUntil(game, [&] {
        // Orders on objects other than a city are skipped, because the city's storage is later
        // read from the same object. If several orders match, the last one found is kept.
        for (auto* o : game.Scenes().FindObjectsOfType<Economy::ProductOrder>(true))
            if (!o->IsDiscarded() && o->GetComponent<MapObjects::City>()) order = o;
        return order != nullptr;
    })) << "the region posts an order";
    auto* hud = game.Scenes().FindObjectOfType<Hud::HUDViewController>();
    ASSERT_NE(hud, nullptr);
    // The starting mode matters twice: the drags need the map in front, and after the tap the same
    // mode shows that no other view was opened.
    ASSERT_EQ(hud->CurrentHUDViewState(), Hud::HUDViewState::MapView);

    // Filled as if its delivery had arrived.
    MapObjects::Storage* cityStorage = order->GetComponent<MapObjects::City>()->CityStorage();
    ASSERT_NE(cityStorage, nullptr);
    // Each needed product is deposited in its full amount. The order's state is then awaited over
    // frames rather than read at once.
    for (const auto& need : order->NeededProducts())
        cityStorage->Deposit(need->ProductDefinition().ProductId(), need->Amount());
    ASSERT_TRUE(RunUntil(game, [&] { return order->CurrentOrderState() == Core::ProductOrderState::ReadyToClaim; }));
    // Read once and used both to project the city onto the screen and as the key by which ArrowAt
    // finds its arrow.
    const engine::Vec3 city = order->Object().Transform().Position();

    // The player drags the map until the city lies beyond the screen's edge.
    game.Project().Get<engine::Input>().SetMousePresent(true);
    engine::InputInjector mouse(game.Project().Get<engine::Input>());
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    const engine::Vec2 middle{width / 2, height / 2};
    // Judges the city by its centre point alone, and a point exactly on the border still counts as
    // on screen. The camera is read anew at each call, so this can steer the loop of drags.
    const auto offScreen = [&] {
        const engine::Vec2 at = ScreenOf(game, city);
        return at.x < 0 || at.x > width || at.y < 0 || at.y > height;
    };
    // Where the region opens the city is in view: its arrow, if any yet, is hidden.
    ASSERT_FALSE(offScreen()) << "the region opens with its main city in view";
    // Gives an arrow time to appear before the check; having none at all is accepted too.
    for (int i = 0; i < 30; ++i)
        game.RunFrame();
    if (Hud::LeadingPointer* inView = ArrowAt(game, city)) {
        EXPECT_EQ(inView->Alpha(), 0) << "hidden while in view";
    }
    int drags = 0;
    // The limit of eight makes a map that does not move fail at the assertion below instead of
    // looping for ever.
    for (; drags < 8 && !offScreen(); ++drags) {
        // Pushes the city further towards the side it already leans to. On a screen 1000 wide with
        // the city left of the middle, side is -1 and the drag runs from x 600 to x 100, half the
        // screen's width to the left.
        const float side = ScreenOf(game, city).x < middle.x ? -1.0f : 1.0f;
        // From near the middle, where no panel lies over the map (the task board's sits at the left edge).
        mouse.Drag(middle - engine::Vec2{side * width * 0.1f, 0}, middle + engine::Vec2{side * width * 0.4f, 0}, 20);
        // Lets the camera follow the drag before the city is measured again.
        for (int i = 0; i < 40; ++i)
            game.RunFrame();
    }
    ASSERT_TRUE(offScreen()) << "the drags took the city off screen";
    // Zero drags would mean that the camera had left the city by itself during the frames above.
    EXPECT_GT(drags, 0);

    // Its arrow shows at the edge on the city's side, in the order's claimable colour.
    Hud::LeadingPointer* arrow = nullptr;
    ASSERT_TRUE(RunUntil(
        game,
        [&] {
            // Looked up again on each try, since the arrow may not exist yet; waiting for an alpha
            // of exactly 1 means its place is measured once it is fully shown.
            arrow = ArrowAt(game, city);
            return arrow && arrow->Alpha() == 1;
        },
        20))
        << "the order's arrow shows";
    const engine::Rect r = UI::SeenRect(*arrow->Object().GetComponent<engine::RectTransform>());
    const engine::Vec2 at{r.X + r.Width / 2, r.Y + r.Height / 2};
    const engine::Vec2 cityAt = ScreenOf(game, city);
    EXPECT_TRUE(at.x > 0 && at.x < width && at.y > 0 && at.y < height) << "on screen: " << at.x << "," << at.y;
    // The distance from the arrow's centre to the nearest of the four edges. On a 1280 by 720
    // screen a centre at 60,400 gives the least of 60, 1220, 400 and 320, which is 60.
    const float edgeGap = std::min({at.x, width - at.x, at.y, height - at.y});
    EXPECT_LT(edgeGap, 200) << "at the edge: " << at.x << "," << at.y;
    // The dot product of the two offsets from the middle is positive when they point less than 90
    // degrees apart. A city at 800,100 from the middle and an arrow at 600,50 give 480000 + 5000;
    // an arrow at the opposite edge would give a negative number.
    EXPECT_GT((cityAt.x - middle.x) * (at.x - middle.x) + (cityAt.y - middle.y) * (at.y - middle.y), 0)
        << "on the city's side of the screen";
    auto& shared = game.Scenes().GetSceneByName("MainScene")->GetContainer()->Get<Core::ISharedResources>();
    const engine::Image* background = nullptr;
    // The colour is read from the child named Background, not from the arrow's own object.
    for (engine::SceneObject& child : arrow->Object().Children())
        if (child.Name() == "Background") background = child.GetComponent<engine::Image>();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetColor(), shared.GetSharedColor("OrderClaimable").Color());

    // A tap where it is drawn brings the camera back to the city.
    const engine::Ref<Hud::LeadingPointer> alive(arrow);
    ASSERT_TRUE(apptest::TapUi(game, mouse, arrow->Object()));
    EXPECT_TRUE(RunUntil(
        game,
        [&] {
            // The city's offset from the middle in pixels, measured anew as the camera travels. An
            // offset of 24,18 has length 30 and passes.
            const engine::Vec2 off = ScreenOf(game, city) - middle;
            return std::sqrt(off.SqrLength()) < 40;
        },
        20))
        << "the camera centred on the city";
    EXPECT_EQ(hud->CurrentHUDViewState(), Hud::HUDViewState::MapView) << "the tap opened nothing else";
    EXPECT_TRUE(RunUntil(
        game, [&] { return arrow->Alpha() == 0; }, 5))
        << "with the city in view the arrow fades out";
    ASSERT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}

// The comparisons are strict, so rectangles that merely touch do not overlap: one from 0 to 50 and
// one starting at 50 are clear of each other.
bool Overlap(const engine::Rect& a, const engine::Rect& b)
{
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

// All cases share one session, so each must leave the map view in front and nothing unfolded over
// it, or the next case's drags would not reach the map.
TEST(ClaimArrows, AnArrowAtTheEdgeStepsOffTheHudControlsSoTheirTapsReachThem)
{
    apptest::TempDir data;
    apptest::AcceptTerms(data.Path());
    App::GameSession game({.DataDir = data.Path()});
    // The building is kept because the headquarters button's case checks that the camera goes
    // there.
    MapObjects::Building* hq = apptest::EnterRegion(game, 1591);
    ASSERT_NE(hq, nullptr);
    Economy::ProductOrder* order = nullptr;
    ASSERT_TRUE(RunUntil(game, [&] {
        for (auto* o : game.Scenes().FindObjectsOfType<Economy::ProductOrder>(true))
            if (!o->IsDiscarded() && o->GetComponent<MapObjects::City>()) order = o;
        return order != nullptr;
    })) << "the region posts an order";
    MapObjects::Storage* cityStorage = order->GetComponent<MapObjects::City>()->CityStorage();
    for (const auto& need : order->NeededProducts())
        cityStorage->Deposit(need->ProductDefinition().ProductId(), need->Amount());
    ASSERT_TRUE(RunUntil(game, [&] { return order->CurrentOrderState() == Core::ProductOrderState::ReadyToClaim; }));
    const engine::Vec3 city = order->Object().Transform().Position();
    auto* hud = game.Scenes().FindObjectOfType<Hud::HUDViewController>();
    ASSERT_NE(hud, nullptr);
    game.Project().Get<engine::Input>().SetMousePresent(true);
    engine::InputInjector mouse(game.Project().Get<engine::Input>());
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    const engine::Vec2 middle{width / 2, height / 2};
    // The object must have a RectTransform, as the component is used without a check.
    const auto rectOf = [](engine::SceneObject& o) { return UI::SeenRect(*o.GetComponent<engine::RectTransform>()); };
    // The player drags the map until the city lies beyond the screen's edge at `spot`, in drags that start and
    // end right of the task board.
    const auto dragCityTo = [&](engine::Vec2 spot) {
        // Twelve drags of at most 500 pixels each, after which it gives up without a word; the
        // overlap assertion in the loop over the cases then reports where the city ended.
        for (int drag = 0; drag < 12; ++drag) {
            // The remaining way is measured afresh for each drag, so whatever an earlier one
            // missed is made up by the next.
            engine::Vec2 d = spot - ScreenOf(game, city);
            const float length = std::sqrt(d.SqrLength());
            // Close enough within 30 pixels. Returning here also keeps a length of zero away from
            // the division below.
            if (length < 30) return;
            // Shortens a long way but keeps its direction: 900,1200 has length 1500 and becomes
            // 300,400, of length 500.
            if (length > 500) d = d * (500 / length);
            // Starting half the way back centres the drag on a point a tenth of the width right of
            // the middle. On a screen 1280 wide that is x 768, so a drag of -500 runs from 1018 to
            // 518.
            const engine::Vec2 from = middle + engine::Vec2{width * 0.1f, 0} - d * 0.5f;
            mouse.Drag(from, from + d, 20);
            for (int i = 0; i < 40; ++i)
                game.RunFrame();
        }
    };

    struct Case
    {
        const char* control; // its path under the map's view
        // A y of 0 is a marker, replaced in the loop by the middle of the control's height; any
        // other y is used as it stands.
        engine::Vec2 beyond; // where the city lies off screen, so that the arrow would stand on the control
    } const cases[] = {
        {"ShellCorner/AccountButton", {-400, 0}},
        {"Counters/PremiumCounter/TopUp", {width + 400, height + 200}},
        {"RegionalButtons/HeadquartersButton", {width + 400, 0}},
        {"TopBar/Logo", {-400, height + 200}},
    };
    engine::SceneObject* mapView = apptest::FindActiveUnder(game, "MapView", "ModeViews");
    ASSERT_NE(mapView, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        engine::SceneObject* control = mapView;
        // Walks the path one name at a time. For "TopBar/Logo" the first pass takes the 6
        // characters from 0, the second takes the rest from 7, and from then becomes npos and ends
        // the loop. A name that is not found leaves control null through the remaining passes, for
        // the assertion below.
        for (std::size_t from = 0, to; from != std::string::npos; from = to == std::string::npos ? to : to + 1) {
            to = std::string(c.control).find('/', from);
            control = control ? control->FindChild(std::string(c.control).substr(from, to - from)) : nullptr;
        }
        ASSERT_NE(control, nullptr);
        // Taken before the drags and compared after them, which holds as long as the control keeps
        // its place on screen while the map moves.
        const engine::Rect target = rectOf(*control);
        // Beyond the edge at the control's height (or, past the corner, at the corner).
        engine::Vec2 spot = c.beyond;
        if (spot.y == 0) spot.y = target.Y + target.Height / 2;
        dragCityTo(spot);
        Hud::LeadingPointer* arrow = nullptr;
        ASSERT_TRUE(RunUntil(
            game,
            [&] {
                arrow = ArrowAt(game, city);
                return arrow && arrow->Alpha() == 1;
            },
            20))
            << "the order's arrow shows";
        // Further frames let the arrow settle in its place before it is measured.
        for (int i = 0; i < 10; ++i)
            game.RunFrame();
        // Clamped to the margins alone, the arrow would stand on the control.
        const engine::Rect drawn = rectOf(arrow->Object());
        // EdgeMargin is in the same units as Size, so the drawn width over Size gives the scale to
        // screen pixels: an arrow drawn at twice its Size has twice the margin.
        const float margin = Hud::LeadingPointerSystem::EdgeMargin * drawn.Width / Hud::LeadingPointer::Size;
        const engine::Vec2 cityAt = ScreenOf(game, city);
        // With a width of 1280 and a margin of 60, a city at x -400 is clamped to 60 and one at x
        // 1680 to 1220.
        const engine::Vec2 clamped{std::clamp(cityAt.x, margin, width - margin),
                                   std::clamp(cityAt.y, margin, height - margin)};
        const engine::Rect wouldBe{clamped.x - drawn.Width / 2, clamped.y - drawn.Height / 2, drawn.Width,
                                   drawn.Height};
        // Without this the next check could pass merely because the arrow was never near the
        // control.
        ASSERT_TRUE(Overlap(wouldBe, target))
            << "the drags brought the arrow's place onto the control: city at " << cityAt.x << "," << cityAt.y;
        EXPECT_FALSE(Overlap(drawn, target)) << "the arrow stands clear of it: " << drawn.X << "," << drawn.Y
                                             << " against " << target.X << "," << target.Y;
        // The city's place before the tap. Had the arrow taken the tap, the camera would fly and
        // the city would shift on screen, so the difference tells which of the two was hit.
        const engine::Vec2 before = ScreenOf(game, city);
        ASSERT_TRUE(apptest::TapUi(game, mouse, *control));
        for (int i = 0; i < 30; ++i)
            game.RunFrame();
        const engine::Vec2 off = ScreenOf(game, city) - before;
        if (std::string(c.control).ends_with("AccountButton")) {
            auto* menu = control->Parent()->GetComponentInChildren<Hud::PlatformManagementMenuUI>(true);
            ASSERT_NE(menu, nullptr);
            EXPECT_TRUE(menu->IsUnwrapped) << "the account menu opens";
            EXPECT_LT(std::sqrt(off.SqrLength()), 40) << "the camera does not fly to the city";
            // The second tap folds the menu again, so that it is out of the way of the next case's
            // drags.
            ASSERT_TRUE(apptest::TapUi(game, mouse, *control));
            EXPECT_TRUE(RunUntil(
                game, [&] { return !menu->IsUnwrapped; }, 5));
        } else if (std::string(c.control).ends_with("TopUp")) {
            EXPECT_EQ(hud->CurrentHUDViewState(), Hud::HUDViewState::PremiumStoreView) << "the store opens";
            // Going back restores the map view, which the next case needs for its drags.
            ASSERT_TRUE(apptest::TapWhenShown(game, mouse, "Back", "PremiumStoreView"));
            ASSERT_TRUE(RunUntil(
                game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::MapView; }, 5));
        } else if (std::string(c.control).ends_with("Logo")) {
            EXPECT_LT(std::sqrt(off.SqrLength()), 40) << "the company's icon is no way to the city";
            EXPECT_EQ(hud->CurrentHUDViewState(), Hud::HUDViewState::MapView);
        } else {
            // Measured before the wait and used in the failure message; the condition measures its
            // own offset anew on each try.
            const engine::Vec2 hqOff = ScreenOf(game, hq->Object().Transform().Position()) - middle;
            EXPECT_TRUE(RunUntil(
                game,
                [&] {
                    const engine::Vec2 o = ScreenOf(game, hq->Object().Transform().Position()) - middle;
                    return std::sqrt(o.SqrLength()) < 40;
                },
                10))
                << "the headquarters come to the middle, not the city: " << hqOff.x << "," << hqOff.y;
        }
    }
    ASSERT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}

} // namespace
