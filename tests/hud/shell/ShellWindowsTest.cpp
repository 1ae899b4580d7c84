// The credits, the save-conflict window and the content swapper, driven by taps as a player meets them.

#include "hud/shell/ShellWindows.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "persistence/records/RootRecords.hpp"
#include "persistence/records/WorldRecords.hpp"
#include "support/SyntheticSave.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"
#include "ui/widgets/Switches.hpp"

namespace QMX::Hud {
namespace {

// Shared by the fixture and by the plain tests below, which have no canvas and read only the
// files.
const engine::AssetStore kAssets(std::filesystem::path(QMX_SOURCE_DIR) / "assets");

/// Confirm dialogs as the player answers them.
struct AnsweringDialogs final : UI::IDialogSystem
{
    struct Asked
    {
        std::string Title, Text;
    };
    std::vector<Asked> Confirms;
    // Chooses which of the two actions the next confirm dialog runs. It can be changed between
    // taps.
    bool Confirm = true;
    // The dialogs other than the confirm dialog neither record anything nor run their actions.
    void ShowMessageDialog(const std::string&, const std::string&, UI::DialogAction, UI::DialogValidation) override {}
    void ShowConfirmDialog(const std::string& title, const std::string& text, UI::DialogAction confirm,
                           UI::DialogAction cancel, UI::DialogValidation, UI::DialogValidation) override
    {
        // Recorded before the action runs, and the action runs inside this call. By the time a tap
        // returns, the answer has therefore already taken effect. An empty action is skipped,
        // since calling an empty function object would throw.
        Confirms.push_back({title, text});
        if (Confirm && confirm) confirm();
        if (!Confirm && cancel) cancel();
    }
    void ShowPremiumPurchaseConfirmDialog(const std::string&, const std::string&, Core::IPremiumBoostable&) override {}
    void ShowPremiumPurchaseConfirmDialog(const std::string&, const std::string&, int32_t, Core::DiamondSpendReason,
                                          UI::DialogAction) override
    {}
    void ShowTopUpDialog(int32_t, Core::CurrencyType, bool) override {}
    void ShowPremiumPackageSelectionDialog(const Core::IPremiumProduct&) override {}
};

// Loads the texts and lends them to the translator for the length of one test. The destructor
// unloads the scene before it takes them back, so no window outlives its texts.
struct ShellWindowsTest : UI::test::UiTest
{
    engine::Localization texts;
    ShellWindowsTest()
    {
        texts.LoadFromAssets(kAssets);
        UI::Translator::SetStringDatabase(&texts);
    }
    ~ShellWindowsTest() override
    {
        scenes.UnloadAll();
        UI::Translator::SetStringDatabase(nullptr);
    }
    // Looks the expected text up in the table that the translator also uses, so rewording an asset
    // does not break these tests.
    std::string En(const char* key) { return texts.Get("QMXLang", key); }
};

TEST_F(ShellWindowsTest, TheCreditsShowTheTeamsWordsThenTheLicencesSmallerAndCloseWithTheirButton)
{
    const std::string licenses = kAssets.ReadText(CreditsWindowUI::LicensesFile);
    auto& window = CreditsWindowUI::Open(*canvasObject, licenses);
    Step();
    EXPECT_EQ(TextOf(window.Object(), "Panel/MainText"),
              En("CreditsMainText") + "<br><br><size=80%>" + licenses + "</size>");
    // This reference turns false once the object is gone, so it can be asked after the tap, when
    // the window itself may no longer be touched.
    engine::Ref<engine::SceneObject> object(&window.Object());
    Tap(*Find(window.Object(), "Panel/CloseButton"));
    EXPECT_FALSE(object);
}

// Looks for each name in the shipped licence file and expects the licence on the same line, after
// the name. A new dependency needs a row here as well as a line in the file.
TEST(CreditsLicences, EveryFontDataSourceAndLibraryTheGameShipsIsNamedWithItsLicence)
{
    const std::string text = kAssets.ReadText(CreditsWindowUI::LicensesFile);
    struct Case
    {
        const char* what;
        const char* licence;
    } const cases[] = {{"Noto Sans", "SIL Open Font License"},
                       {"Noto Color Emoji", "SIL Open Font License"},
                       {"Natural Earth", "public domain"},
                       {"GeoNames", "Creative Commons Attribution 4.0"},
                       {"SDL2_ttf", "zlib"},
                       {"FreeType", "FreeType License"},
                       {"Dear ImGui", "MIT"},
                       {"GEOS", "Lesser General Public License"},
                       {"nlohmann/json", "MIT"},
                       {"simdjson", "Apache"},
                       {"msgpack", "Boost"},
                       {"LZ4", "BSD"},
                       {"OpenSSL", "Apache"},
                       {"SQLite", "public domain"},
                       {"SQLiteCpp", "MIT"},
                       {"cpp-httplib", "MIT"},
                       {"spdlog", "MIT"},
                       {"{fmt}", "MIT"},
                       {"synthesised", "no recorded or third-party sound"}};
    for (const auto& c : cases) {
        // Only the first occurrence counts, so the order of the file matters where one name begins
        // another. SQLite has to come before SQLiteCpp, or the search would stop in the wrapper's
        // line and miss "public domain" there.
        const std::size_t at = text.find(c.what);
        // Has to stop the test, because the position is used for the line that follows.
        ASSERT_NE(at, std::string::npos) << c.what;
        const std::size_t line = text.find('\n', at);
        // On a last line without a newline the end is npos. The length is then larger than what
        // remains, and substr cuts it to the end of the text.
        EXPECT_NE(text.substr(at, line - at).find(c.licence), std::string::npos) << c.what << " with " << c.licence;
    }
}

TEST(SaveDisplayUI, LastPlayedIsTheStoredClockReadingInTheGeneralUsFormat)
{
    using Persistence::DateTimeOffset;
    // The rows cover the edges of the twelve-hour clock: 0:00:00 becomes 12:00:00 AM, 12:30:59
    // stays 12 with PM, and 15:05:07 becomes 3:05:07 PM. Month, day and hour carry no leading
    // zero, while minutes and seconds do. The trailing 120 and -300 do not move the reading.
    struct Case
    {
        DateTimeOffset at;
        const char* shown;
    } const cases[] = {
        {DateTimeOffset::FromCivil(2026, 12, 29, 15, 5, 7, 0, 120), "12/29/2026 3:05:07 PM"},
        {DateTimeOffset::FromCivil(2026, 1, 2, 0, 0, 0), "1/2/2026 12:00:00 AM"},
        {DateTimeOffset::FromCivil(2026, 7, 4, 12, 30, 59, 0, -300), "7/4/2026 12:30:59 PM"},
        {DateTimeOffset::FromCivil(2026, 7, 4, 9, 1, 2), "7/4/2026 9:01:02 AM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveDisplayUI::GeneralDateTime(c.at), c.shown);
    // A value outside the known types throws instead of giving an empty label.
    EXPECT_THROW(SaveDisplayUI::TypeName(static_cast<SaveDisplayUI::SaveDisplayType>(2)), std::out_of_range);
}

TEST_F(ShellWindowsTest, TheSaveConflictWindowShowsBothSavesAndAPickClosesItBeforeTheChoiceRuns)
{
    AnsweringDialogs dialogs;
    Persistence::SaveWrapper local = Persistence::BuildSyntheticLateGameSave();
    // Fixed by hand, so that the last-played line can be compared as a whole.
    local.Model()->Time->LastUpdatedServerUTC = Persistence::DateTimeOffset::FromCivil(2026, 12, 29, 15, 5, 7);
    Persistence::SaveWrapper empty; // no game data at all
    // The stars show the highest level among all regions. Regions without an object or without
    // level data are skipped, and with none left the expectation stays 0.
    int expectedLevel = 0;
    for (const auto& [id, region] : *local.Model()->World->StrategicRegions)
        if (region && region->LevelData) expectedLevel = std::max(expectedLevel, region->LevelData->Level);

    auto& window = SaveConflictWindowUI::Create(*canvasObject, &dialogs, nullptr);
    engine::Ref<engine::SceneObject> object(&window.Object());
    std::vector<std::string> picks;
    // Both choices write into the same list, so the final comparison also proves that the other
    // one never ran.
    window.Initialize(
        &local, &empty,
        [&] {
            // Either state will do: the object may already be gone, or still be waiting for its
            // destruction.
            EXPECT_TRUE(!object || object->IsDestroying()) << "the window goes before the choice runs";
            picks.push_back("local");
        },
        [&] { picks.push_back("cloud"); });
    Step();
    // Valid only while the window lives. After the pick that closes it, the checks use the weak
    // reference instead.
    engine::SceneObject& root = window.Object();
    EXPECT_EQ(TextOf(root, "Panel/LocalSave/SaveType"), En("LocalSaveLabel"));
    EXPECT_EQ(TextOf(root, "Panel/CloudSave/SaveType"), En("CloudSaveLabel"));
    // The synthetic save may have no main region, in which case the window shows the substitute
    // label.
    EXPECT_EQ(TextOf(root, "Panel/LocalSave/RegionName"),
              local.Model()->World->FindMainRegionName().value_or(En("SaveDataNoOpenRegionLabel")));
    EXPECT_EQ(TextOf(root, "Panel/LocalSave/Stars"), "⭐ " + std::to_string(expectedLevel));
    EXPECT_EQ(TextOf(root, "Panel/LocalSave/LastPlayed"), En("LastPlayedLabel") + ": 12/29/2026 3:05:07 PM");
    EXPECT_EQ(TextOf(root, "Panel/CloudSave/RegionName"), En("SaveDataEmptySaveLabel"));
    EXPECT_FALSE(Find(root, "Panel/CloudSave/LastPlayed")->ActiveSelf()) << "an empty save has no last play";

    // The first pick is declined. It must leave the window open and usable, because the second
    // pick is made in the same window.
    dialogs.Confirm = false;
    Tap(*Find(root, "Panel/CloudSave/PickButton"));
    // Stops the test if no dialog was asked for, since the first entry is read next.
    ASSERT_EQ(dialogs.Confirms.size(), 1u);
    EXPECT_EQ(dialogs.Confirms[0].Title, En("CloudSaveLabel"));
    EXPECT_EQ(dialogs.Confirms[0].Text,
              texts.Format("QMXLang", "SaveConflictChoiceConfirmationMessage", En("CloudSaveLabel")));
    EXPECT_TRUE(picks.empty()) << "cancelling only closes the dialog";
    EXPECT_TRUE(object);

    dialogs.Confirm = true;
    Tap(*Find(root, "Panel/LocalSave/PickButton"));
    EXPECT_EQ(picks, std::vector<std::string>{"local"});
    EXPECT_FALSE(object);
}

TEST_F(ShellWindowsTest, AContentSwapperStartsUncheckedAndKeepsItsStateAcrossARestart)
{
    engine::MemorySettingsStore settings;
    // Builds a complete swapper under a new object name but with the same key, "Garage". The
    // second one therefore finds what the first one stored. The returned pointers belong to the
    // scene.
    auto build = [&](const char* name) -> std::pair<engine::SceneObject*, UI::DorVaneToggle*> {
        engine::UiBuilder root = engine::UiBuilder(*canvasObject).Child(name);
        engine::UiBuilder first = root.Child("First");
        engine::UiBuilder second = root.Child("Second");
        auto& toggle = root.Child("Toggle").Add<UI::DorVaneToggle>();
        root.Add<ContentSwapperUI>(settings, "Garage", first.Object(), second.Object(), toggle);
        return {&root.Object(), &toggle};
    };
    auto [swapper, toggle] = build("Swapper");
    Step();
    EXPECT_TRUE(Find(*swapper, "First")->ActiveSelf()) << "a new key starts unchecked";
    EXPECT_FALSE(Find(*swapper, "Second")->ActiveSelf());
    // The fallback of -1 tells a stored 0 from a missing key, so this shows that the swapper
    // writes its starting state too.
    EXPECT_EQ(settings.GetInt("ContentSwapperUI_Garage", -1), 0);

    toggle->Toggle();
    Step();
    EXPECT_FALSE(Find(*swapper, "First")->ActiveSelf());
    EXPECT_TRUE(Find(*swapper, "Second")->ActiveSelf());
    EXPECT_EQ(settings.GetInt("ContentSwapperUI_Garage", -1), 1);

    // Removes the first swapper at once, without waiting for a frame, so that only the settings
    // carry over to the second.
    swapper->DestroyImmediate();
    auto [again, againToggle] = build("SwapperAgain");
    Step(2);
    EXPECT_TRUE(againToggle->IsChecked) << "the stored state comes back";
    EXPECT_TRUE(Find(*again, "Second")->ActiveSelf());
    EXPECT_FALSE(Find(*again, "First")->ActiveSelf());
    // Restoring the state must not write a different one back.
    EXPECT_EQ(settings.GetInt("ContentSwapperUI_Garage", -1), 1);
}

} // namespace
} // namespace QMX::Hud
