/*
 * Decodes MessagePack values from a byte buffer by moving one cursor, pos_, forward. A reader
 * peeks at the type code, steps past it, then takes the payload through Take, which throws when
 * too few bytes are left. The inline readers in the header handle the short forms and fall back to
 * the Full versions here, which accept the short forms as well and raise the errors. Failures end
 * in Fail, which throws SaveFormatException and leaves the cursor where it stopped, so a reader is
 * not meant to be resumed after one.
 */
#include "persistence/encoding/SaveReader.hpp"

#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "persistence/encoding/SaveFormatException.hpp"

namespace QMX::Persistence {

// C++ runs no destructor for an object whose constructor threw, so ~DepthScope cannot undo the
// increment. It has to be undone before Fail, which does not return.
void SaveReader::FailTooDeep() const
{
    // The scope that failed is not made, so its level is not held.
    const_cast<SaveReader*>(this)->depth_--;
    Fail("values nested deeper than " + std::to_string(maxDepth_) + " levels");
}

// The offset reported is the cursor at the time of failure: the type code itself when that was
// rejected, but the byte after the value when a decoded number is out of range.
void SaveReader::Fail(std::string_view what) const
{
    throw SaveFormatException("The save cannot be read: " + std::string(what) + " at byte " + std::to_string(pos_) +
                              ".");
}

void SaveReader::FailTruncated() const
{
    Fail("the data ends in the middle of a value");
}

void SaveReader::FailTooLarge() const
{
    Fail("the save describes far more data than it holds");
}

// Joins count bytes, most significant first, so 01 02 gives 0x0102 = 258. The eight-byte case
// copies with memcpy because the payload may lie at any alignment.
std::uint64_t SaveReader::TakeBigEndian(std::size_t count)
{
    const std::uint8_t* at = Take(count);
    if (count == 8) {
        std::uint64_t raw;
        std::memcpy(&raw, at, 8);
        return std::endian::native == std::endian::little ? __builtin_bswap64(raw) : raw;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | at[i];
    return value;
}

bool SaveReader::PeekIsString() const
{
    const std::uint8_t b = PeekByte();
    // Short strings carry their length in the code itself (0xa0 to 0xbf); 0xd9 to 0xdb are
    // followed by a length of 1, 2 or 4 bytes.
    return (b >= 0xa0 && b <= 0xbf) || (b >= 0xd9 && b <= 0xdb);
}

bool SaveReader::PeekIsArray() const
{
    const std::uint8_t b = PeekByte();
    return (b >= 0x90 && b <= 0x9f) || b == 0xdc || b == 0xdd;
}

bool SaveReader::PeekIsMap() const
{
    const std::uint8_t b = PeekByte();
    return (b >= 0x80 && b <= 0x8f) || b == 0xde || b == 0xdf;
}

bool SaveReader::PeekIsInteger() const
{
    const std::uint8_t b = PeekByte();
    // 0xcc to 0xcf are the unsigned widths and 0xd0 to 0xd3 the signed ones. The floats 0xca and
    // 0xcb sit just below and must stay out.
    return b <= 0x7f || b >= 0xe0 || (b >= 0xcc && b <= 0xd3);
}

SaveReader::Integer SaveReader::ReadInteger()
{
    const std::uint8_t b = PeekByte();
    if (b <= 0x7f) {
        ++pos_;
        return {false, b};
    }
    if (b >= 0xe0) {
        ++pos_;
        // Widening through int8_t copies the sign upwards: 0xff becomes -1, stored as 64 one bits.
        return {true, static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int8_t>(b)))};
    }
    // Flipping the sign bit and subtracting it again extends the sign. For 8 bits, 0xfe ^ 0x80 =
    // 0x7e, and 0x7e - 0x80 = -2; 0x05 comes back as 5.
    auto signExtend = [](std::uint64_t raw, int bits) {
        const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
        return static_cast<std::int64_t>((raw ^ sign) - sign);
    };
    // Negative follows the value, not the wire form, so a 5 written in a signed form can still be
    // read by ReadUInt64.
    auto signedValue = [](std::int64_t v) { return Integer{v < 0, static_cast<std::uint64_t>(v)}; };
    switch (b) {
    case 0xcc:
        ++pos_;
        return {false, TakeBigEndian(1)};
    case 0xcd:
        ++pos_;
        return {false, TakeBigEndian(2)};
    case 0xce:
        ++pos_;
        return {false, TakeBigEndian(4)};
    case 0xcf:
        ++pos_;
        return {false, TakeBigEndian(8)};
    case 0xd0:
        ++pos_;
        return signedValue(signExtend(TakeBigEndian(1), 8));
    case 0xd1:
        ++pos_;
        return signedValue(signExtend(TakeBigEndian(2), 16));
    case 0xd2:
        ++pos_;
        return signedValue(signExtend(TakeBigEndian(4), 32));
    case 0xd3:
        ++pos_;
        return signedValue(static_cast<std::int64_t>(TakeBigEndian(8)));
    default:
        Fail("an integer was expected");
    }
}

