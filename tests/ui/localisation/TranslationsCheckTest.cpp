/*
 * Checks the comparison of each language's text files with the English ones, first on small
 * made-up folders with known faults and then on the game's own assets. The parsing test fixes how
 * placeholders and tags are reduced to comparable lists, and the folder test shows which
 * differences between those lists, the keys and the files become problem messages. The tests on
 * the game's assets go through the language folders found there, so a new language is covered
 * without a change here.
 */
#include "ui/localisation/TranslationsCheck.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "support/TestFolder.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/GameTexts.hpp"

using namespace QMX::UI;
using engine::LogValue;

namespace {

using Strings = std::vector<std::string>;

// Both lists come back sorted, so word order in a translation does not matter. A plural drops its
// words, {0:plural:day|days} becoming {0:plural}, while a choose keeps its options and the number
// of its outputs: km|mi gives "of 2". Placeholders nested in an output are listed too, doubled
// braces are plain text, and an unclosed brace gives the marker {unclosed. Tags are lower-cased;
// an unknown tag or a lone < is left out.
TEST(TranslationsCheck, PlaceholdersAndTagsAsTheFormatterReadsThem)
{
    struct Case
    {
        const char* text;
        Strings placeholders;
        Strings tags;
    } const cases[] = {
        {"Level {0}", {"{0}"}, {}},
        {"{1} lasts {0} {0:plural:day|days}.", {"{0:plural}", "{0}", "{1}"}, {}},
        {"{0:0.##} {1:choose(Kilometers|Miles):km|mi}/s", {"{0:0.##}", "{1:choose(Kilometers|Miles) of 2}"}, {}},
        {"+{0}{2:choose(|0):||, one more every {2:0.#} cycles}", {"{0}", "{2:0.#}", "{2:choose(|0) of 3}"}, {}},
        {"{{literal}} and {0:N0}%", {"{0:N0}"}, {}},
        {"Broken {0", {"{unclosed"}, {}},
        {"<b>Bold</b> <color=#ff0000>{0}</color> <sprite name=\"coin\"> a < b",
         {"{0}"},
         {"</b>", "</color>", "<b>", "<color=#ff0000>", "<sprite name=\"coin\">"}},
        {"<SIZE=80%>x</size><br><unknown>", {}, {"</size>", "<br>", "<size=80%>"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TranslationsCheck::Placeholders(c.text), c.placeholders) << c.text;
        EXPECT_EQ(TranslationsCheck::Tags(c.text), c.tags) << c.text;
    }
}

// The German folder holds one fault for each expected message, the Indonesian one none, so the
// test shows both that faults are found and that sound files stay silent.
TEST(TranslationsCheck, AnIncompleteLanguageNamesItsFileAndKey)
{
    qmxtest::TestFolder folder;
    // The English files are the reference: their keys, placeholders and tags are what the other
    // folders are measured against.
    folder.Write("Localization/en/QMXLang.json",
                 R"({"Ok": "OK", "Level": "Level {0}", "Days": "{0} {0:plural:day|days}",
                                                     "Bold": "<b>{0}</b> left", "Gone": "Gone", "Empty": "Empty",
                                                     "Unit": "{0:0.##} {1:choose(Kilometers|Miles):km|mi}"})");
    folder.Write("Localization/en/Products.json", R"({"Wheat": "Wheat"})");
    folder.Write("Localization/en/Vehicles.json", R"({"Van": "Van"})");
    // Indonesian counts without a plural form; that is no fault.
    folder.Write("Localization/id/QMXLang.json", R"({"Ok": "OK", "Level": "Level {0}", "Days": "{0} hari",
                                                     "Bold": "<b>{0}</b> tersisa", "Gone": "Hilang", "Empty": "Kosong",
                                                     "Unit": "{0:0.##} {1:choose(Kilometers|Miles):km|mil}"})");
    folder.Write("Localization/id/Products.json", R"({"Wheat": "Gandum"})");
    folder.Write("Localization/id/Vehicles.json", R"({"Van": "Van"})");
    // Ok is right and must give no message. The other keys each break one rule: a wrong argument
    // number, a plural on the wrong argument, a lost closing tag, a blank text, an unknown key,
    // and a choose with one option for two outputs. Gone is left out altogether.
    folder.Write("Localization/de/QMXLang.json",
                 R"({"Ok": "OK", "Level": "Stufe {1}", "Days": "{0} {1:plural:Tag|Tage}",
                                                     "Bold": "<b>{0} übrig", "Empty": "", "Extra": "Mehr",
                                                     "Unit": "{0:0.##} {1:choose(Kilometers):km|mi}"})");
    // Cut off in the middle, so it cannot be parsed; the problem names the file and no key.
    folder.Write("Localization/de/Products.json", R"({"Wheat": )");
    folder.Write("Localization/de/Weather.json", R"({"Rain": "Regen"})");
    // SharedKeys is a folder beside the languages but not one itself, so OtherLanguages must pass
    // over it, as it does over en.
    folder.Write("Localization/SharedKeys/QMXLang.json", R"({"Ok": 1})");
    const engine::AssetStore assets{folder.Path()};

    EXPECT_EQ(TranslationsCheck::OtherLanguages(assets), (Strings{"de", "id"}));
    EXPECT_EQ(TranslationsCheck::CheckLanguage(assets, "id"), Strings{});

    const Strings problems = TranslationsCheck::CheckLanguage(assets, "de");
    // Counts the problems that begin with the given text; rfind from position 0 can only match at
    // the very start.
    const auto has = [&](const std::string& start) {
        return std::count_if(problems.begin(), problems.end(),
                             [&](const std::string& p) { return p.rfind(start, 0) == 0; });
    };
    // Some entries stop early on purpose, so the rest of their wording can change without breaking
    // the test.
    const char* const expected[] = {
        "Localization/de/QMXLang.json: key Level fills {1} where English fills {0}",
        "Localization/de/QMXLang.json: key Days fills",
        "Localization/de/QMXLang.json: key Bold has the tags <b> where English has </b> <b>",
        "Localization/de/QMXLang.json: key Gone is missing",
        "Localization/de/QMXLang.json: key Empty needs a text",
        "Localization/de/QMXLang.json: key Extra is not in the English table",
        "Localization/de/QMXLang.json: key Unit fills",
        "Localization/de/Products.json: ",
        "Localization/de/Vehicles.json: the file is missing (the English one has 1 keys)",
        "Localization/de/Weather.json: the file has no English table",
    };
    for (const char* start : expected)
        EXPECT_EQ(has(start), 1) << start;
    // With each start found exactly once, an equal total proves there is no further, unexpected
    // problem.
    EXPECT_EQ(problems.size(), std::size(expected)) << ::testing::PrintToString(problems);

    // The load-time check names them too, and logs them as errors.
    engine::Localization texts;
    // Loaded before the sink is opened, so the log below holds what the check writes and not what
    // loading says about the torn file.
    texts.LoadFromAssets(assets);
    engine::ScopedMemorySink log;
    EXPECT_FALSE(TranslationsCheck::RunAndLog(assets, texts));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Localization/de/QMXLang.json: key Gone is missing"));
    EXPECT_FALSE(log->Contains(engine::LogLevel::Error, "Localization/id/"));
}

