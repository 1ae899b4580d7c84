/*
 * Checks the pointer system from outside: marked elements or map objects are created, pointers are
 * spawned and hidden, and the result is read from the scene. A pointer spawned by id is found
 * under the pointers host by the name "Pointer_" plus the id's name, and its place is taken from
 * its rectangle on the screen. Layout, following and removal happen as frames pass, so the tests
 * step between a change and its check. The later tests turn to the single direction arrow that the
 * same system provides.
 */
#include "guidance/tutorial/ObjectPointerSystem.hpp"

#include <gtest/gtest.h>

#include "core/contracts/TutorialMarks.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/RectTransform.hpp"
#include "guidance/tutorial/overlay/OverlayTestKit.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleServices.hpp"

namespace QMX::Guidance {
namespace {

using Core::PointableObjectId;
using Core::PointablePointerType;

struct ObjectPointerSystemTest : test::OverlayTest
{
    // Stays null in the tests that use interface targets only. The system gets it through a
    // callback that reads this member on each call, so a test can set it after the system has been
    // built.
    engine::Camera* camera = nullptr;
    ObjectPointerSystem pointers{scenes, hosts, PointerServices{[this] { return camera; }, clock, tweens}};

    /// An interface element marked as a target.
    engine::UiBuilder Target(const char* name, PointableObjectId id, PointablePointerType type,
                             engine::Vec2 position = {600, 400})
    {
        // The fixed size of 120 by 80 gives the expected centres below: position plus (60, 40), so
        // an element at (100, 100) has its middle at (160, 140).
        engine::UiBuilder e = Element(name, position, {120, 80});
        e.Add<Core::PointableObject>(id, type, false);
        return e;
    }
    engine::SceneObject* PointerObject(const std::string& name)
    {
        return UI::test::UiTest::Find(pointersHost.Object(), name);
    }
    /// The pointer's place on the screen.
    engine::Vec2 ScreenOf(const PointerView& view)
    {
        // Brings the interface up to date with no time passing, so the rectangle is current but
        // animations do not advance.
        ui.Update(0);
        const engine::Rect r = view.Object().GetComponent<engine::RectTransform>()->ScreenRect();
        return {r.X + r.Width / 2, r.Y + r.Height / 2};
    }
};

TEST_F(ObjectPointerSystemTest, TheFirstRegisteredTargetGetsThePointerThenTheOtherOne)
{
    // Both elements carry the same id, so the order in which they are created decides which one is
    // pointed at.
    engine::UiBuilder first = Target("First", PointableObjectId::BuildButton, PointablePointerType::Tap, {100, 100});
    engine::UiBuilder second = Target("Second", PointableObjectId::BuildButton, PointablePointerType::Tap, {900, 700});
    Step(); // laid out, as a frame of the game has it
    ASSERT_TRUE(pointers.SpawnPointerForPointableObject(PointableObjectId::BuildButton));
    engine::SceneObject* pointer = PointerObject("Pointer_BuildButton");
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->GetComponent<PointerView>()->Tracked(), &first.Object());
    EXPECT_EQ(ScreenOf(*pointer->GetComponent<PointerView>()), (engine::Vec2{160, 140})) << "the element's middle";

    pointers.HideAllPointers();
    // Removes the first element, so the next spawn for this id has only the second to find.
    first.Object().DestroyImmediate();
    ASSERT_TRUE(pointers.SpawnPointerForPointableObject(PointableObjectId::BuildButton));
    // The old and the new pointer have the same name, so a frame passes after the hiding before
    // the lookup by name.
    Step();
    pointer = PointerObject("Pointer_BuildButton");
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->GetComponent<PointerView>()->Tracked(), &second.Object());
}

