// Rewarded adverts in the real program, driven by the mouse: the daily advert box plays our own advert in the
// window, pays nothing when the advert is closed early and pays once when it is watched to the end; the
// backend's cap of two views holds across a restart, comes back at its reset, and an ad network with no fill
// tells the player so.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "MovableBackend.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "backend/BackendService.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "economy/adstack/AdStackBuffSystem.hpp"
#include "economy/dailyboxes/DailyBoxesSystem.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "premium/ads/AdPlatform.hpp"
#include "premium/ads/EmulatedAdNetwork.hpp"
#include "premium/ads/PlayfabAdManager.hpp"

using apptest::FindActiveUnder;
using apptest::RunUntil;
using apptest::TapUi;
using apptest::TempDir;

namespace {

constexpr const char* NoAdvertText = "No advert is available right now. Try again later.";
constexpr const char* RewardedText = "Reward earned! Close the advert to collect it.";

/// One run of the game against the test's backend, in the map of Bavaria, with adverts loaded.
struct AdvertRun
{
    std::unique_ptr<QMX::App::GameSession> game;
    std::unique_ptr<engine::InputInjector> pointer;

    AdvertRun(const std::filesystem::path& data, const std::string& backendUrl)
    {
        game = std::make_unique<QMX::App::GameSession>(
            QMX::App::GameSessionOptions{.DataDir = data, .BackendUrl = backendUrl});
        apptest::EnterRegion(*game, 1591);
        game->Project().Get<engine::Input>().SetMousePresent(true);
        pointer = std::make_unique<engine::InputInjector>(game->Project().Get<engine::Input>());
        // The features whose rewards ask for an advert are opened as a player's progress would.
        auto& progress = Scene().Get<QMX::Economy::IProgressSystem>();
        progress.SetUnlocked(QMX::Core::ProgressUnlockType::DailyBoxes, 0, true);
        progress.SetUnlocked(QMX::Core::ProgressUnlockType::AdStackingNotification, 0, true);
    }
    ~AdvertRun()
    {
        if (!game) return;
        game->Quit();
        pointer.reset();
        game.reset();
    }

    engine::Container& Scene() { return *game->Scenes().GetSceneByName("MainScene")->GetContainer(); }
    QMX::Premium::AdPlatform& Ads() { return game->Project().Get<QMX::Premium::AdPlatform>(); }
    int ViewsLeft()
    {
        return game->Project()
            .Get<QMX::Premium::PlayfabAdManager>()
            .GetAdPlacementForCategory(QMX::Core::AdCategory::DailyBoxSelfRewarded)
            .PlacementViewsRemaining.value_or(-1);
    }

    /// Waits for the element, lets it settle and clicks it.
    bool Tap(const std::string& name, const std::string& under, double seconds = 10, bool settle = true)
    {
        engine::SceneObject* target = nullptr;
        if (!RunUntil(
                *game, [&] { return (target = FindActiveUnder(*game, name, under)) != nullptr; }, seconds))
            return false;
        const auto found = std::chrono::steady_clock::now();
        // Windows slide in before they take taps; the advert stands at once.
        if (settle)
            RunUntil(*game, [&] { return std::chrono::steady_clock::now() - found > std::chrono::milliseconds(600); });
        if (!(target = FindActiveUnder(*game, name, under))) return false;
        return TapUi(*game, *pointer, *target);
    }
    /// The smart notification that shows this icon.
    bool TapNotification(const std::string& icon)
    {
        engine::SceneObject* found = nullptr;
        RunUntil(
            *game,
            [&] {
                for (engine::Text* text : game->Scenes().FindObjectsOfType<engine::Text>()) {
                    engine::SceneObject* parent = text->Object().Parent();
                    if (text->GetText() == icon && text->Object().Name() == "Icon" && parent &&
                        parent->Name() == "SmartNotification" && parent->ActiveInHierarchy())
                        found = parent;
                }
                return found != nullptr;
            },
            20);
        return found && TapUi(*game, *pointer, *found);
    }
    std::string TextUnder(const std::string& name, const std::string& under)
    {
        engine::SceneObject* o = FindActiveUnder(*game, name, under);
        engine::Text* text = o ? o->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : std::string();
    }
    bool AdvertShows() { return FindActiveUnder(*game, "Close", "HouseAdvert") != nullptr; }
    /// Lets the advert count down to its reward, then closes it.
    bool WatchToTheEnd()
    {
        if (!RunUntil(
                *game, [&] { return AdvertShows(); }, 15))
            return false;
        if (!RunUntil(
                *game, [&] { return TextUnder("Countdown", "HouseAdvert") == RewardedText; }, 15))
            return false;
        if (!Tap("Close", "HouseAdvert")) return false;
        return RunUntil(
            *game, [&] { return !AdvertShows(); }, 5);
    }
    /// The toast's text once one shows.
    std::string Toast()
    {
        RunUntil(
            *game, [&] { return !TextUnder("Text", "Toast").empty(); }, 10);
        return TextUnder("Text", "Toast");
    }
};

} // namespace

