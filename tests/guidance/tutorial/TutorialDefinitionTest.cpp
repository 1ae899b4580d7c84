/*
 * Checks tutorial definitions from JSON text to resolved objects. The first tests build a
 * definition in memory and look at its texts and its validation; the others write files into a
 * temporary folder, load them, and compare the fields, the links between tutorials and the
 * reported errors. Loading and validation are separate steps: a malformed file is left out with an
 * error naming its field, while `IsDefinitionValid` is called on a finished definition and logs
 * the first problem it meets. The last test runs both steps over the real assets.
 */
#include "guidance/tutorial/TutorialDefinition.hpp"

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "guidance/tutorial/TutorialDefinitions.hpp"
#include "support/TestFolder.hpp"
#include "ui/localisation/Translations.hpp"

namespace {

using namespace QMX::Guidance;
using QMX::Core::PointableObjectId;
using QMX::Core::ProgressUnlockType;
using QMX::Core::TutorialTrigger;
using QMX::Core::TutorialWindowPosition;

/// The tap line and two tutorial texts.
engine::Localization TutorialTexts()
{
    engine::Localization texts;
    const auto& tap = QMX::UI::Translations::TapToContinueText;
    // The tap line is looked up through a translation constant with an entry key, so the key is
    // tied to its table and entry name before the text is added under those names.
    texts.SetKeyId(std::string(tap.TableName()), std::string(tap.EntryName()), tap.EntryKey());
    texts.AddEntry("en", tap.TableName(), tap.EntryName(), "Tap to continue");
    texts.AddEntry("en", "TutorialDialogs", "CameraBasicsPart1", "Drag the map.");
    texts.AddEntry("en", "TutorialDialogs", "CameraBasicsInstruction1", "Drag with one finger");
    return texts;
}

TutorialPart ValidPart()
{
    // Holds what validation asks of a part, a dialog and a character. The instruction stays empty,
    // which is allowed and stands for the tap line.
    TutorialPart part;
    part.Name = "CameraBasicsPart1";
    part.DialogString = {"TutorialDialogs", "CameraBasicsPart1"};
    part.Character = "👩‍💼";
    return part;
}

TEST(TutorialPart, TheInstructionIsItsOwnTextOrTheTapLineWhereItNamesNone)
{
    const engine::Localization texts = TutorialTexts();
    TutorialPart part = ValidPart();
    EXPECT_EQ(part.Dialog(texts), "Drag the map.");
    EXPECT_EQ(part.TriggerInstruction(texts), "Tap to continue");
    // The same part now gives another text, so the instruction is looked up on each call and not
    // kept from the first one.
    part.InstructionString = {"TutorialDialogs", "CameraBasicsInstruction1"};
    EXPECT_EQ(part.TriggerInstruction(texts), "Drag with one finger");
}

TEST(TutorialDefinition, ValidationFailsAtTheFirstProblemWithItsMessage)
{
    struct Case
    {
        const char* Name;
        // Changes a valid tutorial in place, so a row shows only what it breaks.
        std::function<void(TutorialDefinition&)> Break;
        const char* Message; // empty: valid
    };
    // The expected messages quote `Name` and not the id, since the id may be the very thing that
    // is empty. They are compared in full, so a change of wording in the validation has to be made
    // here as well.
    const Case cases[] = {
        {"valid", [](TutorialDefinition&) {}, ""},
        {"empty id with good parts", [](TutorialDefinition& t) { t.TutorialId.clear(); },
         "Tutorial CameraBasics needs unique tutorialId."},
        {"no parts", [](TutorialDefinition& t) { t.Parts.clear(); },
         "Tutorial CameraBasics needs has no tutorial parts specified."},
        {"a part without dialog", [](TutorialDefinition& t) { t.Parts[1].DialogString = {}; },
         "Tutorial part Second name needs translated dialog phrase."},
        {"a part with dialog but no character", [](TutorialDefinition& t) { t.Parts[1].Character.clear(); },
         "Tutorial part Second name needs a character definition that speaks the dialog."},
        {"the id before the parts",
         [](TutorialDefinition& t) {
             // Two problems at once: the id is checked before the parts, so the missing character
             // is not reported.
             t.TutorialId.clear();
             t.Parts[0].Character.clear();
         },
         "Tutorial CameraBasics needs unique tutorialId."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TutorialDefinition tutorial;
        tutorial.Name = "CameraBasics";
        tutorial.TutorialId = "CameraBasicsTutorial";
        tutorial.Parts = {ValidPart(), ValidPart()};
        // Renamed so that the message tells which part failed; with two equal names the rows that
        // break `Parts[1]` could not show that.
        tutorial.Parts[1].Name = "Second";
        c.Break(tutorial);
        // Made anew for each row, so the counts below start at zero.
        engine::ScopedMemorySink log(engine::LogLevel::Error);
        const bool expectValid = std::string(c.Message).empty();
        EXPECT_EQ(tutorial.IsDefinitionValid(), expectValid);
        if (expectValid) {
            EXPECT_EQ(log->Count(), 0u);
        } else {
            // An ASSERT, because `front()` on an empty list is undefined.
            ASSERT_EQ(log->Count(), 1u) << "only the first problem is logged";
            EXPECT_EQ(log->Messages().front(), c.Message);
        }
    }
}

// ---- the loader ----

nlohmann::json FullTutorial()
{
    // The values differ from the defaults where that can show: `Left` against the default `Right`,
    // true against false, filled lists against empty ones. A field the loader skipped would
    // therefore be noticed. The follow-up names a tutorial that has to be in the folder too, or
    // the file is rejected; callers either write that one or set the field to null.
    return nlohmann::json::parse(R"({
      "kind": "TutorialDefinition",
      "tutorialId": "CameraBasicsTutorial",
      "followsWithTutorial": "RegionSelectionTutorial",
      "isSaveCheckpoint": true,
      "parts": [
        {
          "name": "CameraBasicsPart1",
          "dialogString": {"table": "TutorialDialogs", "entry": "CameraBasicsPart1"},
          "instructionString": {"table": "TutorialDialogs", "entry": "CameraBasicsInstruction1"},
          "debugDialogText": "working copy", "debugTriggerInstruction": "",
          "character": "👩‍💼",
          "windowPosition": "Left",
          "trigger": "CameraMovement",
          "disableAllSelectables": true,
          "unmaskElementId": "BuildButton",
          "animateUnmasking": true,
          "pointableElements": ["BuildButton", "MainCity"],
          "unlockOnEntrance": ["CameraDrag", "CameraZoom"],
          "scriptsToRun": ["BlockCameraMovement", "CameraMovementAccumulatorTutorialScript"],
          "displayLeadingArrow": true
        }
      ]
    })");
}

nlohmann::json MinimalTutorial(const std::string& id)
{
    // The braces decide the JSON type: a list of pairs that each begin with a string becomes an
    // object, and the extra pair of braces around the part makes `parts` an array with one object.
    // Without that pair `parts` would be an object and the loader would reject the file.
    return {{"kind", "TutorialDefinition"},
            {"tutorialId", id},
            {"parts",
             {{{"name", id + "Part1"},
               {"dialogString", {{"table", "TutorialDialogs"}, {"entry", "CameraBasicsPart1"}}},
               {"character", "🧑"},
               {"trigger", "TutorialDialogTap"}}}}};
}

// A temporary asset folder together with the texts it is loaded against. Tests pass the same
// `Texts` when they read a dialog back, so loading and reading resolve against one table.
struct Folder
{
    qmxtest::TestFolder Files{"tutorials"};
    engine::Localization Texts = TutorialTexts();

