/*
 * Pins the exact bytes of the save format's MessagePack values, its LZ4 frame and the JSON form of
 * game time. Encode and Decode drive one Codec at a time through a SaveWriter or SaveReader, so
 * expected bytes are written out by hand and a change on either side shows up alone. The frame
 * tests work a level higher, on whole byte documents passed through SaveSerializer's Compress,
 * TryDecompress and Deserialize. Input that does not fit the requested type is expected to end in
 * SaveFormatException. The tests share no state, so their order does not matter.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "persistence/encoding/Codec.hpp"
#include "persistence/encoding/GameTimeJson.hpp"
#include "persistence/encoding/SaveSerializer.hpp"

namespace QMX::Persistence {
namespace {

using Bytes = std::vector<std::uint8_t>;

// T is deduced when the argument already has the codec's type, as in Encode(may1). Elsewhere it
// must be spelled out, because std::nullopt or a plain literal would pick the wrong codec or none.
template <class T> Bytes Encode(T value)
{
    SaveWriter w;
    Codec<T>::Write(w, value);
    return w.Take();
}

// The target is value-initialised first, so a field the reader leaves alone shows up as zero in
// the result.
template <class T> T Decode(const Bytes& bytes)
{
    SaveReader r(bytes);
    T value{};
    Codec<T>::Read(r, value);
    // A codec that stops early fails here even if its value is right. When Read throws, this line
    // is not reached, so the refusal tests check the exception alone.
    EXPECT_TRUE(r.AtEnd());
    return value;
}

TEST(SaveValueForms, IntegersTakeTheirShortestFormAndUnsignedFormsFromZeroUp)
{
    // The rows sit on both sides of each width limit. 127 is the last one-byte value and 128 needs
    // 0xcc; -32 is the last negative one and -33 needs 0xd0, whose payload 0xdf is 223 - 256 =
    // -33. Non-negative values use the unsigned forms, so 200 is 0xcc 0xc8 and not a two-byte
    // int16.
    struct Case
    {
        std::int64_t value;
        Bytes bytes;
    } const cases[] = {
        {0, {0x00}},
        {5, {0x05}},
        {127, {0x7f}},
        {128, {0xcc, 0x80}},
        {200, {0xcc, 0xc8}},
        {255, {0xcc, 0xff}},
        {256, {0xcd, 0x01, 0x00}},
        {65535, {0xcd, 0xff, 0xff}},
        {70000, {0xce, 0x00, 0x01, 0x11, 0x70}},
        {4294967295LL, {0xce, 0xff, 0xff, 0xff, 0xff}},
        {4294967296LL, {0xcf, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {-1, {0xff}},
        {-32, {0xe0}},
        {-33, {0xd0, 0xdf}},
        {-100, {0xd0, 0x9c}},
        {-128, {0xd0, 0x80}},
        {-129, {0xd1, 0xff, 0x7f}},
        {-32768, {0xd1, 0x80, 0x00}},
        {-32769, {0xd2, 0xff, 0xff, 0x7f, 0xff}},
        {-2147483648LL, {0xd2, 0x80, 0x00, 0x00, 0x00}},
        {-2147483649LL, {0xd3, 0xff, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encode<std::int64_t>(c.value), c.bytes) << c.value;
        EXPECT_EQ(Decode<std::int64_t>(c.bytes), c.value) << c.value;
        // The bytes must depend on the value and not on the C++ type, so rows that fit are written
        // again as int32. The cast would change the others, such as 4294967296.
        if (c.value >= INT32_MIN && c.value <= INT32_MAX) {
            EXPECT_EQ(Encode<std::int32_t>(static_cast<std::int32_t>(c.value)), c.bytes) << c.value;
        }
    }
    // 4000000000 is 0xee6b2800, which is above INT32_MAX, so a writer that went through a signed
    // 32-bit value would produce a negative form here.
    EXPECT_EQ(Encode<std::uint32_t>(4000000000u), (Bytes{0xce, 0xee, 0x6b, 0x28, 0x00}));
}

TEST(SaveValueForms, IntegerReadsAcceptAnyFormThatFitsAndRefuseTheRest)
{
    // The width on the wire does not decide; the value does. Nine bytes holding 5 are a valid
    // int32.
    EXPECT_EQ(Decode<std::int32_t>({0xd3, 0, 0, 0, 0, 0, 0, 0, 0x05}), 5);
    EXPECT_EQ(Decode<std::int32_t>({0xcf, 0, 0, 0, 0, 0x7f, 0xff, 0xff, 0xff}), INT32_MAX);
    // The refusals start one step past a limit: 0x80000000 is INT32_MAX + 1, and 0xff is -1, which
    // no unsigned type holds. The uint64 below is 2^63, one more than INT64_MAX.
    EXPECT_THROW(Decode<std::int32_t>({0xce, 0x80, 0, 0, 0}), SaveFormatException);
    EXPECT_THROW(Decode<std::uint32_t>({0xff}), SaveFormatException);
    EXPECT_THROW(Decode<std::int64_t>({0xcf, 0x80, 0, 0, 0, 0, 0, 0, 0}), SaveFormatException);
    // 0x40400000 is 3.0f. Even a whole number is refused for an integer field when it arrives as a
    // float, and so is nil when the field is not optional.
    EXPECT_THROW(Decode<std::int32_t>({0xca, 0x40, 0x40, 0, 0}), SaveFormatException);
    EXPECT_THROW(Decode<std::int32_t>({0xc0}), SaveFormatException);
}

TEST(SaveValueForms, FloatsKeepTheirWidthAndReadFromAnyNumber)
{
    EXPECT_EQ(Encode<float>(2.5f), (Bytes{0xca, 0x40, 0x20, 0x00, 0x00}));
    // Zero still takes the full five bytes. Floats are not shortened to an integer form on
    // writing, although reading accepts one.
    EXPECT_EQ(Encode<float>(0.0f), (Bytes{0xca, 0, 0, 0, 0}));
    EXPECT_EQ(Encode<double>(120.5), (Bytes{0xcb, 0x40, 0x5e, 0x20, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Encode<double>(0.0), (Bytes{0xcb, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Decode<float>({0x03}), 3.0f);
    // 120.5 has an exact float representation, so narrowing the float64 loses nothing and the
    // comparison can be exact.
    EXPECT_EQ(Decode<float>({0xcb, 0x40, 0x5e, 0x20, 0, 0, 0, 0, 0}), 120.5f);
    EXPECT_EQ(Decode<double>({0xca, 0x40, 0x20, 0x00, 0x00}), 2.5);
    EXPECT_EQ(Decode<double>({0xd0, 0x9c}), -100.0);
    EXPECT_THROW(Decode<double>({0xa1, 'x'}), SaveFormatException);
}

TEST(SaveValueForms, StringsUseFixstrThenStr8AndNilForUnset)
{
    EXPECT_EQ(Encode<NullableString>(std::nullopt), (Bytes{0xc0}));
    EXPECT_EQ(Encode<NullableString>(std::string("Id")), (Bytes{0xa2, 'I', 'd'}));
    const std::string s31(31, 'a'), s32(32, 'b'), s256(256, 'c');
    Bytes b31 = Encode<NullableString>(s31);
    // 31 is the longest length that fits in the marker itself: 0xa0 | 31 = 0xbf. One character
    // more moves the length to a byte of its own after 0xd9, and 256 needs the two bytes 0x01 0x00
    // after 0xda.
    EXPECT_EQ(b31[0], 0xbf);
    Bytes b32 = Encode<NullableString>(s32);
    EXPECT_EQ((Bytes{b32[0], b32[1]}), (Bytes{0xd9, 32}));
    Bytes b256 = Encode<NullableString>(s256);
    EXPECT_EQ((Bytes{b256[0], b256[1], b256[2]}), (Bytes{0xda, 0x01, 0x00}));
    EXPECT_EQ(Decode<NullableString>(b32), s32);
    EXPECT_EQ(Decode<NullableString>({0xc0}), std::nullopt);
    // The header promises five bytes and one follows, so the reader must throw instead of running
    // past the end of its input.
    EXPECT_THROW(Decode<NullableString>({0xd9, 5, 'a'}), SaveFormatException);
}

TEST(SaveValueForms, BoolsAndOptionalNumbers)
{
    EXPECT_EQ(Encode<bool>(false), (Bytes{0xc2}));
    EXPECT_EQ(Encode<bool>(true), (Bytes{0xc3}));
    // There is no conversion from numbers: 1 is not accepted as true.
    EXPECT_THROW(Decode<bool>({0x01}), SaveFormatException);
    EXPECT_EQ(Encode<std::optional<std::int32_t>>(std::nullopt), (Bytes{0xc0}));
    // An optional adds no wrapper around its value, so a set one has the same bytes as the plain
    // number and nil alone marks the unset one.
    EXPECT_EQ(Encode<std::optional<std::int32_t>>(3), (Bytes{0x03}));
    EXPECT_EQ(Decode<std::optional<double>>({0xc0}), std::nullopt);
    EXPECT_EQ(Decode<std::optional<double>>({0x02}), 2.0);
}

TEST(SaveValueForms, ListsAndDictionariesKeepTheirOrder)
{
    // An unset list is nil, which keeps it distinct from an empty array.
    EXPECT_EQ(Encode<List<std::int32_t>>(std::nullopt), (Bytes{0xc0}));
    EXPECT_EQ(Encode<List<std::int32_t>>(std::vector<std::int32_t>{58, 209}), (Bytes{0x92, 0x3a, 0xcc, 0xd1}));
    OrderedMap<std::int32_t, double> spawn;
    // 300 goes in before 100, so a map that sorted its keys would fail. The expected bytes begin
    // with 0xcd 0x01 0x2c (300) and 0x64 (100) follows the first value.
    spawn.Set(300, 120.5);
    spawn.Set(100, 1.0);
    const Bytes expected = {0x82, 0xcd, 0x01, 0x2c, 0xcb, 0x40, 0x5e, 0x20, 0, 0, 0, 0,
                            0,    0x64, 0xcb, 0x3f, 0xf0, 0,    0,    0,    0, 0, 0};
    EXPECT_EQ((Encode<Dictionary<std::int32_t, double>>(spawn)), expected);
    // A key repeated inside one dictionary: the later value wins.
    auto map = (Decode<Dictionary<std::string, bool>>)({0x82, 0xa1, 'a', 0xc2, 0xa1, 'a', 0xc3});
    ASSERT_TRUE(map);
    EXPECT_EQ(map->size(), 1u);
    EXPECT_TRUE(*map->Find("a"));
    // The key is nil. A dictionary key must be a real string, although NullableString accepts nil
    // as a value.
    EXPECT_THROW((Decode<Dictionary<std::string, bool>>({0x81, 0xc0, 0xc3})), SaveFormatException);
}

TEST(SaveValueForms, MapAndArrayHeadersTakeTheirShortestForm)
{
    std::vector<std::int32_t> fifteen(15, 1), sixteen(16, 1);
    // 15 is the last count held in the marker, 0x90 | 15 = 0x9f. Sixteen elements need 0xdc and a
    // two-byte count, 0x00 0x10.
    EXPECT_EQ(Encode<std::vector<std::int32_t>>(fifteen)[0], 0x9f);
    Bytes b16 = Encode<std::vector<std::int32_t>>(sixteen);
    EXPECT_EQ((Bytes{b16[0], b16[1], b16[2]}), (Bytes{0xdc, 0x00, 0x10}));
}

TEST(SaveValueForms, GameTimeIsAMapOfValueAndNeverNil)
{
    // A one-entry map, the five-letter key "Value", then a float64 whose bits 0x7ff0 followed by
    // zeros are positive infinity.
    const Bytes infinity = {0x81, 0xa5, 'V', 'a', 'l', 'u', 'e', 0xcb, 0x7f, 0xf0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Encode<GameTimeSaveModel>(std::numeric_limits<double>::infinity()), infinity);
    EXPECT_TRUE(std::isinf(Decode<GameTimeSaveModel>(infinity).Value));
    // An extra key and no "Value" reads as 0; a later "Value" wins.
    EXPECT_EQ(Decode<GameTimeSaveModel>({0x81, 0xa1, 'X', 0x05}).Value, 0.0);
    EXPECT_EQ(
        Decode<GameTimeSaveModel>({0x82, 0xa5, 'V', 'a', 'l', 'u', 'e', 0x01, 0xa5, 'V', 'a', 'l', 'u', 'e', 0x02})
            .Value,
        2.0);
    try {
        Decode<GameTimeSaveModel>({0xc0});
        // Reached only when the decode returned normally, which would otherwise let the test pass
        // without looking at the message.
        FAIL();
    } catch (const SaveFormatException& e) {
        EXPECT_STREQ(e.what(), "typecode is null, struct not supported");
    }
    // Only positive infinity is replaced by the limit; negative infinity comes back as it was.
    EXPECT_EQ(GameTimeSaveModel(std::numeric_limits<double>::infinity()).LimitInfinityTo(5), 5);
    EXPECT_EQ(GameTimeSaveModel(-std::numeric_limits<double>::infinity()).LimitInfinityTo(5),
              -std::numeric_limits<double>::infinity());
}

TEST(SaveValueForms, VectorsAndRotationsAreFloat32Arrays)
{
    // A vector is one array marker and three five-byte floats, 16 bytes in all. The rotation below
    // has four floats, hence 1 + 4 * 5 = 21.
    EXPECT_EQ(Encode<std::optional<Vector3SaveModel>>(Vector3SaveModel(1, 2, 0)),
              (Bytes{0x93, 0xca, 0x3f, 0x80, 0, 0, 0xca, 0x40, 0, 0, 0, 0xca, 0, 0, 0, 0}));
    EXPECT_EQ(Encode<std::optional<QuaternionSaveModel>>(std::nullopt), (Bytes{0xc0}));
    EXPECT_EQ(Encode<std::optional<QuaternionSaveModel>>(QuaternionSaveModel(0, 0, 0, 1)).size(), 21u);
    // Four elements: the fourth is dropped; two elements: Z stays 0.
    EXPECT_EQ(Decode<Vector3SaveModel>({0x94, 0x01, 0x02, 0x03, 0x04}), Vector3SaveModel(1, 2, 3));
    EXPECT_EQ(Decode<Vector3SaveModel>({0x92, 0x01, 0x02}), Vector3SaveModel(1, 2, 0));
    EXPECT_THROW(Decode<Vector3SaveModel>({0x81, 0xa1, 'X', 0x01}), SaveFormatException);
}

TEST(SaveValueForms, DateTimeOffsetTakesTheSmallestTimestamp)
{
    // The seconds hold the clock reading as given, without subtracting the offset: 0x663219a8 is
    // 1714559400, which is 10:30 on that day counted as if in UTC. The offset of 120 minutes
    // follows as its own array element, 0x78.
    const auto may1 = DateTimeOffset::FromCivil(2024, 5, 1, 10, 30, 0, 0, 120);
    const Bytes ts32 = {0x92, 0xd6, 0xff, 0x66, 0x32, 0x19, 0xa8, 0x78};
    EXPECT_EQ(Encode(may1), ts32);
    EXPECT_EQ(Decode<DateTimeOffset>(ts32), may1);

    // The fraction counts ticks of 100 ns, so 2500000 ticks are 250000000 ns. The 64-bit form
    // keeps nanoseconds in its upper 30 bits, and 250000000 << 2 is 0x3b9aca00, the first four
    // payload bytes.
    const auto quarter = DateTimeOffset::FromCivil(2024, 5, 1, 10, 30, 0, 2'500'000, 120);
    const Bytes ts64 = {0x92, 0xd7, 0xff, 0x3b, 0x9a, 0xca, 0x00, 0x66, 0x32, 0x19, 0xa8, 0x78};
    EXPECT_EQ(Encode(quarter), ts64);
    EXPECT_EQ(Decode<DateTimeOffset>(ts64), quarter);

    // The zero value: seconds -62135596800 in the 96-bit form.
    const Bytes zero = {0x92, 0xc7, 0x0c, 0xff, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xf1, 0x88, 0x6e, 0x09, 0x00, 0x00};
    // Negative seconds have no place in the two shorter forms, whose seconds are unsigned, so even
    // a value without a fraction needs the 12-byte extension.
    EXPECT_EQ(Encode(DateTimeOffset{}), zero);
    EXPECT_EQ(Decode<DateTimeOffset>(zero), DateTimeOffset{});

    // The largest value: seconds 253402300799, nanoseconds 999999900.
    const Bytes max = {0x92, 0xc7, 0x0c, 0xff, 0x3b, 0x9a, 0xc9, 0x9c, 0, 0, 0, 0x3a, 0xff, 0xf4, 0x41, 0x7f, 0x00};
    // 253402300799 seconds do not fit the 34 bits of the 64-bit form, so the upper end of the
    // range takes the 96-bit form as well.
    EXPECT_EQ(Encode(DateTimeOffset::MaxValue()), max);
    EXPECT_EQ(Decode<DateTimeOffset>(max), DateTimeOffset::MaxValue());

    const auto noon = DateTimeOffset::FromCivil(2024, 1, 1, 12, 0, 0, 0, 120);
    EXPECT_EQ(Encode(noon)[1], 0xd6);
    const Bytes west = Encode(DateTimeOffset::FromCivil(2024, 5, 1, 9, 0, 0, 0, -300));
    // The offset is the last element, so it can be checked from the end: 0xd1 marks an int16, and
    // 0xfed4 is 65236 - 65536 = -300.
    EXPECT_EQ((Bytes(west.end() - 3, west.end())), (Bytes{0xd1, 0xfe, 0xd4}));
}

// Date arithmetic can step past the first or last representable instant (a "never" date moved on);
// the save must still load, so such a date is written as the nearest end of the range.
TEST(SaveValueForms, DateTimeOffsetOutsideTheRangeIsWrittenAsItsNearestEnd)
{
    const std::int64_t max = DateTimeOffset::MaxTicks;
    struct Case
    {
        // Each pair is ticks, then offset in minutes. Only the ticks are clamped; the offset
        // survives, so one day before zero at offset 60 reads back as {0, 60}.
        DateTimeOffset written, read;
    } const cases[] = {
        {{-1, 0}, {0, 0}},
        {{-DateTimeOffset::TicksPerSecond * 86400, 60}, {0, 60}},
        {{std::numeric_limits<std::int64_t>::min(), 0}, {0, 0}},
        {{max + 1, 0}, {max, 0}},
        {{max + DateTimeOffset::TicksPerSecond * 3600, -120}, {max, -120}},
        {{std::numeric_limits<std::int64_t>::max(), 0}, {max, 0}},
    };
    for (const auto& c : cases) {
        DateTimeOffset read;
        // The assertion separates a date the reader refuses from one that reads back with the
        // wrong value.
        ASSERT_NO_THROW(read = Decode<DateTimeOffset>(Encode(c.written))) << c.written.Ticks;
        EXPECT_EQ(read, c.read) << c.written.Ticks;
    }
}

TEST(SaveValueForms, CivilDatesOutsideTheCalendarAreRefused)
{
    // Each row breaks one limit. 29 February fails for 2023 but is accepted for the leap year 2024
    // below, so the day is checked against the month and year and not just against 31.
    struct Case
    {
        int year, month, day;
    } const bad[] = {{2024, 0, 1},  {2024, 13, 1}, {2024, 1, 0}, {2024, 1, 32},
                     {2023, 2, 29}, {2024, 4, 31}, {0, 1, 1},    {10000, 1, 1}};
    for (const auto& c : bad)
        EXPECT_THROW(DateTimeOffset::FromCivil(c.year, c.month, c.day, 0, 0, 0), std::out_of_range)
            << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(DateTimeOffset::FromCivil(2024, 2, 29, 0, 0, 0).ToString(), "02/29/2024 00:00:00 +00:00");
    // 9999999 ticks is the last fraction of a second, so this is the final instant that can be
    // represented and must equal MaxValue exactly.
    EXPECT_EQ(DateTimeOffset::FromCivil(9999, 12, 31, 23, 59, 59, 9'999'999), DateTimeOffset::MaxValue());
}

TEST(SaveValueForms, DateTimeOffsetRejectsOtherShapes)
{
    try {
        Decode<DateTimeOffset>({0x93, 0xd6, 0xff, 0, 0, 0, 0, 0x00, 0x00});
        FAIL();
    } catch (const SaveFormatException& e) {
        EXPECT_STREQ(e.what(), "Invalid DateTimeOffset format.");
    }
    // In turn: a string where the timestamp belongs, an extension of type 5 instead of 0xff (-1),
    // and an offset of 0x8000 = 32768, one more than an int16 holds.
    EXPECT_THROW(Decode<DateTimeOffset>({0x92, 0xa3, 'n', 'o', 'w', 0x00}), SaveFormatException);
    EXPECT_THROW(Decode<DateTimeOffset>({0x92, 0xd6, 0x05, 0, 0, 0, 0, 0x00}), SaveFormatException);
    EXPECT_THROW(Decode<DateTimeOffset>({0x92, 0xd6, 0xff, 0, 0, 0, 0, 0xcd, 0x80, 0x00}), SaveFormatException);
    // Nanoseconds of a second or more cannot be a clock reading.
    EXPECT_THROW(Decode<DateTimeOffset>({0x92, 0xd7, 0xff, 0xff, 0xff, 0xff, 0xfc, 0, 0, 0, 0, 0x00}),
                 SaveFormatException);
}

TEST(SaveValueForms, PlainValuesKeepTheirKindButNotTheirWidth)
{
    std::vector<PlainValue> values = {std::monostate{}, true, std::int64_t{200}, 1.5f, 2.5, std::string("x")};
    const Bytes bytes = Encode(values);
    EXPECT_EQ(bytes, (Bytes{0x96, 0xc0, 0xc3, 0xcc, 0xc8, 0xca, 0x3f, 0xc0, 0,    0,  0xcb,
                            0x40, 0x04, 0,    0,    0,    0,    0,    0,    0xa1, 'x'}));
    // Comparing variants also compares which alternative is held. The 200 written in two bytes
    // must return as int64, and 1.5f must stay a float beside the double 2.5.
    EXPECT_EQ(Decode<std::vector<PlainValue>>(bytes), values);
}

TEST(SaveLz4Frame, ShortDocumentsStayPlainLongOnesAreFramedAsExtension99)
{
    // 63 bytes is the longest size shown to stay plain; the document of 64 bytes below is framed.
    // For plain input TryDecompress returns an empty result and does not throw.
    const Bytes small(63, 0x01);
    EXPECT_EQ(SaveSerializer::Compress(small), small);
    EXPECT_FALSE(SaveSerializer::TryDecompress(small));

    // The document is well formed: a three-byte array header with count 61, then 61 zero bytes,
    // makes 64.
    Bytes doc(64, 0x00);
    doc[0] = 0xdc;
    doc[1] = 0x00;
    doc[2] = 61;
    const Bytes framed = SaveSerializer::Compress(doc);
    ASSERT_GE(framed.size(), 8u);
    // ext8 (the length is neither 8 nor 16), type 99, then 0xd2 and the length as big-endian int32.
    const std::size_t dataLength = framed.size() - 3;
    EXPECT_EQ(framed[0], 0xc7);
    EXPECT_EQ(framed[1], dataLength);
    EXPECT_EQ(framed[2], 99);
    EXPECT_EQ((Bytes(framed.begin() + 3, framed.begin() + 8)), (Bytes{0xd2, 0, 0, 0, 64}));
    // The round trip shows that the LZ4 block after the eight header bytes restores the document
    // exactly.
    EXPECT_EQ(*SaveSerializer::TryDecompress(framed), doc);
}

// A frame the reader would refuse must never be written: a document over the cap is stored plain.
TEST(SaveLz4Frame, DocumentsOverTheReadersCapAreStoredPlain)
{
    // The cap is set below the document's 200 bytes so that the fallback can be tested with little
    // data. The document is a three-byte header and 197 elements.
    const SaveSerializerOptions options{.MaxUncompressedLength = 100};
    Bytes doc(200, 0x01);
    doc[0] = 0xdc;
    doc[1] = 0x00;
    doc[2] = 197;
    const Bytes stored = SaveSerializer::Compress(doc, options);
    EXPECT_EQ(stored, doc);
    EXPECT_NO_THROW(EXPECT_FALSE(SaveSerializer::TryDecompress(stored, options)));
    // The cap applies to framed documents; a plain one longer than the cap still loads in full.
    EXPECT_EQ(SaveSerializer::Deserialize<std::vector<PlainValue>>(stored, options).size(), 197u);
}

TEST(SaveLz4Frame, LiesAboutTheLengthAreRefusedBeforeAllocating)
{
    // Claims 256 MiB + 1, then 200 MiB from a five-byte block, then a wrong length for a real block.
    EXPECT_THROW(SaveSerializer::TryDecompress(Bytes{0xc7, 0x06, 99, 0xd2, 0x10, 0x00, 0x00, 0x01, 0x00}),
                 SaveFormatException);
    EXPECT_THROW(SaveSerializer::TryDecompress(Bytes{0xc7, 0x06, 99, 0xd2, 0x0c, 0x80, 0x00, 0x00, 0x00}),
                 SaveFormatException);
    Bytes doc(100, 0x90);
    Bytes framed = SaveSerializer::Compress(doc);
    // Byte 3 is the int32 marker and bytes 4 to 7 are the length, so byte 7 is its lowest byte.
    // The block itself is intact and only the claim is wrong.
    framed[7] = 99; // claimed length 99 instead of 100
    EXPECT_THROW(SaveSerializer::TryDecompress(framed), SaveFormatException);
    // The extension ends right after the int32 marker, so there is no length to read.
    EXPECT_THROW(SaveSerializer::TryDecompress(Bytes{0xc7, 0x01, 99, 0xd2}), SaveFormatException);
}

} // namespace
} // namespace QMX::Persistence

namespace QMX::Persistence {
namespace {

TEST(GameTimeJson, InfinityPastTheReasonableMaximumAndThreeDecimalsOtherwise)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(GameTimeSaveModelConverter::Write(inf), "\u221e");
    // One above the limit turns into the infinity sign, while the limit itself, on the next line,
    // is still written as a number.
    EXPECT_EQ(GameTimeSaveModelConverter::Write(3153600001.0), "\u221e");
    EXPECT_EQ(GameTimeSaveModelConverter::Write(3153600000.0).dump(), "3153600000.0");
    // 0.0125 is 12.5 thousandths, and this halfway case goes to 12, while 12.3456 rounds up to
    // 12.346.
    EXPECT_EQ(GameTimeSaveModelConverter::Write(0.0125).get<double>(), 0.012);
    EXPECT_EQ(GameTimeSaveModelConverter::Write(12.3456).get<double>(), 12.346);
    EXPECT_TRUE(std::isinf(GameTimeSaveModelConverter::Read("\u221e").Value));
    // JSON null reads as 0, unlike nil in the binary form, which the codec refuses.
    EXPECT_EQ(GameTimeSaveModelConverter::Read(nullptr).Value, 0.0);
    EXPECT_EQ(GameTimeSaveModelConverter::Read(5).Value, 5.0);
    EXPECT_THROW(GameTimeSaveModelConverter::Read(nlohmann::json::array()), SaveFormatException);
}

} // namespace
} // namespace QMX::Persistence
