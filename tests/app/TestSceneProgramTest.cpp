// A developer test scene in the real program, as `--test-scene` starts it: it draws its product rows, its
// in-text icon sheet and its debug shapes, and its free camera flies with the keys.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "devtools/testscenes/DebugCamera.hpp"
#include "devtools/testscenes/ProductListing.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Png.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Text.hpp"
#include "ui/dialogs/ToastSystem.hpp"

using apptest::RunProgram;
using apptest::TempDir;

namespace {

const std::filesystem::path kProgram = QUORBLEN_EXE;

} // namespace

TEST(TestSceneProgram, TheProductListingSceneDrawsItsRowsItsIconSheetAndItsShapes)
{
    TempDir data, pictures;
    // A chosen picture quality: no device check covers the scene on this first start.
    std::ofstream(data.Path() / "settings.json")
        << R"({"values":{"video_quality":{"type":"int","value":3}},"version":1})";
    const auto shot = pictures.Path() / "scene.png";
    // Long enough for the loading screen to fade out.
    const auto run = RunProgram(kProgram, {.args = {"--headless", "--frames", "300", "--data-dir", data.Path().string(),
                                                    "--test-scene", "ProductListing", "--screenshot", shot.string()},
                                           .deadline = std::chrono::milliseconds(90000)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const engine::PngImage image = engine::ReadPng(shot);
    // Not a blank picture: the rows' panel, the icons, the edges and the sphere in many colours, and white text.
    std::set<std::uint32_t> colours;
    int text = 0;
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t p = image.At(x, y);
            colours.insert(p & 0xF0F0F000u);
            text += (p >> 24) > 220 && ((p >> 16) & 0xFF) > 220 && ((p >> 8) & 0xFF) > 220;
        }
    EXPECT_GT(colours.size(), 40u);
    EXPECT_GT(text, 1000) << "the rows' and the sheet's white text";

    // A name the program does not know is refused with the names it does.
    const auto wrong = RunProgram(kProgram, {.args = {"--headless", "--test-scene", "Nope"}});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.output.find("ProductListing"), std::string::npos) << wrong.output;
}

TEST(TestSceneProgram, TheSheetHoldsEveryIconAtThreeSizesAndTheFreeCameraFliesDiagonally)
{
    TempDir data;
    QMX::App::GameSession game({.DataDir = data.Path(), .TestScene = std::string("ProductListing")});
    game.Start();
    for (int i = 0; i < 3; ++i)
        game.RunFrame();
    const auto labels = game.Scenes().FindObjectsOfType<engine::Text>(true);
    std::size_t sheet = 0;
    for (engine::Text* label : labels)
        for (const char* size : {"_Small", "_Medium", "_High"})
            if (label->Object().Name().ends_with(size)) ++sheet;
    EXPECT_EQ(sheet, 3 * (QMX::Economy::CurrencyDescriptors::Index.size() + 2 + 6 * 8));

    engine::Camera* camera = nullptr;
    for (engine::Camera* c : game.Scenes().FindObjectsOfType<engine::Camera>())
        if (c->Object().Tag() == "MainCamera") camera = c;
    ASSERT_NE(camera, nullptr);
    auto* free = camera->Object().GetComponent<QMX::DevTools::DebugCamera>();
    ASSERT_NE(free, nullptr);
    auto& input = game.Project().Get<engine::Input>();
    const engine::Vec3 from = camera->Object().Transform().Position();
    // W and D held together for ten frames.
    for (const engine::KeyCode key : {engine::KeyCode::W, engine::KeyCode::D}) {
        engine::InputEvent down;
        down.Type = engine::InputEvent::Kind::KeyDown;
        down.Key = key;
        input.Queue(down, 0);
    }
    float travelled = 0;
    for (int i = 0; i < 10; ++i) {
        game.RunFrame();
        travelled += free->camSpeed * game.Project().Get<engine::IFrameClock>().DeltaTime();
    }
    const engine::Vec3 to = camera->Object().Transform().Position();
    EXPECT_GT(to.x - from.x, 0);
    EXPECT_NEAR(to.x - from.x, to.z - from.z, 1e-3) << "as far along x as along z";
    EXPECT_NEAR(to.x - from.x, travelled, travelled * 0.15f);
}

TEST(TestSceneProgram, TheSandboxConfirmDialogCanOnlyBeLeftByCancellingAndItsAccountCommandsAreThere)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path(), .Pictures = true, .TestScene = std::string("GameSandbox")});
    ASSERT_TRUE(apptest::StartAndWaitUntilPlayable(game));
    apptest::MousePlayer player(game);
    auto dialogOpen = [&] { return apptest::FindActiveUnder(game, "Cancel", "ConfirmDialog") != nullptr; };
    // The loading screen fades out over the map first, and a first start checks the device under a cover.
    ASSERT_TRUE(apptest::RunUntil(game, [&] {
        return !apptest::FindActiveUnder(game, "LoadingScreen", "LoadingScreenCanvas") &&
               !apptest::FindActiveUnder(game, "BenchmarkCover", "BenchmarkCanvas");
    }));
    ASSERT_TRUE(player.Tap("OpenTestConfirm", "GameSandbox"));
    ASSERT_TRUE(apptest::RunUntil(game, dialogOpen, 10)) << "the terms are asked";
    ASSERT_TRUE(player.Tap("Confirm", "ConfirmDialog"));
    const bool toast = apptest::RunUntil(
        game,
        [&] {
            for (auto* t : game.Scenes().FindObjectsOfType<QMX::UI::DorVaneToastUI>())
                if (t->Label().GetText() == "Oh noes!") return true;
            return false;
        },
        10);
    EXPECT_TRUE(toast) << "confirming is refused with a toast";
    EXPECT_TRUE(dialogOpen()) << "and the dialog stays";
    ASSERT_TRUE(player.Tap("Cancel", "ConfirmDialog"));
    EXPECT_TRUE(apptest::RunUntil(
        game, [&] { return !dialogOpen(); }, 10))
        << "cancelling leaves it";
    // The account commands are there once the sandbox's object started.
    auto& console = game.Project().Get<engine::ConsoleRegistry>();
    for (const char* command : {"ladd", "lget", "ldel", "reboot", "reset"})
        EXPECT_TRUE(console.Has(command)) << command;
    EXPECT_TRUE(console.Execute("lget").Ok);
}
