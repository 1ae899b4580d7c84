// The HUD's warning icons in the real game: the battery icon follows the battery the operating system lists
// (and is gone on a machine without one), the offline icon shows when a request to the backend fails and goes
// when the next one is answered; pressing either tells the player why.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "backend/BackendService.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "guidance/taskviews/PlayerGuidancePanel.hpp"
#include "hud/warnings/StatusIcons.hpp"
#include "support/TestFolder.hpp"
#include "ui/widgets/ProxyCanvas.hpp"

namespace {

using apptest::FindActiveUnder;
using apptest::RunUntil;

struct IconsRun
{
    qmxtest::TestFolder data{"status-icons"};
    qmxtest::TestFolder power{"status-icons-power"};
    std::unique_ptr<QMX::App::GameSession> game;
    std::unique_ptr<engine::InputInjector> pointer;

    /// `battery`: whether the power-supply folder lists one.
    explicit IconsRun(bool battery, const std::string& capacity = "80", const std::string& status = "Discharging")
    {
        apptest::AcceptTerms(data.Path());
        power.Write("AC/type", "Mains\n");
        if (battery) SetBattery(capacity, status);
        game = std::make_unique<QMX::App::GameSession>(QMX::App::GameSessionOptions{
            .DataDir = data.Path(), .BackendFaults = true, .PowerSupplyRoot = power.Path()});
        apptest::EnterRegion(*game, 1591);
        game->Project().Get<engine::Input>().SetMousePresent(true);
        pointer = std::make_unique<engine::InputInjector>(game->Project().Get<engine::Input>());
    }
    ~IconsRun()
    {
        game->Quit();
        pointer.reset();
        game.reset();
    }

