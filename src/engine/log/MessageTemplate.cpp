/*
 * Splits a template in one pass into literal text and placeholders, handing each piece to a
 * callback. Both renderers share that walk and differ only in where a value comes from: one binds
 * positional arguments and records them as properties, the other looks names up in properties
 * already bound. A placeholder that does not parse or has no value is copied out as written, so
 * mistakes stay visible in the message.
 */
#include "engine/log/MessageTemplate.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace engine {

namespace {

// The views point into the template text and are valid only as long as it is.
struct Hole
{
    std::string_view Text; // the whole "{...}" as written
    std::string_view Name;
    std::string_view Format; // after ':'
    int Alignment = 0;       // negative = left-aligned
    bool HasAlignment = false;
};

constexpr int MaxAlignment = 1000;

bool IsNameChar(char c)
{
    // The cast is needed because isalnum is undefined for negative char values, which bytes above
    // 127 can be.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.';
}

// Parses the inside of "{...}"; returns nothing when it is not a valid placeholder.
std::optional<Hole> ParseHole(std::string_view whole)
{
    // Relies on the caller passing text that starts with '{' and ends with '}', hence at least two
    // characters.
    std::string_view inner = whole.substr(1, whole.size() - 2);
    Hole hole;
    hole.Text = whole;
    // The prefix is dropped from the name, so "{@Pos}" and "{Pos}" share one property.
    if (!inner.empty() && (inner.front() == '@' || inner.front() == '$')) inner.remove_prefix(1);
    size_t i = 0;
    while (i < inner.size() && IsNameChar(inner[i]))
        ++i;
    if (i == 0) return std::nullopt;
    hole.Name = inner.substr(0, i);
    if (i < inner.size() && inner[i] == ',') {
        size_t j = i + 1;
        size_t start = j;
        if (j < inner.size() && inner[j] == '-') ++j;
        while (j < inner.size() && std::isdigit(static_cast<unsigned char>(inner[j])))
            ++j;
        int value = 0;
        // "{Total,-8:F2}" gives alignment -8 here and leaves ":F2" for the next step. With no
        // digits, as in "{Total,}" or "{Total, 8}", the conversion fails and the whole placeholder
        // stays literal.
        auto [ptr, ec] = std::from_chars(inner.data() + start, inner.data() + j, value);
        // A width from data must not make a huge line.
        if (ec != std::errc() || ptr != inner.data() + j || value > MaxAlignment || value < -MaxAlignment)
            return std::nullopt;
        hole.Alignment = value;
        hole.HasAlignment = true;
        i = j;
    }
    if (i < inner.size() && inner[i] == ':') {
        // Takes everything that is left, so a format may itself contain commas and colons.
        hole.Format = inner.substr(i + 1);
        i = inner.size();
    }
    // Leftover characters, such as the space in "{a b}", make it plain text.
    if (i != inner.size()) return std::nullopt;
    return hole;
}

bool IsIndexName(std::string_view name)
{
    // True for an empty name as well, but ParseHole never yields one.
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void Append(std::string& out, const Hole& hole, const std::string& text)
{
    if (!hole.HasAlignment) {
        out += text;
        return;
    }
    const size_t width =
        static_cast<size_t>(hole.Alignment < 0 ? -static_cast<int64_t>(hole.Alignment) : hole.Alignment);
    // Alignment is a minimum width, so longer text is not cut. "3.50" gets four spaces in front
    // for 8 and four behind for -8. The width counts bytes, so a multi-byte UTF-8 character uses
    // more than one.
    const size_t pad = text.size() < width ? width - text.size() : 0;
    if (hole.Alignment < 0) {
        out += text;
        out.append(pad, ' ');
    } else {
        out.append(pad, ' ');
        out += text;
    }
}

// Walks the template: literal text goes to onText, valid holes to onHole, everything else as written.
template <class OnText, class OnHole> void Walk(std::string_view tmpl, OnText&& onText, OnHole&& onHole)
{
    size_t i = 0;
    while (i < tmpl.size()) {
        const char c = tmpl[i];
        if (c == '{') {
            // Tested before looking for a placeholder, so "{{Name}}" comes out as "{Name}" and
            // binds no argument.
            if (i + 1 < tmpl.size() && tmpl[i + 1] == '{') {
                onText(std::string_view("{"));
                i += 2;
                continue;
            }
            // Stopping at either brace is what detects nesting: in "{a {b}" the text "{a " is
            // literal and "{b}" is still bound. The search starts one past i, so the loop always
            // advances.
            const size_t close = tmpl.find_first_of("{}", i + 1);
            if (close == std::string_view::npos || tmpl[close] == '{') {
                // Unclosed or nested: the brace and what follows up to the next brace stay literal.
                const size_t end = close == std::string_view::npos ? tmpl.size() : close;
                onText(tmpl.substr(i, end - i));
                i = end;
                continue;
            }
            const std::string_view whole = tmpl.substr(i, close - i + 1);
            if (auto hole = ParseHole(whole))
                onHole(*hole);
            else
                onText(whole);
            i = close + 1;
        } else if (c == '}') {
            onText(std::string_view("}"));
            // A lone '}' prints the same as the escaped pair.
            i += (i + 1 < tmpl.size() && tmpl[i + 1] == '}') ? 2 : 1;
        } else {
            const size_t next = tmpl.find_first_of("{}", i);
            const size_t end = next == std::string_view::npos ? tmpl.size() : next;
            onText(tmpl.substr(i, end - i));
            i = end;
        }
    }
}

} // namespace

RenderedTemplate RenderMessageTemplate(std::string_view tmpl, std::span<const LogValue> args)
{
    RenderedTemplate result;
    result.Message.reserve(tmpl.size() + 16);

    // Named holes take arguments in order of first appearance; a repeated name reuses its value.
    // Holes named by a number ("{0}") take the argument at that index.
    size_t nextArg = 0;
    // Returns a pointer into result.Properties that the next emplace_back may invalidate, so it
    // must be used at once. For "{A} {B} {A}" with 1 and 2, the third placeholder finds the stored
    // A, giving "1 2 1" and two properties.
    auto valueFor = [&](const Hole& hole) -> const LogValue* {
        const std::string_view name = hole.Name;
        for (const auto& [key, value] : result.Properties)
            if (key == name) return &value;
        size_t index = 0;
        if (IsIndexName(name)) {
            auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
            // An index too large for size_t counts as a missing argument.
            if (ec != std::errc()) return nullptr;
        } else {
            // Only named placeholders advance the counter, so "{0} {Name}" with one argument shows
            // it twice.
            index = nextArg++;
        }
        if (index >= args.size()) return nullptr;
        result.Properties.emplace_back(std::string(name), args[index]);
        return &result.Properties.back().second;
    };

    Walk(
        tmpl, [&](std::string_view text) { result.Message += text; },
        [&](const Hole& hole) {
            if (const LogValue* value = valueFor(hole))
                Append(result.Message, hole, value->ToString(hole.Format));
            else
                result.Message += hole.Text;
        });
    return result;
}

std::string RenderMessageTemplate(std::string_view tmpl, const LogProperties& properties)
{
    std::string out;
    out.reserve(tmpl.size() + 16);
    Walk(
        tmpl, [&](std::string_view text) { out += text; },
        [&](const Hole& hole) {
            // Numbers get no special treatment here: "{0}" matches only a property stored under
            // the name "0".
            auto it =
                std::find_if(properties.begin(), properties.end(), [&](const auto& p) { return p.first == hole.Name; });
            if (it != properties.end())
                Append(out, hole, it->second.ToString(hole.Format));
            else
                out += hole.Text;
        });
    return out;
}

} // namespace engine
