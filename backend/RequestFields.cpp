#include "backend/RequestFields.hpp"

#include <cctype>
#include <ctime>

#include "backend/ErrorCodes.hpp"

namespace backend::fields {

using nlohmann::json;

std::string IsoTime(int64_t ms)
{
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

json ParseObject(const std::string& text, bool* tooDeepOut)
{
    bool tooDeep = false;
    // Levels past the cap are dropped while parsing, so a refused request never builds a deep tree either.
    auto limit = [&tooDeep](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= MaxNestingDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    json parsed = json::parse(text, limit, false);
    if (tooDeepOut) *tooDeepOut = tooDeep;
    if (tooDeep || !parsed.is_object()) return json(json::value_t::discarded);
    return parsed;
}

const json& Field(const json& body, const char* name)
{
    static const json Null;
    auto it = body.find(name);
    return it == body.end() ? Null : *it;
}

std::string RequireText(const json& body, const char* name, std::size_t maxLength)
{
    const json& v = Field(body, name);
    if (!v.is_string() || v.get_ref<const std::string&>().empty())
        throw InvalidParams(std::string(name) + " is required");
    if (v.get_ref<const std::string&>().size() > maxLength)
        throw InvalidParams(std::string(name) + " is longer than " + std::to_string(maxLength) + " characters");
    return v.get<std::string>();
}

bool OptionalBool(const json& body, const char* name)
{
    const json& v = Field(body, name);
    if (v.is_null()) return false;
    if (!v.is_boolean()) throw InvalidParams(std::string(name) + " must be true or false");
    return v.get<bool>();
}

json CustomTags(const json& body)
{
    const json& tags = Field(body, "CustomTags");
    if (tags.is_null()) return json::object();
    if (!tags.is_object() || tags.size() > MaxTags)
        throw InvalidParams("CustomTags must be an object of at most 20 texts");
    for (auto const& [k, v] : tags.items())
        if (k.size() > MaxTagLength || !v.is_string() || v.get_ref<const std::string&>().size() > MaxTagLength)
            throw InvalidParams("CustomTags entries must be texts of at most 256 characters");
    return tags;
}

bool PlainName(const std::string& text, std::size_t maxLength, bool allowDot)
{
    if (text.empty() || text.size() > maxLength) return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || (allowDot && c == '.')))
            return false;
    return true;
}

} // namespace backend::fields
