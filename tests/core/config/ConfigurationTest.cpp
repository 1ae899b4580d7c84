/*
 * Covers the game's configuration from stored value to what callers read. GameConfig and
 * CameraConfig are built from JSON through a DefinitionReader, which reports the file and field of
 * a bad entry, and their getters may adjust what the fields hold. LocaleConfig settles a language
 * from the settings store or the device and passes it on to the localization, the number culture
 * and the signal bus. GameUnitsConfig takes its default from that language, so the locale has to
 * be initialised before the units.
 */
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/GameConfig.hpp"
#include "core/config/LocaleConfig.hpp"
#include "core/shared/Errors.hpp"
#include "core/util/Cultures.hpp"
#include "core/util/GameUnits.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"

namespace {

using namespace QMX::Core;

// The public fields hold what was stored and the getters hold the rules, so each part writes a
// field and reads the getter.
TEST(GameConfig, GettersOverTheStoredFields)
{
    struct Case
    {
        int stored;
        int read;
    } const cases[] = {{30, 60}, {0, 60}, {60, 60}, {300, 300}};
    for (const auto& c : cases) {
        GameConfig config;
        config.saveOnlineSyncIntervalSec = c.stored;
        EXPECT_EQ(config.SaveOnlineSyncIntervalSec(), c.read);
    }
    GameConfig config;
    // These switches are on, yet their getters answer false as long as useDevelopmentOverrides is
    // off.
    config.skipTutorials = config.ignoreSpecialOffersPrerequisites = true;
    config.debugConflictSaveDuringLogin = config.alwaysMakeAutoPerformanceCheck = config.disableVehicleExtras = true;
    config.ignoreRememberedPrivacyPolicyChoice = true;
    EXPECT_FALSE(config.SkipTutorials());
    EXPECT_FALSE(config.IgnoreSpecialOffersPrerequisites());
    EXPECT_FALSE(config.DebugConflictSaveDuringLogin());
    EXPECT_FALSE(config.DisableVehicleExtras());
    config.useDevelopmentOverrides = true;
    EXPECT_TRUE(config.DebugConflictSaveDuringLogin());
    EXPECT_TRUE(config.AlwaysMakeAutoPerformanceCheck());
    EXPECT_TRUE(config.IgnoreRememberedPrivacyPolicyChoice());
    // This getter stays false even with its field on, so it cannot be used to learn whether the
    // switches count.
    EXPECT_FALSE(config.UseDevelopmentOverrides());
    // 10 is English, the same number that the locale setting stores.
    EXPECT_EQ(config.DevelopmentLocale(), 10);
    // Writing the field directly bypasses the checks made on loading, so an unknown name only
    // shows when the getter converts it.
    config.developmentGameLocale = "Klingon";
    EXPECT_THROW(config.DevelopmentLocale(), ArgumentOutOfRangeError);
    config.developmentGameUnits = "Imperial";
    EXPECT_EQ(config.DevelopmentGameUnits(), GameUnitsType::Imperial);
}

TEST(GameConfig, ReadsAnAssetOverTheDefaults)
{
    const auto json = nlohmann::json::parse(R"({"saveOnlineSyncIntervalSec": 120, "isPipEnabled": true})");
    const auto config = GameConfig::FromJson(engine::DefinitionReader(json, "Config/GameConfig.json"));
    EXPECT_EQ(config.SaveOnlineSyncIntervalSec(), 120);
    EXPECT_TRUE(config.IsPipEnabled());
    // Not in the JSON above, so this is the default: a missing key leaves its field alone.
    EXPECT_TRUE(config.UseTravelCache());
    // A whole number of the right JSON type, but outside the enum's values.
    const auto bad = nlohmann::json::parse(R"({"saveDataLoadingMode": 12})");
    try {
        GameConfig::FromJson(engine::DefinitionReader(bad, "Config/GameConfig.json"));
        FAIL();
    } catch (const engine::DefinitionError& e) {
        EXPECT_EQ(e.File(), "Config/GameConfig.json");
        EXPECT_NE(std::string(e.what()).find("saveDataLoadingMode"), std::string::npos);
    }
    const CameraConfig camera;
    EXPECT_FLOAT_EQ(camera.DefaultGlobalCameraPosition().x, 1116);
    EXPECT_FLOAT_EQ(camera.DefaultGlobalCameraPosition().y, 6740);
    EXPECT_FLOAT_EQ(UIConfig().VehiclesMapViewHeight(), 4.5f);
}

TEST(CameraConfig, ReadsEachViewsZoomRangeAsAPairTheEditorsBoundsHold)
{
    const auto json = nlohmann::json::parse(
        R"({"localViewZoomRange": {"min": 2, "max": 6}, "globalViewZoomRange": {"min": 0.2, "max": 0.4}})");
    const auto camera = CameraConfig::FromJson(engine::DefinitionReader(json, "Prefabs/Camera/CameraConfig.json"));
    EXPECT_FLOAT_EQ(camera.localViewZoomRange.Min, 2);
    EXPECT_FLOAT_EQ(camera.LocalViewMaximumZoomFactor(), 6);
    EXPECT_FLOAT_EQ(camera.GlobalViewMinimumZoomFactor(), 0.2f);
    EXPECT_FLOAT_EQ(camera.globalViewZoomRange.Max, 0.4f);
    // Clamp moves a value to the nearer end of the range, 1 to 2 and 7 to 6, and leaves one inside
    // as it is.
    EXPECT_FLOAT_EQ(camera.localViewZoomRange.Clamp(1), 2);
    EXPECT_FLOAT_EQ(camera.localViewZoomRange.Clamp(7), 6);
    EXPECT_FLOAT_EQ(camera.localViewZoomRange.Clamp(3.5f), 3.5f);

    // The packaged asset keeps both ranges within what the editor lets a designer choose.
    const engine::AssetStore assets(engine::AssetStore::FindDefaultRoot());
    const CameraConfig packaged =
        engine::LoadDefinition<CameraConfig>(assets, "Prefabs/Camera/CameraConfig.json", &CameraConfig::FromJson);
    // The editor's limits are put into the same pair type so that Clamp can serve as the test of
    // containment below.
    const MinMaxPair local{CameraConfig::MinRangeLocalViewZoom, CameraConfig::MaxRangeLocalViewZoom};
    const MinMaxPair global{CameraConfig::MinRangeGlobalViewZoom, CameraConfig::MaxRangeGlobalViewZoom};
    for (const auto& [range, bounds] :
         {std::pair{packaged.localViewZoomRange, local}, std::pair{packaged.globalViewZoomRange, global}}) {
        EXPECT_LT(range.Min, range.Max);
        // A value that Clamp returns unchanged lies within the bounds. Checking both ends covers
        // the whole range, as Min is below Max.
        EXPECT_FLOAT_EQ(bounds.Clamp(range.Min), range.Min);
        EXPECT_FLOAT_EQ(bounds.Clamp(range.Max), range.Max);
    }
}

// Loading is strict: a misspelt key is refused and not skipped, since skipping it would silently
// leave the default in place. A number is not taken for a bool, and names are checked on load,
// before any getter needs them.
TEST(GameConfig, RefusesAnAssetWithAFieldItDoesNotHaveOrAValueOutOfRange)
{
    struct Case
    {
        const char* json;
        const char* field;
    } const cases[] = {
        {R"({"isPipEnable": true})", "isPipEnable"},
        {R"({"isPipEnabled": 1})", "isPipEnabled"},
        {R"({"highestPossibleProductTier": -1})", "highestPossibleProductTier"},
        {R"({"saveOnlineSyncIntervalSec": -60})", "saveOnlineSyncIntervalSec"},
        {R"({"saveDataLoadingMode": -1})", "saveDataLoadingMode"},
        {R"({"developmentGameLocale": "Klingon"})", "developmentGameLocale"},
        {R"({"developmentGameUnits": "Cubits"})", "developmentGameUnits"},
    };
    for (const auto& c : cases) {
        const auto json = nlohmann::json::parse(c.json);
        try {
            GameConfig::FromJson(engine::DefinitionReader(json, "Config/GameConfig.json"));
            // ADD_FAILURE records the case and lets the loop go on, where FAIL would leave the
            // test and hide the cases after it.
            ADD_FAILURE() << c.json << " was taken";
        } catch (const engine::DefinitionError& e) {
            EXPECT_EQ(e.File(), "Config/GameConfig.json");
            EXPECT_EQ(e.Field(), c.field) << e.what();
        }
    }
}

// Reads the real asset, so editing Config/GameConfig.json can fail this test without any change to
// the code.
TEST(GameConfig, ThePackagedAssetIsAPlayersBuild)
{
    const engine::AssetStore assets(engine::AssetStore::FindDefaultRoot());
    const GameConfig config = engine::LoadDefinition<GameConfig>(assets, GameConfig::AssetPath, &GameConfig::FromJson);
    EXPECT_TRUE(config.IsPipEnabled()) << "the inset pops up when a car leaves";
    EXPECT_FALSE(config.UseDevelopmentOverrides());
    // The field is checked besides the getter because the getter can read false while the field is
    // on.
    EXPECT_FALSE(config.useDevelopmentOverrides) << "no development switch counts";
    EXPECT_FALSE(config.HardCrashOnException());
    EXPECT_EQ(config.SaveDataLoadingMode(), SaveDataLoadingMode::MostRecentLocalOrOnline);
    EXPECT_EQ(config.HighestPossibleProductTier(), 6) << "the regional chains make tiers 0 to 6";
    EXPECT_TRUE(config.UseTravelCache());
}

// Shared setup with texts in English, Polish and German only, fewer languages than LocaleConfig
// offers. sub is declared last, so it is destroyed before the bus and the counter that its
// callback uses.
struct LocaleFixture : ::testing::Test
{
    engine::MemorySettingsStore settings;
    engine::Localization localization{"en"};
    engine::SignalBus bus;
    int localeChanged = 0;
    engine::Subscription sub;

