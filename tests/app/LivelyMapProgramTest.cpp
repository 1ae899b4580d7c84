// The map in the real program, headless, with the mouse: a mission sent from an extractor's details pops up the
// inset, which follows the departing car and closes by itself; the car tapped where it is drawn speeds up for a
// moment with its sound; the wheel zooms the camera out and the plates shrink, the small cities' and the cars'
// fading away, and come back as it zooms in again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/vcam/CameraBrain.hpp"
#include "engine/vcam/VirtualCamera.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/vehicles/TransporterVehicleViews.hpp"
#include "hud/worldviews/WorldViews.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/missions/TransportMission.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "ui/widgets/ProxyCanvas.hpp"
#include "world/camera/CameraController.hpp"
#include "world/mapviews/MapViewLOD.hpp"
#include "world/pip/PipSystem.hpp"
#include "world/pip/PipView.hpp"

using apptest::RunUntil;
using apptest::TempDir;

namespace {

using namespace QMX;

constexpr int32_t Bavaria = 1591;

class Player : public apptest::MousePlayer
{
public:
    using MousePlayer::MousePlayer;
    /// Clear of the HUD's bars and corner buttons and of the inset at the top right, where a player aims at the
    /// map.
    static bool InTheOpen(engine::Vec2 at)
    {
        // The right margin is the widest because the inset sits on that side. On a 1280 by 720
        // screen the open part runs from x 260 to 920 and from y 200 to 540, borders excluded. A
        // screen 620 wide or narrower, or 380 high or lower, has no open point at all.
        return at.x > 260 && at.x < engine::Screen::Width() - 360 && at.y > 200 &&
               at.y < engine::Screen::Height() - 180;
    }
    /// One notch of the wheel with the mouse over the middle of the map; negative zooms out.
    void Wheel(float notches)
    {
        const engine::Vec2 middle{engine::Screen::Width() / 2.0f, engine::Screen::Height() / 2.0f};
        // The pointer is moved and a frame run before the notch, so the scroll arrives with the
        // mouse already over the map. The twenty frames after it give the camera time to answer
        // before a caller reads the zoom factor.
        pointer_.MoveMouse(middle);
        Frames(1);
        pointer_.Scroll(notches);
        Frames(20);
    }
};

/// The level of detail of a plate and what it fades out, when it has any.
struct Plate
{
    // Both pointers are borrowed from the scene, so a Plate is good only while the plate's objects
    // live. Lod may be null in an empty Plate, and Scale() must not be called on one.
    World::MapViewLOD* Lod = nullptr;
    engine::CanvasGroup* Fade = nullptr;
    // Meaningful for cities only; CarPlate leaves it at this default.
    World::CityRank Rank = World::CityRank::Main;

    float Scale() const { return Lod->Object().Transform().LocalScale().x; }
    // A plate without a canvas group counts as shown and can never be gone. In the middle of a
    // fade, say at alpha 0.5, both Shown() and Gone() are false, so a check made too early fails
    // whichever way it asks.
    bool Shown() const { return !Fade || Fade->Alpha() > 0.99f; }
    bool Gone() const { return Fade && Fade->Alpha() < 0.01f; }
};

// Gathers the plates that track a city and have a level of detail. Plates that track nothing, or
// something else, are passed over, so each entry has a Lod that can be used without a check.
std::vector<Plate> CityPlates(App::GameSession& game)
{
    std::vector<Plate> out;
    for (auto* plate : game.Scenes().FindObjectsOfType<Hud::WorldObjectPlate>(false)) {
        engine::SceneObject* tracked = plate->TrackedObject();
        auto* city = tracked ? tracked->GetComponent<MapObjects::City>() : nullptr;
        auto* lod = plate->Object().GetComponentInChildren<World::MapViewLOD>(true);
        if (!city || !lod) continue;
        // The canvas group is looked up on the level of detail's own object, not on the plate's
        // root, and may be null there.
        out.push_back({lod, lod->Object().GetComponent<engine::CanvasGroup>(), city->Properties().Rank()});
    }
    return out;
}

// Finds the plate by the address of the object it tracks, so another car's plate is never taken
// for this one. Without a match it returns an empty Plate, which would still answer true to
// Shown(); check Lod first.
Plate CarPlate(App::GameSession& game, const Transport::TransporterVehicle& car)
{
    for (auto* plate : game.Scenes().FindObjectsOfType<Hud::TransporterVehicleMapView>(true))
        if (plate->TrackedObject() == &car.Object())
            if (auto* lod = plate->Object().GetComponentInChildren<World::MapViewLOD>(true))
                return {lod, lod->Object().GetComponent<engine::CanvasGroup>()};
    return {};
}

// One playing sound out of the tap list is enough, whichever the game picked. It reads the present
// moment only, so it has to be asked right after the tap, before a short sound ends.
bool TapSoundPlays(UI::IAudioEmission& audio)
{
    for (const UI::SoundProperties& sound : audio.Library().TapBoostCarSFXs)
        if (sound.Source && sound.Source->IsPlaying()) return true;
    return false;
}

} // namespace

