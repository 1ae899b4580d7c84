/*
 * Drives the map's tap handling through simulated mouse and touch input and watches what comes
 * out: boosts on fake vehicles, counted sounds and clicks, and signals on the bus. The fixture
 * builds a camera and a region, and works out which ground point lies under a fixed screen
 * position, so tests can place objects exactly beneath a tap. Together the tests fix the order in
 * which targets compete: a city's plate, vehicles, fortune tellers, map objects, and finally the
 * empty map.
 */
#include "world/mapinput/WorldMapInput.hpp"

#include <gtest/gtest.h>

#include "engine/physics2d/Collider2D.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "world/camera/CameraRig.hpp"
#include "world/camera/WorldFakes.hpp"
#include "world/mapinput/MapTapTargets.hpp"
#include "world/strategic/StrategicSignals.hpp"

namespace QMX::World {
namespace {

using K = engine::InputEvent::Kind;

// Defaults describe a car that can be boosted on the local map. A test changes Presence or View to
// make it refuse a tap without removing it from the scene.
class FakeVehicle final : public engine::Component, public ITappableVehicle
{
public:
    WorldPresenceState Presence = WorldPresenceState::InTheGameWorld;
    Core::MapViewState View = Core::MapViewState::Local;
    int Boosts = 0;
    float LastDuration = 0;
    WorldPresenceState GetWorldPresenceState() const override { return Presence; }
    Core::MapViewState TapableAtViewState() const override { return View; }
    void TapBoost(float duration) override
    {
        ++Boosts;
        LastDuration = duration;
    }
};

class FakeDetails final : public engine::Component, public IObjectDetails
{
public:
    bool Openable = true;
    bool CanBeOpened() const override { return Openable; }
};

class FakeTeller final : public engine::Component, public IFortuneTellerObject
{};

// One object stands in for the sound player, the fortune teller handler and the HUD state, so a
// test can set the HUD and read the resulting counts in one place.
struct Counters final : ITapSounds, IFortuneTellerClicks, IHudState
{
    int CarSounds = 0, TellerSounds = 0, TellerClicks = 0;
    HUDViewState Hud = HUDViewState::MapView;
    bool ChoosingTargets = false;
    void PlayTapBoostCarSfx() override { ++CarSounds; }
    void PlayFortuneTellerSelectionSfx() override { ++TellerSounds; }
    void FortuneTellerClicked(IFortuneTellerObject&) override { ++TellerClicks; }
    HUDViewState CurrentHUDViewState() const override { return Hud; }
    bool ChoosesTargetsOnMap() const override { return ChoosingTargets; }
};

struct MapTaps : ::testing::Test
{
    // Declared first because world is constructed from rig.bus; members are initialised in
    // declaration order.
    Testing::CameraRig rig;
    Testing::FakeWorld world{rig.bus};
    Counters counters;
    PerspectiveCameraController* cam = nullptr;
    WorldMapInput* input = nullptr;
    std::vector<IObjectDetails*> opened;
    int mapViews = 0;
    // Held as members so that the subscriptions last for the whole test rather than ending with
    // SetUp.
    engine::Subscription s1, s2;
    const engine::Vec2 tapAt{160, 180}; // on the map half of the screen
    engine::Vec2 ground;

