#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "persistence/encoding/Codec.hpp"

namespace QMX::Persistence {

/// The settings that every encode and decode of the save shares.
struct SaveSerializerOptions
{
    bool Compress = true;
    /// Documents shorter than this are stored plain.
    std::size_t MinimumCompressedLength = 64;
    int MaxDepth = SaveReader::DefaultMaxDepth;
    /// The largest uncompressed document a compressed frame may claim.
    std::size_t MaxUncompressedLength = std::size_t{256} << 20;
    /// The most a compressed frame may expand, beyond a first megabyte. Real saves compress about 3:1 (their
    /// ids do not compress); a frame claiming far more is a document of empty values built to be large.
    std::size_t MaxExpansion = 64;
};

/// Encodes save values as one MessagePack document, LZ4-framed as extension 99, and reads them back.
class SaveSerializer
{
public:
    static constexpr std::int8_t Lz4ExtensionType = 99;

    static SaveSerializerOptions GetSerializerOptions() { return {}; }

    template <class T> static std::vector<std::uint8_t> Serialize(T& value, const SaveSerializerOptions& options = {})
    {
        SaveWriter writer;
        if constexpr (SaveRecord<T>)
            RecordCodec<T>::Write(writer, value);
        else
            Codec<T>::Write(writer, value);
        if (!options.Compress) return writer.Take();
        return Compress(writer.Bytes(), options);
    }

    /// Throws SaveFormatException for anything that is not a readable document.
    template <class T>
    static T Deserialize(std::span<const std::uint8_t> data, const SaveSerializerOptions& options = {})
    {
        std::optional<std::vector<std::uint8_t>> plain = TryDecompress(data, options);
        SaveReader reader(plain ? std::span<const std::uint8_t>(*plain) : data, options.MaxDepth);
        // What the document may build is bounded by the bytes as stored too, not only by the unpacked ones.
        if (plain) reader.LimitBudget(data.size() * SaveReader::MemoryPerStoredByte + SaveReader::MemoryAllowance);
        T value{};
        if constexpr (SaveRecord<T>) {
            if (reader.PeekNil()) reader.Fail("the document is nil");
            RecordCodec<T>::ReadInto(reader, value);
        } else {
            Codec<T>::Read(reader, value);
        }
        return value;
    }

    /// The document as stored: plain under the minimum length, else the LZ4 extension frame.
    static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> document,
                                              const SaveSerializerOptions& options = {});
    /// The document inside an LZ4 extension frame, or nothing when the data is not framed.
    static std::optional<std::vector<std::uint8_t>> TryDecompress(std::span<const std::uint8_t> data,
                                                                  const SaveSerializerOptions& options = {});
};

} // namespace QMX::Persistence
