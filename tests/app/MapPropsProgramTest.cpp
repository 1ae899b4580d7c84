// The map's props in the real program, in its window: the headquarters stand on their concrete plate and grow a
// part with their first upgrade, a level-up sets off fireworks over the region's cities, the cars carry their
// highlight boxes and shake, and over the strategic map clouds drift that "clouds", typed into the console, turns off
// and on.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "FirstLessons.hpp"
#include "PictureSums.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "WindowPlayer.hpp"
#include "app/quorblen/Presentation.hpp"
#include "core/behaviours/VehicleProps.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/console_overlay/ConsoleOverlay.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderers.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingProps.hpp"
#include "mapobjects/buildings/BuildingVisualizer.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "world/strategic/CloudSpawner.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace {

using namespace QMX;

constexpr int32_t Bavaria = 1591;

/// Shells launched under the cities and not yet gone.
int FireworksOverCities(App::GameSession& game)
{
    int shells = 0;
    for (MapObjects::City* city : game.Scenes().FindObjectsOfType<MapObjects::City>(false))
        for (engine::SceneObject& child : city->Object().Children())
            if (child.Name().rfind("Firework_", 0) == 0 && !child.IsDestroying()) ++shells;
    return shells;
}

/// Sparks in the air under the cities.
std::size_t SparksOverCities(App::GameSession& game)
{
    std::size_t sparks = 0;
    for (MapObjects::City* city : game.Scenes().FindObjectsOfType<MapObjects::City>(false))
        for (engine::ParticleSystem* p : city->Object().GetComponentsInChildren<engine::ParticleSystem>(false))
            if (p->Object().Name() == "Sparks") sparks += p->Count();
    return sparks;
}

/// A pixel's brightness, 0 to 255.
int Brightness(apptest::Rgb c)
{
    return (c.R + c.G + c.B) / 3;
}

} // namespace