std::int64_t SaveReader::ReadInt64Full()
{
    const Integer v = ReadInteger();
    // Only an unsigned 64-bit form can exceed the limit; negative values already hold the right
    // bits for the cast.
    if (!v.Negative && v.Bits > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        Fail("an integer does not fit a signed 64-bit value");
    return static_cast<std::int64_t>(v.Bits);
}

std::uint64_t SaveReader::ReadUInt64()
{
    const Integer v = ReadInteger();
    if (v.Negative) Fail("a negative integer where an unsigned value was expected");
    return v.Bits;
}

// Reads at full width and then checks the range, so a small value is accepted even when it was
// written in a wider form.
std::int32_t SaveReader::ReadInt32Full()
{
    const std::int64_t v = ReadInt64();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        Fail("an integer does not fit a signed 32-bit value");
    return static_cast<std::int32_t>(v);
}

std::uint32_t SaveReader::ReadUInt32()
{
    const std::uint64_t v = ReadUInt64();
    if (v > std::numeric_limits<std::uint32_t>::max()) Fail("an integer does not fit an unsigned 32-bit value");
    return static_cast<std::uint32_t>(v);
}

std::int16_t SaveReader::ReadInt16()
{
    const std::int64_t v = ReadInt64();
    if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
        Fail("an integer does not fit a signed 16-bit value");
    return static_cast<std::int16_t>(v);
}

double SaveReader::ReadFloat64()
{
    const std::uint8_t b = PeekByte();
    if (b == 0xcb) {
        ++pos_;
        return std::bit_cast<double>(TakeBigEndian(8));
    }
    if (b == 0xca) {
        ++pos_;
        return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(TakeBigEndian(4))));
    }
    if (!PeekIsInteger()) Fail("a number was expected");
    const Integer v = ReadInteger();
    // A negative value must pass through int64_t first; its raw bits taken as unsigned would turn
    // -1 into about 1.8e19.
    return v.Negative ? static_cast<double>(static_cast<std::int64_t>(v.Bits)) : static_cast<double>(v.Bits);
}

// A stored 32-bit float is returned bit for bit; other numeric forms go through double and are
// rounded to float.
float SaveReader::ReadFloat32()
{
    if (PeekByte() == 0xca) {
        ++pos_;
        return std::bit_cast<float>(static_cast<std::uint32_t>(TakeBigEndian(4)));
    }
    return static_cast<float>(ReadFloat64());
}

bool SaveReader::ReadBoolFull()
{
    const std::uint8_t b = PeekByte();
    if (b != 0xc2 && b != 0xc3) Fail("true or false was expected");
    ++pos_;
    return b == 0xc3;
}

// The view points into the input buffer, so it must not outlive those bytes.
std::string_view SaveReader::ReadStringBytesFull()
{
    const std::uint8_t b = PeekByte();
    std::size_t length = 0;
    // ReadStringBytes passes a short string on only when its bytes run out, in which case Take
    // below throws.
    if (b >= 0xa0 && b <= 0xbf) {
        ++pos_;
        length = b & 0x1f;
    } else if (b == 0xd9) {
        ++pos_;
        length = TakeBigEndian(1);
    } else if (b == 0xda) {
        ++pos_;
        length = TakeBigEndian(2);
    } else if (b == 0xdb) {
        ++pos_;
        length = TakeBigEndian(4);
    } else {
        Fail("a string was expected");
    }
    const std::uint8_t* at = Take(length);
    return {reinterpret_cast<const char*>(at), length};
}