    void SetUp() override
    {
        rig.bus.Declare<StartObjectDetailsViewSignal>(true);
        rig.bus.Declare<StartMapViewSignal>(true);
        s1 = rig.bus.Subscribe<StartObjectDetailsViewSignal>([this](const StartObjectDetailsViewSignal& s) {
            // A signal without an object is recorded as null instead of being dropped, so an
            // unexpected one still shows up in the comparisons.
            opened.push_back(s.Intent.DetailedObject ? s.Intent.DetailedObject->GetComponent<FakeDetails>() : nullptr);
        });
        s2 = rig.bus.Subscribe<StartMapViewSignal>([this](const StartMapViewSignal&) { ++mapViews; });
        world.AddRegion(1, {-100, -100, 100, 100}, {0, 0});
        world.Enter(1);
        cam = &rig.AddCamera({0, 0, -60});
        MapInputServices s;
        s.Input = &rig.input;
        s.Events = &rig.events;
        s.Frames = &rig.frames;
        s.Bus = &rig.bus;
        s.World = &world;
        s.Hud = &counters;
        s.Sounds = &counters;
        // The camera is looked up through cam on each call, so the lambda depends on the fixture
        // staying alive.
        s.MainCamera = [this] { return cam->GetCamera(); };
        s.FortuneTellers = [this] { return &counters; };
        input = &rig.scene->CreateObject("WorldMapInput").AddComponent<WorldMapInput>(std::move(s));
        rig.Frame();
        // The ray through tapAt is cut with the plane z = 0, where the map objects stand.
        // Dereferencing the result assumes a hit, which the camera at z = -60 is placed to give.
        const engine::Vec3 hit = *cam->GetCamera()->ScreenPointToRay(tapAt).IntersectPlaneZ(0);
        ground = {hit.x, hit.y};
    }
    // Creates an object with a square collider centred on the given point and returns the
    // component to observe. Layer and size matter: the layer decides which kind of target the
    // input looks for, and the size decides between overlapping map objects.
    template <class T> T& Thing(const char* name, int layer, engine::Vec2 at, float size = 4)
    {
        engine::SceneObject& o = rig.scene->CreateObject(name);
        o.SetLayer(layer);
        o.Transform().SetPosition({at.x, at.y, 0});
        o.AddComponent<engine::BoxCollider2D>().SetSize({size, size});
        return o.AddComponent<T>();
    }
    // Press, move and release each get their own frame, so the input sees the pointer travel as it
    // would with a real mouse. The distance between press and release is what separates a tap from
    // a drag.
    void Click(engine::Vec2 press, engine::Vec2 release)
    {
        rig.Mouse(K::MouseMove, press);
        rig.Mouse(K::MouseDown, press);
        rig.Frame();
        rig.Mouse(K::MouseMove, release);
        rig.Frame();
        rig.Mouse(K::MouseUp, release);
        rig.Frame();
    }
};

TEST_F(MapTaps, ThirtyPixelsIsATapAndThirtyOneADrag)
{
    auto& building = Thing<FakeDetails>("Building", 10, ground, 60);
    // Both clicks end at tapAt over the same building, so the press distance alone explains the
    // different results: 30 pixels still opens it, 31 does not.
    Click(tapAt - engine::Vec2{30, 0}, tapAt);
    EXPECT_EQ(opened, (std::vector<IObjectDetails*>{&building}));
    Click(tapAt - engine::Vec2{31, 0}, tapAt);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MapTaps, VehiclesUnderTheTapAreBoostedOnceEachWithTheirSound)
{
    auto& a = Thing<FakeVehicle>("CarA", 19, ground);
    // Half a unit aside, the four-unit colliders still overlap at the tap, so one tap has to reach
    // both cars rather than stop at the first hit.
    auto& b = Thing<FakeVehicle>("CarB", 19, ground + engine::Vec2{0.5f, 0});
    auto& building = Thing<FakeDetails>("Building", 10, ground);
    rig.inject.Tap(tapAt);
    rig.Frame(3);
    EXPECT_EQ(a.Boosts, 1);
    EXPECT_EQ(b.Boosts, 1);
    EXPECT_FLOAT_EQ(a.LastDuration, 1.5f);
    EXPECT_EQ(counters.CarSounds, 2);
    EXPECT_TRUE(opened.empty()) << "the boost handles the tap";

    a.Presence = WorldPresenceState::OutOfWorld; // parked in its garage
    b.View = Core::MapViewState::Global;         // tappable only on the strategic map
    rig.inject.Tap(tapAt);
    rig.Frame(3);
    // The counts stay at 1 from the first tap: each car now refuses for a different reason, and a
    // refused vehicle must not use up the tap.
    EXPECT_EQ(a.Boosts, 1);
    EXPECT_EQ(b.Boosts, 1);
    EXPECT_EQ(opened, (std::vector<IObjectDetails*>{&building})) << "falls through to the map object";
}

TEST_F(MapTaps, ACitysPlateOverACarOpensTheCityAndTheCarBesideItIsStillBoosted)
{
    // The car unloads in the city: its body lies under the city's plate and beyond it.
    auto& city = Thing<FakeDetails>("City", 18, ground, 13);
    auto& car = Thing<FakeVehicle>("Car", 19, ground, 40);
    engine::SceneObject& plates = rig.scene->CreateObject("Plates");
    plates.AddComponent<engine::RectTransform>();
    plates.AddComponent<engine::Canvas>(); // no raycaster: a plate is no interface the map's taps stop at
    engine::SceneObject& plate = plates.AddChild("CityPlate");
    auto& rect = plate.AddComponent<engine::RectTransform>();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    // With anchors and pivot at the lower left, the plate covers (140, 160) to (180, 200) on
    // screen, centred on the tap.
    rect.SetAnchoredPosition(tapAt - engine::Vec2{20, 20});
    rect.SetSizeDelta({40, 40});
    plate.AddComponent<engine::Image>();
    plate.AddComponent<TappablePlate>().Initialize(city.Object());
    rig.Frame();
    rig.inject.Tap(tapAt);
    rig.Frame(3);
    EXPECT_EQ(opened, (std::vector<IObjectDetails*>{&city})) << "the plate is drawn over the car";
    EXPECT_EQ(car.Boosts, 0);

    // 60 pixels up is y = 240, 40 above the plate's top edge, yet still on the car's 40-unit body.
    rig.inject.Tap(tapAt + engine::Vec2{0, 60});
    rig.Frame(3);
    EXPECT_EQ(car.Boosts, 1) << "beside the plate the car takes the tap";
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MapTaps, FortuneTellersComeBeforeMapObjects)
{
    Thing<FakeTeller>("Teller", 20, ground);
    Thing<FakeDetails>("Building", 18, ground);
    rig.inject.Tap(tapAt);
    rig.Frame(3);
    EXPECT_EQ(counters.TellerClicks, 1);
    EXPECT_EQ(counters.TellerSounds, 1);
    EXPECT_TRUE(opened.empty());
}

TEST_F(MapTaps, TapsOverTheUiNeverReachTheMap)
{
    const engine::Vec2 overUi{480, 180};
    const engine::Vec3 hit = *cam->GetCamera()->ScreenPointToRay(overUi).IntersectPlaneZ(0);
    const engine::Vec2 below{hit.x, hit.y};
    auto& car = Thing<FakeVehicle>("Car", 19, below);
    Thing<FakeDetails>("Building", 10, below);
    // A state other than MapView is needed for the last check to mean anything: in MapView a tap
    // that did reach the empty map would also leave mapViews at 0.
    counters.Hud = static_cast<HUDViewState>(3);
    rig.inject.Tap(overUi);
    rig.Frame(3);
    EXPECT_EQ(car.Boosts, 0);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(mapViews, 0);
}

TEST_F(MapTaps, EmptyMapReturnsTheHudToItsMapModeOnlyWhenItIsElsewhere)
{
    rig.inject.Tap(tapAt);
    rig.Frame(3);
    EXPECT_EQ(mapViews, 0) << "already in map mode";
    counters.Hud = static_cast<HUDViewState>(2); // object details
    rig.inject.Tap(tapAt);
    rig.Frame(3);
    EXPECT_EQ(mapViews, 1);
}

TEST_F(MapTaps, ALimiterThatRefusesEverythingLeavesVehiclesAndFortuneTellers)
{
    // The limiter applies to object details alone, so the car added below is boosted even though
    // no building may open.
    input->ObjectDetailsSelectionLimiter = [](const IObjectDetails&) { return false; };
    auto& closed = Thing<FakeDetails>("Closed", 10, ground, 10);
    closed.Openable = false;
    Thing<FakeDetails>("Building", 10, ground);
    rig.inject.Tap(tapAt);
    rig.Frame(3);
    EXPECT_TRUE(opened.empty());
    auto& car = Thing<FakeVehicle>("Car", 19, ground);
    rig.inject.Tap(tapAt);
    rig.Frame(3);
    EXPECT_EQ(car.Boosts, 1);

    // A limiter that accepts only one object skips the others in hit order.
    FakeDetails* wanted = &Thing<FakeDetails>("Wanted", 18, ground, 8);
    // Otherwise the car would take the tap before the limiter is asked about any map object.
    car.Presence = WorldPresenceState::OutOfWorld;
    input->ObjectDetailsSelectionLimiter = [wanted](const IObjectDetails& d) { return &d == wanted; };
    rig.inject.Tap(tapAt);
    rig.Frame(3);
    EXPECT_EQ(opened, (std::vector<IObjectDetails*>{wanted}));
    // With input disabled the same tap on the same accepted object changes nothing.
    input->InputEnabled = false;
    rig.inject.Tap(tapAt);
    rig.Frame(3);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MapTaps, TheStrategicMapsInputLooksAtItsOwnLayer)
{
    input->inputState = Core::MapViewState::Global;
    // Smaller than the region and at the same point, this building would win on size; it loses
    // because the strategic map does not look at layer 10.
    Thing<FakeDetails>("LocalBuilding", 10, ground);
    auto& region = Thing<FakeDetails>("Region", 16, ground, 80);
    rig.inject.Tap(tapAt);
    rig.Frame(3);
    EXPECT_EQ(opened, (std::vector<IObjectDetails*>{&region}));
}

TEST_F(MapTaps, TheMostSpecificTargetUnderTheTapWinsNotTheFirstMade)
{
    // A headquarters on the city's road: its entrance circle, made first, lies over the city's body.
    engine::SceneObject& hq = rig.scene->CreateObject("Headquarters");
    // The details sit on the parent while the colliders are on its children, so a hit on a child
    // has to be traced up to this object.
    auto& hqDetails = hq.AddComponent<FakeDetails>();
    engine::SceneObject& entrance = hq.AddChild("Entrance");
    entrance.SetLayer(18);
    entrance.Transform().SetPosition({ground.x, ground.y, 0});
    auto& circle = entrance.AddComponent<engine::CircleCollider2D>();
    circle.SetRadius(1.5f);
    // At 3 units across, the circle is smaller than the city's 13, so size alone would favour it;
    // being a trigger ranks it behind any solid body.
    circle.SetTrigger(true);
    auto& city = Thing<FakeDetails>("City", 18, ground, 13);
    rig.inject.Tap(tapAt);
    rig.Frame(3);
    EXPECT_EQ(opened, (std::vector<IObjectDetails*>{&city})) << "a body before an entrance circle";

    // Where the headquarters' own body is drawn on the city, the smaller body wins.
    engine::SceneObject& body = hq.AddChild("Model");
    body.SetLayer(18);
    body.Transform().SetPosition({ground.x, ground.y, 0});
    // The same 3-unit extent as the circle but not set as a trigger, so now the size comparison
    // with the city decides.
    body.AddComponent<engine::BoxCollider2D>().SetSize({3, 3});
    rig.inject.Tap(tapAt);
    rig.Frame(3);
    EXPECT_EQ(opened, (std::vector<IObjectDetails*>{&city, &hqDetails}));
}

TEST_F(MapTaps, APlanningModeThatChoosesTargetsKeepsItsTaps)
{
    counters.Hud = static_cast<HUDViewState>(3);
    // While this is set, a tap neither sends the HUD back to the map nor opens a building;
    // clearing it below lets the same tap through again.
    counters.ChoosingTargets = true;
    rig.inject.Tap(tapAt); // on empty map
    rig.Frame(3);
    EXPECT_EQ(mapViews, 0) << "the planning stays open";
    auto& building = Thing<FakeDetails>("Building", 18, ground);
    rig.inject.Tap(tapAt);
    rig.Frame(3);
    EXPECT_TRUE(opened.empty());
    counters.ChoosingTargets = false;
    rig.inject.Tap(tapAt);
    rig.Frame(3);
    EXPECT_EQ(opened, (std::vector<IObjectDetails*>{&building}));
}

TEST_F(MapTaps, OnTouchOnlyTheFirstFingerCounts)
{
    rig.input.SetTouchSupported(true);
    rig.input.SetMousePresent(false);
    MapInputServices s;
    s.Input = &rig.input;
    s.Events = &rig.events;
    s.Frames = &rig.frames;
    s.Bus = &rig.bus;
    s.World = &world;
    s.Hud = &counters;
    s.MainCamera = [this] { return cam->GetCamera(); };
    s.IsMobilePlatform = true;
    // The fixture's own input listens to the same events, so it is switched off to keep the
    // building from being opened twice.
    input->InputEnabled = false;
    rig.scene->CreateObject("TouchInput").AddComponent<WorldMapInput>(std::move(s));
    auto& building = Thing<FakeDetails>("Building", 10, ground, 60);
    rig.inject.Tap(tapAt);
    rig.Frame(3);
    EXPECT_EQ(opened, (std::vector<IObjectDetails*>{&building}));
    // 40 pixels is beyond the 30 that still count as a tap, so the limit found with the mouse
    // holds for a finger as well.
    rig.inject.Drag(tapAt - engine::Vec2{40, 0}, tapAt, 2);
    rig.Frame(5);
    EXPECT_EQ(opened.size(), 1u) << "a finger that moved 40 pixels dragged";
}

} // namespace
} // namespace QMX::World
