/*
 * Checks the text and the properties that RenderMessageTemplate produces from a template and a
 * list of values. Most cases go through a small helper that wraps plain arguments as LogValue and
 * returns just the message. They cover number formats, alignment, escapes and malformed holes,
 * then the default text of each kind of value.
 */
#include "engine/log/MessageTemplate.hpp"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using engine::LogValue;
using engine::RenderMessageTemplate;

namespace {

// Keeps the wrapped values in a local vector until rendering is done, and returns the message as a
// string of its own, so nothing refers to the vector afterwards.
template <class... A> std::string Render(std::string_view tmpl, A&&... args)
{
    const std::vector<LogValue> values{LogValue::From(args)...};
    return RenderMessageTemplate(tmpl, values).Message;
}

TEST(MessageTemplate, RendersNamedPlaceholdersByPosition)
{
    EXPECT_EQ(Render("Saving to local storage: {SaveKey}", std::string("slot-1")), "Saving to local storage: slot-1");
    // The double nearest to 2.675 lies slightly below it, so rounding its exact binary value would
    // give 2.67. The expected 2.68 is what the decimal digits suggest.
    EXPECT_EQ(
        Render("Time skip of {TimeSkipLength:F2}s finished processing in {TimeSkipProcessingTime:F2} ms", 2.675, 12.0f),
        "Time skip of 2.68s finished processing in 12.00 ms");
    EXPECT_EQ(Render("{A} and {B}", 1, 2), "1 and 2");
    EXPECT_EQ(Render("{Amount:N0} coins", int64_t{1234567}), "1,234,567 coins");
    EXPECT_EQ(Render("{RenderScale:P}", 0.5), "50.00 %");
}

TEST(MessageTemplate, EdgeCases)
{
    struct Case
    {
        const char* tmpl;
        const char* expected;
    } const cases[] = {
        {"no holes", "no holes"},
        {"", ""},
        {"{{literal}} {X}", "{literal} 7"},
        {"}} {X} {{", "} 7 {"},
        {"{X} {Missing}", "7 {Missing}"}, // missing argument keeps the placeholder
        {"unclosed {X", "unclosed {X"},   // malformed: as written
        {"stray } brace {X}", "stray } brace 7"},
        {"{ X}", "{ X}"}, // not a name
        {"{}", "{}"},
        {"{X{Y}", "{X7"},      // nested: first brace literal
        {"{X,5}|", "    7|"},  // right aligned
        {"{X,-5}|", "7    |"}, // left aligned
        {"{X,abc}", "{X,abc}"},
        {"{X,2147483647}", "{X,2147483647}"}, // absurd widths are refused
        {"{X,99999999999}", "{X,99999999999}"},
        {"{X:D3}", "007"},
        {"{X:Z9}", "7"},            // unusable format falls back to the default text
        {"{@X} {$X}", "7 7"},       // capture hints are accepted
        {"{X} {X}", "7 7"},         // a repeated name reuses its value
        {"{0} {1} {0}", "7 {1} 7"}, // positional holes by index
    };
    // Every row gets the single argument 7, so a second distinct name or the index 1 finds no
    // value.
    for (const auto& c : cases)
        EXPECT_EQ(Render(c.tmpl, 7), c.expected) << c.tmpl;
}

TEST(MessageTemplate, ExtraArgumentsAreIgnoredAndPropertiesKeepTemplateOrder)
{
    const std::array<LogValue, 3> args{LogValue::From(1), LogValue::From("two"), LogValue::From(3.5)};
    // 3.5 has no hole to fill, so it appears neither in the message nor among the properties.
    const auto r = RenderMessageTemplate("{First} then {Second}", args);
    EXPECT_EQ(r.Message, "1 then two");
    ASSERT_EQ(r.Properties.size(), 2u);
    EXPECT_EQ(r.Properties[0].first, "First");
    EXPECT_EQ(r.Properties[1].first, "Second");
    EXPECT_EQ(r.Properties[1].second.ToString(), "two");
    // Given properties instead of plain values, the renderer looks holes up by name. Filling them
    // by position would give "1/two".
    EXPECT_EQ(RenderMessageTemplate("{Second}/{First}", r.Properties), "two/1");
}

enum class Tint
{
    // The value differs from the enumerator's position, so printing 3 shows that the number itself
    // is used.
    Red = 3
};

struct Named
{
    std::string ToString() const { return "named!"; }
};

TEST(MessageTemplate, ValuesRenderInTheDefaultWay)
{
    EXPECT_EQ(Render("{B} {N} {C}", true, nullptr, 'x'), "True null x");
    EXPECT_EQ(Render("{E} {T}", Tint::Red, Named{}), "3 named!");
    // A float shows 7 significant digits and a double 15, while R writes as many as are needed to
    // read the same double back.
    EXPECT_EQ(Render("{F} {D} {R:R}", 1.0f / 3.0f, 1.0 / 3.0, 0.1 + 0.2),
              "0.3333333 0.333333333333333 0.30000000000000004");
    EXPECT_EQ(Render("{U}", uint64_t{18446744073709551615ull}), "18446744073709551615");
    EXPECT_EQ(Render("{S:F2}", std::string("text")), "text");
    // A null pointer of type const char* is a different argument type from nullptr above, and must
    // not be read as a string.
    const char* nullText = nullptr;
    EXPECT_EQ(Render("{P}", nullText), "null");
}

} // namespace
