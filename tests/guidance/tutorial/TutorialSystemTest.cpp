/*
 * Drives the tutorial engine through the signals it reacts to and compares the calls it makes, in
 * order, with an expected list. The kit holds the definitions and fakes, Start creates the engine,
 * and Take hands over the lines gathered since the last Take, so each step is judged alone.
 * Definitions are added before Start. Together the tests fix the order in which parts start and
 * end, which starts are refused, what is reported and saved, and what happens when a script ends
 * its own part while the engine is still working through it.
 */
#include "guidance/tutorial/TutorialSystem.hpp"

#include <gtest/gtest.h>

#include "engine/log/MemorySink.hpp"
#include "guidance/tutorial/TutorialTestKit.hpp"
#include "persistence/encoding/SaveSerializer.hpp"

namespace {

using namespace QMX::Guidance;
using namespace QMX::Guidance::Testing;
using QMX::Core::PointableObjectId;
using QMX::Core::ProgressUnlockType;
using QMX::Core::TutorialTrigger;
using QMX::Persistence::SaveModel;
using Lines = std::vector<std::string>;

// Also the trigger a part gets from the kit's Part helper when none is named, so tapping moves
// such parts forward.
constexpr TutorialTrigger Tap = TutorialTrigger::TutorialDialogTap;

struct TutorialSystemTest : ::testing::Test
{
    TutorialKit kit;
    engine::SceneManager scenes;

