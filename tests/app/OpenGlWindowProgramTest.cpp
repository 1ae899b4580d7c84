// The game in a window drawn with OpenGL (llvmpipe without a GPU), where the other program tests draw with SDL's
// software renderer: the strategic map's names come from their packed pictures, and a drag pans the map; zoomed
// out by the wheel, the main city's plate shrinks while its name grows in its widened box, and both come back;
// a tapped or held boost shows its tooltip, sharp.

#include <cmath>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "FirstLessons.hpp"
#include "SessionSteps.hpp"
#include "SharpTexts.hpp"
#include "WindowPlayer.hpp"
#include "app/game/StartupScreens.hpp"
#include "core/contracts/HudSignals.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "hud/construction/ConstructionPlacementView.hpp"
#include "hud/construction/ConstructionShadow.hpp"
#include "hud/worldviews/WorldViews.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/cities/City.hpp"
#include "support/OffscreenVideo.hpp"
#include "world/mapviews/MapViewLOD.hpp"
#include "world/roads/RoadNetwork.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace {

using namespace QMX;

constexpr int32_t Bavaria = 1591;

/// The main city's plate on the regional map: its level of detail, its box and its name.
struct MainCityPlate
{
    World::MapViewLOD* Lod = nullptr;
    engine::RectTransform* Box = nullptr;
    engine::Text* Name = nullptr;
};

MainCityPlate FindMainCityPlate(App::GameSession& game)
{
    for (auto* plate : game.Scenes().FindObjectsOfType<Hud::WorldObjectPlate>(false)) {
        engine::SceneObject* tracked = plate->TrackedObject();
        auto* city = tracked ? tracked->GetComponent<MapObjects::City>() : nullptr;
        if (!city || city->Properties().Rank() != World::CityRank::Main) continue;
        auto* lod = plate->Object().GetComponentInChildren<World::MapViewLOD>(true);
        engine::SceneObject* name = lod ? lod->Object().FindChild("Name") : nullptr;
        if (!name) continue;
        return {lod, lod->Object().GetComponent<engine::RectTransform>(), name->GetComponent<engine::Text>()};
    }
    return {};
}

} // namespace

TEST(OpenGlWindowProgram, TheStrategicMapDrawsItsNamesFromPackedPicturesAndPansUnderADrag)
{
    const qmxtest::OffscreenVideo video; // the game's window on SDL's offscreen display, first made, last gone
    apptest::TempDir data, pictures;
    apptest::AcceptTermsAtHighQuality(data.Path());
    App::GameSession game({.DataDir = data.Path(), .Pictures = true, .Window = true});
    ASSERT_NE(apptest::EnterRegion(game, Bavaria), nullptr);
    // The window whose OpenGL context is current is the game's, where its renderer draws with OpenGL.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_RendererInfo info{};
    if (!window || !SDL_GetRenderer(window) || SDL_GetRendererInfo(SDL_GetRenderer(window), &info) != 0 ||
        std::string(info.name) != "opengl") {
        game.Quit();
        GTEST_SKIP() << "no OpenGL renderer here";
    }
    apptest::WindowPlayer player(game);
    engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
    ASSERT_TRUE(player.Tap("MapButtons/ViewToggle"));
    auto* world = scene.Get<World::WorldSlot>().Value;
    ASSERT_TRUE(player.RunUntil([&] { return world->CurrentMapViewState() == Core::MapViewState::Global; }, 20));
    apptest::SettleCamera(game);
    const engine::UiSystem& ui = game.Project().Get<engine::UiSystem>();
    // A picture draws the frame; on OpenGL only packed pictures count, not a software renderer's own.
    ASSERT_TRUE(apptest::Pictured(player.Picture(pictures.Path(), "opengl-strategic-map")));
    EXPECT_GE(ui.Stats().CachedLabels, 40) << "the nameplates' names are drawn from their packed pictures";
    const int drawCalls = ui.Stats().DrawCalls;
    EXPECT_LE(drawCalls, 12) << "the names share their plates' batches";
    player.PanBy({240, 0}, "the strategic map");
    ASSERT_TRUE(apptest::Pictured(player.Picture(pictures.Path(), "opengl-strategic-map-panned")));
    EXPECT_GE(ui.Stats().CachedLabels, 40) << "the names that moved with the map are still drawn from their pictures";
    ASSERT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}

