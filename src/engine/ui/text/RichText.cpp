/*
 * Scans text once, cutting it at newlines and at tags it recognises, and appends text, break and
 * sprite elements to the caller's vector. ParseRichText finds the candidate tags; Parser::Tag
 * either changes the open styles, appends an element or refuses the tag, in which case its
 * characters stay in the text. Each element takes a snapshot of the style in force, so pending
 * text has to be emitted before a tag is applied. Styles left open last to the end of the text,
 * across line breaks.
 */
#include "engine/ui/text/RichText.hpp"

#include <cctype>
#include <charconv>

namespace engine {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s)
{
    // Quotes come off only as a matching pair, so a lone quote stays and makes the later parse
    // fail.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

bool ParseFloat(std::string_view s, float& out)
{
    if (s.empty()) return false;
    const char* b = s.data();
    // from_chars does not accept a leading plus, so "+5" is stepped to "5" first.
    if (*b == '+') ++b;
    auto r = std::from_chars(b, s.data() + s.size(), out);
    // The whole string must be used up: "12x" stops at the x and is refused.
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

/// Splits `name=value key=value key="a b"` into pairs; the first pair is the tag itself.
bool SplitAttributes(std::string_view body, std::vector<std::pair<std::string, std::string>>& out)
{
    // For `sprite="My Icons" index=2` the result is {sprite, My Icons}, {index, 2}. Keys are
    // lowered, values keep their case, and a key without '=' gets an empty value.
    out.clear();
    std::size_t i = 0;
    while (i < body.size()) {
        while (i < body.size() && body[i] == ' ')
            ++i;
        if (i >= body.size()) break;
        std::size_t k = i;
        while (k < body.size() && body[k] != '=' && body[k] != ' ')
            ++k;
        std::string key = Lower(body.substr(i, k - i));
        // Reached when a pair starts with '=', as in "color = red": spaces around the sign make
        // the whole tag literal text.
        if (key.empty()) return false;
        std::string value;
        if (k < body.size() && body[k] == '=') {
            ++k;
            if (k < body.size() && (body[k] == '"' || body[k] == '\'')) {
                const char q = body[k];
                const std::size_t e = body.find(q, k + 1);
                // An opening quote without its partner refuses the tag.
                if (e == std::string_view::npos) return false;
                value = std::string(body.substr(k + 1, e - k - 1));
                k = e + 1;
            } else {
                std::size_t e = k;
                while (e < body.size() && body[e] != ' ')
                    ++e;
                value = std::string(body.substr(k, e - k));
                k = e;
            }
        }
        out.emplace_back(std::move(key), std::move(value));
        i = k;
    }
    return !out.empty();
}

// The state of one parse. Colours and sizes are stacks, because closing a tag must bring back the
// value outside it; the on/off styles need only a depth. Each kind is tracked apart, so tags of
// different kinds may overlap: in `<b><size=10></b></size>` both closing tags work.
struct Parser
{
    std::vector<RichElement>& out;
    std::vector<std::optional<Color>> colours;
    std::vector<RichSize> sizes;
    int bold = 0, strike = 0, nobr = 0;
    // Scratch space for Tag, kept here so that its storage is reused from tag to tag.
    std::vector<std::pair<std::string, std::string>> attrs;

    RichStyle Style() const
    {
        RichStyle s;
        // Only the innermost value counts. Percentages do not multiply: a 50% size inside another
        // 50% size is still half the label's own size.
        if (!colours.empty()) s.Colour = colours.back();
        if (!sizes.empty()) s.Size = sizes.back();
        s.Bold = bold > 0;
        s.Strike = strike > 0;
        s.NoBreak = nobr > 0;
        return s;
    }

    void AddText(std::string_view t)
    {
        if (t.empty()) return;
        const RichStyle st = Style();
        // Joins runs that were cut without a change of style. In "a<x>b" the unknown tag splits
        // the scan after "a", yet the result is one run, "a<x>b".
        if (!out.empty() && out.back().Type == RichElement::Kind::Text && out.back().Style == st) {
            out.back().Text.append(t);
            return;
        }
        RichElement e;
        e.Text = std::string(t);
        e.Style = st;
        out.push_back(std::move(e));
    }

    // Builds a sprite element from the attribute pairs and appends it only when all of them are
    // valid; one unknown key or bad value leaves the output untouched and the tag literal.
    bool Sprite(const std::vector<std::pair<std::string, std::string>>& a)
    {
        RichElement e;
        e.Type = RichElement::Kind::Sprite;
        e.Style = Style();
        bool named = false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const auto& [key, value] = a[i];
            if (key == "sprite") {
                if (i != 0) return false;
                if (value.empty()) continue;
                int index = 0;
                auto r = std::from_chars(value.data(), value.data() + value.size(), index);
                // A value that is wholly a number is an index and the sheet stays empty, meaning
                // the default one: `sprite=3` is sprite 3 there, while `sprite=Icons` names a
                // sheet and still needs a name or index.
                if (r.ec == std::errc{} && r.ptr == value.data() + value.size()) {
                    e.SpriteIndex = index;
                    named = true;
                } else
                    e.Sheet = value;
            } else if (key == "name") {
                if (value.empty()) return false;
                e.SpriteName = value;
                named = true;
            } else if (key == "index") {
                int index = 0;
                auto r = std::from_chars(value.data(), value.data() + value.size(), index);
                if (r.ec != std::errc{} || r.ptr != value.data() + value.size() || index < 0) return false;
                e.SpriteIndex = index;
                named = true;
            } else if (key == "color") {
                e.SpriteColour = ParseHtmlColor(value);
                if (!e.SpriteColour) return false;
            } else if (key == "tint") {
                if (value != "0" && value != "1") return false;
                e.Tint = value == "1";
            } else
                return false;
        }
        // A sheet alone does not pick a sprite.
        if (!named) return false;
        out.push_back(std::move(e));
        return true;
    }

    /// Applies one tag body (between < and >); false when it is not a tag we know.
    bool Tag(std::string_view body)
    {
        // "< b >" is a comparison in prose, not a tag.
        if (body.empty() || std::isspace(static_cast<unsigned char>(body.front()))) return false;
        if (body.front() == '/') {
            const std::string name = Lower(Trim(body.substr(1)));
            // A closing tag with nothing open is refused, so it shows as text and the depth stays
            // at zero or above.
            auto pop = [](int& depth) {
                if (depth == 0) return false;
                --depth;
                return true;
            };
            if (name == "color") {
                if (colours.empty()) return false;
                colours.pop_back();
                return true;
            }
            if (name == "size") {
                if (sizes.empty()) return false;
                sizes.pop_back();
                return true;
            }
            if (name == "b") return pop(bold);
            if (name == "s") return pop(strike);
            if (name == "nobr") return pop(nobr);
            return false;
        }
        // Accepts the self-closing spelling: "br /" becomes "br".
        if (body.back() == '/') body = Trim(body.substr(0, body.size() - 1));
        const std::string lower = Lower(body);
        // Plain tags are compared whole, so `<b x=1>` does not match here and is refused further
        // down.
        if (lower == "b") return ++bold, true;
        if (lower == "s") return ++strike, true;
        if (lower == "nobr") return ++nobr, true;
        if (lower == "br") {
            RichElement e;
            e.Type = RichElement::Kind::LineBreak;
            e.Style = Style();
            out.push_back(std::move(e));
            return true;
        }
        // The views and references taken below point into attrs, which must stay unchanged until
        // the tag is done.
        if (!SplitAttributes(body, attrs)) return false;
        const std::string& name = attrs[0].first;
        if (name == "sprite") return Sprite(attrs);
        // Colour and size take one value and no further attributes.
        if (attrs.size() != 1) return false;
        const std::string_view value = Unquote(attrs[0].second);
        if (name == "color") {
            auto c = ParseHtmlColor(value);
            if (!c) return false;
            colours.push_back(c);
            return true;
        }
        if (name == "size") {
            RichSize s;
            float v = 0;
            if (!value.empty() && value.back() == '%') {
                // Negative sizes are refused; zero is accepted, and the layout later raises it to
                // one pixel.
                if (!ParseFloat(value.substr(0, value.size() - 1), v) || v < 0) return false;
                s = {RichSize::Kind::Percent, v};
            } else {
                std::string_view num = value;
                // "24px" and "24" mean the same. The length test keeps a bare "px" from becoming
                // an empty number.
                if (num.size() > 2 && Lower(num.substr(num.size() - 2)) == "px") num.remove_suffix(2);
                if (!ParseFloat(num, v) || v < 0) return false;
                s = {RichSize::Kind::Absolute, v};
            }
            sizes.push_back(s);
            return true;
        }
        return false;
    }
};

} // namespace

