/*
 * Implements the reads and writes of value types that have saved forms of their own, so that the
 * generic codecs can reach them like any other member. Vectors and quaternions share one array
 * reader, while game times, date-times and plain values each check the incoming type themselves.
 * The position in the save lives in the reader and writer passed in, so elements must be consumed
 * in the order they were written.
 */
#include "persistence/encoding/Codec.hpp"

#include <algorithm>
#include <limits>

#include "persistence/encoding/Timestamp.hpp"

namespace QMX::Persistence {

namespace {

// Fills a struct from an array through a table of member pointers, element i going to members[i].
// The array length may differ from the table's: for a three-member vector, [1, 2] leaves the third
// member as T{} made it, and [1, 2, 3, 4] skips the 4.
template <class T> void ReadComponents(SaveReader& r, T& v, float T::*const* members, std::uint32_t memberCount)
{
    if (!r.PeekIsArray()) r.Fail("a vector must be an array");
    SaveReader::DepthScope depth(r);
    const std::uint32_t count = r.ReadArrayHeader();
    v = T{};
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i < memberCount)
            v.*members[i] = r.ReadFloat32();
        else
            r.Skip();
    }
}

} // namespace

void Codec<GameTimeSaveModel>::Read(SaveReader& r, GameTimeSaveModel& v)
{
    if (r.PeekNil()) throw SaveFormatException("typecode is null, struct not supported");
    SaveReader::DepthScope depth(r);
    const std::uint32_t count = r.ReadMapHeader();
    v.Value = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A nil key matches no name, but its value still has to be skipped, or the loop would take
        // that value for the next key.
        if (r.TryReadNil()) {
            r.Skip();
            continue;
        }
        if (r.ReadStringBytes() == "Value")
            v.Value = r.ReadFloat64();
        else
            r.Skip();
    }
}

void Codec<Vector3SaveModel>::Read(SaveReader& r, Vector3SaveModel& v)
{
    static constexpr float Vector3SaveModel::*members[] = {&Vector3SaveModel::X, &Vector3SaveModel::Y,
                                                           &Vector3SaveModel::Z};
    ReadComponents(r, v, members, 3);
}

void Codec<QuaternionSaveModel>::Read(SaveReader& r, QuaternionSaveModel& v)
{
    static constexpr float QuaternionSaveModel::*members[] = {&QuaternionSaveModel::X, &QuaternionSaveModel::Y,
                                                              &QuaternionSaveModel::Z, &QuaternionSaveModel::W};
    ReadComponents(r, v, members, 4);
}

void Codec<DateTimeOffset>::Write(SaveWriter& w, const DateTimeOffset& v)
{
    // The clock reading is written as if it were UTC; the offset travels beside it.
    w.ArrayHeader(2);
    WriteTimestamp(w, v.Ticks);
    w.Int(v.OffsetMinutes);
}

void Codec<DateTimeOffset>::Read(SaveReader& r, DateTimeOffset& v)
{
    if (!r.PeekIsArray()) r.Fail("a date-time must be an array");
    SaveReader::DepthScope depth(r);
    if (r.ReadArrayHeader() != 2) throw SaveFormatException("Invalid DateTimeOffset format.");
    // Held in a local until the offset has been read too, so v keeps its old contents if either
    // read throws.
    const std::int64_t ticks = ReadTimestamp(r);
    v.OffsetMinutes = r.ReadInt16();
    v.Ticks = ticks;
}

void Codec<PlainValue>::Write(SaveWriter& w, const PlainValue& v)
{
    struct Visitor
    {
        SaveWriter& w;
        void operator()(std::monostate) const { w.Nil(); }
        void operator()(bool b) const { w.Bool(b); }
        void operator()(std::int64_t i) const { w.Int(i); }
        void operator()(std::uint64_t u) const { w.UInt(u); }
        void operator()(float f) const { w.Float32(f); }
        void operator()(double d) const { w.Float64(d); }
        void operator()(const std::string& s) const { w.String(s); }
    };
    std::visit(Visitor{w}, v);
}

void Codec<PlainValue>::Read(SaveReader& r, PlainValue& v)
{
    const std::uint8_t b = r.PeekByte();
    if (r.TryReadNil())
        v = std::monostate{};
    else if (b == 0xc2 || b == 0xc3)
        v = r.ReadBool();
    else if (r.PeekIsInteger()) {
        const SaveReader::Integer i = r.ReadInteger();
        // Only values above the signed maximum stay unsigned: 9223372036854775808 is kept as
        // uint64_t, while 5 becomes int64_t even if it was written from a uint64_t.
        if (!i.Negative && i.Bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            v = i.Bits;
        else
            v = static_cast<std::int64_t>(i.Bits);
    } else if (b == 0xca)
        v = r.ReadFloat32();
    else if (b == 0xcb)
        v = r.ReadFloat64();
    else if (r.PeekIsString())
        v = std::string(r.ReadStringBytes());
    else
        r.Fail("a plain value (nil, bool, number or string) was expected");
}

} // namespace QMX::Persistence