    /// Parts "<prefix>1".."<prefix>N", each waiting for a tap.
    TutorialDefinition& AddTapTutorial(const std::string& id, int parts)
    {
        // The names are built from the tutorial's id: "FirstTutorial" with 2 parts gives
        // "FirstTutorialPart1" and "FirstTutorialPart2". These are the names that show up in the
        // window lines.
        std::vector<TutorialPart> list;
        for (int i = 1; i <= parts; ++i)
            list.push_back(Part(id + "Part" + std::to_string(i)));
        // The returned reference is used after further tutorials were added, for instance to link
        // a follow-up, so the kit must keep definitions at a fixed address.
        return kit.Add(id, std::move(list));
    }
};

TEST_F(TutorialSystemTest, APartStartsInOrderAndItsEndUndoesWhatItStarted)
{
    scenes.CreateScene("Hud");
    kit.UnmaskElements.Elements[PointableObjectId::BuildButton] = &scenes.CreateObject("BuildButton");
    // Only the build button can get a pointer. The main city is named by the part but not present,
    // which yields the "missing" line further down.
    kit.Pointers.Present = {PointableObjectId::BuildButton};
    TutorialPart first = Part("First", TutorialTrigger::BuildButtonTap);
    first.UnlockOnEntrance = {ProgressUnlockType::CameraDrag, ProgressUnlockType::CameraZoom};
    first.UnmaskElementId = PointableObjectId::BuildButton;
    first.AnimateUnmasking = true;
    first.ScriptsToRun = {TutorialScript::GoToMapView, TutorialScript::BlockCameraMovement};
    first.DisableAllSelectables = true;
    // The build button is named twice on purpose, with another element in between, so that
    // comparing neighbours would not be enough to drop the repeat.
    first.PointableElements = {PointableObjectId::BuildButton, PointableObjectId::MainCity,
                               PointableObjectId::BuildButton};
    kit.Add("CameraBasicsTutorial", {first, Part("Second")});
    TutorialSystem& system = kit.Start();

    kit.Request("CameraBasicsTutorial");
    // The window comes first, then the cut-out, the scripts, the locked controls and the pointers.
    // The numbers behind # count script instances across the whole test, not within a part.
    EXPECT_EQ(kit.Take(),
              (Lines{"window.Display First", "window.EndUnmasking", "window.Unmask BuildButton animated",
                     "GoToMapView#1.OnStart", "BlockCameraMovement#2.OnStart", "selectables.Disable BuildButtonTap",
                     "pointer BuildButton", "pointer MainCity missing"}))
        << "an element listed twice gets one pointer";
    EXPECT_TRUE(kit.Progress.Held.contains({ProgressUnlockType::CameraDrag, 0}));
    EXPECT_TRUE(kit.Progress.Held.contains({ProgressUnlockType::CameraZoom, 0}));
    EXPECT_EQ(system.ActiveTrigger(), TutorialTrigger::BuildButtonTap);
    EXPECT_EQ(kit.Current(), "CameraBasicsTutorial");

    // The part waits for the build button, so a tap on the dialog must not end it.
    kit.Fire(Tap);
    EXPECT_TRUE(kit.Take().empty()) << "another trigger than the part's changes nothing";

    kit.Fire(TutorialTrigger::BuildButtonTap);
    // The scripts end in the order they started, then controls are restored, pointers hidden and
    // the window finished. All of that happens before the next window is displayed, so the new
    // part never has its own setup undone by the old one.
    EXPECT_EQ(kit.Take(), (Lines{"GoToMapView#1.OnEnd", "BlockCameraMovement#2.OnEnd", "selectables.Restore",
                                 "pointers.HideAll", "window.Finish", "window.Display Second", "window.EndUnmasking"}));
    EXPECT_EQ(system.CurrentTutorialPartIndex(), 1);
    EXPECT_EQ(system.ActiveTrigger(), Tap);
    // The old overlay may outlive the switch within the frame. LateUpdate is the point by which it
    // has to be released, leaving only that of the second part.
    system.LateUpdate();
    EXPECT_EQ(kit.Overlays.Live, 1) << "the ended part's overlay is gone by the frame's end";
}

TEST_F(TutorialSystemTest, ANewGameStartsTheFirstTutorialAtGameReadyAndRefusesItWhileItRunsAndOnceItEnded)
{
    AddTapTutorial("CameraBasicsTutorial", 1);
    kit.Start();
    kit.Bus.Fire(QMX::Core::GameReadySignal{});
    EXPECT_EQ(kit.Current(), "CameraBasicsTutorial");
    // While a tutorial runs, autosave is off and clock jumps are blocked. Both are set together at
    // the start and lifted together at the end.
    EXPECT_FALSE(kit.Persistence.AutoSave);
    EXPECT_TRUE(kit.Clock.BlockJumps);
    kit.Take();

    kit.Request("CameraBasicsTutorial");
    EXPECT_TRUE(kit.Take().empty()) << "the running one is not started again";
    // The one event is the report of the first start. A second one would mean the refused request
    // had got as far as starting a part.
    EXPECT_EQ(kit.Analytics.Events.size(), 1u);

    kit.Fire(Tap);
    EXPECT_EQ(kit.Current(), std::nullopt);
    EXPECT_TRUE(kit.Persistence.AutoSave) << "no follow-up: autosave is back";
    EXPECT_FALSE(kit.Clock.BlockJumps);
    kit.Take();
    // Tries both ways in, the explicit request and game ready, because each could start the
    // tutorial again on its own.
    kit.Request("CameraBasicsTutorial");
    kit.Bus.Fire(QMX::Core::GameReadySignal{});
    EXPECT_EQ(kit.Current(), std::nullopt) << "a finished one is refused";
    EXPECT_EQ(kit.Take(), Lines{});
}

TEST_F(TutorialSystemTest, AStartRequestWhileAnotherRunsEndsThatOneUnreportedAndCountsItFinished)
{
    // Two parts, so the tutorial is clearly not at its end when the other request arrives.
    TutorialDefinition& first = AddTapTutorial("FirstTutorial", 2);
    first.Parts[0].ScriptsToRun = {TutorialScript::GoToMapView};
    first.Parts[0].DisableAllSelectables = true;
    AddTapTutorial("SecondTutorial", 1);
    TutorialSystem& system = kit.Start();
    kit.Request("FirstTutorial");
    kit.Take();
    // Clears the start report of the first tutorial, so that the check below sees only what the
    // interruption causes.
    kit.Analytics.Events.clear();

    kit.Request("SecondTutorial");
    // The running part is undone in full before the new window appears. HideAll shows up twice:
    // once for ending the part and once more for finishing the tutorial that the part belonged to.
    EXPECT_EQ(kit.Take(), (Lines{"GoToMapView#1.OnEnd", "selectables.Restore", "pointers.HideAll", "window.Finish",
                                 "pointers.HideAll", "window.Display SecondTutorialPart1", "window.EndUnmasking"}));
    EXPECT_EQ(kit.Analytics.Events, Lines{"actionable tutorial id=second_tutorial part_index=0 action=started"})
        << "no Ended report for the interrupted part";
    ASSERT_EQ(system.FinishedTutorials().size(), 1u);
    EXPECT_EQ(system.FinishedTutorials()[0]->TutorialId, "FirstTutorial");
    EXPECT_EQ(system.CurrentTutorialPartIndex(), 0);
    // The interrupted tutorial now counts as finished, so asking for it is refused and the second
    // one keeps running.
    kit.Request("FirstTutorial");
    EXPECT_EQ(kit.Current(), "SecondTutorial");
}

TEST_F(TutorialSystemTest, TheLastTriggerStartsTheFollowUpEvenWhenFinishedAndKeepsAutosaveOff)
{
    TutorialDefinition& chain = AddTapTutorial("ChainTutorial", 1);
    TutorialDefinition& next = AddTapTutorial("NextTutorial", 1);
    chain.FollowsWithTutorial = &next;
    TutorialSystem& system = kit.Start();
    // The follow-up is played on its own first, so that it is already on the finished list when
    // the chain reaches it. A plain request would be refused in that state.
    kit.Request("NextTutorial");
    kit.Fire(Tap);
    kit.Request("ChainTutorial");
    ASSERT_EQ(system.FinishedTutorials().size(), 1u);

    // Ends the only part of the chain. The follow-up starts within the same call, so autosave does
    // not stay on in between and no save can fall into the gap.
    kit.Fire(Tap);
    EXPECT_EQ(kit.Current(), "NextTutorial") << "a follow-up ignores the finished list";
    EXPECT_FALSE(kit.Persistence.AutoSave);
    EXPECT_TRUE(kit.Clock.BlockJumps);
    // One entry for the follow-up's earlier run and one for the chain that just ended.
    EXPECT_EQ(system.FinishedTutorials().size(), 2u);

    // The follow-up has no successor of its own, so this is where autosave and clock jumps come
    // back.
    kit.Fire(Tap);
    EXPECT_EQ(kit.Current(), std::nullopt);
    EXPECT_TRUE(kit.Persistence.AutoSave);
    EXPECT_FALSE(kit.Clock.BlockJumps);
}

TEST_F(TutorialSystemTest, ABackTriggerReplaysThePreviousPartButNotBeforeTheFirst)
{
    // Each part waits for a different trigger, so a back trigger that matches one part cannot
    // match another by accident.
    TutorialDefinition& tutorial =
        kit.Add("BackTutorial", {Part("P1"), Part("P2", TutorialTrigger::BuildingConstructionCorrectPlacement),
                                 Part("P3", TutorialTrigger::BuildingConstructionPlacementConfirmation)});
    tutorial.Parts[1].ScriptsToRun = {TutorialScript::GoToMapView};
    TutorialSystem& system = kit.Start();
    kit.Request("BackTutorial");
    {
        engine::ScopedMemorySink log(engine::LogLevel::Warning);
        // The value matches the first part's trigger, so it is accepted as a back trigger. Only
        // then does the engine find that there is no earlier part, warn and stay at index 0.
        kit.FireBack(Tap);
        EXPECT_TRUE(log->Contains(engine::LogLevel::Warning,
                                  "Tried to go to previous tutorial part but the system is at the beginning of the "
                                  "tutorial (no previous tutorial part)."));
        EXPECT_EQ(system.CurrentTutorialPartIndex(), 0);
    }
    // Two steps forward lead to the third part, index 2. On the way the second part ran once and
    // used script instance 1.
    kit.Fire(Tap);
    kit.Fire(TutorialTrigger::BuildingConstructionCorrectPlacement);
    kit.Take();
    kit.Analytics.Events.clear();

    // This is the trigger of the second part, but the third is running. A back trigger is compared
    // with the part that is active, not with the one it would lead to.
    kit.FireBack(TutorialTrigger::BuildingConstructionCorrectPlacement);
    EXPECT_EQ(system.CurrentTutorialPartIndex(), 2) << "a back trigger of another value is ignored";
    kit.FireBack(TutorialTrigger::BuildingConstructionPlacementConfirmation);
    EXPECT_EQ(system.CurrentTutorialPartIndex(), 1);
    // Going back ends the third part like any other and then starts the second from scratch.
    // Instance 2 shows that the script was made anew and carries nothing over from its first run.
    EXPECT_EQ(kit.Take(), (Lines{"pointers.HideAll", "window.Finish", "window.Display P2", "window.EndUnmasking",
                                 "GoToMapView#2.OnStart"}))
        << "a new script instance";
    // Leaving the last part is reported as its end even though the tutorial is not over, and as
    // actionable because of its index. The replayed middle part is telemetry again.
    EXPECT_EQ(kit.Analytics.Events, (Lines{"actionable tutorial id=back_tutorial part_index=2 action=ended",
                                           "telemetry tutorial id=back_tutorial part_index=1 action=started"}));
}

TEST_F(TutorialSystemTest, AThreePartTutorialReportsItsOpeningAndClosingAsActionableAndTheRestAsTelemetry)
{
    AddTapTutorial("CameraBasicsTutorial", 3);
    kit.Start();
    kit.Request("CameraBasicsTutorial");
    for (int i = 0; i < 3; ++i)
        kit.Fire(Tap);
    // Reports use the id in snake case, so "CameraBasicsTutorial" becomes
    // "camera_basics_tutorial".
    const std::string id = "tutorial id=camera_basics_tutorial";
    // Six reports for three parts, a start and an end for each. Only the start of part 0 and the
    // end of part 2 are actionable, and the four between them are telemetry.
    EXPECT_EQ(
        kit.Analytics.Events,
        (Lines{"actionable " + id + " part_index=0 action=started", "telemetry " + id + " part_index=0 action=ended",
               "telemetry " + id + " part_index=1 action=started", "telemetry " + id + " part_index=1 action=ended",
               "telemetry " + id + " part_index=2 action=started", "actionable " + id + " part_index=2 action=ended"}));
    EXPECT_TRUE(kit.Analytics.AllInternal);
}

TEST_F(TutorialSystemTest, ASaveDuringPartFourLoadsBackAtPartZeroWithoutACheckpointSave)
{
    // Finished before the checkpoint starts, so the save has something on its finished list
    // besides the running tutorial.
    AddTapTutorial("DoneTutorial", 1).Parts[0].UnlockOnEntrance = {ProgressUnlockType::CameraDrag};
    TutorialDefinition& checkpoint = AddTapTutorial("CheckpointTutorial", 5);
    checkpoint.IsSaveCheckpoint = true;
    TutorialSystem& system = kit.Start();
    kit.Request("DoneTutorial");
    kit.Fire(Tap);
    kit.Request("CheckpointTutorial");
    // The comparison covers the whole list, so the unmarked tutorial before it must not have saved
    // anything.
    EXPECT_EQ(kit.Persistence.Saves, Lines{"SendAccordingToPeriodicTimer MainThread NonBlocking"})
        << "a checkpoint saves as it starts";
    // Three taps from index 0 lead to index 3, the fourth of five parts. This is progress that the
    // save is expected not to keep.
    for (int i = 0; i < 3; ++i)
        kit.Fire(Tap);
    ASSERT_EQ(system.CurrentTutorialPartIndex(), 3);

    SaveModel save;
    kit.Bus.Fire(QMX::Persistence::SaveSignal{&save});
    // The model goes through bytes and back, so a field that the serializer forgets would be
    // missing below.
    const auto bytes = QMX::Persistence::SaveSerializer::Serialize(save);
    SaveModel read = QMX::Persistence::SaveSerializer::Deserialize<SaveModel>(bytes);
    ASSERT_TRUE(read.TutorialSystem);
    EXPECT_EQ(read.TutorialSystem->SchemaVersion, 1);
    EXPECT_EQ(read.TutorialSystem->CurrentTutorial, "CheckpointTutorial");
    EXPECT_EQ(read.TutorialSystem->FinishedTutorials, (std::vector<std::optional<std::string>>{"DoneTutorial"}));

    // A second kit stands in for a new session. Its checkpoint tutorial has only two parts, so an
    // index of 3 carried over from the save would point past the end.
    TutorialKit again;
    again.Add("DoneTutorial", {Part("Done")});
    again.Add("CheckpointTutorial", {Part("C1"), Part("C2")}).IsSaveCheckpoint = true;
    TutorialSystem& loaded = again.Start();
    // The save names the running tutorial but not its part, which is why it resumes at 0. It does
    // so without adding a checkpoint save, since that would write back what has just been read.
    again.Bus.Fire(QMX::Persistence::LoadSignal{&read});
    EXPECT_EQ(again.Current(), "CheckpointTutorial");
    EXPECT_EQ(loaded.CurrentTutorialPartIndex(), 0);
    EXPECT_TRUE(again.Persistence.Saves.empty()) << "a load makes no checkpoint save";
    ASSERT_EQ(loaded.FinishedTutorials().size(), 1u);
    // The restart after a load is reported like any other start.
    EXPECT_EQ(again.Analytics.Events, Lines{"actionable tutorial id=checkpoint_tutorial part_index=0 action=started"});
}

TEST_F(TutorialSystemTest, ALoadEndsTheRunningTutorialUncountedAndSkipsUnknownFinishedIds)
{
    AddTapTutorial("ATutorial", 2);
    AddTapTutorial("BTutorial", 1);
    TutorialSystem& system = kit.Start();
    kit.Request("ATutorial");
    kit.Take();
    SaveModel save;
    // The list contains the tutorial that is running right now, an id that no definition has, and
    // one that was never played. No current tutorial is set, so the engine must be idle after the
    // load.
    save.TutorialSystem->FinishedTutorials =
        std::vector<std::optional<std::string>>{"ATutorial", "RetiredTutorial", "BTutorial"};
    engine::ScopedMemorySink log(engine::LogLevel::Warning);
    kit.Bus.Fire(QMX::Persistence::LoadSignal{&save});
    EXPECT_EQ(kit.Current(), std::nullopt);
    // HideAll appears once and not twice, as the part is ended but the tutorial is not finished in
    // the usual way. The load replaces the finished list anyway.
    EXPECT_EQ(kit.Take(), (Lines{"pointers.HideAll", "window.Finish"}));
    EXPECT_EQ(log->Count(), 1u);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning,
                              "Tried to load finished tutorial with Id: RetiredTutorial but it could not be found in "
                              "loaded tutorials list. Skipping."));
    // The two entries come from the save and keep its order. The tutorial that was running appears
    // once, so ending it did not add a second entry.
    ASSERT_EQ(system.FinishedTutorials().size(), 2u);
    EXPECT_EQ(system.FinishedTutorials()[0]->TutorialId, "ATutorial");
    EXPECT_EQ(system.FinishedTutorials()[1]->TutorialId, "BTutorial");
    EXPECT_EQ(kit.Analytics.Events.size(), 1u) << "the ended part is not reported";

    // Saves again to see what is passed on: the loaded list without the skipped id, and no current
    // tutorial.
    SaveModel next;
    kit.Bus.Fire(QMX::Persistence::SaveSignal{&next});
    EXPECT_EQ(next.TutorialSystem->CurrentTutorial, std::nullopt);
    EXPECT_EQ(next.TutorialSystem->FinishedTutorials,
              (std::vector<std::optional<std::string>>{"ATutorial", "BTutorial"}))
        << "the unknown id is dropped";
}

