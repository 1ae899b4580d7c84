// Every vehicle the factory makes shows its model while it is in the world, and a player's vehicle carries its
// plate, which switches between the empty and the cargo look; traffic is drawn as its picture alone.

#include <gtest/gtest.h>

#include <string>

#include "../../transport/TransportTestKit.hpp"
#include "core/config/GameConfig.hpp"
#include "core/shared/Errors.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "hud/vehicles/TransporterVehicleViews.hpp"
#include "hud/vehicles/VehicleViews.hpp"
#include "persistence/encoding/SaveSerializer.hpp"

namespace QMX::Transport::Testing {
namespace {

using Hud::TransporterVehicleView;

// Sets up the region with a view library attached, so vehicles made by the factory get their
// models and plates. Frames of the world and steps of the tweens are driven separately, which lets
// a test stop in the middle of a fade.
class VehicleViewsFixture : public TransportFixture
{
protected:
    void SetUp() override
    {
        // Set before SetUpRegion so that the views are already there when the region and its
        // factory are set up.
        visuals.Views = &views;
        // The test kinds and one that carries a load big enough for digit grouping.
        std::map<std::string, std::shared_ptr<MapObjects::VehicleDefinition>> defs;
        defs["T0Car"] = Transporter("T0Car", Core::VehicleType::Car, 1, 10, MapObjects::VehicleSubtype::Minivan);
        // The load of 2000 makes the label need a group separator and splits the 3234 sent in the
        // plate test over two trips.
        defs["T9Car"] = Transporter("T9Car", Core::VehicleType::Car, 1, 2000, MapObjects::VehicleSubtype::SemiTruck);
        defs["CarExtra"] = AmbientCar();
        kinds.SetDefinitions(defs);
        externalDefinitions = &kinds;
        SetUpRegion();
    }

    // Gives null both for a vehicle without a car visualizer and for one whose visualizer has no
    // plate, so callers that expect a plate must check or know the kind.
    static engine::SceneObject* PlateOf(Vehicle& vehicle)
    {
        auto* visualizer = vehicle.GetComponent<CarVehicleVisualizer>();
        return visualizer ? visualizer->MapView() : nullptr;
    }
    static std::string Tonnage(engine::SceneObject& plate)
    {
        return plate.FindChild("Body/FilledState")->FindChild("TonnageLabel")->GetComponent<engine::Text>()->GetText();
    }
    static float Alpha(engine::SceneObject& plate, const char* look)
    {
        return plate.FindChild(std::string("Body/") + look)->GetComponent<engine::CanvasGroup>()->Alpha();
    }
    // Moves only the tweens on, in steps of 0.05 s, while the vehicles stand still. Tween(0.1f)
    // makes two steps, which is half of the plate's 0.2 s fade.
    void Tween(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.05f)
            tweens.Update(0.05f, 0.05f);
    }

