// Local notifications in the real composition: one that comes due while the game runs is shown as a toast, and
// the ones a save brings back are scheduled on the device again after a restart.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "engine/di/Container.hpp"
#include "engine/time/Clocks.hpp"
#include "online/notifications/NotificationStorage.hpp"
#include "online/notifications/NotificationSystem.hpp"
#include "ui/dialogs/ToastSystem.hpp"

using apptest::AcceptTerms;
using apptest::RunUntil;
using apptest::StartAndWaitUntilPlayable;
using apptest::TempDir;

namespace {

const std::filesystem::path kProgram = QUORBLEN_EXE;

QMX::Persistence::DateTimeOffset InSeconds(QMX::App::GameSession& game, int64_t seconds)
{
    QMX::Persistence::DateTimeOffset at = QMX::Online::LocalNow(game.Project().Get<engine::IDeviceClock>());
    at.Ticks += seconds * QMX::Persistence::DateTimeOffset::TicksPerSecond;
    return at;
}

} // namespace

TEST(LocalNotifications, OneThatComesDueWhileTheGameRunsIsShownAsAToast)
{
    TempDir data;
    AcceptTerms(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path()});
    ASSERT_TRUE(StartAndWaitUntilPlayable(game));
    auto& notifications = game.Project().Get<QMX::Online::INotificationSystem>();
    // As the daily boxes schedule their reset, here for the moment it is due.
    notifications.ScheduleNotification(notifications.Templates().DailyBoxReset.get(), InSeconds(game, 0),
                                       "DailyBoxReset_test", 0);
    QMX::UI::DorVaneToastUI* toast = nullptr;
    ASSERT_TRUE(RunUntil(game, [&] {
        toast = game.Scenes().FindObjectOfType<QMX::UI::DorVaneToastUI>();
        return toast != nullptr;
    })) << "a toast appears";
    EXPECT_EQ(toast->Label().GetText(),
              "Your daily boxes are back\nFresh reward boxes are waiting. Come and open them!");
    game.Quit();
}

TEST(LocalNotifications, ThoseASaveRestoresAreScheduledAgainAfterARestart)
{
    TempDir data;
    AcceptTerms(data.Path());
    {
        QMX::App::GameSession game({.DataDir = data.Path()});
        ASSERT_TRUE(StartAndWaitUntilPlayable(game));
        auto& notifications = game.Project().Get<QMX::Online::INotificationSystem>();
        // As a building under construction schedules its completion.
        QMX::Online::NotificationTextArgs building;
        building.BodyArgs = std::vector<engine::LogValue>{engine::LogValue(std::string("Beetroot Farm"))};
        notifications.ScheduleNotification(notifications.Templates().CompletedBuilding.get(), InSeconds(game, 3600),
                                           "BuildingCompleted_test", 0, &building);
        game.Quit(); // the quit save keeps it
    }
    const auto run = apptest::RunProgram(
        kProgram, {.args = {"--headless", "--console", "--log-level", "debug", "--data-dir", data.Path().string()},
                   .input = "notifications_list\nquit\n",
                   // Once the game is ready: the save's notifications are posted again as it turns into the game.
                   .inputWhen = "Game initialized. Ready to finish.",
                   .deadline = std::chrono::seconds(60)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string& out = run.output;
    // The daily boxes' reminder may be there too, depending on the hour.
    EXPECT_NE(out.find("NOTF: Scheduled notifications ("), std::string::npos) << out;
    EXPECT_NE(out.find("NOTF:   OK: (completed_building: BuildingCompleted_test"), std::string::npos) << out;
    EXPECT_EQ(out.find("NOTF: LOST: "), std::string::npos) << out;
    // The device still has it as it was posted, the building's name in its text.
    std::ifstream device(data.Path() / "scheduled-notifications.json");
    const std::string kept{std::istreambuf_iterator<char>(device), {}};
    EXPECT_NE(kept.find("Beetroot Farm is built and ready to start work."), std::string::npos) << kept;
}
