#pragma once
/// The stand-alone date-time formatters: the save's timestamp forms, and a text accepted in place of one.

#include <cstdint>

#include "persistence/encoding/SaveReader.hpp"
#include "persistence/encoding/SaveWriter.hpp"
#include "persistence/encoding/ValueTypes.hpp"

namespace QMX::Persistence {

enum class DateTimeKind
{
    Unspecified = 0,
    Utc = 1,
    Local = 2,
};

/// A plain date-time: 100 ns ticks from 0001-01-01 and whether the clock is UTC, local or unsaid.
struct DateTime
{
    std::int64_t Ticks = 0;
    DateTimeKind Kind = DateTimeKind::Unspecified;
    bool operator==(const DateTime&) const = default;
};

/// Plain date-times as one timestamp; a local time is written as UTC. Not part of the save's codecs.
class QmxDateTimeFormatter
{
public:
    static const QmxDateTimeFormatter& Instance();

    void Serialize(SaveWriter& w, const DateTime& value) const;
    /// A timestamp reads as UTC; a text ("2024-05-01T10:30:00", "05/01/2024 10:30") as written, or as UTC
    /// when it names a zone. Nil or anything else is a read error.
    DateTime Deserialize(SaveReader& r) const;

private:
    QmxDateTimeFormatter() = default;
};

/// Date-times with offset as [timestamp, offset minutes], the save's form; reading also takes a text in place
/// of the timestamp. Not part of the save's codecs, so a save with a text there still fails to load.
class QmxDateTimeOffsetFormatter
{
public:
    static const QmxDateTimeOffsetFormatter& Instance();

    void Serialize(SaveWriter& w, const DateTimeOffset& value) const;
    /// Anything but a two-element array fails with "Invalid DateTimeOffset format.". A text that names its
    /// own zone is that instant, read at the offset beside it.
    DateTimeOffset Deserialize(SaveReader& r) const;

private:
    QmxDateTimeOffsetFormatter() = default;
};

} // namespace QMX::Persistence
