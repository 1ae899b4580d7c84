/*
 * Renders 20000 random templates with the same three arguments, a double, a text and a negative
 * integer, and stops at the first one that throws.
 */
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/MessageTemplate.hpp"

namespace {

// Templates can come from data: no template throws, and text without braces comes through unchanged.
TEST(MessageTemplateRobustness, RandomTemplatesNeverThrow)
{
    const std::string alphabet = "{}:,-@$0Ab F2N#. x";
    const std::vector<engine::LogValue> args{engine::LogValue::From(1.5), engine::LogValue::From("s"),
                                             engine::LogValue::From(-7)};
    // The fixed seed makes a failing template come up again on the next run.
    std::mt19937 rng(777);
    std::uniform_int_distribution<size_t> length(0, 24);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < 20000; ++i) {
        std::string tmpl;
        for (size_t n = length(rng); n > 0; --n)
            tmpl += alphabet[pick(rng)];
        engine::RenderedTemplate r;
        try {
            r = engine::RenderMessageTemplate(tmpl, args);
        } catch (...) {
            FAIL() << "threw for " << tmpl;
        }
        // Braces can open a hole or form an escape, so the exact result is known only without
        // them; other templates just have to render.
        const bool plain = tmpl.find_first_of("{}") == std::string::npos;
        EXPECT_TRUE(!plain || r.Message == tmpl) << tmpl;
    }
}

} // namespace
