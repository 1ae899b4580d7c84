// Player events and telemetry, stored with their player within the account's event quota.

#include <string>
#include <vector>

#include "backend/BackendService.hpp"
#include "backend/EventQuota.hpp"
#include "backend/RequestFields.hpp"
#include "backend/Router.hpp"
#include "backend/Routes.hpp"

namespace backend {

using nlohmann::json;
using namespace fields;

namespace {

// Stores one event. Its namespace stays empty, and a missing or null body is kept as "{}".
json WritePlayerEvent(BackendService& service, const Caller& caller, const json& body)
{
    json tags = CustomTags(body);
    std::string name = RequireText(body, "EventName", MaxEventNameLength);
    if (!PlainName(name, MaxEventNameLength, false)) throw InvalidParams("EventName is letters, digits, '_' and '-'");
    const json& eventBody = Field(body, "Body");
    if (!eventBody.is_null() && !eventBody.is_object()) throw InvalidParams("Body must be an object");
    // The body is stored as dumped again, not as sent, and the quota counts that form: { "a": 1 }
    // becomes {"a":1}, 7 bytes.
    StoredEvent e{0,           caller.PlayFabId, "player", "", name, eventBody.is_null() ? "{}" : eventBody.dump(),
                  tags.dump(), service.NowMs()};
    // Charge and insert share this scope. If the insert throws, the commit is not reached and the
    // account is not charged for an event it does not have.
    Store::Scope scope(service.Data());
    ChargeEvents(service, caller.PlayFabId, 1, EventBytes(e.Namespace, e.Name, e.Body, e.CustomTags));
    const int64_t id = service.Data().AddEvent(e);
    scope.Commit();
    return {{"EventId", std::to_string(id)}};
}

// Checks the whole batch before it touches the database, so one malformed event refuses them all
// and nothing is charged.
json WriteTelemetryEvents(BackendService& service, const Caller& caller, const json& body)
{
    json tags = CustomTags(body);
    const json& events = Field(body, "Events");
    // The message spells out the limit held in MaxTelemetryBatch, so both change together.
    if (!events.is_array() || events.empty() || events.size() > MaxTelemetryBatch)
        throw InvalidParams("Events must be a list of 1 to 200 events");
    std::vector<StoredEvent> batch;
    for (auto const& item : events) {
        if (!item.is_object()) throw InvalidParams("An event must be an object");
        std::string ns = RequireText(item, "EventNamespace", MaxEventNameLength);
        std::string name = RequireText(item, "Name", MaxEventNameLength);
        // rfind with position 0 tests the start alone: "custom.shop" passes and "mycustom.shop"
        // does not. The namespace may contain dots, the name may not.
        if (ns.rfind("custom.", 0) != 0 || !PlainName(ns, MaxEventNameLength, true) ||
            !PlainName(name, MaxEventNameLength, false))
            throw InvalidParams("EventNamespace is custom.* and Name is letters, digits, '_' and '-'");
        std::string payload = "{}";
        const json& text = Field(item, "PayloadJSON");
        const json& object = Field(item, "Payload");
        // Text in PayloadJSON wins over Payload. With both null the event keeps "{}"; a Payload of
        // [1] alone is refused.
        if (text.is_string()) {
            json parsed = ParseObject(text.get<std::string>());
            if (parsed.is_discarded()) throw InvalidParams("PayloadJSON is not a JSON object of at most 64 levels");
            payload = parsed.dump();
        } else if (object.is_object()) {
            payload = object.dump();
        } else if (!text.is_null() || !object.is_null()) {
            throw InvalidParams("Payload must be an object");
        }
        // Each event carries its own copy of the request's tags, and the quota counts every copy:
        // 3 events with 20 bytes of tags take 60 bytes for them.
        batch.push_back({0, caller.PlayFabId, "telemetry", ns, name, payload, tags.dump(), service.NowMs()});
    }
    json ids = json::array();
    int64_t bytes = 0;
    for (auto const& e : batch)
        bytes += EventBytes(e.Namespace, e.Name, e.Body, e.CustomTags);
    Store::Scope scope(service.Data());
    // Charged once for the whole batch, so it is accepted or refused as one, never cut to what
    // still fits.
    ChargeEvents(service, caller.PlayFabId, batch.size(), bytes);
    // The ids are returned in the order of the request's events, which lets the client match them
    // by position.
    for (auto const& e : batch)
        ids.push_back(std::to_string(service.Data().AddEvent(e)));
    scope.Commit();
    return {{"AssignedEventIds", ids}};
}

} // namespace

void AddEventRoutes(Router& router, BackendService& service)
{
    // ChargeEvents reads and writes the usage table, so it is created before either route can be
    // called.
    AddEventQuotaTables(service.Data());
    router.Post("/Client/WritePlayerEvent", Access::Player,
                [&service](RouteCall& call) { return WritePlayerEvent(service, *call.Player, call.Body); });
    router.Post("/Event/WriteTelemetryEvents", Access::Player,
                [&service](RouteCall& call) { return WriteTelemetryEvents(service, *call.Player, call.Body); });
}

} // namespace backend