    void Write(const std::string& name, const std::string& text) const
    {
        // Written below the path that the loader lists and that its errors quote. The file name
        // without its ending becomes the definition's `Name`.
        Files.Write(std::filesystem::path("Definitions/Tutorials") / (name + ".json"), text);
    }
    // The asset store is a temporary that is gone when this returns, so the constructor has to
    // read everything it needs from the files.
    TutorialDefinitions Load() const { return TutorialDefinitions(engine::AssetStore(Files.Path()), Texts); }
};

TEST(TutorialDefinitions, ReadsEveryFieldAndResolvesTheFollowUp)
{
    Folder folder;
    folder.Write("CameraBasics", FullTutorial().dump());
    folder.Write("RegionSelection", MinimalTutorial("RegionSelectionTutorial").dump());
    const TutorialDefinitions tutorials = folder.Load();
    // The streamed text is evaluated only when the assertion fails, so `front()` is not called on
    // an empty list.
    ASSERT_TRUE(tutorials.Errors().empty()) << tutorials.Errors().front().what();
    ASSERT_EQ(tutorials.All().size(), 2u);

    const TutorialDefinition* camera = tutorials.Find("CameraBasicsTutorial");
    ASSERT_NE(camera, nullptr);
    // Taken from the file name; the JSON has no name at the top level, only in its parts.
    EXPECT_EQ(camera->Name, "CameraBasics");
    EXPECT_TRUE(camera->IsSaveCheckpoint);
    // Compared as pointers: the follow-up is the loaded tutorial itself and not a copy, although
    // the file holds only its id.
    EXPECT_EQ(camera->FollowsWithTutorial, tutorials.Find("RegionSelectionTutorial"));
    ASSERT_EQ(camera->Parts.size(), 1u);
    const TutorialPart& part = camera->Parts[0];
    EXPECT_EQ(part.Name, "CameraBasicsPart1");
    EXPECT_EQ(part.Dialog(folder.Texts), "Drag the map.");
    EXPECT_EQ(part.TriggerInstruction(folder.Texts), "Drag with one finger");
    EXPECT_EQ(part.DebugDialogText, "working copy");
    EXPECT_EQ(part.Character, "👩‍💼");
    EXPECT_EQ(part.WindowPosition, TutorialWindowPosition::Left);
    EXPECT_EQ(part.Trigger, TutorialTrigger::CameraMovement);
    EXPECT_TRUE(part.DisableAllSelectables);
    EXPECT_EQ(part.UnmaskElementId, PointableObjectId::BuildButton);
    EXPECT_TRUE(part.AnimateUnmasking);
    EXPECT_EQ(part.PointableElements, (std::vector{PointableObjectId::BuildButton, PointableObjectId::MainCity}));
    EXPECT_EQ(part.UnlockOnEntrance, (std::vector{ProgressUnlockType::CameraDrag, ProgressUnlockType::CameraZoom}));
    EXPECT_EQ(part.ScriptsToRun, (std::vector{TutorialScript::BlockCameraMovement,
                                              TutorialScript::CameraMovementAccumulatorTutorialScript}));
    EXPECT_TRUE(part.DisplayLeadingArrow);

    // The minimal file leaves out the optional fields, so the checks below fix the defaults: no
    // follow-up, no checkpoint, the right side, no unmasked element and empty lists.
    const TutorialDefinition* region = tutorials.Find("RegionSelectionTutorial");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->FollowsWithTutorial, nullptr);
    EXPECT_FALSE(region->IsSaveCheckpoint);
    const TutorialPart& plain = region->Parts[0];
    EXPECT_TRUE(plain.InstructionString.IsEmpty());
    EXPECT_EQ(plain.TriggerInstruction(folder.Texts), "Tap to continue");
    EXPECT_EQ(plain.WindowPosition, TutorialWindowPosition::Right) << "the default side";
    EXPECT_EQ(plain.UnmaskElementId, PointableObjectId::Undefined);
    EXPECT_FALSE(plain.DisableAllSelectables);
    EXPECT_TRUE(plain.PointableElements.empty());
    EXPECT_TRUE(plain.UnlockOnEntrance.empty());
    EXPECT_TRUE(plain.ScriptsToRun.empty());
}

