#pragma once

/// The game's analytics vocabulary: every named event, the kind of push it is and its property keys in the
/// order they are added. Features build their properties through it so names and keys stay in one place.

#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "online/analytics/GameEvent.hpp"

namespace QMX::Online {

enum class EventKind
{
    Actionable,
    Telemetry,
    Trace,
    Conversion,
    TraceOrTelemetry,      // trace for intermediate steps, telemetry for the step that pays out
    ActionableOrTelemetry, // actionable for the first start and the last end, telemetry otherwise
};

struct EventDefinition
{
    std::string_view Name;
    EventKind Kind;
    std::span<const std::string_view> Keys; // in order; keys a row adds only on some steps are included
    AnalyticalPrivacy PropertyPrivacy = AnalyticalPrivacy::Internal;
};

/// The 39 events in alphabetical order.
std::span<const EventDefinition> EventVocabulary();
const EventDefinition* FindEvent(std::string_view name);
/// The performance watcher's properties, in order, that lead "benchmark" and the performance samples.
std::span<const std::string_view> TechnicalPropertyKeys();

/// Pairs the event's keys with `values` in order (the row's privacy on each); fewer values than keys leave the
/// rest out, more throw std::invalid_argument, and so does a name outside the vocabulary.
GameEventProperties MakeProperties(std::string_view eventName, std::initializer_list<GameEventValue> values);
/// One property of the event by key, for rows whose keys depend on the step; a key the event does not have
/// throws std::invalid_argument.
GameEventProperty MakeProperty(std::string_view eventName, std::string_view key, GameEventValue value);

} // namespace QMX::Online