TEST_F(ObjectPointerSystemTest, APointerWhoseViewIsClosedAndBuiltAgainShowsOnTheNewCopy)
{
    engine::UiBuilder claim = Target("Claim", PointableObjectId::UpgradeClaimButton, PointablePointerType::Tap);
    Step();
    ASSERT_TRUE(pointers.SpawnPointerForPointableObject(PointableObjectId::UpgradeClaimButton));
    engine::SceneObject* pointer = PointerObject("Pointer_UpgradeClaimButton");
    ASSERT_NE(pointer, nullptr);
    claim.Object().DestroyImmediate(); // the details closed
    Step();
    // The pointer is not removed with its target; it turns invisible and waits, which is why the
    // same object can be checked again below.
    EXPECT_EQ(pointer->GetComponent<engine::CanvasGroup>()->Alpha(), 0) << "nothing to point at";
    engine::UiBuilder again =
        Target("Claim", PointableObjectId::UpgradeClaimButton, PointablePointerType::Tap, {200, 300});
    // Several frames are allowed because the new copy need not be picked up in the very next one.
    // No second spawn is made.
    for (int frame = 0; frame < 12; ++frame)
        Step();
    EXPECT_EQ(pointer->GetComponent<PointerView>()->Tracked(), &again.Object());
    EXPECT_EQ(pointer->GetComponent<engine::CanvasGroup>()->Alpha(), 1);
    EXPECT_EQ(ScreenOf(*pointer->GetComponent<PointerView>()), (engine::Vec2{260, 340}));
}

TEST_F(ObjectPointerSystemTest, NoPointerWithoutATargetOrForUndefined)
{
    // An element does carry this id, so the refusal comes from the id being Undefined and not from
    // a missing target. ClaimButton is the opposite case: a proper id with no element.
    Target("Card", PointableObjectId::Undefined, PointablePointerType::Tap);
    EXPECT_FALSE(pointers.SpawnPointerForPointableObject(PointableObjectId::Undefined));
    EXPECT_FALSE(pointers.SpawnPointerForPointableObject(PointableObjectId::ClaimButton));
    EXPECT_EQ(pointers.SpawnedCount(), 0u);
}