    Core::DefinitionLibrary<MapObjects::VehicleDefinition> kinds;
    Core::UIConfig config;
    engine::TweenManager tweens;
    // Built from the addresses of config and tweens, so those two members have to stay declared
    // above it.
    VehicleViewLibrary views = Hud::VehicleViews::Library(&config, {&tweens, nullptr});
};

TEST_F(VehicleViewsFixture, EveryVehicleGetsOneModelShownOnlyWhileInTheWorld)
{
    TransporterVehicle& car = Grant("T0Car");
    Vehicle& extra = factory->Create(library->Get("CarExtra"), *region.Parent);
    // The cast gives both list entries the type Vehicle*, without which the braced list would have
    // no single element type.
    for (Vehicle* vehicle : {static_cast<Vehicle*>(&car), &extra}) {
        engine::SceneObject* model = vehicle->Object().FindChild("Model");
        ASSERT_NE(model, nullptr) << vehicle->ToString();
        EXPECT_NE(model->GetComponent<engine::MeshRenderer>(), nullptr);
        EXPECT_EQ(model->GetComponent<engine::Collider2D>(), nullptr) << "the vehicle taps by its own collider";
        EXPECT_FALSE(model->ActiveSelf()) << "in its garage a vehicle is out of the world";
    }
    EXPECT_NE(PlateOf(car), nullptr);
    EXPECT_EQ(PlateOf(extra), nullptr) << "ambient traffic has no plate";
    EXPECT_NE(dynamic_cast<CarTransporterVehicleVisualizer*>(car.GetComponent<CarVehicleVisualizer>()), nullptr);

    ASSERT_NE(Send({{"A", 5}}, {&car}), nullptr);
    Frame(0.5);
    EXPECT_EQ(car.CurrentWorldPresenceState(), WorldPresenceState::InTheGameWorld);
    EXPECT_TRUE(car.Object().FindChild("Model")->ActiveSelf());
    EXPECT_TRUE(PlateOf(car)->ActiveSelf());
    // At most 2000 frames of one second, so a car that never comes home fails the check on its
    // state instead of hanging the test.
    for (int i = 0; i < 2000 && car.CurrentState() != TransporterState::Ready; ++i)
        Frame(1);
    Frame(0.1);
    EXPECT_EQ(car.CurrentState(), TransporterState::Ready);
    EXPECT_FALSE(car.Object().FindChild("Model")->ActiveSelf()) << "back in its garage";
    EXPECT_FALSE(PlateOf(car)->ActiveSelf());
    // Counts children by name because FindChild would hide a second model. After a full trip out
    // and back there must still be just one.
    int models = 0;
    for (engine::SceneObject& child : car.Object().Children())
        models += child.Name() == "Model";
    EXPECT_EQ(models, 1);
}

// Saves a loaded car, destroys it, loads it and saves again. The two saves must match byte for
// byte, and the plate must disappear together with the restored car.
TEST_F(VehicleViewsFixture, ARestoredCarGetsItsModelAndPlateAgainAndItsPlateGoesWithIt)
{
    Grant("T0Car").Hold().Deposit("A", 3);
    Persistence::VehicleSystemSaveModel first = regional->SaveSignal();
    const auto bytes = Persistence::SaveSerializer::Serialize(first);
    // Walks over a copy of the list, because destroying vehicles can change the system's own list
    // during the loop.
    for (Vehicle* v : std::vector<Vehicle*>(regional->SpawnedVehicles()))
        v->Object().DestroyImmediate();
    auto loaded = Persistence::SaveSerializer::Deserialize<Persistence::VehicleSystemSaveModel>(bytes);
    regional->LoadSignal(&loaded, &region);
    ASSERT_EQ(regional->SpawnedTransporterVehicles().size(), 1u);
    TransporterVehicle& car = *regional->SpawnedTransporterVehicles().front();
    ASSERT_NE(car.Object().FindChild("Model"), nullptr);
    engine::SceneObject* plate = PlateOf(car);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(Tonnage(*plate), "3");
    Persistence::VehicleSystemSaveModel second = regional->SaveSignal();
    EXPECT_EQ(Persistence::SaveSerializer::Serialize(second), bytes) << "the views add nothing saved";

    // A reference that turns false once its object is gone, which a raw pointer could not show.
    engine::Ref<engine::SceneObject> plateRef(plate);
    car.Object().DestroyImmediate();
    scenes.EndOfFrame();
    EXPECT_FALSE(plateRef) << "no plate is left behind by a destroyed vehicle";
}

TEST_F(VehicleViewsFixture, ThePlateFadesToTheCargoLookWithTheGroupedTotalAndBack)
{
    TransporterVehicle& car = Grant("T9Car");
    engine::SceneObject& plate = *PlateOf(car);
    auto* view = plate.GetComponentInChildren<TransporterVehicleView>(true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CurrentState(), TransporterVehicleView::State::Empty);
    EXPECT_FLOAT_EQ(Alpha(plate, "EmptyState"), 1);
    EXPECT_FALSE(plate.FindChild("Body/FilledState")->ActiveSelf());

    // The first load is taken where the car drives out: its plate shows it at once as it appears.
    ASSERT_NE(Send({{"A", 3234}}, {&car}), nullptr);
    // Steps the world while the hold's emptiness equals the argument, so true waits for cargo and
    // false waits for the drop. It gives up after 5000 steps of 0.1 s. The closing frame of zero
    // length lets a marked view refresh without moving the car on.
    auto runUntil = [&](bool loaded) {
        for (int i = 0; i < 5000 && car.Hold().IsEmpty(false, false) == loaded; ++i)
            Frame(0.1);
        Frame(0);
    };
    runUntil(true);
    // The first trip takes the full 2000 of the 3234 ordered, and the remaining 1234 make up the
    // second.
    EXPECT_EQ(Tonnage(plate), "2,000");
    EXPECT_FALSE(view->IsAnimating());
    runUntil(false);
    EXPECT_EQ(view->CurrentState(), TransporterVehicleView::State::Empty);
    EXPECT_TRUE(view->IsAnimating()) << "dropped on the road: the look fades";
    // Longer than the 0.2 s fade, so the empty look has settled before the next load starts a fade
    // of its own.
    Tween(0.3f);
    runUntil(true);
    EXPECT_EQ(view->CurrentState(), TransporterVehicleView::State::Cargo);
    EXPECT_EQ(Tonnage(plate), "1,234");
    EXPECT_EQ(plate.FindChild("Body/FilledState")->FindChild("GoodsIcon")->GetComponent<engine::Text>()->GetText(),
              kit.products.GetProductDefinitionById("A").Icon());
    EXPECT_TRUE(view->IsAnimating());
    Tween(0.1f);
    // Half the fade has passed. The wide band from 0.2 to 0.8 checks that the alpha is on its way
    // without fixing the shape of the curve.
    EXPECT_GT(Alpha(plate, "FilledState"), 0.2f);
    EXPECT_LT(Alpha(plate, "FilledState"), 0.8f) << "half way through the 0.2 s fade";
    Tween(0.2f);
    EXPECT_FALSE(view->IsAnimating());
    EXPECT_FLOAT_EQ(Alpha(plate, "FilledState"), 1);
    EXPECT_FALSE(plate.FindChild("Body/EmptyState")->ActiveSelf());

    // Events that do not turn cargo into empty restart nothing and keep the label, until a re-enable.
    car.Hold().Deposit("B", 1000000);
    // Leaving and entering the world raises events while the hold already has the extra B aboard.
    // The car was carrying cargo before and still is, so the view is marked but its look and label
    // stay as they were.
    car.ExitWorld();
    car.EnterWorld();
    EXPECT_TRUE(view->IsDirty()) << "an event only marks the view";
    Frame(0);
    EXPECT_FALSE(view->IsAnimating());
    EXPECT_EQ(Tonnage(plate), "1,234");
    plate.SetActive(false);
    plate.SetActive(true);
    // The total over both products, 1,234 of A and 1,000,000 of B.
    EXPECT_EQ(Tonnage(plate), "1,001,234") << "a re-enable refreshes at once";
    // Takes the extra load off again. With B still aboard the hold would not become empty when A
    // is dropped, and the wait below would run to its limit.
    car.Hold().Withdraw("B", 1000000);

    // Dropped: back to the empty look, the last icon kept under it.
    runUntil(false);
    Tween(0.3f);
    EXPECT_EQ(view->CurrentState(), TransporterVehicleView::State::Empty);
    EXPECT_FLOAT_EQ(Alpha(plate, "EmptyState"), 1);
    EXPECT_FALSE(plate.FindChild("Body/FilledState")->ActiveSelf());
    EXPECT_EQ(plate.FindChild("Body/FilledState")->FindChild("GoodsIcon")->GetComponent<engine::Text>()->GetText(),
              kit.products.GetProductDefinitionById("A").Icon());
}

TEST_F(VehicleViewsFixture, AViewOnAVehicleWithoutAHoldIsAnError)
{
    engine::SceneObject& bare = scene.CreateObject("Holdless");
    // Added by hand instead of through the factory, which is how this vehicle comes to have no
    // hold. Initialize must then throw rather than bind a view with nothing to show.
    auto& car = bare.AddComponent<TransporterVehicle>(services);
    engine::SceneObject& host = scene.CreateObject("Plate");
    auto& view = host.AddComponent<TransporterVehicleView>(&tweens);
    EXPECT_THROW(view.Initialize(car), Core::InvalidOperationError);
}

TEST_F(VehicleViewsFixture, TrafficIsDrawnAsItsPictureAloneAndThePlayersVehiclesOnTheirPlate)
{
    // Traffic as the committed definition draws it: a car on a grey square.
    kinds.Find("CarExtra")->GameModelData = {
        "🚗", {0.7f, 0.7f, 0.72f, 1}, MapObjects::GameModelDefinition::Shape::Square};
    // The traffic kind was given its picture and grey square just before, so that the vehicle
    // created from it here is drawn with them.
    TransporterVehicle& car = Grant("T0Car");
    Vehicle& extra = factory->Create(library->Get("CarExtra"), *region.Parent);
    const float half = Hud::VehicleViews::CarSizeKm / 2;
    struct Place
    {
        Vehicle* vehicle;
        float x;
    } const places[] = {{&car, -10}, {&extra, 10}};
    for (const Place& p : places) {
        p.vehicle->Object().Transform().SetPosition({p.x, 0, 0});
        // Both vehicles are still in their garages with hidden models, so the test switches the
        // models on itself instead of sending them out.
        p.vehicle->Object().FindChild("Model")->SetActive(true);
    }
    engine::SceneObject& eye = scene.CreateObject("Camera");
    eye.Transform().SetPosition({0, 0, -10});
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.Orthographic = true;
    camera.OrthographicSize = 10;
    // With black behind everything, a pixel sum of 0 means that nothing was drawn at that point.
    camera.BackgroundColor = engine::Color::Black();
    constexpr int W = 400, H = 200;
    auto device = engine::RenderDevice::CreateOffscreen(W, H);
    engine::RenderSystem renderer;
    device->Clear(engine::Color::Black());
    renderer.Render(*device);
    const std::vector<std::uint8_t> rgb = device->ReadPixelsRgb();
    // Just inside the model's square and beside its picture, which covers the middle eight tenths.
    auto brightness = [&](float x, float y) {
        // Screen y counts up from the bottom while the pixel rows start at the top, hence the
        // flip: y 100 of 200 is read from row 99. Each pixel takes three bytes, and their sum runs
        // from 0 to 765.
        const engine::Vec3 s = camera.WorldToScreenPoint({x, y, 0});
        const std::size_t i =
            (static_cast<std::size_t>(H - 1 - static_cast<int>(s.y)) * W + static_cast<std::size_t>(s.x)) * 3;
        return rgb[i] + rgb[i + 1] + rgb[i + 2];
    };
    EXPECT_GT(brightness(-10 + half * 0.9f, 0), 300) << "the player's vehicle stands on its plate";
    // One point at the side and two opposite corners, all at nine tenths of the half size. A grey
    // square, or a plate of some other shape, would colour at least one of them.
    for (const engine::Vec2 at : {engine::Vec2{half * 0.9f, 0}, engine::Vec2{half * 0.9f, half * 0.9f},
                                  engine::Vec2{-half * 0.9f, -half * 0.9f}})
        EXPECT_EQ(brightness(10 + at.x, at.y), 0) << "no square under the traffic's car at " << at.x << ", " << at.y;
}

// Height is negative z. The scale grows evenly from 0.3 at 0 to 1 at -85, so halfway, at -42.5, it
// is 0.3 + 0.7 * 0.5 = 0.65.
TEST(PlaneVehicleVisualizer, ScaleFollowsTheHeight)
{
    struct Case
    {
        float Z, Scale;
    } const cases[] = {{0, 0.3f}, {-85, 1}, {-42.5f, 0.65f}};
    for (const Case& c : cases)
        EXPECT_NEAR(PlaneVehicleVisualizer::ScaleAtHeight(c.Z), c.Scale, 1e-6f) << c.Z;
}

} // namespace
} // namespace QMX::Transport::Testing