TEST_F(TutorialSystemTest, ElementsThatAppearLaterGetTheirPointerAndCutOutOnce)
{
    // The same element is wanted both as pointer and as cut-out, and neither is available when the
    // part starts.
    TutorialPart part = Part("Wait", TutorialTrigger::AnyClaim);
    part.PointableElements = {PointableObjectId::ClaimButton};
    part.UnmaskElementId = PointableObjectId::ClaimButton;
    kit.Add("LateTutorial", {part});
    kit.Start();
    kit.Bus.Fire(QMX::Core::PointableObjectSpawnedSignal{PointableObjectId::ClaimButton});
    EXPECT_TRUE(kit.Take().empty()) << "nothing while idle";

    kit.Request("LateTutorial");
    // The two gaps look different. A pointer that cannot be spawned leaves a "missing" line, while
    // a cut-out without its element leaves no line at all.
    EXPECT_EQ(kit.Take(), (Lines{"window.Display Wait", "window.EndUnmasking", "pointer ClaimButton missing"}));
    kit.Bus.Fire(QMX::Core::PointableObjectSpawnedSignal{PointableObjectId::MainCity});
    kit.Bus.Fire(QMX::Core::TutorialUnmaskElementSpawnedSignal{PointableObjectId::MainCity});
    EXPECT_TRUE(kit.Take().empty()) << "ids the part does not name";

    kit.Bus.Fire(QMX::Core::PointableObjectSpawnedSignal{PointableObjectId::ClaimButton});
    EXPECT_EQ(kit.Take(), Lines{"pointer ClaimButton missing"}) << "a failed record is tried again";
    // From here on the pointer system can serve the element. The signal is then sent twice, and
    // the single line shows that a served entry is not tried again.
    kit.Pointers.Present = {PointableObjectId::ClaimButton};
    kit.Bus.Fire(QMX::Core::PointableObjectSpawnedSignal{PointableObjectId::ClaimButton});
    kit.Bus.Fire(QMX::Core::PointableObjectSpawnedSignal{PointableObjectId::ClaimButton});
    EXPECT_EQ(kit.Take(), Lines{"pointer ClaimButton"}) << "after a success nothing more";

    scenes.CreateScene("Hud");
    // The signal arrives before the finder knows the element. The request has to stay open after
    // that, or the cut-out below would never be made.
    kit.Bus.Fire(QMX::Core::TutorialUnmaskElementSpawnedSignal{PointableObjectId::ClaimButton});
    EXPECT_TRUE(kit.Take().empty()) << "the finder does not have it yet";
    kit.UnmaskElements.Elements[PointableObjectId::ClaimButton] = &scenes.CreateObject("Claim");
    // Sent twice once more, with one cut-out expected. The line lacks "animated" because the part
    // does not ask for animation.
    kit.Bus.Fire(QMX::Core::TutorialUnmaskElementSpawnedSignal{PointableObjectId::ClaimButton});
    kit.Bus.Fire(QMX::Core::TutorialUnmaskElementSpawnedSignal{PointableObjectId::ClaimButton});
    EXPECT_EQ(kit.Take(), Lines{"window.Unmask Claim"});
}

