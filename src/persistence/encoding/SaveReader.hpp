#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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
        explicit DepthScope(SaveReader& reader) : reader_(reader)
        {
            if (++reader_.depth_ > reader_.maxDepth_) reader_.FailTooDeep();
        }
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
    /// Consumes exactly these bytes (e.g. a key as it is written) and returns true, or leaves the data in place.
    /// The count is a constant so that the comparison compiles to a few loads.
    template <std::size_t Count> bool TryReadRaw(const char* bytes)
    {
        if (Count > size_ - pos_ || std::memcmp(data_ + pos_, bytes, Count) != 0) return false;
        pos_ += Count;
        return true;
    }
    bool PeekIsString() const;
    bool PeekIsArray() const;
    bool PeekIsMap() const;
    bool PeekIsInteger() const;

    // The short forms most values take (small integers, short strings, small maps and arrays) are read here
    // inline; every other form, and every error, goes through the full readers below.
    Integer ReadInteger();
    std::int64_t ReadInt64()
    {
        // A positive or negative fixint is its byte read as a signed one.
        if (pos_ < size_ && (data_[pos_] <= 0x7f || data_[pos_] >= 0xe0))
            return static_cast<std::int8_t>(data_[pos_++]);
        return ReadInt64Full();
    }
    std::uint64_t ReadUInt64();
    std::int32_t ReadInt32()
    {
        if (pos_ < size_ && (data_[pos_] <= 0x7f || data_[pos_] >= 0xe0)) return static_cast<std::int32_t>(ReadInt64());
        return ReadInt32Full();
    }
    std::uint32_t ReadUInt32();
    std::int16_t ReadInt16();
    /// Any integer or floating form.
    double ReadFloat64();
    float ReadFloat32();
    bool ReadBool()
    {
        if (pos_ < size_ && (data_[pos_] | 1) == 0xc3) return data_[pos_++] == 0xc3;
        return ReadBoolFull();
    }
    /// The bytes of a string value; nil is not a string here.
    std::string_view ReadStringBytes()
    {
        if (pos_ < size_ && (data_[pos_] & 0xe0) == 0xa0) {
            const std::size_t length = data_[pos_] & 0x1f;
            if (length < size_ - pos_) {
                const char* at = reinterpret_cast<const char*>(data_ + pos_ + 1);
                pos_ += 1 + length;
                return {at, length};
            }
        }
        return ReadStringBytesFull();
    }
    /// A map header; the count is checked against the bytes that remain.
    std::uint32_t ReadMapHeader()
    {
        // Every entry takes at least two bytes, so a count larger than that is a lie about the data.
        if (pos_ < size_ && (data_[pos_] & 0xf0) == 0x80 && 2u * (data_[pos_] & 0x0f) <= size_ - pos_ - 1)
            return data_[pos_++] & 0x0f;
        return ReadMapHeaderFull();
    }
    /// An array header; the count is checked against the bytes that remain.
    std::uint32_t ReadArrayHeader()
    {
        if (pos_ < size_ && (data_[pos_] & 0xf0) == 0x90 && std::size_t{data_[pos_] & 0x0fu} <= size_ - pos_ - 1)
            return data_[pos_++] & 0x0f;
        return ReadArrayHeaderFull();
    }
    Extension ReadExtension();
    /// Skips one whole value, everything nested in it included.
    void Skip();

    [[noreturn]] void Fail(std::string_view what) const;
    [[noreturn]] void FailTruncated() const;
    [[noreturn]] void FailTooLarge() const;

private:
    [[noreturn]] void FailTooDeep() const;
    std::int64_t ReadInt64Full();
    std::int32_t ReadInt32Full();
    bool ReadBoolFull();
    std::string_view ReadStringBytesFull();
    std::uint32_t ReadMapHeaderFull();
    std::uint32_t ReadArrayHeaderFull();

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
