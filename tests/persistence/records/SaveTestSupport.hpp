#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "persistence/encoding/SaveSerializer.hpp"

namespace QMX::Persistence::Testing {

using Bytes = std::vector<std::uint8_t>;

/// Encodes one value uncompressed, as the records sit inside the document.
template <class T>
requires(!std::is_const_v<T>) Bytes Write(T& value)
{
    return SaveSerializer::Serialize(value, {.Compress = false});
}

/// Writing runs the records' before-write steps, so a const record is written from a copy.
template <class T> Bytes Write(const T& value)
{
    T copy = value;
    return Write(copy);
}

template <class T> T Read(const Bytes& bytes)
{
    return SaveSerializer::Deserialize<T>(bytes, {.Compress = false});
}

/// Bytes of a short string (fixstr, or str8 past 31 bytes).
inline Bytes K(std::string_view key)
{
    Bytes out = key.size() < 32 ? Bytes{static_cast<std::uint8_t>(0xa0 | key.size())}
                                : Bytes{0xd9, static_cast<std::uint8_t>(key.size())};
    out.insert(out.end(), key.begin(), key.end());
    return out;
}

/// Concatenates byte pieces: Cat({0x82}, K("Id"), {0xc0}, ...).
template <class... P> Bytes Cat(const P&... pieces)
{
    Bytes out;
    (out.insert(out.end(), std::begin(pieces), std::end(pieces)), ...);
    return out;
}

/// The keys of a map at the start of the bytes, in order (values skipped).
inline std::vector<std::string> KeysOf(const Bytes& bytes)
{
    SaveReader r(bytes);
    std::vector<std::string> keys;
    const std::uint32_t n = r.ReadMapHeader();
    for (std::uint32_t i = 0; i < n; ++i) {
        keys.emplace_back(r.ReadStringBytes());
        r.Skip();
    }
    return keys;
}

} // namespace QMX::Persistence::Testing