TEST_F(TutorialSystemTest, AScriptWhoseStartFiresTheTriggerEndsItsPartAndTheRestOfItsStartJoinsTheNext)
{
    // The script in the middle of the list fires the trigger its own part waits for, so the part
    // ends while one script and the pointer are still to come.
    TutorialPart first = Part("First", TutorialTrigger::CameraMovement);
    first.ScriptsToRun = {TutorialScript::GoToMapView, TutorialScript::CameraMovementAccumulatorTutorialScript,
                          TutorialScript::BlockCameraMovement};
    first.PointableElements = {PointableObjectId::BuildButton};
    TutorialPart second = Part("Second", TutorialTrigger::BuildButtonTap);
    second.ScriptsToRun = {TutorialScript::PlayTutorialStepSFX};
    kit.Add("ReentrantTutorial", {first, second, Part("Third")});
    // Runs inside the script's OnStart, so the engine is entered a second time while it is still
    // starting the first part.
    kit.Scripts.OnStart[TutorialScript::CameraMovementAccumulatorTutorialScript] = [this] {
        kit.Fire(TutorialTrigger::CameraMovement);
    };
    kit.Pointers.Present = {PointableObjectId::BuildButton};
    TutorialSystem& system = kit.Start();
    kit.Request("ReentrantTutorial");
    // The trigger fires within the start of #2, so both started scripts are ended and the second
    // part starts with #3. Only then does control return to the interrupted start, which goes on
    // with #4 and the pointer. Both now belong to the second part.
    EXPECT_EQ(kit.Take(), (Lines{"window.Display First", "window.EndUnmasking", "GoToMapView#1.OnStart",
                                 "CameraMovementAccumulatorTutorialScript#2.OnStart", "GoToMapView#1.OnEnd",
                                 "CameraMovementAccumulatorTutorialScript#2.OnEnd", "pointers.HideAll", "window.Finish",
                                 "window.Display Second", "window.EndUnmasking", "PlayTutorialStepSFX#3.OnStart",
                                 "BlockCameraMovement#4.OnStart", "pointer BuildButton"}));
    EXPECT_EQ(system.CurrentTutorialPartIndex(), 1);

    // This trigger fits the second part only. It shows that the leftovers were added to that part
    // and not kept under the first.
    kit.Fire(TutorialTrigger::BuildButtonTap);
    const Lines ended = kit.Take();
    // Only the first three lines matter here, since the rest belongs to the third part's start.
    // The script that joined ends after the one the part started itself.
    EXPECT_EQ(Lines(ended.begin(), ended.begin() + 3),
              (Lines{"PlayTutorialStepSFX#3.OnEnd", "BlockCameraMovement#4.OnEnd", "pointers.HideAll"}))
        << "the joined script ends with the part it joined";
}

