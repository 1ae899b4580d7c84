// The game in every language it speaks, from its window with the mouse: the settings' language list switches the
// running game, every text on screen at once (the HUD, the open window, the lesson's dialog), writes its numbers as
// that language does and follows it with the units; the choice is kept across starts, and a first start speaks
// the system's language when it is one of the game's.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FirstLessons.hpp"
#include "Languages.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "TutorialGuide.hpp"
#include "WindowPlayer.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/config/LocaleConfig.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/util/Cultures.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "guidance/tutorial/TutorialDialogText.hpp"
#include "support/OffscreenVideo.hpp"

namespace {

using namespace QMX;
using apptest::TempDir;

/// The code the game speaks for a language of the settings: its own when the assets hold its texts.
std::string SpokenCode(const Core::LanguageEntry& entry)
{
    const auto spoken = apptest::SpokenLanguages();
    return std::find(spoken.begin(), spoken.end(), entry.Code) != spoken.end() ? entry.Code : "en";
}

} // namespace

TEST(LanguagesProgram, TheSettingsSwitchTheRunningGameThroughEveryLanguageAndTheChoiceIsKept)
{
    const qmxtest::OffscreenVideo video; // drawn with OpenGL where the machine has it
    const apptest::KeepLessons keep;     // a lesson's dialog is among what switches
    const apptest::SystemLocale english(apptest::SystemLocale::Of("en"));
    TempDir data, pictures;
    {
        App::GameSession game({.DataDir = data.Path(), .Pictures = true, .Window = true});
        game.Start();
        apptest::WindowPlayer player(game);
        ASSERT_NO_FATAL_FAILURE(apptest::StartNewGame(player));
        apptest::TutorialGuide guide(player, pictures.Path());
        ASSERT_TRUE(player.RunUntil([&] { return guide.CurrentPart() && !guide.Dialog().empty(); }, 30))
            << "the first lesson speaks";
        const auto& texts = game.Project().Get<engine::Localization>();
        auto& locale = game.Project().Get<Core::LocaleConfig>();
        EXPECT_EQ(texts.CurrentLocale(), "en") << "an English system's first start speaks English";
        player.Frames(60);
        // The greeting waits for a tap; the next part lets the player look around the map, the settings too.
        const auto greeting = guide.Current();
        ASSERT_TRUE(player.Tap("TutorialOverlay/Window"));
        ASSERT_TRUE(player.RunUntil([&] { return guide.Current() != greeting && !guide.Dialog().empty(); }, 10));
        player.Frames(30);
        ASSERT_TRUE(player.Tap("SettingsButton")) << "the settings open from the HUD";
        ASSERT_TRUE(player.RunUntil([&] { return player.Shown("SettingsWindow/Panel/Title") != nullptr; }, 10));

        // The list opens over the window; a press beside it closes it and keeps the language.
        const std::string spoken = texts.CurrentLocale();
        ASSERT_TRUE(player.Tap("SettingsWindow/Panel/Language/Dropdown"));
        ASSERT_TRUE(player.RunUntil([&] { return player.Shown("Language/DropdownClosingOverlay") != nullptr; }, 5));
        ASSERT_TRUE(player.RunUntil([&] { return player.Shown("Language/Dropdown/List/Item0") != nullptr; }, 5));
        ASSERT_TRUE(player.Tap("SettingsWindow/Panel/Title"));
        EXPECT_TRUE(player.RunUntil([&] { return player.Shown("Language/Dropdown/List/Item0") == nullptr; }, 5))
            << "the list closes";
        EXPECT_EQ(texts.CurrentLocale(), spoken);

        const auto& languages = Core::LocaleConfig::AvailableLanguages();
        for (size_t i = 0; i < languages.size(); ++i) {
            // The dropdown lists the languages in their own names; a person reads them off the list.
            const Core::LanguageEntry& entry = languages[(i + 1) % languages.size()]; // English comes last
            const size_t row = (i + 1) % languages.size();
            ASSERT_TRUE(player.Tap("SettingsWindow/Panel/Language/Dropdown")) << entry.DisplayName;
            const std::string option = "Language/Dropdown/List/Item" + std::to_string(row);
            ASSERT_TRUE(player.RunUntil([&] { return player.Shown(option) != nullptr; }, 5)) << "the list opens";
            EXPECT_EQ(player.TextOf(option + "/Label"), entry.DisplayName);
            ASSERT_TRUE(player.Tap(option)) << entry.DisplayName;
            player.Frames(3);
            const std::string code = SpokenCode(entry);
            SCOPED_TRACE(entry.DisplayName + " (" + code + ")");
            EXPECT_EQ(locale.CurrentLanguage().Language, entry.Language) << "the choice is taken";
            EXPECT_EQ(texts.CurrentLocale(), code);
            EXPECT_EQ(Core::Cultures::Current().DecimalSeparator, Core::Cultures::ForLocale(code).DecimalSeparator)
                << "numbers are written as the language writes them";

            // The open window, the HUD under it and the lesson's dialog all speak it, in the same frame.
            EXPECT_EQ(player.TextOf("SettingsWindow/Panel/Title"), "⚙️ " + texts.Get("QMXLang", "SettingsTitle"));
            EXPECT_EQ(player.TextOf("SettingsWindow/Panel/Close/Label"), texts.Get("QMXLang", "SettingsClose"));
            EXPECT_EQ(player.TextOf("Language/Dropdown/Label"), entry.DisplayName);
            EXPECT_TRUE(player.RunUntil(
                [&] { return player.TextOf("PlayerLevel/Level") == texts.Format("QMXLang", "LevelLabel", 1); }, 5))
                << player.TextOf("PlayerLevel/Level");
            const auto* part = guide.CurrentPart();
            ASSERT_NE(part, nullptr);
            const std::string dialog = Guidance::TutorialDialogText::WithoutTint(part->Dialog(texts));
            EXPECT_TRUE(player.RunUntil([&] { return guide.Dialog() == dialog; }, 10)) << guide.Dialog();
            EXPECT_EQ(apptest::TextsLeftInEnglish(game), std::vector<std::string>{});
            EXPECT_EQ(player.CutTexts(), std::vector<std::string>{});
            EXPECT_TRUE(apptest::Pictured(player.Picture(pictures.Path(), "languages-settings")));
        }
        // The last choice, Portuguese, is the one kept.
        const Core::LanguageEntry& kept = languages.back();
        ASSERT_TRUE(player.Tap("SettingsWindow/Panel/Language/Dropdown"));
        ASSERT_TRUE(player.Tap("Language/Dropdown/List/Item" + std::to_string(languages.size() - 1)));
        player.Frames(3);
        ASSERT_EQ(locale.CurrentLanguage().Language, kept.Language);
        ASSERT_TRUE(player.Tap("SettingsWindow/Panel/Close"));
        EXPECT_TRUE(player.RunUntil([&] { return player.Shown("SettingsWindow/Panel/Title") == nullptr; }, 10));
        EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
        game.Quit();
    }

    // Started again on a system in Polish, the game speaks the language chosen, not the system's.
    {
        const apptest::SystemLocale polish(apptest::SystemLocale::Of("pl"));
        App::GameSession game({.DataDir = data.Path()});
        ASSERT_TRUE(apptest::StartAndWaitUntilPlayable(game));
        const auto& kept = Core::LocaleConfig::AvailableLanguages().back();
        EXPECT_EQ(game.Project().Get<Core::LocaleConfig>().CurrentLanguage().Language, kept.Language);
        EXPECT_EQ(game.Project().Get<engine::Localization>().CurrentLocale(), SpokenCode(kept));
        game.Quit();
    }
}

