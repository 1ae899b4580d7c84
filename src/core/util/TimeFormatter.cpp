/*
 * Turns a number of seconds into whole ticks, splits them into days, hours, minutes and seconds,
 * and joins the units that each format calls for. Unit texts come from a shared cache that is
 * filled on first use and refilled when the locale changes. SetLocalization replaces that cache,
 * and its pointer is kept without ownership, so the object must outlive its use here.
 */
#include "core/util/TimeFormatter.hpp"

#include <cmath>
#include <cstdint>

#include "core/shared/Errors.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/LogValue.hpp"
#include "engine/text/NetFormat.hpp"

namespace QMX::Core {

namespace {

constexpr int64_t TicksPerSecond = 10'000'000;
constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
constexpr int64_t TicksPerHour = TicksPerMinute * 60;
constexpr int64_t TicksPerDay = TicksPerHour * 24;

// Both tables are indexed by TimeSegment, so their order must follow its values.
constexpr const char* Keys[] = {"ShortTimeDays", "ShortTimeHours", "ShortTimeMinutes", "ShortTimeSeconds"};
constexpr const char* EnglishUnits[] = {"{0}d", "{0}h", "{0}m", "{0}s"};

struct State
{
    const engine::Localization* Localization = nullptr;
    std::string LocaleCode;
    bool Loaded = false;
    std::array<std::string, 4> Units;
};

State& Shared()
{
    static State state;
    return state;
}

// A span of that many seconds, as whole ticks.
struct Span
{
    explicit Span(double seconds) : Ticks(ToTicks(seconds)) {}
    // Beyond the span's range the conversion would be undefined; fail as the platform's time span does.
    static int64_t ToTicks(double seconds)
    {
        // NaN fails every comparison, so it would slip through the range test below.
        if (std::isnan(seconds))
            throw ArgumentError("TimeSpan does not accept floating point Not-a-Number values.", "value");
        const double ticks = seconds * static_cast<double>(TicksPerSecond);
        // The limit is 2 to the 63rd, one more than the largest int64_t, hence >= above; its
        // negative does fit, hence < below. Infinities are caught here too.
        if (ticks >= 9.2233720368547758e18 || ticks < -9.2233720368547758e18)
            throw ArithmeticError("TimeSpan overflowed because the duration is too long.");
        // Drops any fraction of a tick, towards zero.
        return static_cast<int64_t>(ticks);
    }
    int64_t Ticks;
    // The parts are remainders of the next larger unit: 90,061 seconds give 1 day, 1 hour, 1
    // minute and 1 second. TotalHours does not wrap and gives 25.
    int Days() const { return static_cast<int>(Ticks / TicksPerDay); }
    int Hours() const { return static_cast<int>(Ticks / TicksPerHour % 24); }
    int Minutes() const { return static_cast<int>(Ticks / TicksPerMinute % 60); }
    int Seconds() const { return static_cast<int>(Ticks / TicksPerSecond % 60); }
    int64_t TotalHours() const { return Ticks / TicksPerHour; }
};

// Appends " " and a trailing segment (kept apart from operator+, which trips a false -Wrestrict at -O3).
void AppendSegment(std::string& text, TimeFormatter::TimeSegment segment, int value)
{
    text.push_back(' ');
    text.append(TimeFormatter::GetTimeSegment(segment, value, true));
}

} // namespace

void TimeFormatter::SetLocalization(const engine::Localization* localization)
{
    // Starting from a fresh State clears Loaded, so texts of the previous source are not reused
    // even when the locale code is the same.
    Shared() = State{};
    Shared().Localization = localization;
}

// The reference points into the shared cache, and a later reload overwrites the text behind it.
const std::string& TimeFormatter::UnitText(TimeSegment segment)
{
    State& s = Shared();
    const std::string code = s.Localization ? s.Localization->CurrentLocale() : std::string();
    // Reload when the language changed since the texts were read.
    if (!s.Loaded || code != s.LocaleCode) {
        for (int i = 0; i < 4; ++i) {
            std::optional<std::string> text;
            if (s.Localization) text = s.Localization->TryGetRaw("QMXLang", Keys[i]);
            // The fallback is per text: one missing translation gives that unit in English while
            // the others stay translated.
            s.Units[static_cast<size_t>(i)] = text ? *text : EnglishUnits[i];
        }
        s.LocaleCode = code;
        s.Loaded = true;
    }
    return s.Units[static_cast<size_t>(segment)];
}

std::string TimeFormatter::GetTimeSegment(TimeSegment segment, int value, bool isTrailingSegment)
{
    // Checked first because the value becomes an array index in UnitText.
    if (static_cast<int>(segment) < 0 || static_cast<int>(segment) > 3) throw ArgumentOutOfRangeError("segment");
    // A trailing 2 becomes "02", so with the English minute text the result is "02m"; a leading 2
    // gives "2m".
    const std::string number = engine::FormatInteger(value, isTrailingSegment ? "D2" : "");
    const engine::LogValue args[] = {engine::LogValue::From(number)};
    return engine::Localization::FormatText(UnitText(segment), args);
}

// Only the next smaller unit is considered: 3,720 seconds give "1h 02m" in English, but 86,700
// give "1d", because the hours are zero and the 5 minutes are not looked at.
std::string TimeFormatter::SecondsToTimeString(double seconds)
{
    const Span t(seconds);
    if (t.Days() >= 1) {
        std::string text = GetTimeSegment(TimeSegment::Day, t.Days(), false);
        if (t.Hours() >= 1) AppendSegment(text, TimeSegment::Hour, t.Hours());
        return text;
    }
    if (t.Hours() >= 1) {
        std::string text = GetTimeSegment(TimeSegment::Hour, t.Hours(), false);
        if (t.Minutes() >= 1) AppendSegment(text, TimeSegment::Minute, t.Minutes());
        return text;
    }
    if (t.Minutes() >= 1) {
        std::string text = GetTimeSegment(TimeSegment::Minute, t.Minutes(), false);
        if (t.Seconds() >= 1) AppendSegment(text, TimeSegment::Second, t.Seconds());
        return text;
    }
    return GetTimeSegment(TimeSegment::Second, t.Seconds(), false);
}

// Smaller units are cut off, not rounded: 7,199 seconds give "1h".
std::string TimeFormatter::SecondsToShortTimeString(double seconds)
{
    const Span t(seconds);
    if (t.Days() >= 1) return GetTimeSegment(TimeSegment::Day, t.Days(), false);
    if (t.Hours() >= 1) return GetTimeSegment(TimeSegment::Hour, t.Hours(), false);
    if (t.Minutes() >= 1) return GetTimeSegment(TimeSegment::Minute, t.Minutes(), false);
    return GetTimeSegment(TimeSegment::Second, t.Seconds(), false);
}

std::string TimeFormatter::SecondsToFullTimeString(double seconds)
{
    const Span t(seconds);
    std::string text;
    bool first = true;
    auto add = [&](TimeSegment segment, int value) {
        text += GetTimeSegment(segment, value, !first);
        first = false;
    };
    // The tests use the whole duration, not the single part, so zero units in the middle stay:
    // 86,405 seconds give "1d 00h 00m 05s" in English.
    if (seconds >= 86400) {
        add(TimeSegment::Day, t.Days());
        text += " ";
    }
    if (seconds >= 3600) {
        add(TimeSegment::Hour, t.Hours());
        text += " ";
    }
    if (seconds >= 60) {
        add(TimeSegment::Minute, t.Minutes());
        text += " ";
    }
    add(TimeSegment::Second, t.Seconds());
    return text;
}

std::string TimeFormatter::SecondsToLoggingRealTime(double seconds)
{
    const Span t(seconds);
    // Hours are the total, so a day does not wrap: 90,061 seconds give "25:01:01".
    return engine::FormatInteger(t.TotalHours(), "#00") + ":" + engine::FormatInteger(t.Minutes(), "00") + ":" +
           engine::FormatInteger(t.Seconds(), "00");
}

} // namespace QMX::Core
