/*
 * Checks text lookup by locale, table and key, first with entries added by hand, then with JSON
 * files in a temporary folder. A lookup walks from the current locale to its parent and then to
 * the default, here English, and ends with a visible table/key name plus one warning if none has
 * the text. Numeric ids are a second way to reach a key. The log is captured so that the tests can
 * check the warnings and errors.
 */
#include "engine/l10n/Localization.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/log/MemorySink.hpp"
#include "support/TestFolder.hpp"

using namespace engine;

namespace {

class LocalizationTest : public ::testing::Test
{
protected:
    // Leaves gaps between the locales so that lookups have to fall back: pt-BR lacks Reward, only
    // English has OnlyEnglish, and Blank is present but empty in pt-BR.
    void SetUp() override
    {
        l10n.AddEntry("en", "QMXLang", "LoadingTip3", "Tap a city to see its orders.");
        l10n.AddEntry("en", "QMXLang", "Reward", "You earned {0:N0} coins and {1}!");
        l10n.AddEntry("en", "QMXLang", "OnlyEnglish", "English only");
        l10n.AddEntry("pt", "QMXLang", "LoadingTip3", "Toque numa cidade.");
        l10n.AddEntry("pt", "QMXLang", "Reward", "Ganhou {0:N0} moedas e {1}!");
        l10n.AddEntry("pt-BR", "QMXLang", "LoadingTip3", "Toque em uma cidade.");
        l10n.AddEntry("pt-BR", "QMXLang", "Blank", "");
        l10n.AddEntry("en", "QMXLang", "Blank", "Not blank in English");
    }
    Localization l10n{"en"};
    ScopedMemorySink log;
};

TEST_F(LocalizationTest, LooksUpTheCurrentLocaleThenItsParentThenTheDefault)
{
    struct Case
    {
        const char* locale;
        const char* key;
        const char* expected;
    } const cases[] = {
        {"en", "LoadingTip3", "Tap a city to see its orders."},
        {"pt", "LoadingTip3", "Toque numa cidade."},
        {"pt-BR", "LoadingTip3", "Toque em uma cidade."},
        {"pt-BR", "Reward", "Ganhou {0:N0} moedas e {1}!"}, // from "pt"
        {"pt-BR", "OnlyEnglish", "English only"},           // from the default
        {"pt-BR", "Blank", "Not blank in English"},         // empty counts as missing
        {"de", "LoadingTip3", "Tap a city to see its orders."},
    };
    for (const auto& c : cases) {
        l10n.SetCurrentLocale(c.locale);
        EXPECT_EQ(l10n.TryGetRaw("QMXLang", c.key).value_or("<none>"), c.expected) << c.locale << " " << c.key;
    }
    EXPECT_EQ(l10n.FallbackChain("pt-BR"), (std::vector<std::string>{"pt-BR", "pt", "en"}));
    // The exact lookup skips the fallback chain, so a text held only by the default counts as
    // absent.
    EXPECT_EQ(l10n.TryGetExact("pt-BR", "QMXLang", "OnlyEnglish"), std::nullopt);
}

TEST_F(LocalizationTest, FormatsArgumentsByPosition)
{
    // N0 groups thousands and shows no decimals; the numbers in braces are argument positions.
    EXPECT_EQ(l10n.Format("QMXLang", "Reward", 12500, "a box"), "You earned 12,500 coins and a box!");
    l10n.SetCurrentLocale("pt");
    EXPECT_EQ(l10n.Format("QMXLang", "Reward", 3), "Ganhou 3 moedas e {1}!"); // a missing argument stays visible
    // Doubled braces stand for literal ones, so the first {0} survives as text while the second is
    // replaced.
    EXPECT_EQ(Localization::FormatText("{{0}} {0}", std::vector<LogValue>{LogValue::From("x")}), "{0} x");
}

TEST_F(LocalizationTest, MissingTextShowsTableAndKeyAndIsLoggedOnce)
{
    EXPECT_EQ(l10n.Get("QMXLang", "Nope"), "QMXLang/Nope");
    EXPECT_EQ(l10n.Get("QMXLang", "Nope"), "QMXLang/Nope");
    EXPECT_EQ(l10n.Get("NoTable", "Nope"), "NoTable/Nope");
    // Three misses give two events: the repeated key is not logged again.
    EXPECT_EQ(log->Events().size(), 2u);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "No text for QMXLang/Nope in locale en"));
    EXPECT_FALSE(l10n.Exists("QMXLang", "Nope"));
}

