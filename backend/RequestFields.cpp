/*
 * Parses request text into JSON and reads typed fields out of it. Field is the base the other
 * readers build on, and it treats an absent member and an explicit null alike. RequireText,
 * OptionalBool and CustomTags throw InvalidParams on bad input, whereas ParseObject, ParseIsoTime
 * and PlainName report it through their return value, which the caller has to check.
 */
#include "backend/RequestFields.hpp"

#include <cctype>
#include <ctime>

#include "backend/ErrorCodes.hpp"

namespace backend::fields {

using nlohmann::json;

std::string IsoTime(int64_t ms)
{
    // Whole seconds only: 1704067200999 gives "2024-01-01T00:00:00Z", so a round trip through
    // ParseIsoTime loses the milliseconds.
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
        // The outermost object has depth 0, so 64 nested levels pass and the start of a 65th is
        // dropped.
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= MaxNestingDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    // The false turns off exceptions; malformed text comes back as a discarded value, which the
    // is_object test below also catches.
    json parsed = json::parse(text, limit, false);
    if (tooDeepOut) *tooDeepOut = tooDeep;
    // Dropping deep levels can still leave a valid object, so without the flag a trimmed request
    // would pass as complete.
    if (tooDeep || !parsed.is_object()) return json(json::value_t::discarded);
    return parsed;
}

// Reads the fixed 19-character date and time by position, then an optional fraction, then a
// mandatory zone, with `at` marking how far the text is consumed.
std::optional<int64_t> ParseIsoTime(std::string_view text)
{
    auto digits = [&text](std::size_t at, std::size_t count, int& out) {
        if (at + count > text.size()) return false;
        out = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    std::tm tm{};
    int year, month, day, hour, minute, second;
    // The order matters: the length test stands before the first direct index, so the separator
    // checks stay inside the text.
    if (!digits(0, 4, year) || text.size() < 19 || text[4] != '-' || !digits(5, 2, month) || text[7] != '-' ||
        !digits(8, 2, day) || (text[10] != 'T' && text[10] != ' ') || !digits(11, 2, hour) || text[13] != ':' ||
        !digits(14, 2, minute) || text[16] != ':' || !digits(17, 2, second))
        return std::nullopt;
    // Second 60 is let through for leap seconds; timegm carries it into the next minute.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    std::size_t at = 19;
    int64_t fractionMs = 0;
    if (at < text.size() && text[at] == '.') {
        std::size_t start = ++at;
        // The first digit is worth 100 ms, the next 10, then 1, then 0: ".5" gives 500 and ".1239"
        // gives 123, so extra digits are accepted but cut off.
        int64_t scale = 100;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
            fractionMs += (text[at] - '0') * scale;
            scale /= 10;
            ++at;
        }
        if (at == start) return std::nullopt;
    }
    int64_t offsetMinutes = 0;
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        int hours, minutes;
        if (!digits(at + 1, 2, hours) || at + 3 >= text.size() || text[at + 3] != ':' || !digits(at + 4, 2, minutes))
            return std::nullopt;
        // "+02:30" gives 150 and "-02:30" gives -150; the 6 skips the sign and "HH:MM".
        offsetMinutes = (text[at] == '-' ? -1 : 1) * (hours * 60 + minutes);
        at += 6;
    } else {
        return std::nullopt;
    }
    // Anything left after the zone refuses the whole text.
    if (at != text.size()) return std::nullopt;
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads the fields as UTC, unlike mktime, which would apply the server's zone. The
    // offset is subtracted because local time runs ahead of UTC by it: 10:00+02:30 is 07:30Z.
    int64_t seconds = static_cast<int64_t>(timegm(&tm)) - offsetMinutes * 60;
    return seconds * 1000 + fractionMs;
}

const json& Field(const json& body, const char* name)
{
    // Static so that a reference to it can be returned for an absent member. A found member is
    // returned by reference into body, so the result must not outlive body.
    static const json Null;
    auto it = body.find(name);
    return it == body.end() ? Null : *it;
}

std::string RequireText(const json& body, const char* name, std::size_t maxLength)
{
    const json& v = Field(body, name);
    // The type test comes first because get_ref throws the library's own error on a value that is
    // not a string.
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
    // No conversion is made: 1 and "true" are refused.
    if (!v.is_boolean()) throw InvalidParams(std::string(name) + " must be true or false");
    return v.get<bool>();
}

json CustomTags(const json& body)
{
    const json& tags = Field(body, "CustomTags");
    if (tags.is_null()) return json::object();
    if (!tags.is_object() || tags.size() > MaxTags)
        throw InvalidParams("CustomTags must be an object of at most 20 texts");
    // Both the key and the value of each tag are held to the length limit, counted in bytes.
    for (auto const& [k, v] : tags.items())
        if (k.size() > MaxTagLength || !v.is_string() || v.get_ref<const std::string&>().size() > MaxTagLength)
            throw InvalidParams("CustomTags entries must be texts of at most 256 characters");
    return tags;
}

bool PlainName(const std::string& text, std::size_t maxLength, bool allowDot)
{
    if (text.empty() || text.size() > maxLength) return false;
    // The cast is needed because isalnum is undefined for negative values, which bytes above 127
    // can be where char is signed.
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || (allowDot && c == '.')))
            return false;
    return true;
}

} // namespace backend::fields
