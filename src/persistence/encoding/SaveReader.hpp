#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace QMX::Persistence {

/// Reads MessagePack values from untrusted bytes: every length is checked against what is left, nesting is capped.
class SaveReader
{
public:
    static constexpr int DefaultMaxDepth = 128;

    explicit SaveReader(std::span<const std::uint8_t> data, int maxDepth = DefaultMaxDepth)
        : data_(data.data()), size_(data.size()), maxDepth_(maxDepth),
          budget_(data.size() * MemoryPerInputByte + MemoryAllowance)
    {}

    /// What decoding may build per byte of input. A tiny value such as an empty map can stand for a whole
    /// record, so without a ceiling a small compressed save could ask for far more memory than any real one.
    static constexpr std::size_t MemoryPerInputByte = 32;
    static constexpr std::size_t MemoryAllowance = std::size_t{1} << 20;

    /// What decoding may build per byte of a compressed save as stored: LZ4 expands up to 255:1, so the
    /// ceiling of the unpacked document alone would let a small save ask for gigabytes.
    static constexpr std::size_t MemoryPerStoredByte = 128;

    /// Lowers the ceiling (never raises it), e.g. to what the stored size allows.
    void LimitBudget(std::size_t bytes) { budget_ = bytes < budget_ ? bytes : budget_; }

    /// Accounts for memory about to be taken for decoded values; refuses a save that would pass the ceiling.
    void Charge(std::size_t bytes)
    {
        if (bytes > budget_) FailTooLarge();
        budget_ -= bytes;
    }

    /// An integer of any wire form; negative values carry their two's-complement bits.
    struct Integer
    {
        bool Negative = false;
        std::uint64_t Bits = 0;
    };

    struct Extension
    {
        std::int8_t Type = 0;
        std::span<const std::uint8_t> Data;
    };

    /// Holds one level of nesting for the lifetime of the scope.
    class DepthScope
    {
    public:
        explicit DepthScope(SaveReader& reader);
        ~DepthScope() { --reader_.depth_; }
        DepthScope(const DepthScope&) = delete;
        DepthScope& operator=(const DepthScope&) = delete;

    private:
        SaveReader& reader_;
    };

    bool AtEnd() const { return pos_ >= size_; }
    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return size_ - pos_; }

    std::uint8_t PeekByte() const
    {
        if (pos_ >= size_) FailTruncated();
        return data_[pos_];
    }
    bool PeekNil() const { return PeekByte() == 0xc0; }
    /// Consumes a nil and returns true, or leaves anything else in place.
    bool TryReadNil()
    {
        if (PeekByte() != 0xc0) return false;
        ++pos_;
        return true;
    }
    bool PeekIsString() const;
    bool PeekIsArray() const;
    bool PeekIsMap() const;
    bool PeekIsInteger() const;

    Integer ReadInteger();
    std::int64_t ReadInt64();
    std::uint64_t ReadUInt64();
    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    std::int16_t ReadInt16();
    /// Any integer or floating form.
    double ReadFloat64();
    float ReadFloat32();
    bool ReadBool();
    /// The bytes of a string value; nil is not a string here.
    std::string_view ReadStringBytes();
    /// A map header; the count is checked against the bytes that remain.
    std::uint32_t ReadMapHeader();
    /// An array header; the count is checked against the bytes that remain.
    std::uint32_t ReadArrayHeader();
    Extension ReadExtension();
    /// Skips one whole value, everything nested in it included.
    void Skip();

    [[noreturn]] void Fail(std::string_view what) const;
    [[noreturn]] void FailTruncated() const;
    [[noreturn]] void FailTooLarge() const;

private:
    const std::uint8_t* Take(std::size_t count)
    {
        if (count > size_ - pos_) FailTruncated();
        const std::uint8_t* at = data_ + pos_;
        pos_ += count;
        return at;
    }
    std::uint64_t TakeBigEndian(std::size_t count);

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    int maxDepth_;
    std::size_t budget_;
};

} // namespace QMX::Persistence