TEST_F(LocalizationTest, LocaleChangeFiresOnlyOnChange)
{
    std::vector<std::string> seen;
    auto sub = l10n.LocaleChanged.Subscribe([&](const std::string& locale) { seen.push_back(locale); });
    l10n.SetCurrentLocale("pt");
    l10n.SetCurrentLocale("pt");
    l10n.SetCurrentLocale("en");
    // Starting at en, the repeated pt is no change, so three calls give two notices.
    EXPECT_EQ(seen, (std::vector<std::string>{"pt", "en"}));
    EXPECT_EQ(l10n.CurrentLocale(), "en");
    EXPECT_EQ(l10n.AvailableLocales(), (std::vector<std::string>{"en", "pt", "pt-BR"}));
    l10n.SetCurrentLocale("xx");
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Locale xx has no texts"));
    EXPECT_EQ(l10n.Get("QMXLang", "LoadingTip3"), "Tap a city to see its orders.");
}

TEST_F(LocalizationTest, EntryIdsAreUniquePerTable)
{
    // The id needs more than 32 bits, so a narrower type would cut it.
    EXPECT_TRUE(l10n.SetKeyId("QMXLang", "LoadingTip3", 288230376151711744));
    EXPECT_FALSE(l10n.SetKeyId("QMXLang", "Reward", 288230376151711744));
    EXPECT_TRUE(l10n.SetKeyId("QMXLang", "LoadingTip3", 42)); // a key can move to a new id
    // Moving the key to 42 also removed its old id, so nothing is found there any more.
    EXPECT_EQ(l10n.KeyName("QMXLang", 288230376151711744), std::nullopt);
    EXPECT_EQ(l10n.GetById("QMXLang", 42), "Tap a city to see its orders.");
    EXPECT_TRUE(l10n.ExistsId("QMXLang", 42));
    EXPECT_FALSE(l10n.ExistsId("QMXLang", 7));
    EXPECT_EQ(l10n.GetById("QMXLang", 7), "QMXLang/#7");
}

class LocalizationFilesTest : public ::testing::Test
{
protected:
    void Write(const std::string& rel, const std::string& text) { folder.Write(rel, text); }
    qmxtest::TestFolder folder{"qmx-l10n"};
    // Refers into folder, so it has to be declared after it.
    const std::filesystem::path& root = folder.Path();
    ScopedMemorySink log;
};

TEST_F(LocalizationFilesTest, LoadsTablesPerLocaleAndSharedKeys)
{
    Write("Localization/en/QMXLang.json", R"({"LoadingTip1":"First tip","LoadingTip2":"Second tip"})");
    Write("Localization/fr/QMXLang.json", R"({"LoadingTip1":"Premier conseil"})");
    Write("Localization/en/Products.json", R"({"CoalName":"Coal"})");
    Write("Localization/SharedKeys/QMXLang.json", R"({"LoadingTip1":1001,"LoadingTip2":1002,"Bad":"x"})");
    // Cut off in the middle, so this file fails as a whole while the others still load; in the
    // next one only B is dropped and A stays.
    Write("Localization/fr/Broken.json", R"({"A":)");
    Write("Localization/fr/Typed.json", R"({"A":"ok","B":5})");
    // This file lies too shallow and the next one too deep for a table inside a locale folder;
    // each gets a log entry.
    Write("Localization/stray.json", R"({})");
    Write("Localization/en/deep/Nested.json", R"({})");

    Localization l10n("en");
    EXPECT_EQ(l10n.LoadFromAssets(AssetStore(root)), 5u);
    l10n.SetCurrentLocale("fr");
    EXPECT_EQ(l10n.Get("QMXLang", "LoadingTip1"), "Premier conseil");
    EXPECT_EQ(l10n.Get("QMXLang", "LoadingTip2"), "Second tip");
    EXPECT_EQ(l10n.GetById("QMXLang", 1002), "Second tip");
    EXPECT_EQ(l10n.Get("Products", "CoalName"), "Coal");
    EXPECT_EQ(l10n.Get("Typed", "A"), "ok");
    // SharedKeys holds ids, not texts, so it is not listed as a locale.
    EXPECT_EQ(l10n.AvailableLocales(), (std::vector<std::string>{"en", "fr"}));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Localization/fr/Broken.json could not be read"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "key B needs a text"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "key Bad needs a whole-number id"));
    EXPECT_TRUE(log->Contains("Localization/stray.json is not at <locale>/<table>.json"));
    EXPECT_TRUE(log->Contains("Localization/en/deep/Nested.json is not at"));
}

TEST_F(LocalizationFilesTest, MissingFolderLoadsNothing)
{
    Localization l10n;
    // Nothing was written to the folder, so there is no Localization directory; the load then
    // returns zero.
    EXPECT_EQ(l10n.LoadFromAssets(AssetStore(root)), 0u);
    EXPECT_TRUE(l10n.AvailableLocales().empty());
}

} // namespace
