/*
 * Converts the 28-byte save prefix between struct fields and raw bytes. ToBytes puts the version
 * at offset 0, the metadata length at 4 and the signature at 8, and Read takes them from the same
 * offsets, so the two must change together. Writing is little-endian, while reading can fall back
 * to big-endian.
 */
#include "persistence/container/SaveHeader.hpp"

#include <stdexcept>

#include "persistence/encoding/SaveFormatException.hpp"

namespace QMX::Persistence {

namespace {

std::int32_t ReadLittleEndian(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::int32_t>(std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 |
                                     std::uint32_t{b[at + 2]} << 16 | std::uint32_t{b[at + 3]} << 24);
}

std::int32_t ReadBigEndian(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::int32_t>(std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
                                     std::uint32_t{b[at + 2]} << 8 | std::uint32_t{b[at + 3]});
}

void WriteLittleEndian(std::uint8_t* out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

} // namespace

std::array<std::uint8_t, SaveHeader::Length> SaveHeader::ToBytes() const
{
    // The array has 28 - 8 = 20 bytes left for the signature, so a longer one would be copied past
    // its end.
    if (HMAC.size() != HmacLength) throw std::invalid_argument("HMAC must be 20 bytes long");
    std::array<std::uint8_t, Length> bytes{};
    WriteLittleEndian(bytes.data(), MetaDataVersion);
    WriteLittleEndian(bytes.data() + 4, MetaDataLength);
    std::copy(HMAC.begin(), HMAC.end(), bytes.begin() + 8);
    return bytes;
}

SaveHeader SaveHeader::Read(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < Length)
        throw SaveFormatException("The save is too short for its header: " + std::to_string(bytes.size()) + " bytes.");
    SaveHeader header;
    header.MetaDataVersion = ReadLittleEndian(bytes, 0);
    header.MetaDataLength = ReadLittleEndian(bytes, 4);
    // Some writers stored the fields big-endian; no real version number comes near this.
    if (header.MetaDataVersion > 1000000) {
        // A version 2 stored as 00 00 00 02 reads little-endian as 33554432 and lands here. Both
        // fields are reread, since the length was stored in the same order.
        header.MetaDataVersion = ReadBigEndian(bytes, 0);
        header.MetaDataLength = ReadBigEndian(bytes, 4);
    }
    header.HMAC.assign(bytes.begin() + 8, bytes.begin() + Length);
    return header;
}

} // namespace QMX::Persistence
