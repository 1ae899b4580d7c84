/*
 * Checks the exact text produced for numbers, prices, durations and lengths, mostly from tables of
 * inputs and expected strings. The current culture, the length unit and the time formatter's
 * localization are process-wide settings that the formatters read when called. The fixture
 * therefore puts all three back around each test, and a test that needs another culture, unit or
 * translation sets it in its own body before formatting.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/geometry/scene/TextSpriteUtils.hpp"
#include "core/shared/Errors.hpp"
#include "core/util/Cultures.hpp"
#include "core/util/GameUnits.hpp"
#include "core/util/NumbersFormat.hpp"
#include "core/util/TimeFormatter.hpp"
#include "engine/l10n/Localization.hpp"

namespace {

using namespace QMX::Core;

// Each test starts in English with kilometres and the built-in unit texts.
class Texts : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Runs on both sides of a test. The reset in TearDown matters most for the localization: one
    // test hands TimeFormatter the address of a local object, which must not stay registered once
    // that test has ended.
    static void Reset()
    {
        Cultures::SetCurrent("en");
        GameUnits::SetCurrentLengthUnit(GameUnits::LengthUnit::Kilometers);
        TimeFormatter::SetLocalization(nullptr);
    }
};

TEST_F(Texts, FormatNumberSuffixes)
{
    // Shortening starts at 10000, so 9999 keeps its digits, and negative numbers are not shortened
    // at all. At most two decimals are kept and trailing zeros are dropped: 12345 becomes 12.345
    // and then "12.35k". The suffix is chosen before rounding, so 999999 becomes 999.999 thousand
    // and prints as "1000k", not "1M".
    struct Case
    {
        float value;
        const char* text;
    } const cases[] = {
        {9999, "9999"},      {10000, "10k"}, {1500000, "1.5M"},  {2e9f, "2B"},      {999999, "1000k"},
        {-50000, "-50000"},  {0, "0"},       {12.345f, "12.35"}, {12345, "12.35k"}, {999999000.f, "1000M"},
        {1234.5f, "1234.5"}, {0.004f, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumbersFormat::FormatNumber(c.value), c.text) << c.value;
}

TEST_F(Texts, FormatNumberUsesTheCurrentCulture)
{
    Cultures::SetCurrent("de");
    EXPECT_EQ(NumbersFormat::FormatNumber(1500000), "1,5M");
    EXPECT_EQ(NumbersFormat::FormatNumber(9999), "9999");
    // An unknown code must not leave the previous culture active: the German comma from above has
    // to give way to a point.
    Cultures::SetCurrent("xx");
    EXPECT_EQ(NumbersFormat::FormatNumber(1500000), "1.5M");
}

TEST_F(Texts, CultureTable)
{
    // French groups with a narrow no-break space and Polish with a no-break space. Both look like
    // a plain space in printed output but do not compare equal to one, hence the escapes.
    struct Case
    {
        const char* code;
        const char* decimal;
        const char* group;
    } const cases[] = {{"de", ",", "."},    {"en", ".", ","}, {"es", ",", "."},      {"fr", ",", "\u202F"},
                       {"id", ",", "."},    {"it", ",", "."}, {"pl", ",", "\u00A0"}, {"pt", ",", "."},
                       {"pt-BR", ",", "."}, {"ja", ".", ","}};
    for (const auto& c : cases) {
        const auto& culture = Cultures::ForLocale(c.code);
        EXPECT_EQ(culture.DecimalSeparator, c.decimal) << c.code;
        EXPECT_EQ(culture.GroupSeparator, c.group) << c.code;
    }
    // The culture is passed in here, so the current one plays no part. "N2" groups by thousands
    // and rounds .891 to two decimals.
    EXPECT_EQ(engine::FormatNumber(1234567.891, "N2", Cultures::ForLocale("de")), "1.234.567,89");
}

TEST_F(Texts, CurrencyPrice)
{
    // The same white tag the text-sprite builder makes everywhere else.
    EXPECT_EQ(NumbersFormat::GetInTextIconForCurrency(CurrencyType::Money),
              TextSpriteUtils::BuildSpriteTag("TextIcons", "coin"));
    // Icon and amount are joined by a no-break space, so a line cannot break between them. The
    // amount follows the FormatNumber rules: 1200 is below 10000 and stays whole, while 25000
    // below becomes "25k".
    EXPECT_EQ(NumbersFormat::FormatCurrencyPrice(1200, CurrencyType::Money),
              "<sprite=\"TextIcons\" color=#FFFFFFFF name=coin>\u00A01200");
    EXPECT_EQ(NumbersFormat::FormatCurrencyPrice(25000, "<x>"), "<x>\u00A025k");
    // A currency without an icon yields a visible placeholder instead of an exception.
    EXPECT_EQ(NumbersFormat::GetInTextIconForCurrency(CurrencyType::Medals), "<medals icon missing on atlas>");
}

TEST_F(Texts, Durations)
{
    // The three forms differ in how many units they show. For 3725 s = 1 h + 2 min + 5 s they give
    // two units, one unit and all units from the largest down. The leading unit is not padded and
    // later ones have two digits. Fractions are cut, not rounded, so 59.9 stays "59s". A zero
    // second unit is left out of the two-unit form (86400 gives "1d") but kept in the full form.
    struct Case
    {
        double seconds;
        const char* time;
        const char* shortTime;
        const char* full;
    } const cases[] = {
        {3725, "1h 02m", "1h", "1h 02m 05s"},  {90, "1m 30s", "1m", "1m 30s"},
        {86400, "1d", "1d", "1d 00h 00m 00s"}, {0, "0s", "0s", "0s"},
        {59.9, "59s", "59s", "59s"},           {90061, "1d 01h", "1d", "1d 01h 01m 01s"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TimeFormatter::SecondsToTimeString(c.seconds), c.time) << c.seconds;
        EXPECT_EQ(TimeFormatter::SecondsToShortTimeString(c.seconds), c.shortTime) << c.seconds;
        EXPECT_EQ(TimeFormatter::SecondsToFullTimeString(c.seconds), c.full) << c.seconds;
    }
    EXPECT_EQ(TimeFormatter::SecondsToTimeString(3725.f), "1h 02m");
}

// A duration no time span can hold fails as the platform's time span does, instead of printing garbage.
TEST_F(Texts, DurationsBeyondATimeSpanFail)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 9.3e11 is the close case: a signed 64-bit count of 100 ns ticks ends near 9.22e11 s, so this
    // value is just too large, while 9.2e11 below still formats.
    const double huge[] = {inf, -inf, 1e300, -1e300, 9.3e11};
    for (double seconds : huge) {
        EXPECT_THROW(TimeFormatter::SecondsToTimeString(seconds), ArithmeticError) << seconds;
        EXPECT_THROW(TimeFormatter::SecondsToShortTimeString(seconds), ArithmeticError) << seconds;
        EXPECT_THROW(TimeFormatter::SecondsToFullTimeString(seconds), ArithmeticError) << seconds;
        EXPECT_THROW(TimeFormatter::SecondsToLoggingRealTime(seconds), ArithmeticError) << seconds;
    }
    // NaN is no overflow, so it is reported as a bad argument, for float input as well.
    EXPECT_THROW(TimeFormatter::SecondsToTimeString(nan), ArgumentError);
    EXPECT_THROW(TimeFormatter::SecondsToLoggingRealTime(static_cast<float>(nan)), ArgumentError);
    EXPECT_EQ(TimeFormatter::SecondsToShortTimeString(9.2e11), "10648148d"); // near the largest span
}

TEST_F(Texts, LoggingRealTime)
{
    EXPECT_EQ(TimeFormatter::SecondsToLoggingRealTime(5400.0), "01:30:00");
    // Hours are not carried into days: 360000 s is 100 hours, and the field simply grows to three
    // digits.
    EXPECT_EQ(TimeFormatter::SecondsToLoggingRealTime(360000.0), "100:00:00");
    EXPECT_EQ(TimeFormatter::SecondsToLoggingRealTime(5.f), "00:00:05");
}

TEST_F(Texts, TranslatedUnitsFollowTheLocale)
{
    engine::Localization l10n("en");
    // Only the hour text is translated. Minutes have no entry and fall back to the built-in "m",
    // which is why the first expectation mixes "1 hr" with "02m".
    l10n.AddEntry("en", "QMXLang", "ShortTimeHours", "{0} hr");
    l10n.AddEntry("pl", "QMXLang", "ShortTimeHours", "{0} godz.");
    l10n.SetCurrentLocale("en");
    TimeFormatter::SetLocalization(&l10n);
    EXPECT_EQ(TimeFormatter::SecondsToTimeString(3725.0), "1 hr 02m");
    // The new locale takes effect without another SetLocalization call, so the formatter works on
    // this very object, and the object has to outlive its use there.
    l10n.SetCurrentLocale("pl");
    EXPECT_EQ(TimeFormatter::SecondsToShortTimeString(3725.0), "1 godz.");
    EXPECT_THROW(TimeFormatter::GetTimeSegment(static_cast<TimeFormatter::TimeSegment>(4), 1, false),
                 ArgumentOutOfRangeError);
}

TEST_F(Texts, Lengths)
{
    using U = GameUnits::LengthUnit;
    // Miles come out as whole numbers: 10 km is about 6.2 miles and gives 6, and 0.4 km is about
    // 0.25 and gives 0. Kilometres are the default unit and pass through with their fraction.
    struct Case
    {
        float km;
        U unit;
        float expected;
    } const cases[] = {{10, U::Miles, 6}, {4, U::Miles, 2}, {2.5f, U::Kilometers, 2.5f}, {0.4f, U::Miles, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GameUnits::ConvertDefaultLengthUnit(c.km, c.unit), c.expected) << c.km;
    try {
        // 2 lies outside the two units. The error has to name the offending parameter, so its
        // ParamName is checked as well as its type.
        GameUnits::ConvertDefaultLengthUnit(1, static_cast<U>(2));
        FAIL();
    } catch (const ArgumentOutOfRangeError& e) {
        EXPECT_EQ(e.ParamName(), "toUnit");
    }
    EXPECT_EQ(GameUnits::GetFormattedLengthString(12.5f), "12.5 km");
    GameUnits::SetCurrentLengthUnit(U::Miles);
    EXPECT_EQ(GameUnits::GetFormattedLengthString(10), "6 mi");
    engine::Localization l10n("en");
    // The pattern chooses the unit word by the unit's name.
    l10n.AddEntry("en", "QMXLang", "DistanceValue", "{0} {1:choose(Kilometers|Miles):km|mi}");
    l10n.SetCurrentLocale("en");
    EXPECT_EQ(GameUnits::GetFormattedLengthString(10, &l10n), "6 mi");
    GameUnits::SetCurrentLengthUnit(U::Kilometers);
    EXPECT_EQ(GameUnits::GetFormattedLengthString(12.5f, &l10n), "12.5 km");
}

} // namespace