TEST(OpenGlWindowProgram, ZoomedOutByTheWheelTheMainCitysNameGrowsInItsWidenedPlateAndComesBack)
{
    const qmxtest::OffscreenVideo video;
    apptest::TempDir data, pictures;
    apptest::AcceptTermsAtHighQuality(data.Path());
    App::GameSession game({.DataDir = data.Path(), .Pictures = true, .Window = true});
    ASSERT_NE(apptest::EnterRegion(game, Bavaria), nullptr);
    apptest::WindowPlayer player(game);
    if (player.Renderer() != "opengl") {
        game.Quit();
        GTEST_SKIP() << "no OpenGL renderer here";
    }
    engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
    // The zoom a later player level opens.
    scene.Get<Economy::IProgressSystem>().SetUnlocked(Core::ProgressUnlockType::CameraZoom, 0, true);
    player.Settle();
    const MainCityPlate plate = FindMainCityPlate(game);
    ASSERT_TRUE(plate.Lod && plate.Box && plate.Name) << "the main city has a plate with a level of detail";
    ASSERT_EQ(plate.Lod->CurrentState(), World::LodState::High);
    const float fullFont = plate.Name->FontSize();
    const float fullWidth = plate.Box->SizeDelta().x;
    EXPECT_FLOAT_EQ(fullFont, Hud::WorldViews::CityPlateFontSize(World::CityRank::Main));
    const auto nameFits = [&] { return plate.Name->PreferredWidth() <= plate.Box->SizeDelta().x - 16; };
    EXPECT_TRUE(nameFits());

    // Out by the wheel: the plate shrinks, its name takes the larger font and its box widens for it.
    player.FreeSpotNear(apptest::WindowPlayer::ScreenCentre());
    for (int i = 0; i < 30 && player.Zoom() > 1.6; ++i) {
        player.Wheel(-1);
        player.Frames(10);
    }
    ASSERT_LE(player.Zoom(), 1.7) << "the wheel zoomed out";
    player.Settle();
    float lowFont = 0;
    for (const auto& s : Hud::WorldViews::CityPlateFontSizes(World::CityRank::Main))
        if (s.State == World::LodState::Low) lowFont = s.FontSize;
    ASSERT_GT(lowFont, fullFont);
    ASSERT_TRUE(player.RunUntil(
        [&] {
            return plate.Lod->CurrentState() == World::LodState::Low && plate.Name->FontSize() == lowFont &&
                   plate.Lod->Object().Transform().LocalScale().x == World::MapViewLOD::LowDetailScale;
        },
        5))
        << "zoomed out, the name grows as the plate shrinks (font " << plate.Name->FontSize() << ")";
    player.Frames(5);
    EXPECT_GT(plate.Box->SizeDelta().x, fullWidth * 1.3f) << "the plate's box widens with its name";
    EXPECT_TRUE(nameFits()) << "and the name fits in it";
    ASSERT_TRUE(apptest::Pictured(player.Picture(pictures.Path(), "opengl-main-city-zoomed-out")));

    // In again: the name and its box are back at their own size.
    for (int i = 0; i < 30 && player.Zoom() < 2.6; ++i) {
        player.Wheel(1);
        player.Frames(10);
    }
    ASSERT_GE(player.Zoom(), 2.5) << "the wheel zoomed in";
    ASSERT_TRUE(player.RunUntil(
        [&] {
            return plate.Lod->CurrentState() == World::LodState::High && plate.Name->FontSize() == fullFont &&
                   plate.Box->SizeDelta().x == fullWidth;
        },
        5))
        << "zoomed in, the name is back at its size (font " << plate.Name->FontSize() << ", box "
        << plate.Box->SizeDelta().x << " of " << fullWidth << ")";
    EXPECT_TRUE(nameFits());
    ASSERT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}

