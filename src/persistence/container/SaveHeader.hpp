#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace QMX::Persistence {

/// The fixed 28 bytes in front of every packed save: metadata version, metadata length and the signature.
struct SaveHeader
{
    static constexpr std::size_t Length = 28;
    static constexpr std::size_t HmacLength = 20;
    static constexpr const char* FileExtension = "qsave";

    std::int32_t MetaDataVersion = 0;
    std::int32_t MetaDataLength = 0;
    std::vector<std::uint8_t> HMAC;

    /// Little-endian fields, then the signature; std::invalid_argument "HMAC must be 20 bytes long" otherwise.
    std::array<std::uint8_t, Length> ToBytes() const;
    /// Reads the fields little-endian, or big-endian when the first one reads above 1000000 that way.
    /// SaveFormatException when fewer than 28 bytes are given.
    static SaveHeader Read(std::span<const std::uint8_t> bytes);
};

} // namespace QMX::Persistence