TEST_F(ObjectPointerSystemTest, EachTargetKindGetsItsPointer)
{
    struct Case
    {
        PointablePointerType type;
        const char* part; // a part only that kind of pointer has
        // Empty for kinds that do not drag. It is compared with the presence of a DragPointerView,
        // so a drag view on the wrong kind fails as well.
        std::optional<DragPointerView::DragAnimType> drag;
    } const cases[] = {
        {PointablePointerType::Drag, "DragImage", DragPointerView::DragAnimType::Cross},
        {PointablePointerType::DragVertical, "DragImage", DragPointerView::DragAnimType::Vertical},
        {PointablePointerType::DragHorizontal, "DragImage", DragPointerView::DragAnimType::Horizontal},
        {PointablePointerType::Point, "PointerImage", std::nullopt},
        {PointablePointerType::Tap, "Icon", std::nullopt},
        {PointablePointerType::Pinch, "Arrow1", std::nullopt},
        {PointablePointerType::LookAt, "PointerViewport", std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case uses the same id and object names, so the clean-up at the end of the loop is
        // needed for the next lookup to find its own pointer.
        engine::UiBuilder target = Target("Target", PointableObjectId::ConstructionHandle, c.type);
        ASSERT_TRUE(pointers.SpawnPointerForPointableObject(PointableObjectId::ConstructionHandle));
        engine::SceneObject* pointer = PointerObject("Pointer_ConstructionHandle");
        ASSERT_NE(pointer, nullptr);
        EXPECT_NE(UI::test::UiTest::Find(*pointer, c.part), nullptr) << Core::EnumName(c.type);
        auto* drag = pointer->GetComponent<DragPointerView>();
        EXPECT_EQ(drag != nullptr, c.drag.has_value()) << Core::EnumName(c.type);
        if (drag && c.drag) {
            EXPECT_EQ(drag->AnimType(), *c.drag) << Core::EnumName(c.type);
            // Stops partway through the drag, when the image is away from its resting place and
            // the axes it moves on can be read from its offset.
            Seconds(0.2);
            const engine::Vec2 moved = UI::test::UiTest::Find(*pointer, "DragImage")
                                           ->GetComponent<engine::RectTransform>()
                                           ->AnchoredPosition();
            // Cross counts on both axes, Horizontal only on x and Vertical only on y; the axis
            // that is not used must stay at exactly 0.
            const bool sideways = *c.drag != DragPointerView::DragAnimType::Vertical;
            const bool upDown = *c.drag != DragPointerView::DragAnimType::Horizontal;
            EXPECT_EQ(moved.x != 0, sideways) << Core::EnumName(c.type);
            EXPECT_EQ(moved.y != 0, upDown) << Core::EnumName(c.type);
        }
        if (c.type == PointablePointerType::Point) {
            EXPECT_NE(pointer->GetComponent<BasicPointerView>(), nullptr);
            engine::SceneObject& image = *UI::test::UiTest::Find(*pointer, "PointerImage");
            // Half a second at 90 degrees a second is 45 degrees. This is measured ahead of the
            // Step(2) below, so no other time has passed since the spawn.
            Seconds(0.5);
            EXPECT_NEAR(image.Transform().LocalEulerAngles().z, 45, 1) << "turns at 90 degrees a second";
        }
        // Gives the look-at view frames in which to start its two sequences and fit its viewport
        // to the 120 by 80 target.
        Step(2);
        if (c.type == PointablePointerType::LookAt) {
            EXPECT_TRUE(tweens.IsTweening(LookAtPointerView::EyeSequenceId));
            EXPECT_TRUE(tweens.IsTweening(LookAtPointerView::ViewportSequenceId));
            EXPECT_EQ(
                UI::test::UiTest::Find(*pointer, "PointerViewport")->GetComponent<engine::RectTransform>()->SizeDelta(),
                (engine::Vec2{120, 80}))
                << "framed to the target's rectangle";
        }
        // The pointer goes before its target, so it is removed by the hiding itself and not left
        // searching for a new copy.
        pointers.HideAllPointers();
        target.Object().DestroyImmediate();
        Step();
        // Says something only after the LookAt case, as other kinds do not start this sequence.
        // Its id is a constant of the class, so a leftover would be mistaken for one belonging to
        // a later view.
        EXPECT_FALSE(tweens.IsTweening(LookAtPointerView::EyeSequenceId)) << "killed with its view";
    }
    // Only the drag kinds map to an animation; asking for another kind throws and does not fall
    // back to a default.
    EXPECT_THROW(DragPointerView::ForPointerType(PointablePointerType::Tap), std::out_of_range);
}

TEST_F(ObjectPointerSystemTest, APointerFollowsItsTargetAndStaysWhereItWasOnceItIsGone)
{
    engine::UiBuilder target = Target("Target", PointableObjectId::ClaimButton, PointablePointerType::Tap);
    // Spawns from a transform and not from an id; the returned string is the key for Pointer() and
    // HidePointer().
    const std::string id = pointers.SpawnPointerRaw(target.Object().Transform(), PointablePointerType::Tap, false);
    PointerView& view = *pointers.Pointer(id);
    EXPECT_EQ(view.Id().size(), 16u);
    // Moved after the spawn, so the expected (1060, 940), which is (1000, 900) plus half the size,
    // can only come from following.
    target.Rect().SetAnchoredPosition({1000, 900});
    Step();
    // A second frame, because the target's new layout and the pointer's move need not fall into
    // the same one.
    Step();
    EXPECT_EQ(ScreenOf(view), (engine::Vec2{1060, 940}));
    target.Object().DestroyImmediate();
    Step();
    // A pointer spawned by id turns invisible and looks for another element. This one was given a
    // single transform, so it keeps the last place it had.
    EXPECT_EQ(ScreenOf(view), (engine::Vec2{1060, 940}));
}

TEST_F(ObjectPointerSystemTest, HidingAllPointersAlsoRemovesALeadingOneWhoseOwnHideDoesNothingLater)
{
    engine::UiBuilder led = Target("Card", PointableObjectId::T0BuildingCard, PointablePointerType::Tap, {200, 200});
    Target("Other", PointableObjectId::BuildButton, PointablePointerType::Tap);
    Step();
    // Runs from the card to the fixed point (1500, 800). It is spawned beside an ordinary pointer,
    // so that hiding all has to deal with both sorts.
    const std::string leading =
        pointers.SpawnTransformLeadingToPointPointer(led.Object().Transform(), false, {1500, 800, 0}, false);
    ASSERT_TRUE(pointers.SpawnPointerForPointableObject(PointableObjectId::BuildButton));
    Step();
    // The moving part is a child of the leading pointer, so it is looked up inside that object and
    // not by an id's name.
    engine::SceneObject* finger = UI::test::UiTest::Find(*PointerObject("LeadingPointer"), "Pointer");
    ASSERT_NE(finger, nullptr);
    EXPECT_TRUE(finger->ActiveSelf()) << "shown at the start of its run";
    Seconds(1.4);
    const engine::Rect at = finger->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_NEAR(at.X + at.Width / 2, 1500, 2) << "travelled to the point";
    Seconds(1.2);
    // Pointer() returns the base view; the cast is valid because this id came from the leading
    // spawn.
    EXPECT_GE(static_cast<LeadingPointerView*>(pointers.Pointer(leading))->Repetitions(), 2) << "and again";

    pointers.HideAllPointers();
    Step();
    EXPECT_EQ(pointersHost.Object().ChildCount(), 0u);
    EXPECT_EQ(pointers.SpawnedCount(), 0u);
    // The id is stale by now and the next one never existed. Both calls must do nothing, and the
    // count has to stay at 0.
    pointers.HidePointer(leading);
    pointers.HidePointer("no such pointer");
    EXPECT_EQ(pointers.SpawnedCount(), 0u);
}

TEST_F(ObjectPointerSystemTest, TheFirstCarIsPointedAtOnlyWhileItIsOnAMission)
{
    engine::SceneObject& host = scenes.CreateObject("Vehicles");
    // The vehicle sits on this object and the mark on its child "Model", which lets the test tell
    // which of the two the pointer follows.
    engine::SceneObject& car = host.AddChild("T0Car");
    // Parked in its garage: the car does not run, only its state is read.
    host.SetActive(false);
    Transport::VehicleServices services;
    auto& vehicle = car.AddComponent<Transport::TransporterVehicle>(services);
    Core::AddTutorialPointableToObject(car.AddChild("Model"), PointableObjectId::T0VehicleModel,
                                       PointablePointerType::Tap);
    // The target is already marked and present, so only the vehicle's Ready state can cause this
    // refusal. The same call succeeds after the state changes.
    EXPECT_FALSE(pointers.SpawnPointerForPointableObject(PointableObjectId::T0VehicleModel)) << "Ready";
    vehicle.SetCurrentState(Core::TransporterState::MovingToPickup);
    ASSERT_TRUE(pointers.SpawnPointerForPointableObject(PointableObjectId::T0VehicleModel));
    engine::SceneObject* pointer = PointerObject("Pointer_T0VehicleModel");
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->GetComponent<PointerView>()->Tracked(), &car) << "the vehicle itself";
    EXPECT_TRUE(pointer->GetComponent<PointerView>()->IsWorldSpace());
    EXPECT_NE(pointer->GetComponent<TapPointerView>(), nullptr);
}

