/*
 * Feeds 5000 random patterns, each against a spread of ordinary, tiny, huge and negative values,
 * to the number, integer and time span formatters. A call may return or throw FormatError; an
 * exception of another type escapes the catch blocks and fails the test.
 */
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/text/NetFormat.hpp"

namespace {

// Formats can come from data: whatever the pattern, formatting either succeeds or throws FormatError.
TEST(NetFormatRobustness, AnyPatternFormatsOrThrowsFormatError)
{
    const std::string alphabet = "0#.,;%Ee+-'\"\\FNDGPXRfndgpxr19 ab";
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -1.5,
                             0.125,
                             123456.789,
                             1e-300,
                             1e300,
                             -1e16,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max()};
    // The fixed seed repeats the same sequence on every run, so a failing pattern can be
    // reproduced.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<size_t> length(0, 12);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < 5000; ++i) {
        std::string format;
        // The length is drawn once, in the initialiser; a draw of 0 leaves the empty pattern,
        // which is tested too.
        for (size_t n = length(rng); n > 0; --n)
            format += alphabet[pick(rng)];
        for (double v : values) {
            try {
                const std::string text = engine::FormatNumber(v, format);
                EXPECT_LT(text.size(), 1000u) << format;
            } catch (const engine::FormatError&) {
            }
            try {
                // fmod keeps the magnitude below 9e18, inside the int64_t range, because casting
                // an out-of-range double is undefined behaviour.
                engine::FormatInteger(static_cast<int64_t>(std::fmod(v, 9e18)), format);
            } catch (const engine::FormatError&) {
            }
            try {
                engine::FormatTimeSpan(std::fmod(v, 1e9), format);
            } catch (const engine::FormatError&) {
            }
        }
    }
}

} // namespace
