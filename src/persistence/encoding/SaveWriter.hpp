#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include <msgpack.hpp>

namespace QMX::Persistence {

/// Growable byte sink that msgpack's packer appends to; grows by doubling and copies with memcpy.
class ByteSink
{
public:
    void write(const char* data, std::size_t size)
    {
        if (size > bytes_.size() - size_) Grow(size);
        std::memcpy(bytes_.data() + size_, data, size);
        size_ += size;
    }

    void Reserve(std::size_t capacity) { bytes_.resize(std::max(capacity, bytes_.size())); }
    std::span<const std::uint8_t> View() const { return {bytes_.data(), size_}; }
    std::vector<std::uint8_t> Take()
    {
        bytes_.resize(size_);
        size_ = 0;
        return std::move(bytes_);
    }

private:
    void Grow(std::size_t needed) { bytes_.resize(std::max(bytes_.size() * 2, size_ + needed)); }

    std::vector<std::uint8_t> bytes_;
    std::size_t size_ = 0;
};

/// Writes MessagePack values in the save's exact forms: shortest integers, fixed float widths, str8 headers.
class SaveWriter
{
public:
    explicit SaveWriter(std::size_t reserve = 4096) : packer_(sink_) { sink_.Reserve(reserve); }

    void Nil() { packer_.pack_nil(); }
    void Bool(bool value) { value ? packer_.pack_true() : packer_.pack_false(); }
    // msgpack's signed packers already choose the unsigned forms for values from 0 up.
    void Int(std::int64_t value) { packer_.pack_int64(value); }
    void UInt(std::uint64_t value) { packer_.pack_uint64(value); }
    // msgpack-cxx packs whole-valued floats as integers; the save keeps every float at its width.
    void Float32(float value)
    {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        const unsigned char out[5] = {0xca, static_cast<unsigned char>(bits >> 24),
                                      static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 8),
                                      static_cast<unsigned char>(bits)};
        sink_.write(reinterpret_cast<const char*>(out), sizeof out);
    }
    void Float64(double value)
    {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        unsigned char out[9];
        out[0] = 0xcb;
        for (int i = 0; i < 8; ++i)
            out[1 + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
        sink_.write(reinterpret_cast<const char*>(out), sizeof out);
    }
    void String(std::string_view text)
    {
        packer_.pack_str(static_cast<std::uint32_t>(text.size()));
        packer_.pack_str_body(text.data(), static_cast<std::uint32_t>(text.size()));
    }
    void MapHeader(std::uint32_t count) { packer_.pack_map(count); }
    void ArrayHeader(std::uint32_t count) { packer_.pack_array(count); }
    /// Union keys always take the five-byte int32 form.
    void FixInt32(std::int32_t value) { packer_.pack_fix_int32(value); }
    void ExtHeader(std::size_t length, std::int8_t type) { packer_.pack_ext(length, type); }
    void Raw(const void* data, std::size_t size) { sink_.write(static_cast<const char*>(data), size); }

    std::span<const std::uint8_t> Bytes() const { return sink_.View(); }
    std::vector<std::uint8_t> Take() { return sink_.Take(); }

private:
    ByteSink sink_;
    msgpack::packer<ByteSink> packer_;
};

} // namespace QMX::Persistence