namespace {

/// The emulated network's fill in the settings file, as a developer writes it there.
void SetFill(const std::filesystem::path& dataDir, const std::string& fill)
{
    nlohmann::json settings;
    {
        std::ifstream in(dataDir / "settings.json");
        settings = nlohmann::json::parse(in, nullptr, false);
    }
    ASSERT_TRUE(settings.is_object());
    settings["values"][QMX::Premium::EmulatedAdNetwork::FillSettingKey] = {{"type", "string"}, {"value", fill}};
    std::ofstream(dataDir / "settings.json") << settings.dump();
}

/// Starts this test program again on one phase of the story; true when that phase passed.
bool PlayPhase(const std::string& phase, const std::filesystem::path& data, const std::string& backendUrl)
{
    const apptest::ProgramRun run = apptest::RunProgram(std::filesystem::read_symlink("/proc/self/exe"),
                                                        {.args = {"--gtest_filter=AdvertsProgramRestart.*"},
                                                         .env = {{"QMX_ADVERTS_PHASE", phase},
                                                                 {"QMX_ADVERTS_DATA", data.string()},
                                                                 {"QMX_ADVERTS_BACKEND", backendUrl}},
                                                         .deadline = std::chrono::milliseconds(240000)});
    const bool passed = run.exitCode == 0 && run.output.find("[  PASSED  ] 1 test") != std::string::npos;
    if (!passed) ADD_FAILURE() << "the phase " << phase << " failed:\n" << run.output;
    return passed;
}

} // namespace

TEST(AdvertsProgram, AnAdvertPaysOnceWatchedTheCapHoldsAcrossARestartAndResetsAndNoFillIsTold)
{
    using namespace QMX;
    TempDir data;
    TempDir backendData;
    apptest::AcceptTerms(data.Path());
    const std::filesystem::path placements = backendData.Path() / "ad-placements.json";
    std::ofstream(placements) << R"({"AppId": "5129043", "Placements": [
        {"PlacementId": "R1", "PlacementName": "Default_Local_Rewarded_Android", "ViewsPerPeriod": 2,
         "ResetMinutes": 60, "RewardId": "REWARD1"},
        {"PlacementId": "I1", "PlacementName": "Interstitial_Android", "ViewsPerPeriod": 5, "ResetMinutes": 60}]})";
    auto offsetMs = std::make_shared<std::atomic<int64_t>>(0);
    backend::BackendOptions options = backend::EmbeddedOptions(backendData.Path());
    options.AdPlacementsPath = placements;
    std::unique_ptr<backend::BackendService> service = apptest::StartBackendAhead(options, offsetMs);

    {
        AdvertRun run(data.Path(), service->BaseUrl());
        ASSERT_TRUE(RunUntil(
            *run.game, [&] { return run.Ads().IsAdPlatformAvailable(); }, 20));
        EXPECT_EQ(run.ViewsLeft(), 2);
        auto& daily = run.Scene().Get<Economy::DailyBoxesSystem>();
        auto& stashes = run.Scene().Get<Economy::DropStashSystem>();
        const std::size_t boxes = stashes.UnopenedDropStashes().size();

        // 1. The advert box offers its advert; closed before its countdown ends, it pays nothing.
        ASSERT_TRUE(run.TapNotification("🎁"));
        ASSERT_TRUE(run.Tap("WatchAd", "AdBox"));
        ASSERT_TRUE(RunUntil(
            *run.game, [&] { return run.AdvertShows(); }, 10))
            << "the advert fills the window";
        EXPECT_EQ(run.TextUnder("Title", "HouseAdvert"), "Quorblen Freight");
        EXPECT_EQ(run.TextUnder("Countdown", "HouseAdvert"), "Your reward in 5");
        ASSERT_TRUE(run.Tap("Close", "HouseAdvert", 10, false));
        ASSERT_TRUE(RunUntil(
            *run.game, [&] { return !run.AdvertShows(); }, 5));
        for (int i = 0; i < 30; ++i)
            run.game->RunFrame();
        EXPECT_FALSE(daily.AdBox().IsClaimed) << "a skipped advert earns nothing";
        EXPECT_EQ(stashes.UnopenedDropStashes().size(), boxes);
        EXPECT_EQ(run.ViewsLeft(), 2) << "nor uses a view";

        // 2. Watched to the end, it pays the box once.
        ASSERT_TRUE(run.Tap("WatchAd", "AdBox"));
        ASSERT_TRUE(run.WatchToTheEnd());
        ASSERT_TRUE(RunUntil(
            *run.game, [&] { return daily.AdBox().IsClaimed; }, 10));
        for (int i = 0; i < 30; ++i)
            run.game->RunFrame();
        EXPECT_EQ(stashes.UnopenedDropStashes().size(), boxes + 1) << "one box for one advert";
        EXPECT_EQ(run.ViewsLeft(), 1);
        ASSERT_TRUE(run.Tap("Close", "DailyBoxesWindow"));

        // 3. The speed buff's advert uses the last view; the next one is refused and nothing is added.
        auto& stack = run.Scene().Get<Economy::AdStackBuffSystem>();
        const int32_t stacks = stack.GetCurrentlyWorkingAdStacks();
        ASSERT_TRUE(run.TapNotification(stack.AdStackingNotificationIcon()));
        ASSERT_TRUE(run.Tap("AddStack", "AdStackingWindow"));
        ASSERT_TRUE(run.WatchToTheEnd());
        ASSERT_TRUE(RunUntil(
            *run.game, [&] { return stack.GetCurrentlyWorkingAdStacks() == stacks + 1; }, 10));
        EXPECT_EQ(run.ViewsLeft(), 0);
        ASSERT_TRUE(run.Tap("AddStack", "AdStackingWindow"));
        EXPECT_EQ(run.Toast(), NoAdvertText);
        EXPECT_FALSE(run.AdvertShows());
        EXPECT_EQ(stack.GetCurrentlyWorkingAdStacks(), stacks + 1);
        EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    }

    // The restarts are new processes, as a player's are: this program again, given the phase to play.
    EXPECT_TRUE(PlayPhase("cap", data.Path(), service->BaseUrl()));

    // 5. An hour on, the count has reset; the network is told to have no fill.
    offsetMs->store(61 * 60 * 1000);
    SetFill(data.Path(), "nofill");
    EXPECT_TRUE(PlayPhase("reset", data.Path(), service->BaseUrl()));
    service.reset();
}