std::uint32_t SaveReader::ReadMapHeaderFull()
{
    const std::uint8_t b = PeekByte();
    // Held in 64 bits so that doubling the largest 32-bit count, 4294967295, cannot wrap in the
    // check below.
    std::uint64_t count = 0;
    if (b >= 0x80 && b <= 0x8f) {
        ++pos_;
        count = b & 0x0f;
    } else if (b == 0xde) {
        ++pos_;
        count = TakeBigEndian(2);
    } else if (b == 0xdf) {
        ++pos_;
        count = TakeBigEndian(4);
    } else {
        Fail("a map was expected");
    }
    // Every entry takes at least two bytes, so a count larger than that is a lie about the data.
    if (count * 2 > Remaining()) Fail("a map claims more entries than the data holds");
    return static_cast<std::uint32_t>(count);
}

std::uint32_t SaveReader::ReadArrayHeaderFull()
{
    const std::uint8_t b = PeekByte();
    std::uint64_t count = 0;
    if (b >= 0x90 && b <= 0x9f) {
        ++pos_;
        count = b & 0x0f;
    } else if (b == 0xdc) {
        ++pos_;
        count = TakeBigEndian(2);
    } else if (b == 0xdd) {
        ++pos_;
        count = TakeBigEndian(4);
    } else {
        Fail("an array was expected");
    }
    // Every element takes at least one byte, so a header claiming 1000 elements with 10 bytes left
    // is refused before a caller acts on the count.
    if (count > Remaining()) Fail("an array claims more elements than the data holds");
    return static_cast<std::uint32_t>(count);
}

SaveReader::Extension SaveReader::ReadExtension()
{
    const std::uint8_t b = PeekByte();
    std::size_t length = 0;
    switch (b) {
    case 0xd4:
        ++pos_;
        length = 1;
        break;
    case 0xd5:
        ++pos_;
        length = 2;
        break;
    case 0xd6:
        ++pos_;
        length = 4;
        break;
    case 0xd7:
        ++pos_;
        length = 8;
        break;
    case 0xd8:
        ++pos_;
        length = 16;
        break;
    case 0xc7:
        ++pos_;
        length = TakeBigEndian(1);
        break;
    case 0xc8:
        ++pos_;
        length = TakeBigEndian(2);
        break;
    case 0xc9:
        ++pos_;
        length = TakeBigEndian(4);
        break;
    default:
        Fail("an extension was expected");
    }
    // The type byte sits between the length and the payload and is not counted in the length: c7
    // 05 63 means type 99 followed by 5 bytes.
    const auto type = static_cast<std::int8_t>(*Take(1));
    const std::uint8_t* at = Take(length);
    return {type, {at, length}};
}

// Recurses into maps and arrays; the DepthScope taken at each level bounds the recursion, so
// hostile nesting throws instead of exhausting the stack.
void SaveReader::Skip()
{
    const std::uint8_t b = PeekByte();
    if (b <= 0x7f || b >= 0xe0 || b == 0xc0 || b == 0xc2 || b == 0xc3) {
        ++pos_;
        return;
    }
    if (PeekIsString()) {
        ReadStringBytes();
        return;
    }
    if (PeekIsInteger()) {
        ReadInteger();
        return;
    }
    if (PeekIsMap()) {
        DepthScope depth(*this);
        const std::uint32_t count = ReadMapHeader();
        for (std::uint32_t i = 0; i < count; ++i) {
            // One call for the key and one for the value; a key may itself be any kind of value.
            Skip();
            Skip();
        }
        return;
    }
    if (PeekIsArray()) {
        DepthScope depth(*this);
        const std::uint32_t count = ReadArrayHeader();
        for (std::uint32_t i = 0; i < count; ++i)
            Skip();
        return;
    }
    switch (b) {
    case 0xca:
        ++pos_;
        Take(4);
        return;
    case 0xcb:
        ++pos_;
        Take(8);
        return;
    case 0xc4:
        ++pos_;
        // The inner call runs first and moves past the length, so the outer Take starts at the
        // payload.
        Take(TakeBigEndian(1));
        return;
    case 0xc5:
        ++pos_;
        Take(TakeBigEndian(2));
        return;
    case 0xc6:
        ++pos_;
        Take(TakeBigEndian(4));
        return;
    case 0xd4:
    case 0xd5:
    case 0xd6:
    case 0xd7:
    case 0xd8:
    case 0xc7:
    case 0xc8:
    case 0xc9:
        ReadExtension();
        return;
    default:
        // Only 0xc1, which MessagePack never assigns, gets this far.
        Fail("an unknown type code");
    }
}

} // namespace QMX::Persistence
