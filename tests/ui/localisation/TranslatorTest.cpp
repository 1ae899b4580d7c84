/*
 * Checks the path from a named translation entry to the text on a label: the entry table, lookup
 * by name or id, argument filling, and bindings that rewrite a label when the language changes.
 * The GameTexts tests use the game's own texts, while TranslatorBinding builds a tiny two-language
 * database whose contents a test can know in full. The translator works on one shared database
 * pointer, so a fixture has to set it before its test and clear it afterwards.
 */
#include "ui/localisation/Translator.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Text.hpp"
#include "support/TestFolder.hpp"
#include "ui/localisation/LocalizedTextBinding.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/TranslationsCheck.hpp"
#include "ui/support/GameTexts.hpp"

using namespace QMX::UI;
using engine::LogValue;

namespace {

/// The game's own texts, bound to the translator for the test.
struct GameTexts : ::testing::Test, QMX::UI::test::BoundGameTexts
{};

// Pins the size of each table, so adding or removing an entry means changing that table's count
// and both totals below; the twelve counts add up to 1084.
TEST(Translations, TwelveTablesOfUniqueNamesAndIds)
{
    const std::map<std::string, size_t> expected{
        {"Effects", 88},    {"ExtractorBuildings", 32}, {"QMXLang", 474},         {"QMXLangOnline", 1},
        {"LoadingTips", 9}, {"MiscBuildings", 10},      {"PremiumStore", 116},    {"ProcessingBuildings", 112},
        {"Products", 80},   {"ResourcePatches", 16},    {"TutorialDialogs", 117}, {"Vehicles", 29}};
    std::map<std::string, size_t> counted;
    std::set<std::string_view> names;
    std::set<int64_t> ids;
    for (const TranslationEntry* e : Translations::All()) {
        ++counted[std::string(e->TableName())];
        // Names must be unique across all tables and not just within one, because
        // GetTranslationEntry is given a name without a table.
        EXPECT_TRUE(names.insert(e->EntryName()).second) << e->EntryName();
        // The set spans all tables as well, so two tables cannot share an id.
        EXPECT_TRUE(ids.insert(e->EntryKey()).second) << e->EntryName();
        EXPECT_GT(e->EntryKey(), 0) << e->EntryName();
        // Ids stay within 1 to 2^58 - 1.
        EXPECT_LT(e->EntryKey(), int64_t{1} << 58) << e->EntryName();
    }
    // Comparing whole maps also catches a table that is not in the list, which checking the counts
    // one by one would miss.
    EXPECT_EQ(counted, expected);
    EXPECT_EQ(Translations::All().size(), 1084u);
    EXPECT_EQ(Translations::Count, 1084u);
    EXPECT_EQ(Translations::LoadingTip3.TableName(), "LoadingTips");
    EXPECT_EQ(Translations::LoadingTip3.EntryName(), "LoadingTip3");
}

TEST(Translations, EntryByNameIsTheMemberAndCaseMatters)
{
    // Comparing addresses shows that the lookup returns the static entry itself and not an equal
    // copy.
    EXPECT_EQ(&Translator::GetTranslationEntry("LoadingTip3"), &Translations::LoadingTip3);
    EXPECT_EQ(&Translator::GetTranslationEntry("ErrorNotEnoughCurrency"), &Translations::ErrorNotEnoughCurrency);

    engine::ScopedMemorySink log;
    // Only the first letter's case differs from a real name; the lookup must throw and log the
    // name it was given instead of finding a near match.
    EXPECT_THROW(Translator::GetTranslationEntry("loadingTip3"), MissingTranslationKeyError);
    EXPECT_TRUE(log.Sink().Contains(engine::LogLevel::Error,
                                    "Could not find a TranslationEntry in the translation entries, name: loadingTip3"));
    // The index stays usable after a miss.
    EXPECT_EQ(&Translator::GetTranslationEntry("LoadingTip3"), &Translations::LoadingTip3);
}

// Run returns one message per problem over ids, texts and the references in the assets, and an
// empty list when all is well.
TEST_F(GameTexts, EveryKeyHasItsIdAndEveryReferenceResolves)
{
    // The English of two tables is written with the effects and the map objects; until those files are there the
    // check names each such table once.
    std::set<std::string> allowed;
    // A table is excused only while its file is absent, so the excuse ends by itself once the file
    // is there.
    for (const char* table : {"Effects", "MiscBuildings"})
        if (!assets.Exists(std::string("Localization/en/") + table + ".json"))
            allowed.insert(std::string(table) + ": the table has no en texts");
    for (const auto& problem : TranslationsCheck::Run(assets, texts))
        EXPECT_TRUE(allowed.contains(problem)) << problem;
}

// Checks definition files from a temporary folder against the game's real texts, so a reference
// can be broken while the text tables stay sound.
TEST_F(GameTexts, ABrokenReferenceNamesItsFileAndKey)
{
    qmxtest::TestFolder folder;
    // Three references: an entry that does not exist, a key that is a number, and a valid one. The
    // second also uses the spelling Table and Key, which is recognised as a reference just like
    // table and entry.
    folder.Write("Definitions/Things/Mine.json",
                 R"({"Name": {"table": "QMXLang", "entry": "NoSuchText"},
                     "Parts": [{"Title": {"Table": "Products", "Key": 7}},
                               {"Title": {"table": "QMXLang", "entry": "LevelLabel"}}]})");
    // Torn JSON has to be reported under its file name and must not stop the check of the other
    // file.
    folder.Write("Definitions/Things/Torn.json", "{\"Name\": ");
    const engine::AssetStore broken{folder.Path()};
    const std::vector<std::string> problems = TranslationsCheck::Run(broken, texts);
    const auto has = [&](std::string_view start) {
        return std::count_if(problems.begin(), problems.end(),
                             [&](const std::string& p) { return p.rfind(start, 0) == 0; });
    };
    // Two from Mine.json and one from Torn.json; the valid LevelLabel reference adds none.
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_EQ(has("Definitions/Things/Mine.json: text reference QMXLang/NoSuchText names no en text"), 1);
    EXPECT_EQ(has("Definitions/Things/Mine.json: a text reference needs a table and a key as texts"), 1);
    EXPECT_EQ(has("Definitions/Things/Torn.json: "), 1);
    engine::ScopedMemorySink log;
    EXPECT_FALSE(TranslationsCheck::RunAndLog(broken, texts));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Definitions/Things/Mine.json"));
}

