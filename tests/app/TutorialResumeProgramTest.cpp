// A lesson left in the middle: the real game quits while a tutorial runs. Nothing is saved while one runs but
// the save its checkpoint makes as it begins, so the next start resumes that tutorial from its first part with
// what the finished ones unlocked still open; the developer console's "tutskip" then finishes every tutorial
// and leaves their unlocks set.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ProgramRunner.hpp"
#include "SavedGame.hpp"
#include "SessionSteps.hpp"
#include "TutorialGuide.hpp"
#include "WindowPlayer.hpp"
#include "app/game/StartupScreens.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/scene/Scene.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "persistence/records/RootRecords.hpp"

using apptest::TempDir;

namespace {

struct SavedTutorials
{
    std::string Current;
    std::vector<std::string> Finished;
    std::vector<QMX::Core::ProgressUnlockType> Unlocked; // in every region
};

SavedTutorials ReadSavedTutorials(const std::filesystem::path& dataDir)
{
    const QMX::Persistence::SaveWrapper save = apptest::ReadCurrentSave(dataDir);
    SavedTutorials out;
    if (const auto& tutorial = save.Model()->TutorialSystem) {
        if (tutorial->CurrentTutorial) out.Current = *tutorial->CurrentTutorial;
        if (tutorial->FinishedTutorials)
            for (const auto& id : *tutorial->FinishedTutorials)
                if (id) out.Finished.push_back(*id);
    }
    if (const auto& progress = save.Model()->ProgressSystem)
        for (const auto& set : *progress->UnlockSets)
            if (set && set->RegionId == 0) out.Unlocked = set->GetUnlocks();
    return out;
}

bool Holds(const std::vector<QMX::Core::ProgressUnlockType>& flags, QMX::Core::ProgressUnlockType flag)
{
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

} // namespace

TEST(TutorialResume, ARestartResumesTheLessonFromItsStartAndTutskipFinishesThemAll)
{
    const apptest::KeepLessons keep; // the lessons are what this test plays
    using U = QMX::Core::ProgressUnlockType;
    TempDir data;
    TempDir pictures;
    {
        auto game = std::make_unique<QMX::App::GameSession>(
            QMX::App::GameSessionOptions{.DataDir = data.Path(), .Pictures = true, .Window = true});
        game->Start();
        apptest::WindowPlayer player(*game);
        ASSERT_TRUE(player.RunUntil([&] {
            auto* prompt = player.Find<QMX::App::PrivacyPolicyWindowUI>();
            return prompt && prompt->IsShown();
        }));
        ASSERT_TRUE(player.Tap("PrivacyPolicyWindow/Panel/AcceptButton"));
        auto& loading = game->Project().Get<QMX::Core::LoadingScreenSystem>();
        ASSERT_TRUE(player.RunUntil(
            [&] { return !loading.ShouldShowLoadingScreen() && player.Find<QMX::Hud::HUDViewController>(); }));
        apptest::TutorialGuide guide(player, pictures.Path());
        guide.ChooseRegion(1572);
        ASSERT_TRUE(guide.PlayThrough("RegionSelectionTutorial"));
        // The building lesson saves as it begins; at its second part (the build button) the player quits.
        ASSERT_TRUE(guide.PlayUntil({"BuildingConstructionTutorial", 1}));
        player.Back();
        ASSERT_TRUE(player.Tap("ConfirmDialog/Panel/Confirm", 10)) << "Escape on the map asks whether to quit";
        player.Frames(10);
        EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
        game->Quit();
    }
    const SavedTutorials left = ReadSavedTutorials(data.Path());
    EXPECT_EQ(left.Current, "BuildingConstructionTutorial");
    EXPECT_EQ(left.Finished, (std::vector<std::string>{"CameraBasicsTutorial", "RegionSelectionTutorial"}));
    EXPECT_TRUE(Holds(left.Unlocked, U::CameraDrag) && Holds(left.Unlocked, U::CameraZoom));

    // The real program, started again: the lesson begins anew from its first part, the finished one is not played
    // again, and dragging and zooming stay open.
    const auto resumed = apptest::RunProgram(
        QUORBLEN_EXE, {.args = {"--headless", "--console", "--data-dir", data.Path().string(), "--log-level", "debug"},
                       .input = "quit\n",
                       .inputWhen = "BuildingConstructionTutorial part 0 starts",
                       .inputDelay = std::chrono::milliseconds(2000),
                       .deadline = std::chrono::milliseconds(120000),
                       .keepLessons = true});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
    EXPECT_NE(resumed.output.find("BuildingConstructionTutorial part 0 starts"), std::string::npos) << resumed.output;
    EXPECT_EQ(resumed.output.find("CameraBasicsTutorial part 0 starts"), std::string::npos);
    EXPECT_EQ(resumed.output.find("BuildingConstructionTutorial part 1 starts"), std::string::npos);
    const SavedTutorials again = ReadSavedTutorials(data.Path());
    EXPECT_EQ(again.Current, "BuildingConstructionTutorial");
    EXPECT_TRUE(Holds(again.Unlocked, U::CameraDrag) && Holds(again.Unlocked, U::CameraZoom));

    // "tutskip" finishes them all, in their list's order after the one already done, with every unlock set.
    const auto skipped = apptest::RunProgram(
        QUORBLEN_EXE, {.args = {"--headless", "--console", "--data-dir", data.Path().string(), "--log-level", "debug"},
                       .input = "tutskip\nquit\n",
                       .inputWhen = "BuildingConstructionTutorial part 0 starts",
                       .inputDelay = std::chrono::milliseconds(2000),
                       .deadline = std::chrono::milliseconds(120000)});
    ASSERT_EQ(skipped.exitCode, 0) << skipped.output;
    const SavedTutorials done = ReadSavedTutorials(data.Path());
    EXPECT_EQ(done.Current, "");
    EXPECT_EQ(done.Finished.size(), 11u);
    EXPECT_EQ(done.Finished.front(), "CameraBasicsTutorial");
    for (const U flag : {U::CameraDrag, U::CameraZoom, U::BuildingUpgrades})
        EXPECT_TRUE(Holds(done.Unlocked, flag)) << static_cast<int>(flag);
}