TEST(MapPropsProgram, PlatesPartsFireworksCarsAndTheStrategicSky)
{
    apptest::TempDir data, pictures;
    apptest::AcceptTermsAtHighQuality(data.Path());
    App::GameSession game({.DataDir = data.Path(), .Pictures = true, .Window = true});
    MapObjects::Building* hq = apptest::EnterRegion(game, Bavaria);
    ASSERT_NE(hq, nullptr);
    apptest::WindowPlayer player(game);
    engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
    player.Frames(120); // the camera settles on the region

    // 1. The headquarters stand on their plate: concrete, as wide as their base.
    auto* ground = hq->Object().GetComponentInChildren<MapObjects::BuildingGround>(true);
    ASSERT_NE(ground, nullptr) << "the plate under the headquarters";
    ASSERT_NE(ground->GroundRenderer(), nullptr);
    EXPECT_EQ(ground->GroundRenderer()->SharedMaterial->MainColor,
              MapObjects::BuildingGround::LookOf(MapObjects::GroundType::Concrete).Colour);
    engine::SceneObject* base = hq->Object().FindChild("GameModel/BuildingBase");
    ASSERT_NE(base, nullptr);
    EXPECT_FLOAT_EQ(ground->GroundRenderer()->Object().Transform().LocalScale().x,
                    base->GetComponent<engine::Collider2D>()->Object().Transform().LocalScale().x / 10);
    auto* parts = hq->Object().GetComponentInChildren<MapObjects::DynamicModelActivator>(true);
    ASSERT_NE(parts, nullptr);
    ASSERT_GE(parts->activationOrder.size(), 2u);
    EXPECT_EQ(parts->LevelSource(), hq->Object().GetComponent<MapObjects::Upgradable>());
    EXPECT_TRUE(parts->activationOrder[0]->ActiveSelf()) << "the building itself from level 0";
    EXPECT_FALSE(parts->activationOrder[1]->ActiveSelf()) << "its first part waits for the first upgrade";

    // 2. Tapped, upgraded and claimed: the first part stands beside the headquarters, and the level-up throws dust.
    scene.Get<Economy::IProgressSystem>().SetUnlocked(Core::ProgressUnlockType::BuildingUpgrades, 0, true);
    auto* upgradable = hq->Object().GetComponent<MapObjects::Upgradable>();
    for (const auto& [currency, amount] : upgradable->CurrencyToUpgrade())
        scene.Get<Economy::ICurrencyManipulation>().Deposit(currency, amount, Core::CurrencyDepositReason::GameEvent,
                                                            -1);
    auto* hud = game.Scenes().FindObjectOfType<Hud::HUDViewController>();
    ASSERT_TRUE(player.TapWorld(hq->Object().Transform().Position()));
    ASSERT_TRUE(
        player.RunUntil([&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::ObjectDetailsView; }, 10));
    ASSERT_TRUE(player.TapUnder("UpgradableTab", "ExtendedDetailsPanel"));
    ASSERT_TRUE(player.TapUnder("Upgrade", "UpgradeDetailsView"));
    ASSERT_TRUE(player.TapUnder("Confirm", "ConfirmDialog"));
    auto& time = scene.Get<Core::ITimeSystem>();
    time.SetTimeSpeed(std::max(1.0f, upgradable->UpgradeTime() / 5)); // the wait, shortened
    ASSERT_TRUE(player.RunUntil(
        [&] { return upgradable->CurrentState() == MapObjects::UpgradableState::ReadyToClaimUpgrade; }, 60));
    time.SetTimeSpeed(1);
    ASSERT_TRUE(player.TapUnder("Claim", "UpgradeDetailsView"));
    EXPECT_TRUE(parts->activationOrder[1]->ActiveSelf()) << "the part of level 1";
    // Its wheel turns by itself.
    engine::SceneObject* wheel = parts->activationOrder[1]->FindChild("Emoji");
    ASSERT_NE(wheel, nullptr);
    const engine::Vec3 turnedFrom = wheel->Transform().LocalEulerAngles();
    player.Frames(20);
    const engine::Vec3 turnedTo = wheel->Transform().LocalEulerAngles();
    EXPECT_NE(turnedFrom.z, turnedTo.z) << "the wheel beside the headquarters turns";
    EXPECT_FLOAT_EQ(turnedFrom.x, turnedTo.x) << "about the map's up axis only";
    auto* visual = hq->Object().GetComponent<MapObjects::BuildingVisualizer>();
    ASSERT_TRUE(visual && visual->SpawnedLevelUpEffect());
    // The sparkles fly in the shared upgrade colour, and a designer's edit of it recolours them at once.
    Core::ColorReference& upgrades = scene.Get<Core::ISharedResources>().GetSharedColor("UpgradableColor");
    auto* sparkles = visual->SpawnedLevelUpEffect()->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(sparkles, nullptr);
    EXPECT_EQ(sparkles->StartColor, upgrades.Color());
    const engine::Color designed = upgrades.Color();
    const engine::Color teal{0.1f, 0.7f, 0.65f, 1};
    upgrades.Set(teal);
    EXPECT_EQ(sparkles->StartColor, teal);
    upgrades.Set(designed);
    engine::SceneObject* dust = visual->SpawnedLevelUpEffect()->FindChild("EndBuildingEffect");
    ASSERT_NE(dust, nullptr);
    EXPECT_TRUE(dust->ActiveSelf()) << "a model whose parts come with levels throws up dust";
    player.Back();
    ASSERT_TRUE(player.RunUntil([&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::MapView; }, 10));

    // 3. The region levels up: every city of it fires its shells, one after another, bursting into sparks.
    World::IStrategicRegion* region = scene.Get<World::WorldSlot>().Value->CurrentRegion();
    ASSERT_NE(region, nullptr);
    World::RegionLevelingData& levels = region->LevelInformation();
    const int32_t before = levels.Level();
    levels.AddExperience(World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(before + 1) -
                         levels.CurrentExperience());
    ASSERT_EQ(levels.Level(), before + 1);
    player.Frames(2);
    const int shells = FireworksOverCities(game);
    EXPECT_GE(shells, before + 1) << "at least one city's shells, as many as the new level";
    // The level's unlocks are announced first: the player confirms them and watches.
    player.Frames(5);
    if (player.ShownUnder("UnlockDisplayWindow", "PopupElements")) {
        ASSERT_TRUE(player.TapUnder("Confirm", "UnlockDisplayWindow"));
    }
    std::size_t mostSparks = 0;
    std::filesystem::path fireworksPicture;
    for (int frame = 0; frame < 240; ++frame) {
        player.Frames(1);
        const std::size_t sparks = SparksOverCities(game);
        if (sparks > 150 && fireworksPicture.empty())
            fireworksPicture = player.Picture(pictures.Path(), "region-fireworks");
        mostSparks = std::max(mostSparks, sparks);
    }
    EXPECT_GT(mostSparks, 0u) << "the shells burst";
    ASSERT_TRUE(player.RunUntil([&] { return FireworksOverCities(game) == 0; }, 30)) << "and clear away";

    // 4. The cars: highlight boxes under each part (drawn when the part is), the body shaking as it drives.
    std::vector<Core::CarHighlightSpawner*> highlighted =
        game.Scenes().FindObjectsOfType<Core::CarHighlightSpawner>(false);
    ASSERT_FALSE(highlighted.empty()) << "the traffic is on the road";
    for (Core::CarHighlightSpawner* car : highlighted) {
        ASSERT_FALSE(car->HighlightObjects().empty());
        EXPECT_NE(car->HighlightObjects().front()->Name().find("_Highlight"), std::string::npos);
    }
    std::vector<Core::VehicleShake*> shaken = game.Scenes().FindObjectsOfType<Core::VehicleShake>(false);
    ASSERT_FALSE(shaken.empty());
    const engine::Quaternion was = shaken.front()->Object().Transform().LocalRotation();
    player.Frames(20);
    EXPECT_NE(shaken.front()->Object().Transform().LocalRotation(), was) << "the body swings";

    const auto decorated = player.Picture(pictures.Path(), "decorated-region-props");
    ASSERT_TRUE(apptest::Pictured(decorated));

    // 5. The strategic map: clouds drift over it; "clouds 0" typed into the console takes them away, "clouds 1" back.
    auto* clouds = game.Scenes().FindObjectOfType<World::CloudSpawner>(true);
    ASSERT_NE(clouds, nullptr);
    EXPECT_FALSE(clouds->Object().ActiveSelf()) << "no clouds over a region";
    ASSERT_TRUE(player.Tap("MapButtons/ViewToggle"));
    auto* world = scene.Get<World::WorldSlot>().Value;
    ASSERT_TRUE(player.RunUntil([&] { return world->CurrentMapViewState() == Core::MapViewState::Global; }, 20));
    // Both pictures from one camera: on a loaded machine the toggle's flight may still be on its way.
    apptest::SettleCamera(game);
    ASSERT_TRUE(clouds->Object().ActiveSelf());
    ASSERT_FALSE(clouds->Clouds().empty());
    const engine::Vec3 drifting = clouds->Clouds().front()->Transform().Position();
    player.Frames(60);
    EXPECT_NE(clouds->Clouds().front()->Transform().Position(), drifting) << "they drift";
    const auto cloudy = player.Picture(pictures.Path(), "strategic-clouds");
    auto& overlay = game.Project().Get<App::Presentation>().Console();
    player.TypeInConsole("clouds 0");
    ASSERT_FALSE(overlay.IsOpen()) << "the backquote closes the console again";
    ASSERT_FALSE(overlay.Output().empty()) << "the console ran no line";
    EXPECT_EQ(overlay.Output().front(), "> clouds 0");
    EXPECT_FALSE(clouds->Object().ActiveSelf()) << "clouds 0 hides them";
    player.Frames(5);
    const auto clear = player.Picture(pictures.Path(), "strategic-no-clouds");
    // Counted by pixel, not by the mean: the clouds stand at random, and often only an edge of one is in the view,
    // which the whole picture's mean brightness barely shows.
    const double brighter = apptest::ShareOfPixelPairs(cloudy, clear, [](apptest::Rgb with, apptest::Rgb without) {
        return Brightness(with) >= Brightness(without) + 10;
    });
    EXPECT_GT(brighter, 0.01) << "the picture shows the clouds, and then not";
    player.TypeInConsole("clouds 1");
    EXPECT_TRUE(clouds->Object().ActiveSelf()) << "clouds 1 brings them back";
    ASSERT_FALSE(Core::ExceptionHandler::HasCrashed());
}