TEST_F(TutorialSystemTest, TheFramePassGoesLastToFirstAndContinuesIntoTheNextPartsScripts)
{
    // The trigger will be fired by the middle one of three scripts, so one has been updated before
    // it and one has not when the list is replaced.
    TutorialPart first = Part("First", TutorialTrigger::CameraMovement);
    first.ScriptsToRun = {TutorialScript::GoToMapView, TutorialScript::BlockCameraMovement,
                          TutorialScript::CameraMovementAccumulatorTutorialScript};
    TutorialPart second = Part("Second");
    second.ScriptsToRun = {TutorialScript::PlayTutorialStepSFX, TutorialScript::DisableAllScrollViews};
    kit.Add("FrameTutorial", {first, second});
    TutorialSystem& system = kit.Start();
    kit.Request("FrameTutorial");
    // One plain frame without the hook, whose lines are dropped. The first part must come through
    // it unchanged.
    system.Update();
    system.LateUpdate();
    kit.Take();

    kit.Scripts.OnUpdate[TutorialScript::BlockCameraMovement] = [this] { kit.Fire(TutorialTrigger::CameraMovement); };
    // The hook is taken when a script is made: end and replay the part so its scripts carry it.
    kit.Fire(TutorialTrigger::CameraMovement);
    // A tap is what the second part waits for, so as a back trigger it leads to the first part
    // again. Instances 1 to 3 and 4 to 5 are used up by now, and the replay gets 6 to 8.
    kit.FireBack(Tap);
    kit.Take();
    system.Update();
    // The pass runs down from index 2. Script 8 is updated, then 7 at index 1 fires the trigger
    // and the list is replaced by 9 and 10. The pass goes on to index 0, which is now 9. Script 10
    // at index 1 gets no Update in this frame, and script 6 never gets one.
    EXPECT_EQ(kit.Take(), (Lines{"CameraMovementAccumulatorTutorialScript#8.Update", "BlockCameraMovement#7.Update",
                                 "GoToMapView#6.OnEnd", "BlockCameraMovement#7.OnEnd",
                                 "CameraMovementAccumulatorTutorialScript#8.OnEnd", "pointers.HideAll", "window.Finish",
                                 "window.Display Second", "window.EndUnmasking", "PlayTutorialStepSFX#9.OnStart",
                                 "DisableAllScrollViews#10.OnStart", "PlayTutorialStepSFX#9.Update"}))
        << "index 0 of the new part's list is next";
    system.LateUpdate();
    // The late pass begins anew with the full list of the second part, so both scripts are called
    // here, again from last to first.
    EXPECT_EQ(kit.Take(), (Lines{"DisableAllScrollViews#10.LateUpdate", "PlayTutorialStepSFX#9.LateUpdate"}));
    // Several parts were shown and ended, yet only the overlay of the running one may be left.
    EXPECT_EQ(kit.Overlays.Live, 1);
}