// One phase after a restart, run by the test above in a process of its own; skipped when run alone.
TEST(AdvertsProgramRestart, PlaysThePhaseItIsGiven)
{
    using namespace QMX;
    const char* phase = std::getenv("QMX_ADVERTS_PHASE");
    const char* data = std::getenv("QMX_ADVERTS_DATA");
    const char* backendUrl = std::getenv("QMX_ADVERTS_BACKEND");
    if (!phase || !data || !backendUrl) GTEST_SKIP() << "a phase of AdvertsProgram, which starts it";
    AdvertRun run(data, backendUrl);
    ASSERT_TRUE(RunUntil(
        *run.game, [&] { return run.Ads().IsAdPlatformAvailable(); }, 20));
    if (std::string(phase) == "cap") {
        // 4. After a restart the backend still holds the cap.
        EXPECT_EQ(run.ViewsLeft(), 0);
        auto& stack = run.Scene().Get<Economy::AdStackBuffSystem>();
        const int32_t stacks = stack.GetCurrentlyWorkingAdStacks();
        ASSERT_TRUE(run.TapNotification(stack.AdStackingNotificationIcon()));
        ASSERT_TRUE(run.Tap("AddStack", "AdStackingWindow"));
        EXPECT_EQ(run.Toast(), NoAdvertText);
        EXPECT_FALSE(run.AdvertShows());
        EXPECT_EQ(stack.GetCurrentlyWorkingAdStacks(), stacks);
        return;
    }
    // 5. The count has reset, while the network has no fill: the player is told there is no advert.
    ASSERT_EQ(std::string(phase), "reset");
    EXPECT_EQ(run.ViewsLeft(), 2);
    auto& stack = run.Scene().Get<Economy::AdStackBuffSystem>();
    const int32_t stacks = stack.GetCurrentlyWorkingAdStacks();
    ASSERT_TRUE(run.TapNotification(stack.AdStackingNotificationIcon()));
    ASSERT_TRUE(run.Tap("AddStack", "AdStackingWindow"));
    EXPECT_EQ(run.Toast(), NoAdvertText) << "no fill is told";
    EXPECT_FALSE(run.AdvertShows());
    EXPECT_EQ(stack.GetCurrentlyWorkingAdStacks(), stacks);
    EXPECT_EQ(run.ViewsLeft(), 2) << "no fill uses no view";

    // The developer gives the network adverts again; it loads one on its next try and the reset count lets
    // it play.
    run.game->Project().Get<engine::ISettingsStore>().SetString(Premium::EmulatedAdNetwork::FillSettingKey, "fill");
    auto& network = run.game->Project().Get<Premium::EmulatedAdNetwork>();
    ASSERT_TRUE(RunUntil(
        *run.game, [&] { return network.IsRewardedVideoAvailable(); }, 20));
    ASSERT_TRUE(RunUntil(
        *run.game, [&] { return run.TextUnder("Text", "Toast").empty(); }, 10));
    ASSERT_TRUE(run.Tap("AddStack", "AdStackingWindow"));
    ASSERT_TRUE(run.WatchToTheEnd());
    ASSERT_TRUE(RunUntil(
        *run.game, [&] { return stack.GetCurrentlyWorkingAdStacks() == stacks + 1; }, 10));
    EXPECT_EQ(run.ViewsLeft(), 1);
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
}