TEST(TutorialDefinitions, NullFollowUpAndInstructionReadAsNone)
{
    Folder folder;
    nlohmann::json json = MinimalTutorial("CameraBasicsTutorial");
    // An explicit null has to read the same as a field that is absent, for a tutorial id as well
    // as for a text reference.
    json["followsWithTutorial"] = nullptr;
    json["parts"][0]["instructionString"] = nullptr;
    folder.Write("CameraBasics", json.dump());
    const TutorialDefinitions tutorials = folder.Load();
    ASSERT_TRUE(tutorials.Errors().empty());
    EXPECT_EQ(tutorials.Find("CameraBasicsTutorial")->FollowsWithTutorial, nullptr);
    EXPECT_TRUE(tutorials.Find("CameraBasicsTutorial")->Parts[0].InstructionString.IsEmpty());
}

TEST(TutorialDefinitions, AMalformedFileIsReportedNamingTheFileAndFieldAndLeftOut)
{
    struct Case
    {
        const char* Name;
        std::function<void(nlohmann::json&)> Break;
        // The full path to the value, with list positions counted from 0: the second pointable
        // element of the first part is `parts[0].pointableElements[1]`.
        const char* Field;
        // Only a piece of the message, searched for below, so the rest of the wording may change.
        const char* Problem;
    };
    // Each row makes one change and expects one error. An unknown table is reported at the `entry`
    // field, because the text is looked up by table and entry together. A missing field is named
    // by the path it would have had.
    const Case cases[] = {
        {"unknown trigger", [](nlohmann::json& j) { j["parts"][0]["trigger"] = "CameraWobble"; }, "parts[0].trigger",
         "\"CameraWobble\" is not a tutorial trigger"},
        {"trigger as a number", [](nlohmann::json& j) { j["parts"][0]["trigger"] = 3; }, "parts[0].trigger",
         "must be a string"},
        {"unknown pointable", [](nlohmann::json& j) { j["parts"][0]["pointableElements"][1] = "Moon"; },
         "parts[0].pointableElements[1]", "\"Moon\" is not a pointable element"},
        {"unknown unlock", [](nlohmann::json& j) { j["parts"][0]["unlockOnEntrance"][0] = "Teleport"; },
         "parts[0].unlockOnEntrance[0]", "\"Teleport\" is not an unlock flag"},
        {"unknown script", [](nlohmann::json& j) { j["parts"][0]["scriptsToRun"][0] = "DoMagic"; },
         "parts[0].scriptsToRun[0]", "\"DoMagic\" is not a tutorial script"},
        {"script as a number", [](nlohmann::json& j) { j["parts"][0]["scriptsToRun"][0] = 4; },
         "parts[0].scriptsToRun[0]", "must be a name"},
        {"unknown window side", [](nlohmann::json& j) { j["parts"][0]["windowPosition"] = "Middle"; },
         "parts[0].windowPosition", "is not a window position"},
        {"unknown unmask element", [](nlohmann::json& j) { j["parts"][0]["unmaskElementId"] = "Nothing"; },
         "parts[0].unmaskElementId", "is not a pointable element"},
        {"checkpoint as text", [](nlohmann::json& j) { j["isSaveCheckpoint"] = "yes"; }, "isSaveCheckpoint",
         "must be true or false"},
        {"unknown dialog entry", [](nlohmann::json& j) { j["parts"][0]["dialogString"]["entry"] = "Nope"; },
         "parts[0].dialogString.entry", "names no text \"Nope\" in the table \"TutorialDialogs\""},
        {"unknown instruction table",
         [](nlohmann::json& j) { j["parts"][0]["instructionString"]["table"] = "Elsewhere"; },
         "parts[0].instructionString.entry", "in the table \"Elsewhere\""},
        {"no character", [](nlohmann::json& j) { j["parts"][0].erase("character"); }, "parts[0].character",
         "is missing"},
        {"no part name", [](nlohmann::json& j) { j["parts"][0].erase("name"); }, "parts[0].name", "is missing"},
        {"parts not a list", [](nlohmann::json& j) { j["parts"] = "all of them"; }, "parts", "must be an array"},
        {"a part not an object", [](nlohmann::json& j) { j["parts"][0] = 7; }, "parts[0]", "must be an object"},
        {"another kind", [](nlohmann::json& j) { j["kind"] = "VehicleDefinition"; }, "kind",
         "must be \"TutorialDefinition\""},
        {"a follow-up nobody has", [](nlohmann::json& j) { j["followsWithTutorial"] = "MissingTutorial"; },
         "followsWithTutorial", "names no loaded tutorial \"MissingTutorial\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Folder folder;
        nlohmann::json json = FullTutorial();
        // The usual follow-up is not in this folder and would cause an error of its own. It is
        // cleared before `Break`, so the last row can still put in an id that does not exist.
        json["followsWithTutorial"] = nullptr;
        c.Break(json);
        folder.Write("Broken", json.dump());
        // A good neighbour, to show that one rejected file does not stop the others from loading.
        folder.Write("Other", MinimalTutorial("OtherTutorial").dump());
        engine::ScopedMemorySink log(engine::LogLevel::Warning);
        const TutorialDefinitions tutorials = folder.Load();
        // Exactly one error, so a single mistake must not be reported twice or lead to further
        // errors in the same file.
        ASSERT_EQ(tutorials.Errors().size(), 1u);
        const engine::DefinitionError& error = tutorials.Errors().front();
        EXPECT_EQ(error.File(), "Definitions/Tutorials/Broken.json");
        EXPECT_EQ(error.Field(), c.Field);
        EXPECT_NE(std::string(error.what()).find(c.Problem), std::string::npos) << error.what();
        EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Definitions/Tutorials/Broken.json")) << "it is logged";
        ASSERT_EQ(tutorials.All().size(), 1u) << "the good file still loads";
        EXPECT_NE(tutorials.Find("OtherTutorial"), nullptr);
    }
}

TEST(TutorialDefinitions, NotJsonIsAnErrorAndATutorialFollowingALeftOutOneGoesToo)
{
    Folder folder;
    // Text that cannot be parsed has to end up as an error for this file and must not throw out of
    // the load.
    folder.Write("Garbage", "{ not json");
    nlohmann::json first = MinimalTutorial("FirstTutorial");
    // A chain: Second follows a tutorial that does not exist and is dropped, which leaves First
    // without its follow-up, so First is dropped too. One check of each link against the files
    // that were read would keep First, because Second was read without trouble. Third names no
    // follow-up and stays.
    first["followsWithTutorial"] = "SecondTutorial";
    nlohmann::json second = MinimalTutorial("SecondTutorial");
    second["followsWithTutorial"] = "GoneTutorial";
    folder.Write("First", first.dump());
    folder.Write("Second", second.dump());
    folder.Write("Third", MinimalTutorial("ThirdTutorial").dump());
    const TutorialDefinitions tutorials = folder.Load();
    // A set, so neither the order of the errors nor several for one file matter, only which files
    // are named.
    std::set<std::string> files;
    for (const auto& error : tutorials.Errors())
        files.insert(error.File());
    EXPECT_EQ(files, (std::set<std::string>{"Definitions/Tutorials/Garbage.json", "Definitions/Tutorials/First.json",
                                            "Definitions/Tutorials/Second.json"}));
    ASSERT_EQ(tutorials.All().size(), 1u);
    EXPECT_EQ(tutorials.All().front()->TutorialId, "ThirdTutorial");
}

// The game's own tutorials: every file loads, validates, and its follow-up is one of them.
TEST(TutorialDefinitions, EveryShippedTutorialLoadsAndValidates)
{
    const engine::AssetStore assets(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    engine::Localization texts;
    texts.LoadFromAssets(assets);
    // The files are counted separately from the loader, so one that was left out shows as a
    // difference from `All()` below.
    const size_t files = assets.List(TutorialDefinitions::Folder, true, ".json").size();
    // Opened after the texts are loaded, so it collects only what loading and validating the
    // tutorials log as errors.
    engine::ScopedMemorySink log(engine::LogLevel::Error);
    const TutorialDefinitions tutorials(assets, texts);
    // `ADD_FAILURE` does not stop the test, so one run lists every rejected file.
    for (const auto& error : tutorials.Errors())
        ADD_FAILURE() << error.what();
    EXPECT_EQ(tutorials.All().size(), files);
    std::set<std::string> ids;
    for (const auto& tutorial : tutorials.All()) {
        SCOPED_TRACE(tutorial->Name);
        EXPECT_TRUE(tutorial->IsDefinitionValid());
        // `insert` reports false in `second` when the id is already in the set, which catches two
        // files sharing one id.
        EXPECT_TRUE(ids.insert(tutorial->TutorialId).second) << "ids are unique";
        if (tutorial->FollowsWithTutorial) {
            // Looking the follow-up up by its id has to lead back to the same object, so the link
            // points into this collection.
            EXPECT_EQ(tutorials.Find(tutorial->FollowsWithTutorial->TutorialId), tutorial->FollowsWithTutorial);
        }
    }
    // Read after the loop, so it covers errors logged by the validations as well as by the load.
    EXPECT_EQ(log->Count(), 0u);
}

} // namespace