TEST_F(TutorialSystemTest, AnUnknownIdIsLoggedAndChangesNothing)
{
    // A follow-up outside the engine's list.
    TutorialDefinition gone;
    gone.TutorialId = "GoneTutorial";
    AddTapTutorial("FirstTutorial", 1).FollowsWithTutorial = &gone;
    kit.Start();
    engine::ScopedMemorySink log(engine::LogLevel::Error);
    // No definition has this id. The request is turned down before autosave, the clock or the
    // window are touched, so the engine stays idle as if nothing had been asked.
    kit.Request("CameraBasicsTutorial");
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error,
                              "Could not run tutorial with id CameraBasicsTutorial. No such id exists on the list."));
    EXPECT_EQ(kit.Current(), std::nullopt);
    EXPECT_TRUE(kit.Persistence.AutoSave);
    EXPECT_TRUE(kit.Lines.empty());

    // This one is known, so it starts normally. The missing definition is met only when its single
    // part ends and the follow-up is looked up.
    kit.Request("FirstTutorial");
    kit.Fire(Tap);
    EXPECT_EQ(kit.Current(), std::nullopt);
    EXPECT_FALSE(kit.Persistence.AutoSave) << "a follow-up that is not there leaves the switch-off in force";
    EXPECT_TRUE(kit.Clock.BlockJumps);
}

