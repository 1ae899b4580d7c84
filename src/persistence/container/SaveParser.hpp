#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/records/RootRecords.hpp"

namespace QMX::Persistence {

/// Signing and the metadata's JSON form.
struct SaveParser
{
    /// HMAC-SHA1 over the compressed game data, keyed with the key's UTF-8 bytes.
    static std::vector<std::uint8_t> CreateSignature(std::span<const std::uint8_t> gameDataPacked,
                                                     std::string_view key);
    static bool VerifySignature(std::span<const std::uint8_t> gameDataPacked, std::string_view key,
                                std::span<const std::uint8_t> expected);
    /// Compact JSON, members in the record's order, then "ThisMetaDataVersion": 2.
    static std::string MetaDataToJson(const SaveMetaData& metaData);
    /// InvalidOperationError "Metadata does not exist." for JSON null; JSON errors propagate.
    static SaveMetaData MetaDataFromJson(std::string_view json);

    /// ISO 8601 with up to seven fractional digits (trailing zeros dropped) and the offset,
    /// e.g. "2024-05-01T10:15:30.25+00:00".
    static std::string FormatIsoTime(const DateTimeOffset& time);
    /// Reads that form (also "Z" for UTC); std::invalid_argument for anything else.
    static DateTimeOffset ParseIsoTime(std::string_view text);
};

} // namespace QMX::Persistence
