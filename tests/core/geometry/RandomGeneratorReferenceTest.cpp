#include "core/geometry/sampling/RandomGenerator.hpp"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace QMX::Core {
namespace {

// The published reference algorithms (splitmix64.c and xoshiro256starstar.c), written out again here so the
// game's generator is checked against them and not against itself.
struct ReferenceSplitMix64
{
    uint64_t x;
    uint64_t next()
    {
        uint64_t z = (x += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
};

struct ReferenceXoshiro256StarStar
{
    uint64_t s[4];
    static uint64_t rotl(const uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t next()
    {
        const uint64_t result = rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }
};

TEST(RandomGeneratorReference, TheReferenceAlgorithmsGiveTheirPublishedOutputs)
{
    ReferenceSplitMix64 split{1234567};
    for (uint64_t expected : {6457827717110365317ull, 3203168211198807973ull, 9817491932198370423ull,
                              4593380528125082431ull, 16408922859458223821ull})
        EXPECT_EQ(split.next(), expected);

    ReferenceXoshiro256StarStar xoshiro{{1, 2, 3, 4}};
    for (uint64_t expected :
         {11520ull, 0ull, 1509978240ull, 1215971899390074240ull, 1216172134540287360ull, 607988272756665600ull,
          16172922978634559625ull, 8476171486693032832ull, 10595114339597558777ull, 2904607092377533576ull})
        EXPECT_EQ(xoshiro.next(), expected);
}

TEST(RandomGeneratorReference, IsXoshiro256StarStarSeededBySplitMix64)
{
    // The state is four successive splitmix64 outputs of the seed, as the reference recommends.
    for (uint64_t seed : {0ull, 1ull, 42ull, 12345ull, 0xffffffffffffffffull}) {
        ReferenceSplitMix64 split{seed};
        ReferenceXoshiro256StarStar reference{{split.next(), split.next(), split.next(), split.next()}};
        RandomGenerator generator(seed);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(generator.NextRaw(), reference.next()) << "seed " << seed << ", output " << i;
    }
    // Seeded content depends on these exact numbers for good.
    RandomGenerator zero(0);
    EXPECT_EQ(zero.NextRaw(), 11091344671253066420ull);
    EXPECT_EQ(zero.NextRaw(), 13793997310169335082ull);
    EXPECT_EQ(zero.NextRaw(), 1900383378846508768ull);
    RandomGenerator reseeded(7);
    reseeded.Seed(42);
    EXPECT_EQ(reseeded.NextRaw(), 1546998764402558742ull);
}

} // namespace
} // namespace QMX::Core
