#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/container/SaveHeader.hpp"
#include "persistence/records/RootRecords.hpp"

namespace QMX::Persistence {

/// One save as signed bytes: header, compact metadata JSON, and the whole wrapper as one LZ4-framed document.
/// The same bytes are a local save record, a cloud upload and, as Base64, a save dump.
class SaveWrapperPacked
{
public:
    /// Packs and signs the wrapper with the signing key (its UTF-8 bytes are the HMAC key).
    SaveWrapperPacked(SaveWrapper& wrapper, std::string_view signingKey);
    /// Reads header and metadata only; nothing is decompressed or verified. SaveFormatException for a header
    /// that does not fit the bytes, InvalidOperationError for another metadata version or null metadata.
    explicit SaveWrapperPacked(std::vector<std::uint8_t> bytes);

    const SaveMetaData& MetaData() const { return metaData_; }
    const SaveHeader& Header() const { return header_; }
    std::span<const std::uint8_t> Blob() const { return blob_; }
    std::span<const std::uint8_t> GameDataPacked() const;

    /// The wrapper, migrated to the current version. SaveFormatException for unreadable data and, as fixable,
    /// for a newer version.
    SaveWrapper Unpack();
    /// Deserialises and brings older game data step by step to the current version.
    SaveWrapper Migrate();

private:
    SaveHeader header_;
    SaveMetaData metaData_;
    std::vector<std::uint8_t> blob_;
};

} // namespace QMX::Persistence
