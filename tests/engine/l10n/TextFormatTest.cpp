/*
 * Holds FormatTranslatedText to exact results for texts with numbered arguments, choices and
 * plurals. Two tables compare the output, first with the default number culture and then with
 * German separators. A last test feeds random strings built from the syntax characters and
 * requires that none of them throws. A placeholder that can't be resolved is expected back exactly
 * as written, while a choice on an argument not given counts as empty text.
 */
#include "engine/l10n/TextFormat.hpp"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using engine::FormatTranslatedText;
using engine::LogValue;

namespace {

// An enum argument is matched by its number, so Miles selects the option under key 1 and prints
// mi. These values have to agree with the keys in choose(0|1).
enum class LengthUnit
{
    Kilometers = 0,
    Miles = 1
};

TEST(TextFormat, FillsPlaceholdersChoicesAndPlurals)
{
    struct Case
    {
        const char* text;
        std::vector<LogValue> args;
        const char* expected;
    } const cases[] = {
        {"{0}s", {LogValue::From("05")}, "05s"},
        {"{0:N0} coins", {LogValue::From(12500)}, "12,500 coins"},
        {"{0} {1:choose(0|1):km|mi}", {LogValue::From(6.0f), LogValue::From(LengthUnit::Miles)}, "6 mi"},
        {"{0} {1:choose(0|1):km|mi}", {LogValue::From(12.5f), LogValue::From(LengthUnit::Kilometers)}, "12.5 km"},
        {"{0:choose(a|b):A|B|other}", {LogValue::From("zzz")}, "other"},
        {"{0:choose(a|b):A|B}", {LogValue::From("zzz")}, "{0:choose(a|b):A|B}"}, // no default option
        {"x{1:choose(|0):||, y {1}}", {LogValue::From(1)}, "x"},                 // an argument not given: ""
        {"x{1:choose(|0):||, y {1}}", {LogValue::From(1), LogValue::From(0)}, "x"},
        {"x{1:choose(|0):||, y {1}}", {LogValue::From(1), LogValue::From(2)}, "x, y 2"},
        {"{0:plural:{} box|{} boxes}", {LogValue::From(1)}, "1 box"},
        {"{0:plural:{} box|{} boxes}", {LogValue::From(3)}, "3 boxes"},
        {"{0:plural:no boxes|one box|{:N0} boxes}", {LogValue::From(0)}, "no boxes"},
        {"{0:plural:no boxes|one box|{:N0} boxes}", {LogValue::From(2000)}, "2,000 boxes"},
        {"{0:plural:x|y}", {LogValue::From("not a number")}, "{0:plural:x|y}"},
        {"{{0}} {0}", {LogValue::From("x")}, "{0} x"},
        {"{1} missing", {LogValue::From("x")}, "{1} missing"},
        {"{Name} stays", {LogValue::From("x")}, "{Name} stays"},
        {"open {0", {LogValue::From("x")}, "open {0"},
        {"stray } brace", {}, "stray } brace"},
        {"{0:choose(1):{0:choose(1):deep|no}|no}", {LogValue::From(1)}, "deep"},
    };
    // The text is streamed into the failure message because it is the only thing that tells one
    // row of the table from another.
    for (const auto& c : cases)
        EXPECT_EQ(FormatTranslatedText(c.text, c.args), c.expected) << c.text;
}

TEST(TextFormat, NumbersFollowTheCultureButChoicesTheirInvariantText)
{
    // Swaps the two separators, so 12500 prints as 12.500. Option keys are still compared in
    // invariant form: the argument 1.5 matches key 1.5 and gives a, although 2.25 next to it
    // prints as 2,25.
    engine::NumberCulture german;
    german.DecimalSeparator = ",";
    german.GroupSeparator = ".";
    struct Case
    {
        const char* text;
        std::vector<LogValue> args;
        const char* expected;
    } const cases[] = {
        {"{0:N0} Münzen", {LogValue::From(12500)}, "12.500 Münzen"},
        {"{0} km", {LogValue::From(12.5f)}, "12,5 km"},
        {"{0:0.##} {1:choose(1.5|2):a|b|c}", {LogValue::From(2.25), LogValue::From(1.5)}, "2,25 a"},
        {"{0:plural:eine Kiste|{:N0} Kisten}", {LogValue::From(2000)}, "2.000 Kisten"},
        {"{0}", {LogValue::From("1.5")}, "1.5"}, // a text stays as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatTranslatedText(c.text, c.args, german), c.expected) << c.text;
}

TEST(TextFormat, RandomTextsNeverThrow)
{
    // The letters of choose and plural are included so that random strings can come near those
    // keywords and not only near lone braces.
    const std::string alphabet = "{}0:|(),choose plural N";
    const std::vector<LogValue> args{LogValue::From(1), LogValue::From("a")};
    // A fixed seed repeats the same sequence on every run, so a failing text can be reproduced.
    std::mt19937 rng(99);
    std::uniform_int_distribution<size_t> length(0, 30);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        // The length is drawn once, when the loop starts; a draw of 0 leaves the text empty, which
        // must not throw either.
        for (size_t n = length(rng); n > 0; --n)
            text += alphabet[pick(rng)];
        try {
            FormatTranslatedText(text, args);
        } catch (...) {
            FAIL() << "threw for " << text;
        }
    }
}

} // namespace