TEST(LanguagesProgram, AFirstStartSpeaksTheSystemsLanguageWhenTheGameSpeaksIt)
{
    struct Case
    {
        const char* lang;
        Core::SystemLanguage language;
        Core::GameUnitsType units;
    } const cases[] = {
        {"pl_PL.UTF-8", Core::SystemLanguage::Polish, Core::GameUnitsType::Metric},
        {"fr_CA.UTF-8", Core::SystemLanguage::French, Core::GameUnitsType::Metric},
        {"ja_JP.UTF-8", Core::SystemLanguage::English, Core::GameUnitsType::Imperial},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        const apptest::SystemLocale system(c.lang);
        TempDir data;
        apptest::AcceptTerms(data.Path());
        App::GameSession game({.DataDir = data.Path()});
        ASSERT_TRUE(apptest::StartAndWaitUntilPlayable(game));
        const auto& locale = game.Project().Get<Core::LocaleConfig>();
        EXPECT_EQ(locale.CurrentLanguage().Language, c.language);
        EXPECT_EQ(game.Project().Get<engine::Localization>().CurrentLocale(), SpokenCode(locale.CurrentLanguage()));
        EXPECT_EQ(game.Project().Get<Core::GameUnitsConfig>().SelectedUnitsType(), c.units)
            << "the units follow the language";
        EXPECT_EQ(game.Project().Get<engine::ISettingsStore>().GetInt(Core::LocaleConfig::LocaleKey),
                  static_cast<int>(c.language))
            << "and the choice is kept";
        game.Quit();
    }
}