TEST_F(ObjectPointerSystemTest, AMapTargetIsProjectedThroughTheMapCamera)
{
    engine::SceneObject& cameraObject = scenes.CreateObject("MapCamera");
    camera = &cameraObject.AddComponent<engine::Camera>();
    cameraObject.Transform().SetPosition({0, 0, -10});
    engine::SceneObject& building = scenes.CreateObject("Headquarters");
    // Placed off the camera's axis on purpose: at the origin, a pointer that merely stayed in the
    // middle of the screen would pass too.
    building.Transform().SetPosition({1, 0.5f, 0});
    Core::AddTutorialPointableToObject(building, PointableObjectId::MainHqBuilding, PointablePointerType::Tap);
    ASSERT_TRUE(pointers.SpawnPointerForPointableObject(PointableObjectId::MainHqBuilding));
    PointerView& view = *PointerObject("Pointer_MainHqBuilding")->GetComponent<PointerView>();
    Step();
    // Computed with the same camera, so the check does not depend on the size of the screen.
    const engine::Vec3 expected = camera->WorldToScreenPoint(building.Transform().Position());
    const engine::Vec2 at = ScreenOf(view);
    EXPECT_NEAR(at.x, expected.x, 0.5f);
    EXPECT_NEAR(at.y, expected.y, 0.5f);
}

} // namespace
} // namespace QMX::Guidance