TEST_F(TutorialSystemTest, AStartOfATutorialWithoutPartsIsRefused)
{
    // There would be no part to show and no trigger to wait for. The start is refused before
    // autosave is switched off, and the error names the tutorial.
    kit.Add("EmptyTutorial", {});
    kit.Start();
    engine::ScopedMemorySink log(engine::LogLevel::Error);
    kit.Request("EmptyTutorial");
    EXPECT_EQ(kit.Current(), std::nullopt);
    EXPECT_TRUE(kit.Persistence.AutoSave);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "EmptyTutorial"));
}

TEST_F(TutorialSystemTest, SkipAllUnlocksEverythingFinishesEveryTutorialOnceAndEndsTheRunningOne)
{
    AddTapTutorial("ATutorial", 1).Parts[0].UnlockOnEntrance = {ProgressUnlockType::CameraDrag};
    TutorialDefinition& b = AddTapTutorial("BTutorial", 2);
    // The unlock sits on the second part, which is not reached before the skip. It can only be
    // held afterwards if the skip goes through every part and not just the current one.
    b.Parts[1].UnlockOnEntrance = {ProgressUnlockType::BuildingUpgrades};
    AddTapTutorial("CTutorial", 1);
    TutorialSystem& system = kit.Start();
    // The engine registers its command as it starts, so the lookup has to follow Start. The
    // pointer is checked first because the description is read through it.
    const engine::ConsoleCommand* command = kit.Console.Find("tutskip", 0);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->Description, "skips the tutorials - can be used during the tutorial if you forgot to set the "
                                    "checkmark in game settings.");
    // Sets up three different states: one tutorial finished, one running in its first part and one
    // never started.
    kit.Request("CTutorial");
    kit.Fire(Tap);
    kit.Request("BTutorial");
    // Clears the reports so far. The list must still be empty after the skip, which means that
    // ending the running part this way is not reported.
    kit.Analytics.Events.clear();

    EXPECT_TRUE(kit.Console.Execute("tutskip").Ok);
    EXPECT_EQ(kit.Current(), std::nullopt);
    EXPECT_TRUE(kit.Persistence.AutoSave);
    EXPECT_FALSE(kit.Clock.BlockJumps);
    EXPECT_TRUE(kit.Progress.Held.contains({ProgressUnlockType::CameraDrag, 0}));
    EXPECT_TRUE(kit.Progress.Held.contains({ProgressUnlockType::BuildingUpgrades, 0}));
    std::vector<std::string> finished;
    for (const TutorialDefinition* tutorial : system.FinishedTutorials())
        finished.push_back(tutorial->TutorialId);
    // The one already finished keeps its place in front and is not added again. The other two
    // follow in the order of their definitions.
    EXPECT_EQ(finished, (Lines{"CTutorial", "ATutorial", "BTutorial"}));
    EXPECT_TRUE(kit.Analytics.Events.empty());

    // Destroying the engine must take its command off the console, which lives on. Otherwise the
    // command would call into an engine that is gone. The reference taken above may not be used
    // from here on.
    kit.System.reset();
    EXPECT_FALSE(kit.Console.Has("tutskip")) << "the command goes with the scene";
}

