#include "persistence/encoding/Codec.hpp"

#include <algorithm>
#include <limits>

namespace QMX::Persistence {

namespace {

constexpr std::int64_t NanosPerTick = 100;
constexpr std::int64_t MaxUnixSeconds = 253'402'300'799; // 9999-12-31 23:59:59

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

void PutBigEndian(unsigned char* out, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        out[i] = static_cast<unsigned char>(value & 0xff);
        value >>= 8;
    }
}

std::uint64_t GetBigEndian(const std::uint8_t* in, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | in[i];
    return value;
}

} // namespace

void Codec<GameTimeSaveModel>::Read(SaveReader& r, GameTimeSaveModel& v)
{
    if (r.PeekNil()) throw SaveFormatException("typecode is null, struct not supported");
    SaveReader::DepthScope depth(r);
    const std::uint32_t count = r.ReadMapHeader();
    v.Value = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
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
    // The clock reading is written as if it were UTC; the offset travels beside it. A reading moved past
    // either end of the range is written as that end, so the save still loads.
    const std::int64_t ticks = std::clamp<std::int64_t>(v.Ticks, 0, DateTimeOffset::MaxTicks);
    const std::int64_t seconds = ticks / DateTimeOffset::TicksPerSecond - DateTimeOffset::UnixEpochSeconds;
    const std::uint32_t nanos = static_cast<std::uint32_t>((ticks % DateTimeOffset::TicksPerSecond) * NanosPerTick);
    w.ArrayHeader(2);
    unsigned char data[12];
    if (nanos == 0 && seconds >= 0 && seconds <= std::int64_t{0xffffffff}) {
        PutBigEndian(data, static_cast<std::uint64_t>(seconds), 4);
        w.ExtHeader(4, -1);
        w.Raw(data, 4);
    } else if (seconds >= 0 && seconds < (std::int64_t{1} << 34)) {
        PutBigEndian(data, (std::uint64_t{nanos} << 34) | static_cast<std::uint64_t>(seconds), 8);
        w.ExtHeader(8, -1);
        w.Raw(data, 8);
    } else {
        PutBigEndian(data, nanos, 4);
        PutBigEndian(data + 4, static_cast<std::uint64_t>(seconds), 8);
        w.ExtHeader(12, -1);
        w.Raw(data, 12);
    }
    w.Int(v.OffsetMinutes);
}

void Codec<DateTimeOffset>::Read(SaveReader& r, DateTimeOffset& v)
{
    if (!r.PeekIsArray()) r.Fail("a date-time must be an array");
    SaveReader::DepthScope depth(r);
    if (r.ReadArrayHeader() != 2) throw SaveFormatException("Invalid DateTimeOffset format.");
    const SaveReader::Extension ext = r.ReadExtension();
    if (ext.Type != -1) r.Fail("a timestamp was expected");
    std::int64_t seconds = 0;
    std::uint64_t nanos = 0;
    const std::uint8_t* d = ext.Data.data();
    switch (ext.Data.size()) {
    case 4:
        seconds = static_cast<std::int64_t>(GetBigEndian(d, 4));
        break;
    case 8: {
        const std::uint64_t packed = GetBigEndian(d, 8);
        nanos = packed >> 34;
        seconds = static_cast<std::int64_t>(packed & ((std::uint64_t{1} << 34) - 1));
        break;
    }
    case 12:
        nanos = GetBigEndian(d, 4);
        seconds = static_cast<std::int64_t>(GetBigEndian(d + 4, 8));
        break;
    default:
        r.Fail("a timestamp of 4, 8 or 12 bytes was expected");
    }
    if (nanos >= 1'000'000'000 || seconds < -DateTimeOffset::UnixEpochSeconds || seconds > MaxUnixSeconds)
        r.Fail("a timestamp outside the representable dates");
    const std::int16_t offset = r.ReadInt16();
    v.Ticks = (seconds + DateTimeOffset::UnixEpochSeconds) * DateTimeOffset::TicksPerSecond +
              static_cast<std::int64_t>(nanos) / NanosPerTick;
    v.OffsetMinutes = offset;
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