std::optional<Color> ParseHtmlColor(std::string_view text)
{
    text = Unquote(Trim(text));
    if (text.empty()) return std::nullopt;
    if (text.front() == '#') {
        const std::string_view hex = text.substr(1);
        int d[8];
        // The bound of 8 protects the array; longer input still fails in the switch, which looks
        // at the full length.
        for (std::size_t i = 0; i < hex.size() && i < 8; ++i)
            if ((d[i] = HexDigit(hex[i])) < 0) return std::nullopt;
        auto byte = [&](int i) { return static_cast<float>(d[i] * 16 + d[i + 1]) / 255.0f; };
        // Multiplying by 17 doubles the digit, so "#f80" reads as ff, 88, 00, that is 255, 136, 0.
        auto nib = [&](int i) { return static_cast<float>(d[i] * 17) / 255.0f; };
        switch (hex.size()) {
        case 3:
            return Color{nib(0), nib(1), nib(2), 1};
        case 4:
            return Color{nib(0), nib(1), nib(2), nib(3)};
        case 6:
            return Color{byte(0), byte(2), byte(4), 1};
        case 8:
            return Color{byte(0), byte(2), byte(4), byte(6)};
        default:
            return std::nullopt;
        }
    }
    struct Named
    {
        const char* name;
        Color colour;
    };
    static constexpr Named names[] = {{"black", {0, 0, 0, 1}},         {"white", {1, 1, 1, 1}},
                                      {"red", {1, 0, 0, 1}},           {"green", {0, 1, 0, 1}},
                                      {"blue", {0, 0, 1, 1}},          {"yellow", {1, 1, 0, 1}},
                                      {"orange", {1, 0.5f, 0, 1}},     {"purple", {0.63f, 0.13f, 0.94f, 1}},
                                      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
                                      {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}}};
    const std::string lower = Lower(text);
    for (const auto& n : names)
        if (lower == n.name) return n.colour;
    return std::nullopt;
}

