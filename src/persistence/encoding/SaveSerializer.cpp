#include "persistence/encoding/SaveSerializer.hpp"

#include <climits>
#include <memory>
#include <string>

#include <lz4.h>

namespace QMX::Persistence {

namespace {

[[noreturn]] void FailFrame(const std::string& what)
{
    throw SaveFormatException("The save cannot be read: " + what + ".");
}

// An LZ4 block cannot expand any byte into more than 255 bytes of output; a larger claim is a lie.
constexpr std::uint64_t MaxLz4Expansion = 255;

} // namespace

std::vector<std::uint8_t> SaveSerializer::Compress(std::span<const std::uint8_t> document,
                                                   const SaveSerializerOptions& options)
{
    // A frame claiming more than the reader accepts would make an unreadable save: such documents stay plain,
    // as do the ones the compressor cannot take.
    if (document.size() < options.MinimumCompressedLength || document.size() > options.MaxUncompressedLength ||
        document.size() > LZ4_MAX_INPUT_SIZE || document.size() > INT_MAX)
        return {document.begin(), document.end()};
    const int bound = LZ4_compressBound(static_cast<int>(document.size()));
    // The scratch block is overwritten by the compressor, so it is not cleared first.
    const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(bound));
    const int compressed =
        LZ4_compress_default(reinterpret_cast<const char*>(document.data()), reinterpret_cast<char*>(block.get()),
                             static_cast<int>(document.size()), bound);
    if (compressed <= 0) return {document.begin(), document.end()};
    SaveWriter writer(static_cast<std::size_t>(compressed) + 16);
    writer.ExtHeader(5 + static_cast<std::size_t>(compressed), Lz4ExtensionType);
    const auto length = static_cast<std::uint32_t>(document.size());
    const unsigned char lengthBytes[5] = {0xd2, static_cast<unsigned char>(length >> 24),
                                          static_cast<unsigned char>(length >> 16),
                                          static_cast<unsigned char>(length >> 8), static_cast<unsigned char>(length)};
    writer.Raw(lengthBytes, sizeof lengthBytes);
    writer.Raw(block.get(), static_cast<std::size_t>(compressed));
    std::vector<std::uint8_t> frame = writer.Take();
    // A frame the reader would refuse as expanding too far is stored plain, so every save written can be read.
    if (document.size() > frame.size() * options.MaxExpansion + SaveReader::MemoryAllowance)
        return {document.begin(), document.end()};
    return frame;
}

std::optional<std::vector<std::uint8_t>> SaveSerializer::TryDecompress(std::span<const std::uint8_t> data,
                                                                       const SaveSerializerOptions& options)
{
    if (data.empty()) FailFrame("the data is empty");
    const std::uint8_t first = data[0];
    const bool extension = (first >= 0xd4 && first <= 0xd8) || (first >= 0xc7 && first <= 0xc9);
    if (!extension) return std::nullopt;
    SaveReader outer(data, options.MaxDepth);
    const SaveReader::Extension ext = outer.ReadExtension();
    if (ext.Type != Lz4ExtensionType) return std::nullopt;

    SaveReader inner(ext.Data, options.MaxDepth);
    const std::int64_t claimed = inner.ReadInt64();
    const std::size_t blockSize = inner.Remaining();
    if (claimed < 0 || static_cast<std::uint64_t>(claimed) > options.MaxUncompressedLength)
        FailFrame("the compressed document claims " + std::to_string(claimed) + " bytes");
    if (static_cast<std::uint64_t>(claimed) > blockSize * MaxLz4Expansion + 64 || blockSize > INT_MAX)
        FailFrame("the compressed document is too short for the length it claims");
    // Refused before the document is unpacked, so such a save costs no memory at all.
    if (static_cast<std::uint64_t>(claimed) > data.size() * options.MaxExpansion + SaveReader::MemoryAllowance)
        FailFrame("the compressed document claims " + std::to_string(claimed) + " bytes from " +
                  std::to_string(data.size()) + ", more than a save expands");
    std::vector<std::uint8_t> plain(static_cast<std::size_t>(claimed));
    const auto* block = ext.Data.data() + inner.Position();
    const int produced =
        LZ4_decompress_safe(reinterpret_cast<const char*>(block), reinterpret_cast<char*>(plain.data()),
                            static_cast<int>(blockSize), static_cast<int>(claimed));
    if (produced != claimed) FailFrame("the compressed document is damaged");
    return plain;
}

} // namespace QMX::Persistence