namespace QMX::Guidance {
namespace {

TEST(DirectionArrowViewModel, TurnsTowardsTheTargetOnTheGround)
{
    // The roll is 180 minus the clockwise angle from straight ahead, with x to the right and y
    // ahead: (3, 3) lies at 45 degrees and gives 135, (-5, 0) at -90 gives 270. A zero delta has
    // no angle and is expected to give 0, not the 180 of straight ahead.
    struct Case
    {
        engine::Vec2 Delta;
        float Roll;
    } cases[] = {
        {{0, 5}, 180},               // ahead: the picture, pointing at the viewer, turns round
        {{5, 0}, 90},                // right
        {{-5, 0}, 270},              // left
        {{0, -5}, 0},                // behind
        {{3, 3}, 135},  {{0, 0}, 0}, // no direction at all
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DirectionArrowViewModel::RollTowards(c.Delta), c.Roll, 0.01f) << c.Delta.x << ", " << c.Delta.y;
}

TEST_F(ObjectPointerSystemTest, TheDirectionArrowShowsOnlyForATargetOffTheScreenWithinTheMiddleOfTheEdges)
{
    engine::SceneObject& cameraObject = scenes.CreateObject("MapCamera");
    camera = &cameraObject.AddComponent<engine::Camera>();
    cameraObject.Transform().SetPosition({0, 0, -10});
    engine::SceneObject& building = scenes.CreateObject("Headquarters");
    Core::AddTutorialPointableToObject(building, PointableObjectId::MainHqBuilding, PointablePointerType::Tap);
    // Searches the children as well as the object itself, so the test does not depend on where the
    // mark was attached. The arrow tracks this mark, not an id.
    auto* target = building.GetComponentInChildren<Core::PointableObject>();
    ASSERT_NE(target, nullptr);

    DirectionArrowViewModel& arrow = pointers.DirectionArrow();
    // Repeated calls return the same arrow, so the reference taken above remains the one to check.
    EXPECT_EQ(&pointers.DirectionArrow(), &arrow) << "one arrow";
    Step();
    EXPECT_FALSE(arrow.Shown()) << "no target";

    arrow.StartTracking(*target);
    // Starting to track does not show the arrow by itself; the next frame decides, once it is
    // known whether the target is in view.
    EXPECT_FALSE(arrow.Shown()) << "hidden until its next frame";
    // Slightly off the centre but well inside the view, so the arrow has to stay hidden although
    // it has a target.
    building.Transform().SetPosition({0.1f, 0.1f, 0});
    Step();
    EXPECT_FALSE(arrow.Shown()) << "the target is in view";

    building.Transform().SetPosition({-500, 0, 0}); // far off the left edge
    Step();
    ASSERT_TRUE(arrow.Shown());
    ui.Update(0);
    const engine::Rect r = arrow.Object().GetComponent<engine::RectTransform>()->ScreenRect();
    // The target is far outside, but the arrow is held at a fifth of the width: a camera 1000
    // pixels wide would put it at x = 200.
    EXPECT_NEAR(r.X + r.Width / 2, 0.2f * static_cast<float>(camera->PixelWidth()), 0.5f) << "at 20 % of the width";
    EXPECT_NEAR(arrow.Object().FindChild("Arrow")->Transform().LocalEulerAngles().z, 270, 0.01f) << "turned left";

    // The target is still off the screen here, so the arrow can only be hidden because tracking
    // ended.
    arrow.StopTracking();
    Step();
    EXPECT_FALSE(arrow.Shown());
}

} // namespace
} // namespace QMX::Guidance