// Catches a text that asks for more arguments than it can get, or that uses a choose or plural its
// arguments cannot answer.
TEST_F(GameTexts, EveryKeyResolvesInEnglishWithItsArgumentsFilled)
{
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
    for (const TranslationEntry* e : Translations::All()) {
        // Entries without an English text are left to the reference check above.
        if (!texts.TryGetExact("en", std::string(e->TableName()), std::string(e->EntryName()))) continue;
        const auto own = typed.find(e->EntryName());
        const std::string text = Translator::GetTranslation(*e, own != typed.end() ? own->second : args);
        EXPECT_FALSE(text.empty()) << e->EntryName();
        // A missing text is shown as its table, a slash and its key, so the table name followed by
        // a slash would betray one.
        EXPECT_EQ(text.find(std::string(e->TableName()) + "/"), std::string::npos) << e->EntryName();
        // Placeholders use at most five arguments; a choose or plural that cannot pick stays as written.
        EXPECT_EQ(text.find('{'), std::string::npos) << e->EntryName() << ": " << text;
    }
}

TEST_F(GameTexts, TextsWithTheArgumentsTheViewsPass)
{
    struct Case
    {
        const TranslationEntry& entry;
        std::vector<LogValue> args;
        const char* text;
    } const cases[] = {
        {Translations::UpgradableIconLevelLabel, {LogValue::From(3), LogValue::From(false)}, "Lv. 3"},
        {Translations::UpgradableIconLevelLabel, {LogValue::From(10), LogValue::From(true)}, "Lv. 10 max"},
        {Translations::DistanceValue, {LogValue::From(12.5f), LogValue::From("Kilometers")}, "12.5 km"},
        {Translations::DistanceValue, {LogValue::From(8.0f), LogValue::From("Miles")}, "8 mi"},
        {Translations::LevelLabel, {LogValue::From(7)}, "Level 7"},
        {Translations::ItemDurationNotice,
         {LogValue::From(1), LogValue::From("Faster Cars")},
         "Faster Cars lasts 1 day."},
        {Translations::ItemDurationNotice,
         {LogValue::From(7), LogValue::From("Faster Cars")},
         "Faster Cars lasts 7 days."},
        {Translations::LowBatteryTooltip, {LogValue::From(14.6)}, "Low battery: 15%"},
        {Translations::UpgradeDialogMessage,
         {LogValue::From("Iron Mine"), LogValue::From("100"), LogValue::From("2m 05s")},
         "Upgrade Iron Mine for 100? It takes 2m 05s."},
        {Translations::ShortTimeMinutes, {LogValue::From("05")}, "05m"},
        {Translations::LoadingTip3, {}, "Tap a city to see its orders."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Translator::GetTranslation(c.entry, c.args), c.text) << c.entry.EntryName();
    // Get takes plain values and wraps them itself, where GetTranslation is given a list of
    // LogValue.
    EXPECT_EQ(Translator::Get(Translations::LevelLabel, 4), "Level 4");
}

// Exists is given an id and no table, so an entry that lives elsewhere counts as absent even
// though its text is there.
TEST_F(GameTexts, ExistsLooksInTheDefaultTable)
{
    EXPECT_TRUE(Translator::Exists(Translations::OkLabel.EntryKey()));
    EXPECT_FALSE(Translator::Exists(Translations::LoadingTip3.EntryKey())); // another table
    EXPECT_FALSE(Translator::Exists(12345));
}

/// Two small tables in two languages, so a language change can be seen.
struct TranslatorBinding : ::testing::Test
{
    // Declared before the scenes and therefore destroyed after them, so the bindings on the labels
    // do not outlive the texts they follow.
    engine::Localization texts;
    engine::SceneManager scenes;
    TranslatorBinding()
    {
        const auto& ok = Translations::OkLabel;
        const auto& cancel = Translations::CancelLabel;
        const auto& level = Translations::LevelLabel;
        // These three can be found by id. T0Car gets no id because its test reaches it by table
        // and name, and CloseLabel gets neither id nor text so that it can stand for a missing
        // one.
        for (const TranslationEntry* e : {&ok, &cancel, &level})
            texts.SetKeyId(std::string(e->TableName()), std::string(e->EntryName()), e->EntryKey());
        texts.AddEntry("en", "QMXLang", "OkLabel", "OK");
        texts.AddEntry("de", "QMXLang", "OkLabel", "Gut");
        texts.AddEntry("en", "QMXLang", "CancelLabel", "Cancel");
        texts.AddEntry("de", "QMXLang", "CancelLabel", "Abbrechen");
        texts.AddEntry("en", "QMXLang", "LevelLabel", "Level {0}");
        texts.AddEntry("de", "QMXLang", "LevelLabel", "Stufe {0}");
        texts.AddEntry("en", "Vehicles", "T0Car", "Minivan {0}");
        // The translator keeps this pointer beyond the call, and the database stays owned by the
        // fixture.
        Translator::SetStringDatabase(&texts);
        scenes.CreateScene("Ui");
    }
    // Without this the translator would go on pointing at a destroyed database when the next test
    // runs.
    ~TranslatorBinding() override { Translator::SetStringDatabase(nullptr); }

    // Makes a label with or without the binding component, since ApplyText needs one to be there
    // and FollowText adds its own.
    engine::Text& Label(bool withBinding)
    {
        engine::SceneObject& o = scenes.CreateObject("Label");
        auto& text = o.AddComponent<engine::Text>();
        if (withBinding) o.AddComponent<LocalizedTextBinding>();
        return text;
    }
};

TEST_F(TranslatorBinding, ReferenceKeepsItsArgumentsWhenGivenNoneButApplyTextClearsThem)
{
    LocalizedStringReference reference("Vehicles", "T0Car");
    // The arguments given here are stored in the reference, which is why the next call, with none,
    // still fills in X.
    EXPECT_EQ(Translator::GetTranslation(reference, {LogValue::From("X")}), "Minivan X");
    EXPECT_EQ(Translator::GetTranslation(reference), "Minivan X");

    engine::Text& label = Label(true);
    // ApplyText without arguments means an empty list and not "keep the old ones", so the
    // placeholder has nothing to take and stays as written.
    Translator::ApplyText(label, reference);
    EXPECT_EQ(label.GetText(), "Minivan {0}");
}

// The label must follow only its latest entry; a leftover first binding would put the OK text back
// at the next language change.
TEST_F(TranslatorBinding, SecondBindingReplacesTheFirstAcrossALanguageChange)
{
    engine::Text& label = Label(true);
    Translator::ApplyText(label, Translations::OkLabel);
    EXPECT_EQ(label.GetText(), "OK");
    Translator::ApplyText(label, Translations::LevelLabel, {LogValue::From(3)});
    EXPECT_EQ(label.GetText(), "Level 3");
    // Nothing is applied again here: the binding hears the change and fills the new language's
    // text with the 3 it kept.
    texts.SetCurrentLocale("de");
    EXPECT_EQ(label.GetText(), "Stufe 3");
    texts.SetCurrentLocale("fr"); // falls back to the default
    EXPECT_EQ(label.GetText(), "Level 3");
}

TEST_F(TranslatorBinding, ApplyTextWithoutABindingFailsAndKeepsTheLabel)
{
    engine::Text& label = Label(false);
    label.SetText("old");
    try {
        // The missing binding is found before the label is touched, so the old text survives the
        // throw.
        Translator::ApplyText(label, Translations::OkLabel);
        FAIL() << "no error";
    } catch (const std::logic_error& ex) {
        // The message names the scene object, here "Label", so the faulty object can be found from
        // the error alone.
        EXPECT_NE(std::string(ex.what()).find("Translator on object Label"), std::string::npos) << ex.what();
    }
    EXPECT_EQ(label.GetText(), "old");
}

// Unlike ApplyText, FollowText adds the binding itself when there is none. Its last argument is
// put in front of the translated text and kept across language changes.
TEST_F(TranslatorBinding, FollowTextBindsALabelWithoutABindingAndKeepsItsIcon)
{
    engine::Text& label = Label(false);
    FollowText(label, Translations::LevelLabel, {LogValue::From(2)}, "⭐ ");
    EXPECT_EQ(label.GetText(), "⭐ Level 2");
    texts.SetCurrentLocale("de");
    EXPECT_EQ(label.GetText(), "⭐ Stufe 2");
    // German is still current, so the new entry shows in German at once.
    FollowText(label, Translations::CancelLabel);
    EXPECT_EQ(label.GetText(), "Abbrechen") << "the second binding replaces the first, icon and all";
    // A second change shows that the first binding is really gone; if it still listened, it could
    // write "⭐ Level 2" over this text.
    texts.SetCurrentLocale("en");
    EXPECT_EQ(label.GetText(), "Cancel");
}

// With a database but no such text the result is the table and the id, marked with #; with no
// database at all it is the table and the entry's name.
TEST_F(TranslatorBinding, AMissingTextShowsItsTableAndKeyNeverBlank)
{
    EXPECT_EQ(Translator::GetTranslation(Translations::CloseLabel),
              "QMXLang/#" + std::to_string(Translations::CloseLabel.EntryKey()));
    Translator::SetStringDatabase(nullptr);
    EXPECT_EQ(Translator::GetTranslation(Translations::CloseLabel), "QMXLang/CloseLabel");
}

} // namespace