TEST_F(TutorialSystemTest, GameReadyGivesFinishedTutorialsUnlocksAgainAndHoldsTheLoadedOneBack)
{
    AddTapTutorial("CameraBasicsTutorial", 1).Parts[0].UnlockOnEntrance = {ProgressUnlockType::CameraZoom};
    AddTapTutorial("RunningTutorial", 2);
    kit.Start();
    SaveModel save;
    // The finished tutorial carries an unlock and the current one does not, so any unlock seen
    // later must come from the finished list.
    save.TutorialSystem->FinishedTutorials = std::vector<std::optional<std::string>>{"CameraBasicsTutorial"};
    save.TutorialSystem->CurrentTutorial = "RunningTutorial";
    kit.Bus.Fire(QMX::Persistence::LoadSignal{&save});
    // Empties what the load may have granted. The unlock checked below can then only have been
    // given by game ready.
    kit.Progress.Held.clear();
    kit.Persistence.AutoSave = true; // as the store does when its load completes
    kit.Clock.BlockJumps = false;

    // Does three things here: it grants the finished tutorials' unlocks again, tries the first
    // tutorial and is refused, and switches autosave off and the clock block on for the one
    // restored by the load.
    kit.Bus.Fire(QMX::Core::GameReadySignal{});
    EXPECT_EQ(kit.Current(), "RunningTutorial") << "the first tutorial is finished: refused";
    EXPECT_TRUE(kit.Progress.Held.contains({ProgressUnlockType::CameraZoom, 0}));
    EXPECT_FALSE(kit.Persistence.AutoSave);
    EXPECT_TRUE(kit.Clock.BlockJumps);
}

TEST_F(TutorialSystemTest, TheChangeEventAndTheDialogControlsFollowTheRunningPart)
{
    AddTapTutorial("OneTutorial", 1);
    TutorialSystem& system = kit.Start();
    std::vector<std::string> changes;
    // The event lasts as long as this handle, so it has to be kept. It is declared after the list
    // it writes to and is therefore released before it. A null tutorial means that none is
    // running.
    engine::Subscription onChange = system.OnCurrentTutorialChanged.Subscribe(
        [&](const TutorialDefinition* tutorial) { changes.push_back(tutorial ? tutorial->TutorialId : "none"); });
    // Calls go through the interface that the scripts use, so the test sees what a script would
    // see.
    ITutorialDialogControl& dialog = system;
    dialog.ShowHideDialog(false);
    dialog.UpdateInstruction("ignored");
    EXPECT_TRUE(kit.Lines.empty()) << "nothing shows while idle";

    kit.Request("OneTutorial");
    kit.Take();
    // With a part running the same calls reach its window: false becomes Hide, and the position
    // and the text are passed on.
    dialog.ShowHideDialog(false);
    dialog.MoveDialog(QMX::Core::TutorialWindowPosition::Left);
    dialog.UpdateInstruction("Pinch to zoom");
    EXPECT_EQ(kit.Take(), (Lines{"window.Hide", "window.Position Left", "window.Instruction Pinch to zoom"}));
    kit.Fire(Tap);
    // Two changes in all, one for the start and one for the end. Showing, moving or rewording the
    // dialog does not count as a change.
    EXPECT_EQ(changes, (Lines{"OneTutorial", "none"}));
    // The first tap already ended the tutorial. The lines below are those of that end alone, with
    // the second HideAll coming from finishing the tutorial.
    kit.Fire(Tap);
    EXPECT_EQ(kit.Take(), (Lines{"pointers.HideAll", "window.Finish", "pointers.HideAll"}))
        << "a trigger while idle is ignored";
}

} // namespace