// One session carries the whole story, and each part lives on what the one before left: the
// extractor gives the mission, the mission the car, and the car is what the inset films, the tap
// boosts and the plate follows. ASSERT guards what later lines dereference or build on; EXPECT
// lets the rest go on.
TEST(LivelyMapProgram, TheInsetFollowsADepartingCarATappedCarSpeedsUpAndPlatesGiveWayAsTheCameraZoomsOut)
{
    // Declared before the session, so that the directory is destroyed after the game that writes
    // in it.
    TempDir data;
    apptest::AcceptTerms(data.Path());
    App::GameSession game({.DataDir = data.Path(), .Pictures = true});
    MapObjects::Building* hq = apptest::EnterRegion(game, Bavaria);
    ASSERT_NE(hq, nullptr);
    engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
    auto* hud = game.Scenes().FindObjectOfType<Hud::HUDViewController>();
    auto* pip = game.Scenes().FindObjectOfType<World::PipSystem>();
    auto* buildings = game.Scenes().FindObjectOfType<MapObjects::BuildingSystem>();
    auto& manager = scene.Get<Transport::TransportManager>();
    ASSERT_TRUE(hud && pip && buildings);
    Player player(game);

    // An extractor beside the headquarters, holding some of its product, in view where the player can tap it.
    const auto& library = scene.Get<MapObjects::BuildingLibrary>();
    ASSERT_FALSE(library.ExtractorBuildings().empty());
    const MapObjects::ProductExtractorBuildingDefinition& kind = *library.ExtractorBuildings().front();
    const engine::Vec3 at = hq->Object().Transform().Position();
    engine::SceneObject* placed = nullptr;
    // Tries up to twelve spots, four directions at each distance, nearest first. With the
    // headquarters at (10, 4) the order starts (13, 4), (10, 7), (7, 4), (10, 1), then (15, 4).
    // Testing placed in the condition stops further spawning once one succeeds, as no break could
    // leave both loops.
    for (float d : {3.0f, 5.0f, 8.0f})
        for (engine::Vec2 dir : {engine::Vec2{1, 0}, engine::Vec2{0, 1}, engine::Vec2{-1, 0}, engine::Vec2{0, -1}})
            if (const engine::Vec3 near{at.x + dir.x * d, at.y + dir.y * d, 0};
                !placed && Player::InTheOpen(player.OnScreen(near)))
                placed = buildings->TrySpawnBuildingNear(kind, {near.x, near.y}, 1).Value;
    ASSERT_NE(placed, nullptr) << "no room in view for an extractor beside the headquarters";
    // Checks where the building really stands, not the point that was asked for, since that is
    // where the tap will go.
    ASSERT_TRUE(Player::InTheOpen(player.OnScreen(placed->Transform().Position())));
    auto* extractor = placed->GetComponentInChildren<MapObjects::Targetable>(true);
    ASSERT_TRUE(extractor && extractor->AttachedStorage());
    extractor->AttachedStorage()->Deposit(kind.ProducedProduct()->ProductId(), 20);
    player.Frames(10);

    // Tapped, its details open; its send button, a car and confirm start the mission.
    ASSERT_EQ(pip->CurrentHandler(), nullptr) << "no inset before a car leaves";
    player.TapAt(player.OnScreen(placed->Transform().Position()));
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::ObjectDetailsView; }, 10))
        << "a tap on the extractor opens its details";
    ASSERT_TRUE(player.Tap("Send", "SetDestination"));
    // The next buttons belong to the view that opens now, so its state is awaited before they are
    // tapped.
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::TargetSelectionView; }, 10));
    ASSERT_TRUE(player.Tap("CarT0Car", "TargetSelectionViewPicker"));
    ASSERT_TRUE(player.Tap("Confirm", "TargetSelectionView"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::MapView; }, 10));
    // The extractor owns the mission, so its object id is the key. Neither the mission nor the car
    // is owned here, yet both are read long after this, through the inset, boost and zoom parts.
    const Transport::TransportMission* mission = manager.GetTransportMissionForOwner(extractor->RelatedObjectId());
    ASSERT_NE(mission, nullptr) << "confirm sent the mission";
    ASSERT_EQ(mission->VehiclesOnMission().size(), 1U);
    Transport::TransporterVehicle& car = *mission->VehiclesOnMission().front();

    // The inset slides in on the screen and its camera comes to follow the car as it drives off.
    ASSERT_NE(pip->CurrentHandler(), nullptr) << "the departing car pops up the inset";
    EXPECT_EQ(pip->CurrentHandler()->Priority(), World::PipPriority::VehicleLeaving);
    World::PipView* view = pip->view.Get();
    ASSERT_NE(view, nullptr);
    World::PipCamera* pipCamera = pip->pipCamera.Get();
    ASSERT_NE(pipCamera, nullptr);
    engine::CameraBrain* brain = pipCamera->virtualCameraBrain.Get();
    ASSERT_NE(brain, nullptr);
    // Gives the shot now playing in the inset's list of cameras, or null while another kind of
    // camera is active or the list has not started. It is looked up afresh on each call because
    // the list can move on to another shot.
    const auto followed = [&]() -> engine::VirtualCamera* {
        auto* list = dynamic_cast<engine::BlendListCamera*>(brain->ActiveVirtualCamera());
        if (!list || list->CurrentIndex() < 0) return nullptr;
        return list->Instructions()[static_cast<std::size_t>(list->CurrentIndex())].Camera.Get();
    };
    // All three must hold in the same frame: the view is active, its content has come to rest at
    // exactly y 0, and the current shot follows this very car.
    ASSERT_TRUE(RunUntil(
        game,
        [&] {
            engine::VirtualCamera* shot = followed();
            return view->Object().ActiveInHierarchy() && view->pipContent->AnchoredPosition().y == 0 && shot &&
                   shot->Follow.Get() == &car.Object();
        },
        10))
        << "the inset is shown and films the car";
    const engine::Rect tv = UI::SeenRect(*view->pipContent.Get());
    EXPECT_TRUE(tv.X >= 0 && tv.Y >= 0 && tv.X + tv.Width <= engine::Screen::Width() &&
                tv.Y + tv.Height <= engine::Screen::Height())
        << "the television is on the screen";
    // Measures on the map plane only, leaving height out, against the point the shot aims to hold.
    // With the car at (5, 2), an offset of (0, -1) and the eye at (5.3, 1.4), the target is (5, 1)
    // and the distance 0.5. It needs a current shot, which the wait above has established.
    const auto cameraOffCar = [&] {
        const engine::Vec3 eye = pipCamera->Object().Transform().Position();
        const engine::Vec3 target = car.Position() + followed()->FollowOffset;
        return std::hypot(eye.x - target.x, eye.y - target.y);
    };
    // Car and camera are sampled around the same sixty frames. The car's own movement is asserted
    // first, because a camera following a standing car would prove nothing.
    const engine::Vec3 carBefore = car.Position();
    const engine::Vec3 eyeBefore = pipCamera->Object().Transform().Position();
    player.Frames(60);
    const engine::Vec3 carAfter = car.Position(), eyeAfter = pipCamera->Object().Transform().Position();
    ASSERT_GT(std::hypot(carAfter.x - carBefore.x, carAfter.y - carBefore.y), 0.01) << "the car drives";
    EXPECT_GT(std::hypot(eyeAfter.x - eyeBefore.x, eyeAfter.y - eyeBefore.y), 0.01) << "the inset's camera moves";
    EXPECT_LT(cameraOffCar(), 1.0) << "and stays with the car";
    game.SaveScreenshot("/tmp/pipshot-inset.png");

    // The car, tapped where it is drawn on the map, speeds up for a moment with its sound.
    auto& time = game.Project().Get<Core::ITimeSystem>();
    auto& audio = scene.Get<UI::IAudioEmission>();
    ASSERT_TRUE(RunUntil(
        game, [&] { return Player::InTheOpen(player.OnScreen(car.Position())); }, 20))
        << "the car drives where the player can tap it";
    game.SaveScreenshot("/tmp/pipshot-before.png");
    // The baseline for both the boosted and the recovered speed, so it must be read before the
    // tap. With a speed of 2 and a multiplier of 1.5, the boosted check accepts 3 give or take
    // 0.02.
    const float speed = car.Movement().CalculateSpeed(time.RealTime());
    ASSERT_FALSE(car.IsShortBoosted());
    ASSERT_EQ(mission->TapBoostCount(), 0);
    player.TapAt(player.OnScreen(car.Position()));
    // Read at once, with no wait in between, because the boost and its sound are short.
    EXPECT_TRUE(car.IsShortBoosted()) << "the tap reached the car";
    EXPECT_NEAR(car.Movement().CalculateSpeed(time.RealTime()), speed * car.Movement().MovableTapBoostMultiplier(),
                speed * 0.01f)
        << "it drives faster";
    // Without this, a multiplier of 1 would satisfy the speed check above with no change at all.
    EXPECT_GT(car.Movement().MovableTapBoostMultiplier(), 1.0f);
    EXPECT_EQ(mission->TapBoostCount(), 1) << "the mission counts the tap";
    EXPECT_TRUE(TapSoundPlays(audio)) << "the tap is heard";
    EXPECT_EQ(hud->CurrentHUDViewState(), Hud::HUDViewState::MapView) << "the tap opened nothing else";
    ASSERT_TRUE(RunUntil(
        game, [&] { return !car.IsShortBoosted(); }, 10))
        << "the boost lasts a moment";
    EXPECT_NEAR(car.Movement().CalculateSpeed(time.RealTime()), speed, speed * 0.01f) << "then its speed is back";

    // Left alone, the inset closes by itself.
    ASSERT_TRUE(RunUntil(
        game, [&] { return pip->CurrentHandler() == nullptr && !view->Object().ActiveInHierarchy(); }, 15))
        << "the inset closes after its time";

    // The wheel zooms out: the plates shrink; the small cities' and the car's fade away, the main city's stays.
    scene.Get<Economy::IProgressSystem>().SetUnlocked(Core::ProgressUnlockType::CameraZoom, 0, true);
    auto* controller = player.Camera()->Object().GetComponent<World::CameraController>();
    ASSERT_NE(controller, nullptr);
    // Collected once while the plates are at full size; the same entries are read again after
    // zooming out and in, and show the live state through their pointers.
    std::vector<Plate> cities = CityPlates(game);
    ASSERT_FALSE(cities.empty()) << "the cities have plates with a level of detail";
    const auto ofRank = [&](World::CityRank rank) {
        return std::count_if(cities.begin(), cities.end(), [&](const Plate& p) { return p.Rank == rank; });
    };
    // Both ranks must be present, or one branch of the fading check below would pass without
    // testing a plate.
    ASSERT_EQ(ofRank(World::CityRank::Main), 1);
    ASSERT_GT(ofRank(World::CityRank::Small), 0);
    ASSERT_GE(controller->CurrentZoomFactor(), 2.5) << "the region opens close enough for every plate";
    for (const Plate& p : cities) {
        EXPECT_EQ(p.Lod->CurrentState(), World::LodState::High);
        EXPECT_FLOAT_EQ(p.Scale(), 1);
        EXPECT_TRUE(p.Shown());
    }
    const Plate carPlate = CarPlate(game, car);
    ASSERT_NE(carPlate.Lod, nullptr) << "the car's plate has a level of detail";
    EXPECT_TRUE(carPlate.Shown());
    const double zoomBefore = controller->CurrentZoomFactor();
    // Stops at a factor of 1.6 or after thirty notches. The assertion after it allows up to 1.7,
    // so a small drift is accepted but a camera that hardly zoomed is not.
    for (int i = 0; i < 30 && controller->CurrentZoomFactor() > 1.6; ++i)
        player.Wheel(-1);
    ASSERT_LE(controller->CurrentZoomFactor(), 1.7) << "the wheel zoomed out from " << zoomBefore;
    player.Frames(60); // the plates shrink at their speed and fade
    game.SaveScreenshot("/tmp/pipshot-out.png");
    for (const Plate& p : cities) {
        EXPECT_EQ(p.Lod->CurrentState(), World::LodState::Low);
        EXPECT_NEAR(p.Scale(), World::MapViewLOD::LowDetailScale, 1e-3);
        if (p.Rank == World::CityRank::Main)
            EXPECT_TRUE(p.Shown()) << "the main city's name stays";
        else
            EXPECT_TRUE(p.Gone()) << "the other cities' names give way";
    }
    // Looked up by its tracked object, as CityPlates keeps only plates of cities.
    World::MapViewLOD* hqPlate = nullptr;
    for (auto* plate : game.Scenes().FindObjectsOfType<Hud::WorldObjectPlate>(false))
        if (plate->TrackedObject() == &hq->Object())
            hqPlate = plate->Object().GetComponentInChildren<World::MapViewLOD>(true);
    ASSERT_NE(hqPlate, nullptr) << "the headquarters' plate has a level of detail";
    EXPECT_NEAR(hqPlate->Object().Transform().LocalScale().x, World::MapViewLOD::LowDetailScale, 1e-3)
        << "the headquarters' plate shrinks";
    // Gone() also proves that the plate has a canvas group, which the earlier Shown() alone would
    // not.
    EXPECT_TRUE(carPlate.Gone()) << "the car's plate gives way";

    // Zoomed in again, every plate is back at full size and shown.
    for (int i = 0; i < 30 && controller->CurrentZoomFactor() < 2.6; ++i)
        player.Wheel(1);
    ASSERT_GE(controller->CurrentZoomFactor(), 2.5) << "the wheel zoomed in";
    player.Frames(60);
    // The scale has grown back over many frames, so it is compared with a tolerance here, unlike
    // the untouched scale before the zoom.
    for (const Plate& p : cities) {
        EXPECT_NEAR(p.Scale(), 1, 1e-3);
        EXPECT_TRUE(p.Shown());
    }
    EXPECT_TRUE(carPlate.Shown());
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}
