/*
 * Checks EvaluateEase, which maps progress t from 0 to 1 onto an eased value, against
 * hand-computed points and at both ends of the curves.
 */
#include "engine/tween/Ease.hpp"

#include <gtest/gtest.h>

using engine::Ease;

TEST(Ease, ValuesAgainstTable)
{
    // Out curves are In curves mirrored, 1 - f(1 - t), so the pairs at 0.5 add up to 1: 0.234375
    // and 0.765625 for bounce. Back curves leave the 0 to 1 range on purpose.
    struct Case
    {
        Ease ease;
        float t, expected;
    } const cases[] = {
        {Ease::Linear, 0.3f, 0.3f},        {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InQuart, 0.5f, 0.0625f},     {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 0.29289322f}, {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, 0.03125f},    {Ease::OutExpo, 0.5f, 0.96875f},    {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.13397460f}, {Ease::OutCirc, 0.5f, 0.86602540f}, {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f}, {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBounce, 0.5f, 0.5f},   {Ease::InOutCirc, 0.5f, 0.5f},
    };
    for (auto const& c : cases)
        EXPECT_NEAR(engine::EvaluateEase(c.ease, c.t), c.expected, 1e-4f) << static_cast<int>(c.ease) << " at " << c.t;
    // Elastic curves read the overshoot as their amplitude.
    EXPECT_NEAR(engine::EvaluateEase(Ease::OutElastic, 0.5f, 1.0f), 1.015625f, 1e-4f);
    EXPECT_NEAR(engine::EvaluateEase(Ease::InElastic, 0.5f, 1.0f), -0.015625f, 1e-4f);
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne)
{
    // Walks the enum by number, so it relies on Linear being first and InOutBounce last. The bare
    // formula 2^(10(t - 1)) gives about 0.00098 at t = 0, too much for this tolerance, so the
    // exponential curves must start at a true zero.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(engine::EvaluateEase(static_cast<Ease>(e), 0), 0, 1e-4f) << e;
        EXPECT_NEAR(engine::EvaluateEase(static_cast<Ease>(e), 1), 1, 1e-4f) << e;
    }
}
