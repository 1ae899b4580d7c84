/*
 * Expands the placeholders of a translated text by two functions that call each other. Render
 * copies plain text and finds each placeholder with MatchingBrace; Fill resolves the argument and
 * either writes it or picks one option, which goes back through Render. SplitOptions cuts the
 * options and NumberOf supplies the count for plural forms. A false result from Fill makes Render
 * copy the placeholder unchanged, so bad input shows up in the output instead of throwing.
 */
#include "engine/l10n/TextFormat.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <variant>
#include <vector>

namespace engine {

namespace {

// Splits at '|' outside nested braces.
std::vector<std::string_view> SplitOptions(std::string_view s)
{
    // The result has one more piece than there are separators, so it is never empty: "" gives one
    // empty piece. In "{0:plural:a|b} x|y" the first bar sits at depth 1 and stays inside its
    // option, leaving two pieces.
    std::vector<std::string_view> out;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '{')
            ++depth;
        else if (s[i] == '}')
            --depth;
        else if (s[i] == '|' && depth == 0) {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(s.substr(start));
    return out;
}

// The end of the placeholder opened at `open` (the index of its closing brace), honouring nesting.
size_t MatchingBrace(std::string_view s, size_t open)
{
    // The character at `open` must be '{': it raises the depth to 1, and the brace that brings it
    // back to 0 is the match. An unclosed placeholder gives npos.
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (s[i] == '{')
            ++depth;
        else if (s[i] == '}' && --depth == 0)
            return i;
    }
    return std::string_view::npos;
}

// Text counts as a number only when all of it parses: "5" gives 5, while "5 km" and "" give
// nothing. Value types not listed here give nothing either.
std::optional<double> NumberOf(const LogValue& v)
{
    return std::visit(
        [](const auto& x) -> std::optional<double> {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, uint64_t> || std::is_same_v<T, float> ||
                          std::is_same_v<T, double>)
                return static_cast<double>(x);
            else if constexpr (std::is_same_v<T, std::string>) {
                double d = 0;
                auto [ptr, ec] = std::from_chars(x.data(), x.data() + x.size(), d);
                if (ec == std::errc() && ptr == x.data() + x.size()) return d;
                return std::nullopt;
            } else
                return std::nullopt;
        },
        v.Value());
}

// Holds a view and a reference, not copies, so the arguments and the culture must outlive the
// rendering.
struct Context
{
    std::span<const LogValue> Args;
    const NumberCulture& Culture;
};

// Declared ahead because Fill and Render call each other. `current` is the argument a bare "{}"
// stands for, null outside an option.
void Render(std::string_view text, const Context& context, const LogValue* current, std::string& out, int depth);

// Fills one placeholder's inside; returns false when it cannot be filled.
bool Fill(std::string_view inner, const Context& c, const LogValue* current, std::string& out, int depth)
{
    const std::span<const LogValue> args = c.Args;
    // Only the first colon separates, so "1:choose(0|1):km|mi" becomes selector "1" and format
    // "choose(0|1):km|mi", with the later colon left for the choice.
    const size_t colon = inner.find(':');
    const std::string_view selector = inner.substr(0, colon);
    const std::string_view format = colon == std::string_view::npos ? std::string_view() : inner.substr(colon + 1);

    const LogValue* value = nullptr;
    if (selector.empty()) {
        value = current;
    } else {
        size_t index = 0;
        auto [ptr, ec] = std::from_chars(selector.data(), selector.data() + selector.size(), index);
        // The whole selector must be digits that fit the index; "x", "1a" or a sign leaves the
        // placeholder as written.
        if (ec != std::errc() || ptr != selector.data() + selector.size()) return false;
        if (index < args.size()) value = &args[index];
    }
    // A choice may name an argument some callers leave out: its text is then empty, so a text serves two
    // argument lists.
    static const LogValue missing{std::string()};
    if (!value && format.starts_with("choose(")) value = &missing;
    // Reached for an index past the arguments, and for "{}" outside an option, where there is no
    // current argument.
    if (!value) return false;

    if (format.starts_with("choose(")) {
        // The key list ends at the first ')', so a key cannot contain one, and a ':' must follow
        // directly. The 7 below is the length of "choose(".
        const size_t close = format.find(')');
        if (close == std::string_view::npos || close + 1 >= format.size() || format[close + 1] != ':') return false;
        const auto keys = SplitOptions(format.substr(7, close - 7));
        const auto options = SplitOptions(format.substr(close + 2));
        const std::string text = value->ToString();
        size_t pick = options.size();
        // Keys and options pair up by position. With "choose(0|1):km|mi" an argument whose text is
        // "1" picks index 1, "mi".
        for (size_t i = 0; i < keys.size() && i < options.size(); ++i)
            if (keys[i] == text) {
                pick = i;
                break;
            }
        if (pick == options.size()) {
            // Without a match, exactly one option more than keys is needed. For the argument "2",
            // "choose(0|1):km|mi|?" gives "?", while "choose(0|1):km|mi" fails and stays as
            // written.
            if (options.size() != keys.size() + 1) return false;
            pick = keys.size(); // the default option
        }
        // The chosen option may hold placeholders of its own, so it is rendered too, with this
        // argument as the one "{}" means.
        Render(options[pick], c, value, out, depth + 1);
        return true;
    }
    if (format.starts_with("plural")) {
        const size_t optionsAt = format.find(':');
        if (optionsAt == std::string_view::npos) return false;
        const auto options = SplitOptions(format.substr(optionsAt + 1));
        const auto n = NumberOf(*value);
        if (!n) return false;
        size_t pick = 0;
        // Two forms: 1 takes the first, everything else, 0 included, the second. Three forms: 0, 1
        // and the rest take indexes 0, 1 and 2. A single option is used for any number, and
        // options after the third are never picked.
        if (options.size() == 2)
            pick = *n == 1 ? 0 : 1;
        else if (options.size() >= 3)
            pick = *n == 0 ? 0 : *n == 1 ? 1 : 2;
        Render(options[pick], c, value, out, depth + 1);
        return true;
    }
    // The argument's text is appended without being rendered, so braces inside an argument are not
    // expanded.
    out += value->ToString(format, c.Culture);
    return true;
}

void Render(std::string_view text, const Context& context, const LogValue* current, std::string& out, int depth)
{
    if (depth > 8) { // options nest; data cannot make this recurse without end
        out += text;
        return;
    }
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Doubled braces are tested before a placeholder is looked for, so "{{0}}" comes out as
        // "{0}" and no argument is read.
        if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
            out += '{';
            i += 2;
        } else if (c == '}' && i + 1 < text.size() && text[i + 1] == '}') {
            out += '}';
            i += 2;
        } else if (c == '{') {
            const size_t close = MatchingBrace(text, i);
            if (close == std::string_view::npos) {
                // With no closing brace the rest of the text is copied as it stands, including
                // anything after the open brace.
                out += text.substr(i);
                return;
            }
            const std::string_view whole = text.substr(i, close - i + 1);
            std::string filled;
            if (Fill(whole.substr(1, whole.size() - 2), context, current, filled, depth))
                out += filled;
            else
                out += whole;
            // Jumping past the matching brace keeps the "}}" that ends a nested placeholder, as in
            // "{0:plural:one|{}}", from being read as an escaped brace.
            i = close + 1;
        } else {
            out += c;
            ++i;
        }
    }
}

} // namespace

std::string FormatTranslatedText(std::string_view text, std::span<const LogValue> args, const NumberCulture& culture)
{
    std::string out;
    out.reserve(text.size() + 16);
    Render(text, Context{args, culture}, nullptr, out, 0);
    return out;
}

} // namespace engine