    void SetUp() override
    {
        for (const char* code : {"en", "pl", "de"})
            localization.AddEntry(code, "QMXLang", "Hello", code);
        // The signal is declared before anything subscribes to it or a LocaleConfig fires it.
        bus.Declare<OnLocaleChangedSignal>(true);
        sub = bus.Subscribe<OnLocaleChangedSignal>([this](const auto&) { ++localeChanged; });
    }
    void TearDown() override
    {
        // The culture and the length unit are static state shared by the whole process; without
        // this reset a test that picks German or miles would change the results of later ones.
        Cultures::SetCurrent("en");
        GameUnits::SetCurrentLengthUnit(GameUnits::LengthUnit::Kilometers);
    }
};

// Japanese is not offered, so language, units and texts all fall back to English. Italian is
// offered but has no texts here: the language stays Italian with metric units, and only the
// localization falls back to "en".
TEST_F(LocaleFixture, FirstStartFollowsTheDevice)
{
    struct Case
    {
        SystemLanguage device;
        SystemLanguage language;
        GameUnitsType units;
        const char* locale;
    } const cases[] = {
        {SystemLanguage::Polish, SystemLanguage::Polish, GameUnitsType::Metric, "pl"},
        {SystemLanguage::Japanese, SystemLanguage::English, GameUnitsType::Imperial, "en"},
        {SystemLanguage::Italian, SystemLanguage::Italian, GameUnitsType::Metric, "en"}, // no Italian texts here
    };
    for (const auto& c : cases) {
        // Without this the second case would find the first one's stored language and no longer be
        // a first start.
        settings.DeleteAll();
        LocaleConfig locale(settings, localization, bus, c.device);
        GameUnitsConfig units(settings, locale);
        // The locale goes first because the units read their default from the language it settles.
        locale.Initialize();
        units.Initialize();
        EXPECT_EQ(locale.CurrentLanguage().Language, c.language);
        EXPECT_EQ(units.SelectedUnitsType(), c.units);
        EXPECT_EQ(localization.CurrentLocale(), c.locale);
        EXPECT_EQ(settings.GetInt("SelectedLocaleKey"), static_cast<int>(c.language));
    }
    // One signal for each of the three starts, including those that end up on the "en" texts.
    EXPECT_EQ(localeChanged, 3);
}

TEST_F(LocaleFixture, ChoicesAreStoredAndApplied)
{
    LocaleConfig locale(settings, localization, bus, SystemLanguage::English);
    // An id that is not offered does not throw: English is taken and its own id, 10, is stored in
    // place of 99.
    locale.ChangeLanguage(99);
    EXPECT_EQ(locale.CurrentLanguage().Code, "en");
    EXPECT_EQ(settings.GetInt("SelectedLocaleKey"), 10);
    locale.ChangeLanguage(static_cast<int>(SystemLanguage::German));
    EXPECT_EQ(localization.CurrentLocale(), "de");
    // A change of language also switches the number culture, not just the texts.
    EXPECT_EQ(Cultures::Current().DecimalSeparator, ",");

    GameUnitsConfig units(settings, locale);
    units.ChangeGameUnits(1);
    EXPECT_EQ(settings.GetInt("SelectedGameUnitsKey"), 1);
    EXPECT_EQ(GameUnits::CurrentLengthUnit(), GameUnits::LengthUnit::Miles);
    // Unlike an unknown language, an unknown unit is refused, and the earlier choice stays in
    // force.
    EXPECT_THROW(units.ChangeGameUnits(2), ArgumentOutOfRangeError);
    EXPECT_EQ(units.SelectedUnitsType(), GameUnitsType::Imperial);

    settings.SetInt("SelectedLocaleKey", static_cast<int>(SystemLanguage::Polish));
    // A new object over the same store stands for the next start. The device says English, so
    // getting Polish shows that the stored choice wins.
    LocaleConfig restored(settings, localization, bus, SystemLanguage::English);
    restored.Initialize();
    EXPECT_EQ(restored.CurrentLanguage().Code, "pl");
}

// Entries are tried in order and matched by their language part, whatever the region, letter case
// or separator. For "ja-JP", "de-AT", "fr" the first is not offered and the second gives German,
// so "fr" is never reached; a list without a match gives English.
TEST(LocaleConfig, TheSystemsFirstOfferedLanguageIsTheDevicesOne)
{
    struct Case
    {
        std::vector<std::string> preferred;
        SystemLanguage language;
    } const cases[] = {
        {{"pt-BR"}, SystemLanguage::Portuguese},    {{"ja-JP", "de-AT", "fr"}, SystemLanguage::German},
        {{"ID_id"}, SystemLanguage::Indonesian},    {{"C"}, SystemLanguage::English},
        {{"ja", "zh-CN"}, SystemLanguage::English}, {{}, SystemLanguage::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocaleConfig::FirstOfferedLanguage(c.preferred), c.language)
            << (c.preferred.empty() ? std::string("none") : c.preferred.front());
}

// SDL reads the desktop's languages from the environment on Linux.
TEST(LocaleConfig, DeviceLanguageComesFromTheSystemsPreferredLocales)
{
    // Restores an environment variable at the end of the test, also when it was unset before,
    // which the empty optional records. The value is copied because a later setenv may invalidate
    // the pointer from getenv.
    struct SavedVariable
    {
        const char* name;
        std::optional<std::string> value;
        explicit SavedVariable(const char* n) : name(n)
        {
            if (const char* v = std::getenv(n)) value = v;
        }
        ~SavedVariable() { value ? setenv(name, value->c_str(), 1) : unsetenv(name); }
    };
    const SavedVariable lang("LANG"), language("LANGUAGE"), all("LC_ALL");
    // Cleared so that the locale of the machine running the test has no say.
    unsetenv("LC_ALL");
    setenv("LANG", "ja_JP.UTF-8", 1);
    setenv("LANGUAGE", "ja:pl_PL:de", 1);
    // LANGUAGE is a list in order of preference: "ja" is not offered, so the next entry, Polish,
    // is taken ahead of German.
    EXPECT_EQ(LocaleConfig::DeviceSystemLanguage(), SystemLanguage::Polish);
    setenv("LANG", "es_MX.UTF-8", 1);
    unsetenv("LANGUAGE");
    // With LANGUAGE gone, LANG alone decides, and its region and encoding are ignored.
    EXPECT_EQ(LocaleConfig::DeviceSystemLanguage(), SystemLanguage::Spanish);
    setenv("LANG", "ko_KR.UTF-8", 1);
    EXPECT_EQ(LocaleConfig::DeviceSystemLanguage(), SystemLanguage::English);
}

TEST(GameUnitsConfig, EveryLanguageButEnglishDefaultsToKilometres)
{
    for (const LanguageEntry& entry : LocaleConfig::AvailableLanguages())
        EXPECT_EQ(GameUnitsConfig::GetDefaultForLanguage(entry.Language),
                  entry.Language == SystemLanguage::English ? GameUnitsType::Imperial : GameUnitsType::Metric)
            << entry.DisplayName;
}

TEST_F(LocaleFixture, TextsWriteTheirNumbersAsTheChosenLanguageDoes)
{
    struct Case
    {
        SystemLanguage language;
        const char* expected;
    } const cases[] = {
        {SystemLanguage::German, "1.234.567 / 2,5"},
        {SystemLanguage::Polish, "1\u00A0234\u00A0567 / 2,5"},
        {SystemLanguage::English, "1,234,567 / 2.5"},
    };
    for (const char* code : {"en", "pl", "de"})
        localization.AddEntry(code, "QMXLang", "Counted", "{0:N0} / {1}");
    LocaleConfig locale(settings, localization, bus, SystemLanguage::English);
    std::vector<std::string> renderedOnChange;
    // Formats inside the change notification, as a label would. This passes only if the culture is
    // switched before LocaleChanged is raised; in the other order the text would still carry the
    // previous language's separators.
    auto rerender = localization.LocaleChanged.Subscribe([&](const std::string&) {
        renderedOnChange.push_back(localization.Format("QMXLang", "Counted", 1234567, 2.5f));
    });
    for (const auto& c : cases) {
        locale.ChangeLanguage(static_cast<int>(c.language));
        EXPECT_EQ(localization.Format("QMXLang", "Counted", 1234567, 2.5f), c.expected);
        ASSERT_FALSE(renderedOnChange.empty());
        // Neighbouring cases expect different strings, so a rendering left over from the previous
        // change cannot match.
        EXPECT_EQ(renderedOnChange.back(), c.expected) << "a label re-rendered on the change already writes it so";
    }
}

// A settings file damaged or edited by hand must not stop every start of the game.
TEST_F(LocaleFixture, StoredUnitsOutsideTheChoicesFallBackToTheLanguageDefault)
{
    struct Case
    {
        int stored;
        SystemLanguage device;
        GameUnitsType units;
    } const cases[] = {
        {2, SystemLanguage::Polish, GameUnitsType::Metric},
        {-1, SystemLanguage::English, GameUnitsType::Imperial},
        {1 << 30, SystemLanguage::German, GameUnitsType::Metric},
    };
    for (const auto& c : cases) {
        settings.DeleteAll();
        settings.SetInt("SelectedGameUnitsKey", c.stored);
        LocaleConfig locale(settings, localization, bus, c.device);
        GameUnitsConfig units(settings, locale);
        locale.Initialize();
        // Initialize has to accept a bad stored value, while ChangeGameUnits throws for the same
        // 2.
        ASSERT_NO_THROW(units.Initialize()) << c.stored;
        EXPECT_EQ(units.SelectedUnitsType(), c.units) << c.stored;
        // The default is also written back, so the bad value is gone by the next start.
        EXPECT_EQ(settings.GetInt("SelectedGameUnitsKey"), static_cast<int>(c.units)) << c.stored;
    }
}

// Runs the real bindings, so the order comes from the installer and not from the test. Were the
// units initialised first, the stored Polish would not have been read yet and they could not
// derive metric from it.
TEST_F(LocaleFixture, InstallerSettlesLanguageBeforeUnits)
{
    engine::SignalBus projectBus;
    engine::Container container;
    // Bound under the interface, because that is the type the configuration classes are to be
    // given.
    container.BindInstance<engine::ISettingsStore>(settings);
    container.BindInstance(localization);
    container.BindInstance(projectBus);
    ConfigurationInstaller::Install(container);
    settings.SetInt("SelectedLocaleKey", static_cast<int>(SystemLanguage::Polish));
    container.Initialize();
    EXPECT_EQ(container.Get<GameUnitsConfig>().SelectedUnitsType(), GameUnitsType::Metric);
}

} // namespace
