/*
 * Checks the two date-time formatters against exact MessagePack bytes, in both directions. A
 * date-time with offset is an array of a timestamp and an offset in minutes, and the timestamp
 * holds the clock time at that offset, not the UTC instant. A plain date-time is a single
 * timestamp. Either may also be read from text, and malformed input must raise
 * SaveFormatException. May1 and its timestamp are the shared reference value, which WithOffset and
 * Text wrap into encoded input.
 */
#include "persistence/encoding/DateTimeFormatters.hpp"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "persistence/encoding/Codec.hpp"
#include "persistence/encoding/SaveFormatException.hpp"

namespace QMX::Persistence {
namespace {

using Bytes = std::vector<std::uint8_t>;

const DateTimeOffset May1 = DateTimeOffset::FromCivil(2024, 5, 1, 10, 30, 0, 0, 120);
// A four-byte timestamp extension: 0x663219a8 is 1714559400 seconds, 10:30 on that day counted as
// if it were UTC, although May1 is two hours ahead.
const Bytes May1Timestamp = {0xd6, 0xff, 0x66, 0x32, 0x19, 0xa8};

// 0x92 opens an array of two. The offset is one raw byte, and 0x78 is 120 minutes; negative
// offsets or those above 127 need a longer encoding and are spelled out in the tests.
Bytes WithOffset(const Bytes& first, std::uint8_t offset = 0x78)
{
    Bytes b{0x92};
    b.insert(b.end(), first.begin(), first.end());
    b.push_back(offset);
    return b;
}

// The length shares its byte with the marker 0xa0, which works for texts of up to 31 bytes.
Bytes Text(const std::string& s)
{
    Bytes b{static_cast<std::uint8_t>(0xa0 | s.size())};
    b.insert(b.end(), s.begin(), s.end());
    return b;
}

// Also checks that the reader is at its end, so a formatter that leaves bytes unread fails even if
// the value is right.
DateTimeOffset ReadOffset(const Bytes& bytes)
{
    SaveReader r(bytes);
    const DateTimeOffset v = QmxDateTimeOffsetFormatter::Instance().Deserialize(r);
    EXPECT_TRUE(r.AtEnd());
    return v;
}

DateTime ReadPlain(const Bytes& bytes)
{
    SaveReader r(bytes);
    const DateTime v = QmxDateTimeFormatter::Instance().Deserialize(r);
    EXPECT_TRUE(r.AtEnd());
    return v;
}

template <class Formatter, class T> Bytes Write(const T& value)
{
    SaveWriter w;
    Formatter::Instance().Serialize(w, value);
    return w.Take();
}

/// Sets the process time zone for one test (POSIX form, e.g. "XYZ-2" is two hours east of UTC).
class TimeZone
{
public:
    explicit TimeZone(const char* tz)
    {
        // Copied into a string at once, because the pointer from getenv may not survive the setenv
        // below.
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~TimeZone()
    {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was not set, in which case the destructor removes the variable instead of
    // restoring a value.
    std::optional<std::string> old_;
};

TEST(QmxDateTimeOffsetFormatter, WritesTheSaveFormsByteForByte)
{
    // Whole seconds fit the four-byte form. With a fraction, eight bytes hold the nanoseconds
    // above 34 bits of seconds: 250'000'000 shifted left by 2 is 0x3b9aca00. The default value
    // lies before 1970, so it needs the twelve-byte form with signed seconds. The offset -300 is
    // written as the 16-bit number fe d4.
    struct Case
    {
        DateTimeOffset value;
        Bytes bytes;
    } const cases[] = {
        {May1, WithOffset(May1Timestamp)},
        {DateTimeOffset::FromCivil(2024, 5, 1, 10, 30, 0, 2'500'000, 120),
         WithOffset({0xd7, 0xff, 0x3b, 0x9a, 0xca, 0x00, 0x66, 0x32, 0x19, 0xa8})},
        {DateTimeOffset{},
         WithOffset({0xc7, 0x0c, 0xff, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xf1, 0x88, 0x6e, 0x09, 0x00}, 0)},
        {DateTimeOffset::FromCivil(2024, 1, 1, 12, 0, 0, 0, -300),
         {0x92, 0xd6, 0xff, 0x65, 0x92, 0xa9, 0x40, 0xd1, 0xfe, 0xd4}},
    };
    for (const auto& c : cases) {
        const Bytes& expected = c.bytes;
        EXPECT_EQ(Write<QmxDateTimeOffsetFormatter>(c.value), expected) << c.value.ToString();
        EXPECT_EQ(ReadOffset(expected), c.value) << c.value.ToString();
        // One form with the save's own codec.
        SaveWriter w;
        Codec<DateTimeOffset>::Write(w, c.value);
        EXPECT_EQ(w.Take(), expected) << c.value.ToString();
    }
}

TEST(QmxDateTimeOffsetFormatter, ReadsATextInPlaceOfTheTimestamp)
{
    // Text without a zone is taken as clock time at the offset of 120 minutes beside it. With a
    // zone it is converted: 09:30 at +01:00 is 08:30 UTC, which is 10:30 at +02:00.
    struct Case
    {
        std::string text;
        DateTimeOffset expected;
    } const cases[] = {
        {"2024-05-01T10:30:00", May1},
        {"2024-05-01 10:30", May1},
        {"05/01/2024 10:30:00", May1},
        {"2024-05-01T10:30:00.25", DateTimeOffset::FromCivil(2024, 5, 1, 10, 30, 0, 2'500'000, 120)},
        // A text naming its own zone is that instant, read at the offset beside it.
        {"2024-05-01T08:30:00Z", May1},
        {"2024-05-01T09:30:00+01:00", May1},
        {"2024-05-01T05:30:00-0300", May1},
        {May1.ToString(), May1}, // the invariant text of a date-time with offset
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadOffset(WithOffset(Text(c.text))), c.expected) << c.text;
}

TEST(QmxDateTimeOffsetFormatter, RefusesWhatIsNoDateTimeWithOffset)
{
    // Here the outer shape is wrong, which must give this exact message. In the second list the
    // array has two elements but one of them cannot be used, and only the exception type is
    // checked.
    const std::vector<Bytes> malformed = {
        {0x93, 0xd6, 0xff, 0x66, 0x32, 0x19, 0xa8, 0x78, 0x00}, // three elements
        {0x91, 0xd6, 0xff, 0x66, 0x32, 0x19, 0xa8},             // one element
        {0xd6, 0xff, 0x66, 0x32, 0x19, 0xa8},                   // no array
    };
    for (const auto& bytes : malformed) {
        SaveReader r(bytes);
        try {
            QmxDateTimeOffsetFormatter::Instance().Deserialize(r);
            // Records the failure without leaving the test, so the remaining inputs are still
            // tried.
            ADD_FAILURE() << "accepted " << bytes.size() << " bytes";
        } catch (const SaveFormatException& e) {
            EXPECT_STREQ(e.what(), "Invalid DateTimeOffset format.");
        }
    }
    const std::vector<Bytes> unreadable = {
        WithOffset({0xc0}),                                                       // nil in place of the timestamp
        WithOffset(Text("tomorrow")),                                             // no date
        WithOffset(Text("2024-02-30 10:00")),                                     // no such day
        WithOffset(Text("2024-05-01 25:00")),                                     // no such hour
        WithOffset(May1Timestamp, 0xcd),                                          // offset cut short
        {0x92, 0xd6, 0xff, 0x66, 0x32, 0x19, 0xa8, 0xce, 0x00, 0x01, 0x00, 0x00}, // offset past 16 bits
    };
    for (const auto& bytes : unreadable) {
        SaveReader r(bytes);
        EXPECT_THROW(QmxDateTimeOffsetFormatter::Instance().Deserialize(r), SaveFormatException);
    }
}

TEST(QmxDateTimeFormatter, WritesOneTimestampAndLocalTimesAsUtc)
{
    // Has to exist before the Local value is written, since that conversion uses the process time
    // zone; the old zone returns when the test ends.
    const TimeZone eastOfUtc("XYZ-2");
    const std::int64_t ticks = May1.Ticks;
    EXPECT_EQ(Write<QmxDateTimeFormatter>(DateTime{ticks, DateTimeKind::Utc}), May1Timestamp);
    EXPECT_EQ(Write<QmxDateTimeFormatter>(DateTime{ticks, DateTimeKind::Unspecified}), May1Timestamp);
    // 10:30 on a clock two hours east of UTC is 08:30 UTC.
    EXPECT_EQ(Write<QmxDateTimeFormatter>(DateTime{ticks, DateTimeKind::Local}),
              (Bytes{0xd6, 0xff, 0x66, 0x31, 0xfd, 0x88}));
    EXPECT_EQ(Write<QmxDateTimeFormatter>(DateTime{ticks + 2'500'000, DateTimeKind::Utc}),
              (Bytes{0xd7, 0xff, 0x3b, 0x9a, 0xca, 0x00, 0x66, 0x32, 0x19, 0xa8}));
    EXPECT_EQ(Write<QmxDateTimeFormatter>(DateTime{}),
              (Bytes{0xc7, 0x0c, 0xff, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xf1, 0x88, 0x6e, 0x09, 0x00}));
    // The largest value is one tick below the next second, so the nanoseconds are 999'999'900
    // (0x3b9ac99c). Its seconds exceed 34 bits, which forces the twelve-byte form.
    EXPECT_EQ(Write<QmxDateTimeFormatter>(DateTime{DateTimeOffset::MaxTicks, DateTimeKind::Utc}),
              (Bytes{0xc7, 0x0c, 0xff, 0x3b, 0x9a, 0xc9, 0x9c, 0, 0, 0, 0x3a, 0xff, 0xf4, 0x41, 0x7f}));
}

TEST(QmxDateTimeFormatter, ReadsATimestampAsUtcAndATextAsWritten)
{
    // The expected kind follows the input: UTC for a timestamp, unspecified for text without a
    // zone. Text with a zone is converted, so 12:30 at +02:00 becomes 10:30 UTC.
    EXPECT_EQ(ReadPlain(May1Timestamp), (DateTime{May1.Ticks, DateTimeKind::Utc}));
    EXPECT_EQ(ReadPlain(Text("2024-05-01T10:30:00")), (DateTime{May1.Ticks, DateTimeKind::Unspecified}));
    EXPECT_EQ(ReadPlain(Text("2024-05-01T10:30:00Z")), (DateTime{May1.Ticks, DateTimeKind::Utc}));
    EXPECT_EQ(ReadPlain(Text("2024-05-01T12:30:00+02:00")), (DateTime{May1.Ticks, DateTimeKind::Utc}));
    // Nil, a time without a date and an array are refused; the array form belongs to the formatter
    // with offset.
    for (const Bytes& bytes : {Bytes{0xc0}, Text("10:30"), Bytes{0x92, 0x01, 0x02}}) {
        SaveReader r(bytes);
        EXPECT_THROW(QmxDateTimeFormatter::Instance().Deserialize(r), SaveFormatException);
    }
}

} // namespace
} // namespace QMX::Persistence