/// The game's own texts.
struct GameLanguages : ::testing::Test, QMX::UI::test::BoundGameTexts
{
    // The tests may leave another language current, so the locale goes back to English at the end.
    ~GameLanguages() override { texts.SetCurrentLocale("en"); }
};

// Runs over the language folders the assets hold, so each language is checked from the commit that adds it.
TEST_F(GameLanguages, EveryLanguageHasEveryEnglishKeyWithItsPlaceholdersAndTags)
{
    for (const std::string& locale : TranslationsCheck::OtherLanguages(assets)) {
        EXPECT_EQ(TranslationsCheck::CheckLanguage(assets, locale), Strings{}) << locale;
        // A correct folder is not enough: the loaded texts must know the language as well.
        EXPECT_TRUE(texts.HasLocale(locale)) << locale;
    }
}

// Goes through the translator as the game does, where the test above only compares files.
TEST_F(GameLanguages, EveryKeyResolvesInEveryLanguageWithItsArgumentsFilled)
{
    // Five plain texts serve every entry that merely inserts its arguments; unused ones are
    // ignored.
    const std::vector<LogValue> args{LogValue::From("A"), LogValue::From("B"), LogValue::From("C"), LogValue::From("D"),
                                     LogValue::From("E")};
    // Texts that choose a word by an argument get arguments of the kind the views pass.
    const std::map<std::string_view, std::vector<LogValue>> typed{
        {"UpgradableIconLevelLabel", {LogValue::From(3), LogValue::From(true)}},
        {"ItemDurationNotice", {LogValue::From(2), LogValue::From("A")}},
        {"PremiumItemDayDurationLabel", {LogValue::From(2)}},
        {"UpgradeBuildingTaskInstruction", {LogValue::From("A"), LogValue::From(3)}},
        {"DistanceValue", {LogValue::From(1.5f), LogValue::From("Miles")}},
        {"DistancePerSecond", {LogValue::From(1.5f), LogValue::From("Kilometers")}},
        {"DistancePerMinute", {LogValue::From(1.5f), LogValue::From("Miles")}},
    };
    for (const std::string& locale : TranslationsCheck::OtherLanguages(assets)) {
        // GetTranslation takes no language and uses the current one, so this must come before the
        // inner loop.
        texts.SetCurrentLocale(locale);
        for (const TranslationEntry* e : Translations::All()) {
            const std::string table(e->TableName());
            const std::string key(e->EntryName());
            const auto english = texts.TryGetExact("en", table, key);
            // Without an English text there is nothing to translate from, so the entry is skipped.
            if (!english) continue;
            const auto own = typed.find(e->EntryName());
            const std::string text = Translator::GetTranslation(*e, own != typed.end() ? own->second : args);
            EXPECT_FALSE(text.empty()) << locale << " " << key;
            // A brace left in the result means a placeholder was not filled.
            EXPECT_EQ(text.find('{'), std::string::npos) << locale << " " << key << ": " << text;
            // GetTranslation can fall back to English, so a filled text alone does not prove that
            // this language has the key; the exact lookup does.
            EXPECT_TRUE(texts.TryGetExact(locale, table, key)) << locale << " " << key << " has its own text";
        }
    }
}

} // namespace