    void SetBattery(const std::string& capacity, const std::string& status)
    {
        power.Write("BAT0/type", "Battery\n");
        power.Write("BAT0/capacity", capacity + "\n");
        power.Write("BAT0/status", status + "\n");
    }
    bool Shows(const char* icon) { return FindActiveUnder(*game, icon, "StatusIcons") != nullptr; }
    /// Waits (the HUD checks the battery every half second) until the icon shows or not.
    bool Becomes(const char* icon, bool shown, double seconds = 5)
    {
        return RunUntil(
            *game, [&] { return Shows(icon) == shown; }, seconds);
    }
    std::string Tooltip(const char* part)
    {
        engine::SceneObject* o = FindActiveUnder(*game, part, "StatusTooltip");
        return o ? o->GetComponent<engine::Text>()->GetText() : "<none>";
    }
    /// Where the active element `name` under `under` is drawn on screen; of no size when there is none.
    engine::Rect Seen(const char* name, const char* under)
    {
        engine::SceneObject* o = FindActiveUnder(*game, name, under);
        return o ? QMX::UI::SeenRect(*o->GetComponent<engine::RectTransform>()) : engine::Rect{0, 0, 0, 0};
    }
    /// Presses the icon until its tooltip tells why, as a player taps again when a tap did nothing: a new game's
    /// first minute ends in the device's quality, which may scale the HUD under a tap already on its way, and
    /// any request the backend answers takes the offline warning away until the next one fails.
    bool Press(const char* icon)
    {
        for (int tries = 0; tries < 3; ++tries) {
            if (!Becomes(icon, true, 60)) return false;
            engine::SceneObject* target = FindActiveUnder(*game, icon, "StatusIcons");
            if (!target || !apptest::TapUi(*game, *pointer, *target)) continue;
            if (RunUntil(
                    *game, [&] { return !Tooltip("Title").empty() && Tooltip("Title") != "<none>"; }, 3))
                return true;
        }
        return false;
    }
};

TEST(StatusIcons, TheBatteryIconFollowsALowBatteryThatIsNotCharging)
{
    IconsRun run(true, "80", "Discharging");
    ASSERT_NE(run.game->Scenes().FindObjectOfType<QMX::Hud::LowBatteryStateIconHandler>(true), nullptr);
    EXPECT_TRUE(run.Becomes("LowBatteryIcon", false)) << "a full battery shows no warning";

    struct Step
    {
        const char* capacity;
        const char* status;
        bool shown;
    } const steps[] = {
        {"15", "Discharging", true},  {"15", "Charging", false}, {"16", "Discharging", false},
        {"10", "Not charging", true}, {"10", "Full", true},      {"40", "Discharging", false},
        {"9", "Discharging", true},
    };
    for (const Step& s : steps) {
        run.SetBattery(s.capacity, s.status);
        EXPECT_TRUE(run.Becomes("LowBatteryIcon", s.shown)) << s.capacity << "% " << s.status;
    }
    ASSERT_TRUE(run.Press("LowBatteryIcon"));
    EXPECT_EQ(run.Tooltip("Title"), "Warning");
    EXPECT_EQ(run.Tooltip("Text"), "Low battery: 9%");
}

TEST(StatusIcons, NoBatteryNoIcon)
{
    IconsRun run(false);
    ASSERT_TRUE(RunUntil(
        *run.game,
        [&] { return run.game->Scenes().FindObjectOfType<QMX::Hud::LowBatteryStateIconHandler>(true) == nullptr; }, 5))
        << "the battery icon stays on a machine without a battery";
    EXPECT_FALSE(run.Shows("LowBatteryIcon"));
}

TEST(StatusIcons, TheOfflineIconShowsWhileTheBackendIsNotAnswering)
{
    IconsRun run(false);
    EXPECT_FALSE(run.Shows("OfflineIcon")) << "online, there is nothing to warn of";
    // The backend fails the game's analytics, sent every quarter of a minute, as an unreachable one would.
    auto& faults = run.game->Backend()->Faults();
    for (const char* operation : {"Event/WriteTelemetryEvents", "Event/WritePlayerEvents"})
        faults.Script(operation, backend::Fault::Http(503), -1);
    ASSERT_TRUE(run.Becomes("OfflineIcon", true, 60))
        << "a failed request shows no warning; analytics requests: "
        << faults.Requests("Event/WriteTelemetryEvents") + faults.Requests("Event/WritePlayerEvents");
    // A new game's task list comes up open over the left of the map: the warning sits clear of it and of the
    // buttons beside it.
    auto* tasks = run.game->Scenes().FindObjectOfType<QMX::Guidance::PlayerGuidanceExpandButtonUI>();
    ASSERT_NE(tasks, nullptr);
    ASSERT_TRUE(RunUntil(
        *run.game,
        [&] {
            engine::SceneObject* cards = FindActiveUnder(*run.game, "Cards", "PlayerGuidance");
            return tasks->IsExpanded() && cards && cards->ChildCount() > 0;
        },
        30))
        << "the task list shows its tasks";
    ASSERT_TRUE(apptest::Settles(*run.game, [&] { return run.Seen("TaskListContent", "PlayerGuidance"); }))
        << "the task list slides in and stays";
    ASSERT_TRUE(run.Becomes("OfflineIcon", true, 60));
    const engine::Rect icon = run.Seen("OfflineIcon", "StatusIcons");
    ASSERT_GT(icon.Width, 0);
    for (auto [name, under] : {std::pair{"TaskListContent", "PlayerGuidance"}, std::pair{"ShellCorner", "MapView"},
                               std::pair{"GarageButton", "MapView"}}) {
        const engine::Rect other = run.Seen(name, under);
        ASSERT_GT(other.Width, 0) << name;
        const bool apart = icon.X >= other.X + other.Width || other.X >= icon.X + icon.Width ||
                           icon.Y >= other.Y + other.Height || other.Y >= icon.Y + icon.Height;
        EXPECT_TRUE(apart) << "the warning lies over " << name;
    }
    ASSERT_TRUE(run.Press("OfflineIcon"));
    EXPECT_EQ(run.Tooltip("Title"), "Warning");
    EXPECT_NE(run.Tooltip("Text").find("No internet connection"), std::string::npos) << run.Tooltip("Text");
    faults.ClearAll();
    EXPECT_TRUE(run.Becomes("OfflineIcon", false, 90)) << "the next answer does not clear the warning";
}

} // namespace
