/*
 * Checks the step scripts one by one, without the engine that normally runs them. A rig supplies
 * the fakes, the library makes a script from its enum value, and the test itself calls OnStart,
 * Update, LateUpdate and OnEnd in the order a part would. Results are read from what the fakes
 * recorded, such as fired triggers, the camera lock or the zoom. The first tests guard the mapping
 * from enum value to class, and the later ones guard the behaviour of single scripts.
 */
#include <string>
#include <typeindex>

#include <gtest/gtest.h>

#include "TutorialScriptsTestKit.hpp"
#include "guidance/tutorial/CameraScripts.hpp"
#include "guidance/tutorial/GrantScripts.hpp"
#include "guidance/tutorial/InputLimiterScripts.hpp"
#include "guidance/tutorial/PauseScripts.hpp"
#include "guidance/tutorial/PresentationScripts.hpp"
#include "guidance/tutorial/WaitScripts.hpp"
#include "guidance/tutorial/WidgetLimiterScripts.hpp"

namespace {

using namespace QMX::Guidance;
using QMX::Core::TutorialTrigger;
using QMX::Core::TutorialWindowPosition;
using S = TutorialScript;

// The table is written in the numeric order of the enum, so a row's index is also its value. A new
// script needs a row at its own number, otherwise the size check or the order check stops the
// test.
TEST(TutorialScriptsLibrary, EveryValueMakesANewInstanceOfItsOwnClass)
{
    const std::vector<std::pair<S, std::type_index>> table = {
        {S::CameraMovementAccumulatorTutorialScript, typeid(CameraMovementAccumulatorTutorialScript)},
        {S::BlockWorldMapInputTutorialScript, typeid(BlockWorldMapInputTutorialScript)},
        {S::HighlightRegionsTutorialScript, typeid(HighlightRegionsTutorialScript)},
        {S::MoveCameraToT0ResourcePatch, typeid(MoveCameraToT0ResourcePatch)},
        {S::BlockCameraMovement, typeid(BlockCameraMovementTutorialScript)},
        {S::PointBuildingShadowToResourcePatch, typeid(PointBuildingShadowToResourcePatchTutorialScript)},
        {S::DialogAvoidConstructionShadow, typeid(DialogAvoidConstructionShadow)},
        {S::MoveCameraToBuildingUnderConstruction, typeid(MoveCameraToBuildingUnderConstruction)},
        {S::LimitSelectionToExtractor, typeid(LimitSelectionToExtractor)},
        {S::PauseBuildingConstructionBeforeFinish, typeid(PauseBuildingConstructionBeforeFinish)},
        {S::PauseExtractorBeforeFinish, typeid(PauseExtractorBeforeFinish)},
        {S::PauseVehicleSelectorSelection, typeid(PauseVehicleSelectorSelection)},
        {S::PauseVehicleSelectorPicking, typeid(PauseVehicleSelectorPicking)},
        {S::SelectT0OnVehiclePicker, typeid(SelectT0OnVehiclePicker)},
        {S::FollowWorkingTransporter, typeid(FollowWorkingTransporter)},
        {S::AllowOnlyVehicleTaps, typeid(AllowOnlyVehicleTaps)},
        {S::MoveCameraToHeadquarters, typeid(MoveCameraToHeadquarters)},
        {S::LimitSelectionToHeadquarters, typeid(LimitSelectionToHeadquarters)},
        {S::PauseAutoUnloadBeforeFinish, typeid(PauseAutoUnloadBeforeFinish)},
        {S::MoveCameraToProductOrder, typeid(MoveCameraToProductOrder)},
        {S::LimitSelectionToCityWithOrder, typeid(LimitSelectionToCityWithOrder)},
        {S::GoToMapView, typeid(GoToMapView)},
        {S::LimitSelectionToProcessor, typeid(LimitSelectionToProcessor)},
        {S::AddBeetsForSugar, typeid(AddBeetsForSugar)},
        {S::DisableAllScrollViews, typeid(DisableAllScrollViews)},
        {S::CinematicZoomOut, typeid(CinematicZoomOut)},
        {S::GrantGoldForSecondBuilding, typeid(GrantGoldForSecondBuilding)},
        {S::MoveCameraToMainCity, typeid(MoveCameraToMainCity)},
        {S::AddFreePremiumBoost, typeid(AddFreePremiumBoost)},
        {S::TimeSkipReturningToGarageVehicles, typeid(TimeSkipReturningToGarageVehicles)},
        {S::TimeSkipAllVehicles, typeid(TimeSkipAllVehicles)},
        {S::BlockBuildingPlacementConfirmButton, typeid(BlockBuildingPlacementConfirmButton)},
        {S::MissionStockBeets, typeid(MissionStockBeets)},
        {S::GrantCurrencyToUpgradeHq, typeid(GrantCurrencyToUpgradeHq)},
        {S::LimitProductAmountSelector, typeid(LimitProductAmountSelectorTutorialScript)},
        {S::PlayTutorialStepSFX, typeid(PlaySfxOnTutorialStep)},
        {S::WaitForGlobalViewTutorialScript, typeid(WaitForGlobalViewTutorialScript)},
        {S::MoveCameraToMainRegion, typeid(MoveCameraToMainRegion)},
        {S::MoveCameraToSecondRegion, typeid(MoveCameraToSecondRegion)},
        {S::LimitSelectionToMainRegion, typeid(LimitSelectionToMainRegion)},
        {S::LimitSelectionToOtherThanMainRegion, typeid(LimitSelectionToOtherThanMainRegion)},
        {S::GrantT0Plane, typeid(GrantT0Plane)},
        {S::AddProductsForSecondRegionUnlock, typeid(AddProductsForSecondRegionUnlock)},
        {S::MoveCameraToActivePlane, typeid(MoveCameraToActivePlane)},
        {S::CinematicZoomOutGlobalView, typeid(CinematicZoomOutGlobalView)},
        {S::AddBeetsToHqBuffer, typeid(AddBeetsToHqBufferTutorialScript)},
    };
    // This must stop the test at once, because the loop below indexes the table up to the count.
    ASSERT_EQ(table.size(), static_cast<size_t>(TutorialScriptCount));
    tuttest::ScriptRig rig;
    for (int32_t value = 0; value < TutorialScriptCount; ++value) {
        const auto& [script, type] = table[static_cast<size_t>(value)];
        // Catches rows that were swapped or enum values that were renumbered, before the class
        // comparison could give a confusing answer.
        ASSERT_EQ(static_cast<int32_t>(script), value);
        auto first = rig.Make(script);
        // Scripts keep state between calls, such as the accumulator's sum, so two requests for one
        // value must not share an instance.
        auto second = rig.Make(script);
        ASSERT_NE(first, nullptr) << value;
        EXPECT_NE(first.get(), second.get()) << value;
        // Dereferencing the pointer makes typeid report the dynamic class of the object, not the
        // interface it is held through.
        EXPECT_EQ(std::type_index(typeid(*first)), type) << EnumName(script);
    }
}

TEST(TutorialScriptsLibrary, ValuesOutsideTheListAreRefusedWithTheValue)
{
    tuttest::ScriptRig rig;
    // The table has 46 rows, numbered 0 to 45, so 46 is the first value past the end, -1 lies just
    // below the start and 1000 is far outside.
    for (const int32_t value : {46, -1, 1000}) {
        try {
            rig.Make(static_cast<S>(value));
            ADD_FAILURE() << value;
        } catch (const std::out_of_range& e) {
            // The number is part of the message, so a bad value in a definition can be found from
            // the log alone.
            EXPECT_EQ(std::string(e.what()), "No tutorial script available in factory: " + std::to_string(value) + ".");
        }
    }
}

TEST(TutorialScriptsLibrary, AScriptWhoseServiceIsMissingFailsWhenItIsMade)
{
    engine::Container empty;
    // Building the library on an empty container must succeed, since this line is outside the
    // expectation. The failure belongs to GetScript, when the script's services are resolved, and
    // not to some later OnStart.
    TutorialScriptsLibrary library(empty);
    EXPECT_THROW(library.GetScript(S::MoveCameraToProductOrder), engine::ResolveException);
}

TEST(CameraMovementAccumulator, CountsPanningBothWaysButNotZoomAndFiresFrom150OnEveryFrame)
{
    // One frame of input and what must hold after it. Sum and Fired are running totals since the
    // start, not the change made by that frame.
    struct Step
    {
        engine::Vec3 Position;
        double Zoom;
        float Sum;
        int Fired;
    };
    // The distance is added up along the path: 0 to 80 gives 80, back to 20 adds 60 for 140, and
    // 10 upwards makes 150. The net displacement at that point is only 20 and 10, so a measure
    // from start to end would never get there. The last two rows add no distance, yet the trigger
    // count still rises.
    const std::vector<Step> steps = {
        {{0, 0, 0}, 4.0, 0, 0},     // zooming alone moves nothing
        {{0, 0, 0}, 0.5, 0, 0},     //
        {{80, 0, 0}, 0.5, 80, 0},   // pan right
        {{20, 0, 0}, 0.5, 140, 0},  // and back: both ways count
        {{20, 10, 0}, 0.5, 150, 1}, // reaches 150
        {{20, 10, 0}, 0.5, 150, 2}, // standing still keeps firing
        {{20, 10, 0}, 2.0, 150, 3},
    };
    tuttest::ScriptRig rig;
    auto script = rig.Start(S::CameraMovementAccumulatorTutorialScript);
    // The sum is not on the script interface, so the concrete class is needed. A reference cast
    // throws if the library made another class.
    auto& accumulator = dynamic_cast<CameraMovementAccumulatorTutorialScript&>(*script);
    for (size_t i = 0; i < steps.size(); ++i) {
        rig.camera.Position = steps[i].Position;
        rig.camera.Zoom = steps[i].Zoom;
        script->Update();
        EXPECT_FLOAT_EQ(accumulator.MovementAccumulator(), steps[i].Sum) << i;
        EXPECT_EQ(rig.Fired(TutorialTrigger::CameraMovement), steps[i].Fired) << i;
    }
    // Rows 4, 5 and 6 fire once each. Counting the whole list as well shows that nothing else was
    // fired besides the camera trigger.
    EXPECT_EQ(rig.triggers.size(), 3u) << "no other trigger";
}

TEST(DialogAvoidConstructionShadow, TheDialogMovesAwayOnlyOutsideTheMiddleBand)
{
    // The values sit close to both edges of the band. 0.45 and 0.55 belong to the band and give no
    // side, while 0.44 sends the dialog right and 0.56 sends it left, away from the shadow.
    const std::vector<std::pair<float, std::optional<TutorialWindowPosition>>> cases = {
        {0.10f, TutorialWindowPosition::Right},
        {0.44f, TutorialWindowPosition::Right},
        {0.45f, std::nullopt},
        {0.50f, std::nullopt},
        {0.55f, std::nullopt},
        {0.56f, TutorialWindowPosition::Left},
        {0.95f, TutorialWindowPosition::Left},
    };
    for (const auto& [x, side] : cases)
        EXPECT_EQ(DialogAvoidConstructionShadow::DialogSideFor(x), side) << x;
}

TEST(TutorialScriptsWithoutTheirTarget, SkipTheirStepWithoutFailing)
{
    // No world, no region, no HUD view: every script starts, runs and ends doing nothing harmful.
    tuttest::ScriptRig rig;
    // One rig serves the whole run, so each script starts with whatever the ones before it left in
    // the fakes. The two checks after the loop therefore cover all scripts together.
    for (int32_t value = 0; value < TutorialScriptCount; ++value) {
        auto script = rig.Make(static_cast<S>(value));
        EXPECT_NO_THROW({
            script->OnStart();
            script->Update();
            script->LateUpdate();
            script->OnEnd();
        }) << EnumName(static_cast<S>(value));
    }
    // Not throwing is not enough: without a target no script may pay out currency or centre the
    // camera on some default point.
    EXPECT_TRUE(rig.wallet.Deposits.empty());
    EXPECT_TRUE(rig.camera.Centres.empty());
}

TEST(CameraLocks, TheMovesThatLockReleaseAtTheirEndAndTheOrderLimiterKeepsIt)
{
    // The flag is the lock state expected after OnEnd. Three scripts give the camera back, while
    // the order limiter leaves it locked, so something after it has to unlock the camera.
    const std::vector<std::pair<S, bool>> cases = {
        {S::BlockCameraMovement, false},
        {S::MoveCameraToProductOrder, false},
        {S::MoveCameraToT0ResourcePatch, false},
        {S::LimitSelectionToCityWithOrder, true},
    };
    for (const auto& [script, lockedAfter] : cases) {
        // A new rig for each case is needed here, because the limiter's leftover lock would make
        // the next script's first check pass for the wrong reason.
        tuttest::ScriptRig rig;
        auto made = rig.Start(script);
        EXPECT_TRUE(rig.camera.Lock) << EnumName(script);
        made->OnEnd();
        EXPECT_EQ(rig.camera.Lock, lockedAfter) << EnumName(script);
    }
}

TEST(AddFreePremiumBoost, AddsOneBoostToWhatThePlayerHolds)
{
    tuttest::ScriptRig rig;
    // Starting from 2 tells adding apart from setting: 3 is right, while a script that simply
    // wrote 1 would pass if the player had none.
    rig.premium.Boosts = 2;
    rig.Start(S::AddFreePremiumBoost)->OnEnd();
    EXPECT_EQ(rig.premium.Boosts, 3);
}

TEST(CinematicZoom, TweensTheZoomAndStopsWhereItStandsAtTheEnd)
{
    tuttest::ScriptRig rig;
    rig.camera.Zoom = 1.0;
    auto zoom = rig.Start(S::CinematicZoomOut);
    // The tween only moves when the manager is updated, so the test decides exactly how far it
    // gets. After half a second the zoom must have left 1.0 without having reached 2.5.
    rig.tweens.Update(0.5f, 0.5f);
    const double halfway = rig.camera.Zoom;
    EXPECT_GT(halfway, 1.0);
    EXPECT_LT(halfway, 2.5);
    zoom->OnEnd();
    // A full second more would move a live tween on. The unchanged zoom shows that OnEnd killed it
    // where it stood, so a part that ends early causes no jump.
    rig.tweens.Update(1.0f, 1.0f);
    EXPECT_DOUBLE_EQ(rig.camera.Zoom, halfway) << "killed, not completed";

    auto global = rig.Start(S::CinematicZoomOutGlobalView);
    // The second script takes over from the halfway value of the first. It is stepped well past
    // its end in one update, and the camera must rest at 0.3 without overshooting.
    rig.tweens.Update(2.0f, 2.0f);
    EXPECT_NEAR(rig.camera.Zoom, 0.3, 1e-6);
    global->OnEnd();
}

} // namespace
