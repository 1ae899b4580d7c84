/*
 * Holds events in two queues and sends them to the backend in rounds. WriteEvent sorts by level,
 * and ProcessEvents takes a batch from each queue, asks for rate permits unless quitting, removes
 * what is below the minimum level and runs the two senders side by side. A failed event goes to
 * the back of its queue until its counted failures pass the limit. One mutex guards both queues
 * and is released before each co_await.
 */
#include "online/analytics/PlayfabInternalEventSink.hpp"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "engine/tasks/Delay.hpp"
#include "engine/tasks/WhenAll.hpp"
#include "online/analytics/QmxAnalytics.hpp"
#include "online/backend/PlayfabCall.hpp"
#include "online/backend/PlayfabQmxException.hpp"

namespace QMX::Online {

namespace {

std::string UtcText(std::chrono::system_clock::time_point t)
{
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    // Rounds down so that times before 1970 keep a positive fraction: -1 ms gives second -1 and
    // .999, while -1000 ms gives second -1 and .000.
    std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(((ms % 1000) + 1000) % 1000));
    return std::string(text) + fraction;
}

std::string ValueText(const GameEventValue& value)
{
    // Text comes out bare, without JSON quotes, and other values as compact JSON. The replace
    // handler substitutes bytes that are not UTF-8, where a plain dump() would throw.
    return value.is_string() ? value.get<std::string>()
                             : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string LowerLevel(EventLevel level)
{
    std::string name = EventLevelName(level);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

/// The event data as the backend takes it; throws for an event that cannot be written (a repeated key, text
/// that is not UTF-8).
std::pair<nlohmann::json, std::string> EventData(const PackedGameEvent& item)
{
    GameEventValue data = ConvertEventToDictionary(item);
    // This strict dump() is what throws on text that is not UTF-8. The telemetry sender uses the
    // text, which keeps insertion order; the actionable sender uses the parsed object, whose keys
    // nlohmann::json sorts.
    std::string text = data.dump();
    return {nlohmann::json::parse(text), std::move(text)};
}

// Log text for an event that is given up. Conversion can throw, so a failure yields "error=" and
// the reason instead; an absent inner value prints as "key=".
std::string FlattenedText(const PackedGameEvent& item)
{
    std::string text;
    try {
        for (auto const& [key, value] : FlattenDictionary(ConvertEventToDictionary(item)))
            text += (text.empty() ? "" : ", ") + key + "=" + value.value_or("");
    } catch (const std::exception& e) {
        text = std::string("error=") + e.what();
    }
    return text;
}

} // namespace

// Goes one level deep: {"P":{"a":1},"CV":2.5} gives "CV"="2.5" and "P.a"="1", in key order because
// of std::map. Objects nested deeper stay as JSON text, and an empty inner object adds nothing.
std::map<std::string, std::optional<std::string>> FlattenDictionary(const GameEventValue& map)
{
    std::map<std::string, std::optional<std::string>> flat;
    try {
        auto put = [&flat](const std::string& key, std::optional<std::string> value) {
            // emplace refuses an existing key, so a top-level "P.a" beside an "a" inside "P" ends
            // in the error result instead of silently losing one value.
            if (!flat.emplace(key, std::move(value)).second)
                throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
        };
        for (auto const& [key, value] : map.items()) {
            if (value.is_null()) throw std::invalid_argument("The value of " + key + " is absent");
            if (value.is_object()) {
                for (auto const& [inner, innerValue] : value.items())
                    put(key + "." + inner,
                        innerValue.is_null() ? std::nullopt : std::optional<std::string>(ValueText(innerValue)));
            } else {
                put(key, ValueText(value));
            }
        }
    } catch (const std::exception& e) {
        return {{"error", "Failed to flatten dictionary"}, {"error_message", std::string(e.what())}};
    }
    return flat;
}

PlayfabInternalEventSink::PlayfabInternalEventSink(IOnlinePlatform& playfabClient, const QmxAnalytics& analytics)
    : playfabClient_(playfabClient), analytics_(analytics)
{}

void PlayfabInternalEventSink::WriteEvent(const PackedGameEvent& item)
{
    std::lock_guard lock(mutex_);
    (item.Event->Level == EventLevel::Actionable ? playstreamQueue_ : telemetryQueue_).push_back(item);
}

void PlayfabInternalEventSink::DiscardAllPending()
{
    std::lock_guard lock(mutex_);
    telemetryQueue_.clear();
    playstreamQueue_.clear();
}

std::size_t PlayfabInternalEventSink::TelemetryQueued() const
{
    std::lock_guard lock(mutex_);
    return telemetryQueue_.size();
}

std::size_t PlayfabInternalEventSink::PlaystreamQueued() const
{
    std::lock_guard lock(mutex_);
    return playstreamQueue_.size();
}

// The caller must hold mutex_, since the queue is changed here without locking. Events beyond
// BatchSize wait for a later round: of 25 queued, 10 leave and 15 remain.
PlayfabInternalEventSink::Batch PlayfabInternalEventSink::Take(std::deque<PackedGameEvent>& queue)
{
    Batch batch;
    while (!queue.empty() && batch.size() < BatchSize) {
        batch.push_back(std::move(queue.front()));
        queue.pop_front();
    }
    return batch;
}

// Locks by itself, so call it without mutex_ held. The event lands behind newer ones but keeps its
// own timestamp for the next attempt.
void PlayfabInternalEventSink::Requeue(std::deque<PackedGameEvent>& queue, PackedGameEvent item)
{
    std::lock_guard lock(mutex_);
    queue.push_back(std::move(item));
}

engine::Task<> PlayfabInternalEventSink::ProcessEvents(bool isQuitting)
{
    const engine::CancellationToken gone = lifetime_.Token();
    Batch telemetry, playstream;
    {
        std::lock_guard lock(mutex_);
        if (telemetryQueue_.empty() && playstreamQueue_.empty()) co_return;
        telemetry = Take(telemetryQueue_);
        playstream = Take(playstreamQueue_);
    }
    // One permit for each player event, as each is its own request, plus one for the telemetry
    // batch: 4 actionable events ask for 5. The count is taken before the level filter. Quitting
    // skips the wait.
    if (!isQuitting) {
        // Sent whether or not the permits came: the limiter only paces the uploads.
        engine::Task<bool> permits = Cancellable(
            playfabClient_.Context().GetRateLimiter().AcquireAsync(static_cast<int>(playstream.size()) + 1), gone);
        co_await permits;
    }
    auto belowLevel = [this](const PackedGameEvent& item) { return !analytics_.CheckFilter(*item.Event); };
    // The level is tested here rather than at the push; an event below it leaves the batch and is
    // not queued again.
    std::erase_if(telemetry, belowLevel);
    std::erase_if(playstream, belowLevel);
    co_await engine::WhenAll(SendActionableBatch(std::move(playstream)), SendTelemetryBatch(std::move(telemetry)));
}

engine::Task<> PlayfabInternalEventSink::SendActionableBatch(Batch items)
{
    const engine::CancellationToken gone = lifetime_.Token();
    for (auto& item : items) {
        platform::WriteClientPlayerEventRequest request;
        bool readable = true;
        try {
            request.EventName = item.Event->Name;
            request.Body = {{"Payload", EventData(item).first}};
            request.Timestamp = UtcText(item.Event->TimestampUTC);
            request.CustomTags = playfabClient_.CustomTags().Snapshot();
        } catch (const std::exception& e) {
            // One event that cannot be written is dropped alone; the rest of the queue goes on.
            engine::Log::Warning(e, "Dropped an analytics event that cannot be sent: {Event}", item.Event->ToString());
            readable = false;
        }
        if (readable) {
            std::optional<PlayfabQmxException> failure;
            using Call = PlayfabCall<platform::WriteClientPlayerEventRequest, platform::WriteEventResponse>;
            try {
                co_await Call::Run(
                    std::move(request), 3, 500, playfabClient_.CustomTags(),
                    Call::Of(playfabClient_.Context().ClientAPI, &platform::PlayFabClientInstanceAPI::WritePlayerEvent),
                    gone);
            } catch (const PlayfabQmxException& e) {
                failure = e;
            }
            if (failure) {
                // Network errors are not counted, so an event keeps coming back while the
                // connection fails. Other errors raise the count: at 1, 2 and 3 the event is
                // queued again, and at 4 it exceeds MaxRetryAttempts and is logged and dropped.
                if (!failure->IsNetworkError()) ++item.RetryAttempts;
                if (item.RetryAttempts <= PackedGameEvent::MaxRetryAttempts) {
                    Requeue(playstreamQueue_, item);
                } else {
                    engine::Log::Warning("Failed to send actionable event to playfab. {EventData}",
                                         FlattenedText(item));
                    engine::Log::Error(*failure, "Failed to send actionable event to playfab.");
                }
            }
        }
        co_await engine::Delay(std::chrono::milliseconds(PauseAfterPlayerEventMs), gone);
    }
}

engine::Task<> PlayfabInternalEventSink::SendTelemetryBatch(Batch items)
{
    platform::WriteEventsRequest request;
    request.CustomTags = playfabClient_.CustomTags().Snapshot();
    Batch sent;
    for (auto& item : items) {
        try {
            platform::EventContents contents;
            contents.CustomTags = request.CustomTags;
            contents.OriginalTimestamp = UtcText(item.Event->TimestampUTC);
            contents.Name = item.Event->Name;
            contents.EventNamespace = "custom." + LowerLevel(item.Event->Level);
            contents.PayloadJSON = EventData(item).second;
            request.Events.push_back(std::move(contents));
            // Moved last, after the steps that throw on bad data, because the handler below still
            // reads item.Event. It also keeps sent in step with request.Events.
            sent.push_back(std::move(item));
        } catch (const std::exception& e) {
            engine::Log::Warning(e, "Dropped an analytics event that cannot be sent: {Event}", item.Event->ToString());
        }
    }
    if (sent.empty()) co_return;
    std::optional<PlayfabQmxException> failure;
    using Call = PlayfabCall<platform::WriteEventsRequest, platform::WriteEventsResponse>;
    try {
        co_await Call::Run(
            std::move(request), 0, 500, playfabClient_.CustomTags(),
            Call::Of(playfabClient_.Context().EventAPI, &platform::PlayFabEventsInstanceAPI::WriteTelemetryEvents),
            lifetime_.Token());
    } catch (const PlayfabQmxException& e) {
        failure = e;
    }
    if (!failure) co_return;
    std::vector<const PackedGameEvent*> dropped;
    for (auto& item : sent) {
        // The request fails as a whole, so the failure counts against each event in it. Counts
        // from earlier rounds can differ, so some events may be queued again while others are
        // dropped.
        if (!failure->IsNetworkError()) ++item.RetryAttempts;
        if (item.RetryAttempts <= PackedGameEvent::MaxRetryAttempts)
            Requeue(telemetryQueue_, item);
        else
            dropped.push_back(&item);
    }
    if (dropped.empty()) co_return;
    for (auto* item : dropped)
        engine::Log::Warning("One of failed events: {EventData}", FlattenedText(*item));
    engine::Log::Error(*failure, "Failed to send telemetry event batch to playfab.");
}

} // namespace QMX::Online
