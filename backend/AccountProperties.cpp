// Account properties: small per-account values with a server-side write rule and a visibility.

#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "backend/CloudFunctions.hpp"
#include "backend/Store.hpp"
#include "wire/QmxStatusCode.hpp"

namespace backend {

namespace {

using nlohmann::json;

enum Visibility
{
    ClientVisible = 0,
    Hidden = 1
};

enum Restriction
{
    Modifiable = 0,
    Counter = 1,
    WriteOnceFlag = 2
};

constexpr int CodeOk = static_cast<int>(wire::QmxStatusCode::Ok);
constexpr int CodeInvalidArgument = static_cast<int>(wire::QmxStatusCode::InvalidArgument);
constexpr std::size_t MaxProperties = 20;
constexpr std::size_t MaxKeyLength = 64;
constexpr std::size_t MaxValueLength = 1024;

json Reply(int code, const std::string& details, const std::vector<PropertyRecord>& all)
{
    json properties = json::array();
    for (auto const& p : all)
        if (p.Visibility == ClientVisible) // hidden ones are for the server's eyes only
            properties.push_back(
                {{"Key", p.Key}, {"Value", p.Value}, {"Visibility", p.Visibility}, {"Restriction", p.Restriction}});
    return {{"Code", code}, {"PlayfabCode", 0}, {"Details", details}, {"Properties", properties}};
}

bool ValidKey(const std::string& key)
{
    if (key.empty() || key.size() > MaxKeyLength) return false;
    for (char c : key)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

std::optional<int64_t> ParseCount(const std::string& text)
{
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

/// Empty when the property is well formed.
std::string Check(const json& item, PropertyRecord& out)
{
    if (!item.is_object()) return "a property must be an object";
    auto key = item.find("Key");
    auto value = item.find("Value");
    auto visibility = item.find("Visibility");
    auto restriction = item.find("Restriction");
    if (key == item.end() || !key->is_string() || !ValidKey(key->get<std::string>()))
        return "Key must be 1 to 64 letters, digits, '_', '-' or '.'";
    if (value == item.end() || !value->is_string() || value->get<std::string>().size() > MaxValueLength)
        return "Value must be a text of at most 1024 characters";
    // Read wide: a narrowing read would wrap 4294967297 round to a valid 1.
    int64_t v = visibility == item.end() ? 0 : (visibility->is_number_integer() ? visibility->get<int64_t>() : -1);
    int64_t r = restriction == item.end() ? 0 : (restriction->is_number_integer() ? restriction->get<int64_t>() : -1);
    if (v != ClientVisible && v != Hidden) return "Visibility must be 0 or 1";
    if (r != Modifiable && r != Counter && r != WriteOnceFlag) return "Restriction must be 0, 1 or 2";
    out = {key->get<std::string>(), value->get<std::string>(), static_cast<int>(v), static_cast<int>(r)};
    return {};
}

/// The stored rule decides, never the request: a client cannot relax a write-once flag by resending it.
std::string ApplyRule(const PropertyRecord* stored, PropertyRecord& incoming)
{
    if (!stored) {
        if (incoming.Restriction == Counter && !ParseCount(incoming.Value))
            return incoming.Key + ": a counter holds a whole number";
        return {};
    }
    incoming.Restriction = stored->Restriction;
    incoming.Visibility = stored->Visibility;
    switch (stored->Restriction) {
    case WriteOnceFlag:
        if (incoming.Value != stored->Value) return incoming.Key + ": the property is write-once";
        return {};
    case Counter: {
        auto now = ParseCount(stored->Value);
        auto next = ParseCount(incoming.Value);
        if (!next) return incoming.Key + ": a counter holds a whole number";
        if (now && *next < *now) return incoming.Key + ": a counter cannot go down";
        return {};
    }
    default:
        return {};
    }
}

json GetAccountProperties(FunctionContext& context, const json&)
{
    return Reply(CodeOk, "", context.Data.Properties(context.PlayFabId));
}

json SetAccountProperties(FunctionContext& context, const json& parameter)
{
    auto fail = [&](const std::string& details) {
        return Reply(CodeInvalidArgument, details, context.Data.Properties(context.PlayFabId));
    };
    if (!parameter.is_object() || !parameter.contains("Properties") || !parameter["Properties"].is_array())
        return fail("Properties must be a list");
    auto const& items = parameter["Properties"];
    if (items.empty() || items.size() > MaxProperties) return fail("Properties must hold 1 to 20 entries");

    Store::Scope scope(context.Data);
    auto stored = context.Data.Properties(context.PlayFabId);
    std::vector<PropertyRecord> writes;
    for (auto const& item : items) {
        PropertyRecord incoming;
        if (auto error = Check(item, incoming); !error.empty()) return fail(error);
        const PropertyRecord* existing = nullptr;
        for (auto const& w : writes) // a later entry of the same key meets the earlier one's rule
            if (w.Key == incoming.Key) existing = &w;
        if (!existing)
            for (auto const& s : stored)
                if (s.Key == incoming.Key) existing = &s;
        if (auto error = ApplyRule(existing, incoming); !error.empty()) return fail(error);
        writes.push_back(incoming);
    }
    for (auto const& w : writes)
        context.Data.PutProperty(context.PlayFabId, w);
    scope.Commit();
    return Reply(CodeOk, "", context.Data.Properties(context.PlayFabId));
}

} // namespace

void RegisterAccountPropertyFunctions(CloudFunctionRegistry& registry)
{
    registry.Register("GetAccountProperties", GetAccountProperties);
    registry.Register("SetAccountProperties", SetAccountProperties);
}

} // namespace backend