TEST(OpenGlWindowProgram, ATappedOrHeldBoostShowsItsTooltipLongEnoughToReadIt)
{
    const qmxtest::OffscreenVideo video;
    apptest::TempDir data, pictures;
    apptest::AcceptTermsAtHighQuality(data.Path());
    App::GameSession game({.DataDir = data.Path(), .Pictures = true, .Window = true});
    ASSERT_NE(apptest::EnterRegion(game, Bavaria), nullptr);
    apptest::WindowPlayer player(game);
    if (player.Renderer() != "opengl") {
        game.Quit();
        GTEST_SKIP() << "no OpenGL renderer here";
    }
    // The first boosts of a new game show in the strip, the time-saving "⏩" among them.
    engine::SceneObject* row = nullptr;
    ASSERT_TRUE(player.RunUntil(
        [&] {
            engine::SceneObject* content = player.Shown("TimedStatusDisplay/Content");
            if (!content) return false;
            for (engine::SceneObject& r : content->Children())
                for (engine::Text* text : r.GetComponentsInChildren<engine::Text>())
                    if (r.ActiveInHierarchy() && text->GetText() == "⏩") row = &r;
            return row != nullptr;
        },
        20))
        << "the strip shows the boost";
    engine::SceneObject* tip = player.Shown("MapView/TimedStatusTooltip");
    ASSERT_NE(tip, nullptr);
    auto* fade = tip->GetComponent<engine::CanvasGroup>();
    ASSERT_EQ(fade->Alpha(), 0) << "no tooltip before a tap";

    // A tap: the tooltip comes and stays a while, then goes.
    // The game's clock counts frames here: 30 are half a second of play.
    ASSERT_TRUE(player.TapUi(*row));
    player.Frames(30);
    EXPECT_EQ(fade->Alpha(), 1) << "a tap shows the tooltip";
    const auto text = [&](const char* name) { return tip->FindChild(name)->GetComponent<engine::Text>()->GetText(); };
    EXPECT_FALSE(text("Description").empty()) << "with the boost's description";
    EXPECT_FALSE(text("Time").empty()) << "and its time left";
    const std::filesystem::path shot = player.Picture(pictures.Path(), "opengl-boost-tooltip");
    std::vector<apptest::LabelSharpness> measured;
    const auto blurred = apptest::BlurredLabels(shot, *tip, &measured);
    EXPECT_FALSE(measured.empty()) << "the tooltip's texts are on screen";
    EXPECT_TRUE(blurred.empty()) << blurred.size() << " of the tooltip's texts read soft";
    player.Frames(120);
    EXPECT_EQ(fade->Alpha(), 1) << "long enough to read";
    EXPECT_TRUE(player.RunUntil([&] { return fade->Alpha() == 0; }, 10)) << "then it goes";

    // A hold: it shows while the button is down and goes once it is let go.
    const engine::Vec2 at = apptest::WindowPlayer::Middle(*row);
    player.MoveTo(at);
    player.Frames(2);
    player.Button(true, at);
    player.Frames(50);
    EXPECT_EQ(fade->Alpha(), 1) << "held, the boost shows its tooltip";
    player.Button(false, at);
    player.Frames(30);
    EXPECT_LT(fade->Alpha(), 1) << "let go after a hold, it fades";
    ASSERT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}