void ParseRichText(std::string_view text, bool richText, std::vector<RichElement>& out)
{
    out.clear();
    Parser p{out, {}, {}, 0, 0, 0, {}};
    std::size_t i = 0, runStart = 0;
    // Emits the text from runStart up to an end with the current style. The callers move runStart
    // afterwards, or the same characters would be emitted twice.
    auto flush = [&](std::size_t end) { p.AddText(text.substr(runStart, end - runStart)); };
    while (i < text.size()) {
        const char c = text[i];
        // Newlines break lines even when rich text is off. The break carries the style in force,
        // from which the layout takes the height of an empty line.
        if (c == '\n') {
            flush(i);
            RichElement e;
            e.Type = RichElement::Kind::LineBreak;
            e.Style = p.Style();
            out.push_back(std::move(e));
            runStart = ++i;
            continue;
        }
        if (richText && c == '<') {
            // A '<' counts as a tag start only if a '>' comes before the next '<'. In "1 < 2
            // <b>x</b>" the first one is therefore plain text. The search ignores quotes, so a '>'
            // inside a quoted value ends the tag early.
            const std::size_t close = text.find('>', i + 1);
            const std::size_t nextOpen = text.find('<', i + 1);
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close)) {
                // Styles change between runs: what came before the tag is emitted with the old style.
                flush(i);
                if (p.Tag(text.substr(i + 1, close - i - 1))) {
                    runStart = i = close + 1;
                    continue;
                }
                // The text before the '<' was already flushed, so the new run starts at the '<'
                // itself, while the scan moves on by one character.
                runStart = i++; // not a tag we know: the '<' and what follows stay as text
                continue;
            }
        }
        ++i;
    }
    flush(text.size());
}

std::vector<RichElement> ParseRichText(std::string_view text, bool richText)
{
    std::vector<RichElement> out;
    ParseRichText(text, richText, out);
    return out;
}

std::string StripRichText(std::string_view text)
{
    std::string s;
    // Sprites leave nothing behind, and refused tags remain because they arrive as text.
    for (const auto& e : ParseRichText(text, true)) {
        if (e.Type == RichElement::Kind::Text) s += e.Text;
        if (e.Type == RichElement::Kind::LineBreak) s += '\n';
    }
    return s;
}

} // namespace engine
