#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "persistence/encoding/Box.hpp"
#include "persistence/encoding/OrderedMap.hpp"
#include "persistence/encoding/SaveFormatException.hpp"
#include "persistence/encoding/SaveReader.hpp"
#include "persistence/encoding/SaveWriter.hpp"
#include "persistence/encoding/Union.hpp"
#include "persistence/encoding/ValueTypes.hpp"

namespace QMX::Persistence {

/// A list member that may be unset (nil in the save).
template <class T> using List = std::optional<std::vector<T>>;

/// A dictionary member that may be unset; entries keep insertion order.
template <class K, class V> using Dictionary = std::optional<OrderedMap<K, V>>;

/// Writes and reads one kind of member value; specialised per kind below.
template <class T, class Enable = void> struct Codec;

// ---- record key tables --------------------------------------------------------------------------------------

/// A key as the save holds it: the fixstr header byte followed by the ASCII bytes.
struct KeyName
{
    char Bytes[18] = {};
    std::uint8_t Size = 0; // header included

    constexpr std::string_view Name() const { return {Bytes + 1, static_cast<std::size_t>(Size - 1)}; }
};

template <std::size_t N> constexpr KeyName MakeKeyName(const char (&text)[N])
{
    static_assert(N >= 2 && N <= 18, "save keys are 1 to 17 ASCII bytes, so that each is a fixstr");
    KeyName key;
    key.Bytes[0] = static_cast<char>(0xa0 | (N - 1));
    for (std::size_t i = 0; i + 1 < N; ++i)
        key.Bytes[i + 1] = text[i];
    key.Size = static_cast<std::uint8_t>(N);
    return key;
}

/// A key standing for a data member of the record (or of one of its bases).
template <class C, class M> struct MemberKey
{
    KeyName Name;
    M C::*Member;

    template <class R> void Write(SaveWriter& writer, R& record) const
    {
        writer.Raw(Name.Bytes, Name.Size);
        Codec<M>::Write(writer, record.*Member);
    }
    template <class R> void Read(SaveReader& reader, R& record) const { Codec<M>::Read(reader, record.*Member); }
};

/// A key whose value is computed when written and skipped when read.
template <class R, class V> struct ComputedKey
{
    KeyName Name;
    V (*Compute)(const R&);

    template <class T> void Write(SaveWriter& writer, T& record) const
    {
        writer.Raw(Name.Bytes, Name.Size);
        V value = Compute(record);
        Codec<V>::Write(writer, value);
    }
    template <class T> void Read(SaveReader& reader, T&) const { reader.Skip(); }
};

template <std::size_t N, class C, class M> constexpr MemberKey<C, M> Key(const char (&name)[N], M C::*member)
{
    return {MakeKeyName(name), member};
}

template <class R, std::size_t N, class V>
constexpr ComputedKey<R, V> WriteOnlyKey(const char (&name)[N], V (*compute)(const R&))
{
    return {MakeKeyName(name), compute};
}

/// A record's keys in write order.
template <class... Entries> struct KeyTable
{
    static constexpr std::size_t Count = sizeof...(Entries);
    std::tuple<Entries...> Entries_;
};

template <class... Entries> constexpr KeyTable<Entries...> Keys(Entries... entries)
{
    return {std::tuple<Entries...>{entries...}};
}

struct NotARecord
{};

/// Specialise once per record type: `template <> inline constexpr auto RecordKeys<R> = Keys(Key(...), ...);`
template <class R> inline constexpr NotARecord RecordKeys{};

template <class R>
concept SaveRecord = !std::is_same_v<std::remove_cvref_t<decltype(RecordKeys<R>)>, NotARecord>;

template <class R>
concept HasBeforeSerialize = requires(R& r)
{
    r.OnBeforeSerialize();
};
template <class R>
concept HasAfterDeserialize = requires(R& r)
{
    r.OnAfterDeserialize();
};

/// The one writer and reader of every record: walks the record's key table.
template <SaveRecord R> struct RecordCodec
{
    static constexpr auto& Table = RecordKeys<R>;
    static constexpr std::size_t Count = std::remove_cvref_t<decltype(Table)>::Count;
    using ReadFn = void (*)(SaveReader&, R&);

    static void Write(SaveWriter& writer, R& record)
    {
        if constexpr (HasBeforeSerialize<R>) record.OnBeforeSerialize();
        writer.MapHeader(static_cast<std::uint32_t>(Count));
        std::apply([&](const auto&... entry) { (entry.Write(writer, record), ...); }, Table.Entries_);
    }

    /// Reads a map into a record made by its constructor; the caller has ruled out nil.
    static void ReadInto(SaveReader& reader, R& record)
    {
        SaveReader::DepthScope depth(reader);
        const std::uint32_t count = reader.ReadMapHeader();
        const std::uint32_t inOrder = ReadInWriteOrder(reader, record, count, std::make_index_sequence<Count>{});
        std::size_t expected = inOrder;
        for (std::uint32_t i = inOrder; i < count; ++i) {
            if (reader.TryReadNil()) { // a nil key matches no key
                reader.Skip();
                continue;
            }
            const std::string_view key = reader.ReadStringBytes();
            const std::size_t at = Find(key, expected);
            if (at == Count) {
                reader.Skip();
                continue;
            }
            Readers[at](reader, record);
            expected = at + 1;
        }
        if constexpr (HasAfterDeserialize<R>) record.OnAfterDeserialize();
    }

private:
    // A record's entries normally come as written: each key in turn is matched against the bytes the writer puts
    // down for it, and its member read directly. Returns how many entries were read so; the rest, if any (keys
    // missing, reordered, unknown or in another string form), go through the search below.
    template <std::size_t... I>
    static std::uint32_t ReadInWriteOrder(SaveReader& reader, R& record, std::uint32_t count, std::index_sequence<I...>)
    {
        std::uint32_t read = 0;
        auto next = [&]<std::size_t At>(std::integral_constant<std::size_t, At>) {
            constexpr const auto& entry = std::get<At>(Table.Entries_);
            if (read < count && reader.template TryReadRaw<entry.Name.Size>(entry.Name.Bytes)) {
                entry.Read(reader, record);
                ++read;
                return true;
            }
            return false;
        };
        (next(std::integral_constant<std::size_t, I>{}) && ...);
        return read;
    }

    // Data normally comes in write order, so the key after the last match is tried first.
    static std::size_t Find(std::string_view key, std::size_t expected)
    {
        if (expected < Count && Names[expected] == key) return expected;
        for (std::size_t i = 0; i < Count; ++i)
            if (Names[i].size() == key.size() && std::memcmp(Names[i].data(), key.data(), key.size()) == 0) return i;
        return Count;
    }

    template <std::size_t... I>
    static constexpr std::array<std::string_view, Count> MakeNames(std::index_sequence<I...>)
    {
        return {{std::get<I>(Table.Entries_).Name.Name()...}};
    }
    template <std::size_t... I> static constexpr std::array<ReadFn, Count> MakeReaders(std::index_sequence<I...>)
    {
        return {{[](SaveReader& reader, R& record) { std::get<I>(Table.Entries_).Read(reader, record); }...}};
    }

    static constexpr std::array<std::string_view, Count> Names = MakeNames(std::make_index_sequence<Count>{});
    static constexpr std::array<ReadFn, Count> Readers = MakeReaders(std::make_index_sequence<Count>{});
};

// ---- plain values -------------------------------------------------------------------------------------------

template <> struct Codec<bool>
{
    static void Write(SaveWriter& w, bool v) { w.Bool(v); }
    static void Read(SaveReader& r, bool& v) { v = r.ReadBool(); }
};
template <> struct Codec<std::int32_t>
{
    static void Write(SaveWriter& w, std::int32_t v) { w.Int(v); }
    static void Read(SaveReader& r, std::int32_t& v) { v = r.ReadInt32(); }
};
template <> struct Codec<std::int64_t>
{
    static void Write(SaveWriter& w, std::int64_t v) { w.Int(v); }
    static void Read(SaveReader& r, std::int64_t& v) { v = r.ReadInt64(); }
};
template <> struct Codec<std::uint32_t>
{
    static void Write(SaveWriter& w, std::uint32_t v) { w.UInt(v); }
    static void Read(SaveReader& r, std::uint32_t& v) { v = r.ReadUInt32(); }
};
template <> struct Codec<float>
{
    static void Write(SaveWriter& w, float v) { w.Float32(v); }
    static void Read(SaveReader& r, float& v) { v = r.ReadFloat32(); }
};
template <> struct Codec<double>
{
    static void Write(SaveWriter& w, double v) { w.Float64(v); }
    static void Read(SaveReader& r, double& v) { v = r.ReadFloat64(); }
};

/// A string that is never nil: the keys of string-keyed dictionaries.
template <> struct Codec<std::string>
{
    static void Write(SaveWriter& w, const std::string& v) { w.String(v); }
    static void Read(SaveReader& r, std::string& v)
    {
        if (r.PeekNil()) r.Fail("a dictionary key is nil");
        v.assign(r.ReadStringBytes());
    }
};

/// Enumerations are their int32 numbers; numbers without a member survive.
template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>>
{
    static_assert(sizeof(E) == 4, "saved enumerations are int32");
    static void Write(SaveWriter& w, E v) { w.Int(static_cast<std::int64_t>(v)); }
    static void Read(SaveReader& r, E& v) { v = static_cast<E>(r.ReadInt32()); }
};

/// Nil for no value, else the value.
template <class T> struct Codec<std::optional<T>>
{
    static void Write(SaveWriter& w, std::optional<T>& v)
    {
        if (!v)
            w.Nil();
        else
            Codec<T>::Write(w, *v);
    }
    static void Read(SaveReader& r, std::optional<T>& v)
    {
        if (r.TryReadNil()) {
            v.reset();
            return;
        }
        if (!v) v.emplace();
        Codec<T>::Read(r, *v);
    }
};

template <class T> struct Codec<std::vector<T>>
{
    static void Write(SaveWriter& w, std::vector<T>& list)
    {
        w.ArrayHeader(static_cast<std::uint32_t>(list.size()));
        for (auto& element : list)
            Codec<T>::Write(w, element);
    }
    static void Read(SaveReader& r, std::vector<T>& list)
    {
        SaveReader::DepthScope depth(r);
        const std::uint32_t count = r.ReadArrayHeader();
        list.clear();
        // The count is already bounded by the bytes left; growth beyond this follows real elements only.
        list.reserve(std::min<std::uint32_t>(count, 1024));
        for (std::uint32_t i = 0; i < count; ++i) {
            r.Charge(sizeof(T));
            Codec<T>::Read(r, list.emplace_back());
        }
    }
};

template <class K, class V> struct Codec<OrderedMap<K, V>>
{
    static void Write(SaveWriter& w, OrderedMap<K, V>& map)
    {
        w.MapHeader(static_cast<std::uint32_t>(map.size()));
        for (auto& [key, value] : map) {
            Codec<K>::Write(w, key);
            Codec<V>::Write(w, value);
        }
    }
    static void Read(SaveReader& r, OrderedMap<K, V>& map)
    {
        SaveReader::DepthScope depth(r);
        const std::uint32_t count = r.ReadMapHeader();
        map.clear();
        map.reserve(std::min<std::uint32_t>(count, 1024));
        for (std::uint32_t i = 0; i < count; ++i) {
            r.Charge(2 * sizeof(typename OrderedMap<K, V>::Entry)); // the entry and its share of the index
            K key{};
            Codec<K>::Read(r, key);
            V value{};
            Codec<V>::Read(r, value);
            map.Set(key, std::move(value)); // a repeated key: the later value wins, in the first one's place
        }
    }
};

template <SaveRecord R> struct Codec<Box<R>>
{
    static void Write(SaveWriter& w, Box<R>& v)
    {
        if (!v)
            w.Nil();
        else
            RecordCodec<R>::Write(w, *v);
    }
    static void Read(SaveReader& r, Box<R>& v)
    {
        if (r.TryReadNil()) {
            v.reset();
            return;
        }
        r.Charge(sizeof(R));
        R& record = v.Emplace();
        RecordCodec<R>::ReadInto(r, record);
    }
};

namespace Detail {

template <class Base, class... Cases>
bool ReadUnionCase(SaveReader& r, Union<Base>& v, std::int32_t key, UnionCaseList<Cases...>)
{
    auto tryCase = [&]<class Case>(Case*) {
        if (key != Case::UnionKey) return false;
        using T = typename Case::Type;
        if (r.TryReadNil()) return true;
        r.Charge(sizeof(T));
        auto record = std::make_unique<T>();
        RecordCodec<T>::ReadInto(r, *record);
        v.Adopt(std::move(record));
        return true;
    };
    return (tryCase(static_cast<Cases*>(nullptr)) || ...);
}

} // namespace Detail

/// Nil, or [int32 union key in its five-byte form, the case's record].
template <class Base> struct Codec<Union<Base>>
{
    static void Write(SaveWriter& w, Union<Base>& v)
    {
        const bool set = v.Visit([&](std::int32_t key, auto& record) {
            w.ArrayHeader(2);
            w.FixInt32(key);
            RecordCodec<std::remove_cvref_t<decltype(record)>>::Write(w, record);
        });
        if (!set) w.Nil();
    }
    static void Read(SaveReader& r, Union<Base>& v)
    {
        v.reset();
        if (r.TryReadNil()) return;
        SaveReader::DepthScope depth(r);
        if (r.ReadArrayHeader() != 2)
            throw SaveFormatException("Invalid Union data was detected. Type:global::" +
                                      std::string(UnionTraits<Base>::Name));
        const std::int32_t key = r.ReadInt32();
        // A key the union does not list is no error: the member reads as unset.
        if (!Detail::ReadUnionCase(r, v, key, typename UnionTraits<Base>::Cases{})) r.Skip();
    }
};

// ---- value types with forms of their own -------------------------------------------------------------------

template <> struct Codec<GameTimeSaveModel>
{
    static void Write(SaveWriter& w, const GameTimeSaveModel& v)
    {
        static constexpr unsigned char prefix[] = {0x81, 0xa5, 'V', 'a', 'l', 'u', 'e'};
        w.Raw(prefix, sizeof prefix);
        w.Float64(v.Value);
    }
    static void Read(SaveReader& r, GameTimeSaveModel& v);
};

template <> struct Codec<Vector3SaveModel>
{
    static void Write(SaveWriter& w, const Vector3SaveModel& v)
    {
        w.ArrayHeader(3);
        w.Float32(v.X);
        w.Float32(v.Y);
        w.Float32(v.Z);
    }
    static void Read(SaveReader& r, Vector3SaveModel& v);
};

template <> struct Codec<QuaternionSaveModel>
{
    static void Write(SaveWriter& w, const QuaternionSaveModel& v)
    {
        w.ArrayHeader(4);
        w.Float32(v.X);
        w.Float32(v.Y);
        w.Float32(v.Z);
        w.Float32(v.W);
    }
    static void Read(SaveReader& r, QuaternionSaveModel& v);
};

template <> struct Codec<DateTimeOffset>
{
    static void Write(SaveWriter& w, const DateTimeOffset& v);
    static void Read(SaveReader& r, DateTimeOffset& v);
};

template <> struct Codec<PlainValue>
{
    static void Write(SaveWriter& w, const PlainValue& v);
    static void Read(SaveReader& r, PlainValue& v);
};

} // namespace QMX::Persistence