// Where no browser opens the terms or the privacy policy, a tap on their link still shows the player something:
// Eve says where the document is.
TEST(OpenGlWindowProgram, ATapOnALegalLinkSaysWhereTheDocumentIs)
{
    const qmxtest::OffscreenVideo video;
    apptest::TempDir data, pictures;
    App::GameSession game({.DataDir = data.Path(), .Pictures = true, .Window = true});
    game.Start();
    apptest::WindowPlayer player(game);
    if (player.Renderer() != "opengl") {
        game.Quit();
        GTEST_SKIP() << "no OpenGL renderer here";
    }
    ASSERT_TRUE(player.RunUntil([&] {
        auto* prompt = player.Find<App::PrivacyPolicyWindowUI>();
        return prompt && prompt->IsShown();
    }));
    engine::SceneObject* window = player.Shown("PrivacyPolicyWindow");
    ASSERT_NE(window, nullptr);
    const std::string greeting = player.TextOf("PrivacyPolicyWindow/Panel/SpeechBubble/Text");
    struct Case
    {
        const char* link;
        const char* file;
    } const cases[] = {{"TermsOfService", "TermsOfService.html"}, {"PrivacyPolicy", "PrivacyPolicy.html"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        ASSERT_TRUE(player.Tap(std::string("PrivacyPolicyWindow/Panel/Links/") + c.link));
        player.Frames(10);
        const std::string said = player.TextOf("PrivacyPolicyWindow/Panel/SpeechBubble/Text");
        EXPECT_NE(said, greeting) << "the tap shows something";
        const std::size_t at = said.find('/');
        ASSERT_NE(at, std::string::npos) << said;
        const std::filesystem::path file = said.substr(at);
        EXPECT_EQ(file.filename(), c.file) << said;
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << "the document is where she says: " << said;
        for (const std::string& cut : player.CutTexts())
            ADD_FAILURE() << "cut short: " << cut;
        const std::filesystem::path shot = player.Picture(pictures.Path(), std::string("opengl-legal-") + c.link);
        std::vector<apptest::LabelSharpness> measured;
        const auto blurred =
            apptest::BlurredLabels(shot, *player.Shown("PrivacyPolicyWindow/Panel/SpeechBubble"), &measured);
        EXPECT_FALSE(measured.empty());
        EXPECT_TRUE(blurred.empty()) << "Eve's words read sharp";
    }
    ASSERT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}

// While the ✋ handle is dragged along a road, the tip wavering over it from one side to the other, the shadow
// stays on the side of the road it stood on; dragged well over to the other side, it goes there.
TEST(OpenGlWindowProgram, TheShadowKeepsItsSideOfTheRoadWhileItsHandleIsDraggedAlongIt)
{
    const qmxtest::OffscreenVideo video;
    apptest::TempDir data;
    apptest::AcceptTermsAtHighQuality(data.Path());
    App::GameSession game({.DataDir = data.Path(), .Window = true});
    ASSERT_NE(apptest::EnterRegion(game, Bavaria), nullptr);
    apptest::WindowPlayer player(game);
    if (player.Renderer() != "opengl") {
        game.Quit();
        GTEST_SKIP() << "no OpenGL renderer here";
    }
    engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
    const MapObjects::BuildingDefinition* farm =
        scene.Get<MapObjects::BuildingLibrary>().GetBuildingDefinitionOfTypeId("BeetrootExtractor");
    ASSERT_NE(farm, nullptr);
    game.Project().Get<engine::SignalBus>().Fire(Core::StartConstructionPlacementViewSignal{farm});
    Hud::ConstructionPlacementMode* mode = nullptr;
    ASSERT_TRUE(player.RunUntil(
        [&] {
            mode = player.Find<Hud::ConstructionPlacementMode>();
            return mode && mode->Pointer() && mode->Pointer()->Shadow() &&
                   player.Shown("ConstructionPlacementView/Markers/HandleTip/Handle");
        },
        10));
    player.Settle();
    player.Frames(30);
    Hud::ConstructionShadow& shadow = *mode->Pointer()->Shadow();

    // A straight stretch of road near the middle of the screen.
    auto* roads = player.Find<World::RoadNetwork>();
    ASSERT_NE(roads, nullptr);
    const engine::Vec3 ground = player.GroundUnder(apptest::WindowPlayer::ScreenCentre());
    const auto [piece, closest] = roads->FindClosestRoad(ground.x, ground.y);
    const auto ends = piece.Coordinates();
    engine::Vec2 along{static_cast<float>(ends.back().x - ends.front().x),
                       static_cast<float>(ends.back().y - ends.front().y)};
    along = along * (1 / std::sqrt(along.SqrLength()));
    const engine::Vec2 across{-along.y, along.x};
    const engine::Vec2 road{static_cast<float>(closest.x), static_cast<float>(closest.y)};
    const auto sideOfTheRoad = [&] {
        const engine::Vec3 d = shadow.Object().Transform().Position() - shadow.EntranceShadow()->Transform().Position();
        return d.x * across.x + d.y * across.y > 0 ? 1 : -1;
    };

    // The player presses the handle and drags the tip along the road, wavering 1.5 m to either side of it.
    engine::SceneObject* handle = player.Shown("ConstructionPlacementView/Markers/HandleTip/Handle");
    engine::SceneObject* tip = player.Shown("ConstructionPlacementView/Markers/HandleTip");
    const engine::Vec2 grab = apptest::WindowPlayer::Middle(*handle) - apptest::WindowPlayer::Middle(*tip);
    const auto screenOf = [&](engine::Vec2 g) { return player.ScreenOf({g.x, g.y, 0}) + grab; };
    const engine::Vec2 start = screenOf(road + across * 1.5f);
    player.MoveTo(apptest::WindowPlayer::Middle(*handle));
    player.Frames(2);
    player.Button(true, apptest::WindowPlayer::Middle(*handle));
    player.Frames(2);
    for (int i = 1; i <= 6; ++i) {
        player.MoveTo(engine::Vec2::Lerp(apptest::WindowPlayer::Middle(*handle), start, i / 6.0f), true);
        player.Frames(1);
    }
    player.Frames(3);
    const int first = sideOfTheRoad();
    int flips = 0;
    for (int step = 1; step <= 16; ++step) {
        const float wave = step % 2 ? -1.5f : 1.5f;
        const engine::Vec2 aim = road + along * (0.5f * step) + across * wave;
        player.MoveTo(screenOf(aim), true);
        player.Frames(3);
        const engine::Vec2 at{mode->Pointer()->Position().x, mode->Pointer()->Position().y};
        const float off = (at - road).x * across.x + (at - road).y * across.y;
        ASSERT_LT(std::abs(off - wave), 0.6f) << "the tip follows the handle over the road, step " << step;
        flips += sideOfTheRoad() != first;
    }
    EXPECT_EQ(flips, 0) << "the shadow kept its side of the road";
    // Let go where the tip is, the shadow stays where the drag left it.
    const engine::Vec3 tipAt = mode->Pointer()->Position();
    player.Button(false, player.ScreenOf(tipAt) + grab);
    player.Frames(10);
    EXPECT_EQ(sideOfTheRoad(), first) << "let go, the shadow stays on its side";
    // Dragged well over to the other side, it goes there.
    handle = player.Shown("ConstructionPlacementView/Markers/HandleTip/Handle");
    tip = player.Shown("ConstructionPlacementView/Markers/HandleTip");
    ASSERT_TRUE(handle && tip);
    const engine::Vec2 regrab = apptest::WindowPlayer::Middle(*handle) - apptest::WindowPlayer::Middle(*tip);
    const engine::Vec2 far = road + along * 8.0f - across * (first * 18.0f);
    player.Drag(apptest::WindowPlayer::Middle(*handle), player.ScreenOf({far.x, far.y, 0}) + regrab);
    player.Frames(5);
    const engine::Vec3 out = shadow.Object().Transform().Position() - shadow.EntranceShadow()->Transform().Position();
    const engine::Vec3 toTip = mode->Pointer()->Position() - shadow.EntranceShadow()->Transform().Position();
    EXPECT_GT(out.x * toTip.x + out.y * toTip.y, 0) << "dragged well over the road, the shadow follows the tip there";
    ASSERT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}
