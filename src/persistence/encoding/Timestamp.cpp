/*
 * Converts between tick counts and the MessagePack timestamp extension, type -1. Writing picks the
 * smallest of the 4, 8 and 12 byte layouts that holds the value; reading tells them apart by
 * payload length alone and rejects dates out of range.
 */
#include "persistence/encoding/Timestamp.hpp"

#include <algorithm>

#include "persistence/encoding/ValueTypes.hpp"

namespace QMX::Persistence {

namespace {

constexpr std::int64_t NanosPerTick = 100;
constexpr std::int64_t MaxUnixSeconds = 253'402'300'799; // 9999-12-31 23:59:59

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

void WriteTimestamp(SaveWriter& w, std::int64_t ticks)
{
    // Clamping at 0 also keeps the remainder below from being negative, which the unsigned nanos
    // relies on.
    ticks = std::clamp<std::int64_t>(ticks, 0, DateTimeOffset::MaxTicks);
    const std::int64_t seconds = ticks / DateTimeOffset::TicksPerSecond - DateTimeOffset::UnixEpochSeconds;
    const std::uint32_t nanos = static_cast<std::uint32_t>((ticks % DateTimeOffset::TicksPerSecond) * NanosPerTick);
    unsigned char data[12];
    // Ticks before 1970 give negative seconds, which only the 12-byte layout can hold.
    if (nanos == 0 && seconds >= 0 && seconds <= std::int64_t{0xffffffff}) {
        PutBigEndian(data, static_cast<std::uint64_t>(seconds), 4);
        w.ExtHeader(4, -1);
        w.Raw(data, 4);
    } else if (seconds >= 0 && seconds < (std::int64_t{1} << 34)) {
        // Nanos stay below 2^30, so they fit exactly above the 34 bits of seconds.
        PutBigEndian(data, (std::uint64_t{nanos} << 34) | static_cast<std::uint64_t>(seconds), 8);
        w.ExtHeader(8, -1);
        w.Raw(data, 8);
    } else {
        PutBigEndian(data, nanos, 4);
        PutBigEndian(data + 4, static_cast<std::uint64_t>(seconds), 8);
        w.ExtHeader(12, -1);
        w.Raw(data, 12);
    }
}

std::int64_t ReadTimestamp(SaveReader& r)
{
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
        // The cast restores the sign of seconds before 1970.
        seconds = static_cast<std::int64_t>(GetBigEndian(d + 4, 8));
        break;
    default:
        r.Fail("a timestamp of 4, 8 or 12 bytes was expected");
    }
    // Thirty bits can hold up to 1073741823, so nanos need their own check. Bounding seconds here
    // also keeps the arithmetic below from overflowing.
    if (nanos >= 1'000'000'000 || seconds < -DateTimeOffset::UnixEpochSeconds || seconds > MaxUnixSeconds)
        r.Fail("a timestamp outside the representable dates");
    // Precision finer than a tick is dropped: 250 ns becomes 2 ticks.
    return (seconds + DateTimeOffset::UnixEpochSeconds) * DateTimeOffset::TicksPerSecond +
           static_cast<std::int64_t>(nanos) / NanosPerTick;
}

} // namespace QMX::Persistence
