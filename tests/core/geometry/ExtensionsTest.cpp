/*
 * Tests the general helpers for numbers, vectors, random picks, text, streams, bounds and scene
 * objects. Most tests feed in literal values and compare the results, so the expected values also
 * record the edge cases: what is truncated, ignored or refused. Where randomness is involved, the
 * generator is passed in with a fixed seed and the checks hold for any sequence it may give. The
 * scene and signal tests build their own scene manager or bus and share nothing with the others.
 */
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "core/geometry/extensions/CommonExtensions.hpp"
#include "core/geometry/extensions/Extensions.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"

using namespace QMX::Core;
using engine::Vec2;
using engine::Vec3;

TEST(Extensions, ClampRescaleNormalizeRotate)
{
    EXPECT_EQ(Extensions::Clamp(5, 1, 3), 3);
    EXPECT_EQ(Extensions::Clamp(0, 1, 3), 1);
    EXPECT_EQ(Extensions::Clamp(2, 1, 3), 2);
    // A vector this short yields zero instead of being scaled up to length 1, so callers cannot
    // count on a unit vector.
    EXPECT_EQ(CommonExtensions::Normalized({0.000001f, 0}), (Vec2{0, 0}));
    const Vec2 n = CommonExtensions::Normalized({3, 4});
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    EXPECT_FLOAT_EQ(CommonExtensions::RescaleRange(15, 10, 20, 0, 1), 0.5f);
    // Values outside the source range are not clamped: (30 - 10) / (20 - 10) gives 2.
    EXPECT_FLOAT_EQ(CommonExtensions::RescaleRange(30, 10, 20, 0, 1), 2.0f);
    const Vec2 r = Extensions::Rotate({1, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 1, 1e-6);
    // Only x and y are compared; z differs by 105 here and the result is still true.
    EXPECT_TRUE(Extensions::Compare({1, 2, 100}, {1.05f, 1.95f, -5}, 0.1f));
    EXPECT_FALSE(Extensions::Compare({1, 2, 0}, {1.2f, 2, 0}, 0.1f));
    // Cuts towards zero after three decimals instead of rounding: 1.23456 becomes 1.234, not
    // 1.235, and 0.0009 becomes 0.
    EXPECT_EQ(Extensions::RoundToGraphPrecision({1.23456f, -1.23456f, 0.0009f}), (Vec3{1.234f, -1.234f, 0}));
}

TEST(Extensions, WeightedPicks)
{
    RandomGenerator rng(3);
    const std::vector<int> weights{0, 2, 0};
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(&Extensions::Random(
                      weights, [](int w) { return w; }, rng),
                  &weights[1]);
    const std::vector<int> zeros{0, 0};
    try {
        Extensions::Random(
            zeros, [](int w) { return w; }, rng);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Collection count and weights must be greater than 0");
    }
    EXPECT_THROW(Extensions::Random(
                     std::vector<int>{}, [](int w) { return w; }, rng),
                 std::invalid_argument);
}

TEST(Extensions, RandomNonRepeatingGivesDistinctElements)
{
    RandomGenerator rng(11);
    // Each element equals its index, so all are distinct and a set of the picks shrinks if one was
    // taken twice.
    auto range = [](int n) {
        std::vector<int> v(n);
        for (int i = 0; i < n; ++i)
            v[i] = i;
        return v;
    };
    struct Case
    {
        int count, take;
    } const cases[] = {{32, 15}, {32, 16}, {31, 10}, {5, 5}, {3, 0}};
    for (const auto& c : cases) {
        const auto picks = Extensions::RandomNonRepeating(range(c.count), c.take, rng);
        ASSERT_EQ(static_cast<int>(picks.size()), c.take);
        EXPECT_EQ(std::set<int>(picks.begin(), picks.end()).size(), picks.size());
    }
    try {
        Extensions::RandomNonRepeating(range(3), 4, rng);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "howMany is greater than list.Count");
    }
}

TEST(Extensions, WeightedAverage)
{
    struct R
    {
        double v, w;
    };
    auto value = [](const R& r) { return r.v; };
    auto weight = [](const R& r) { return r.w; };
    // A single element is returned as it is, even with weight 0. With more elements the weights
    // matter: (1 * 1 + 4 * 2) / 3 = 3.
    EXPECT_DOUBLE_EQ(Extensions::WeightedAverage(std::vector<R>{{7, 0}}, value, weight), 7);
    EXPECT_DOUBLE_EQ(Extensions::WeightedAverage(std::vector<R>{{1, 1}, {4, 2}}, value, weight), 3);
    EXPECT_THROW(Extensions::WeightedAverage(std::vector<R>{}, value, weight), std::invalid_argument);
    try {
        // Weights that add up to 0 give a domain_error, whereas an empty list gives an
        // invalid_argument; callers can tell the two apart.
        Extensions::WeightedAverage(std::vector<R>{{5, 0}, {6, 0}}, value, weight);
        FAIL();
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "Division of 0 by zero.");
    }
}

TEST(Extensions, Texts)
{
    // Every capital after the first character gets its own underscore, so runs of capitals are
    // split up. An underscore already there is kept, which is why Foo_Bar ends up with two.
    struct Case
    {
        const char* in;
        const char* out;
    } const snake[] = {{"ProductionStarted", "production_started"},
                       {"UIButton", "u_i_button"},
                       {"Level2Up", "level2_up"},
                       {"Foo_Bar", "foo__bar"},
                       {"already_snake", "already_snake"},
                       {"", ""}};
    for (const auto& c : snake)
        EXPECT_EQ(Extensions::ToLowerSnakeCase(c.in), c.out);
    // Units are whole numbers rounded down: 2047 is still 1KB, and INT32_MAX, one byte short of 2
    // GB, is 1GB. Negative sizes stay in bytes.
    struct Bytes
    {
        int32_t in;
        const char* out;
    } const bytes[] = {{1023, "1023B"},    {1024, "1KB"}, {2047, "1KB"}, {1048576, "1MB"},
                       {INT32_MAX, "1GB"}, {0, "0B"},     {-5, "-5B"}};
    for (const auto& c : bytes)
        EXPECT_EQ(Extensions::BytesToHumanReadableString(c.in), c.out);
    EXPECT_EQ(Extensions::TryParse(" 42 "), 42);
    EXPECT_EQ(Extensions::TryParse("-7"), -7);
    EXPECT_EQ(Extensions::TryParse("+8"), 8);
    // One more than INT32_MAX: a number that does not fit yields no value instead of wrapping
    // round.
    EXPECT_EQ(Extensions::TryParse("2147483648"), std::nullopt);
    EXPECT_EQ(Extensions::TryParse("12a"), std::nullopt);
    EXPECT_EQ(Extensions::TryParse(""), std::nullopt);
    const std::map<std::string, std::string> dict{{"a", "1"}, {"b", "2"}};
    EXPECT_EQ(CommonExtensions::ToExpandedString(dict, ", "), "a=1, b=2");
    std::map<std::string, std::string> table;
    CommonExtensions::SetAttribute(table, "name", "x");
    CommonExtensions::SetAttribute(table, "name", "y");
    EXPECT_EQ(CommonExtensions::GetAttribute(table, "name", "none"), "y");
    EXPECT_EQ(CommonExtensions::GetAttribute(table, "other", "none"), "none");
}

TEST(Extensions, ReadAsStringDetectsEncodings)
{
    std::istringstream utf8("\xEF\xBB\xBFhi");
    EXPECT_EQ(Extensions::ReadAsString(utf8), "hi");
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end. FF FE marks little-endian UTF-16; the mark is dropped and the text comes back as UTF-8.
    std::istringstream utf16(std::string("\xFF\xFEh\0\xE9\0", 6));
    EXPECT_EQ(Extensions::ReadAsString(utf16), "h\xC3\xA9");
    std::istringstream plain("plain");
    EXPECT_EQ(Extensions::ReadAsString(plain), "plain");
}

TEST(Extensions, BoundsAndShuffle)
{
    const MeshBounds b = Extensions::ToBounds({0, 0, 10, 4}, 2);
    EXPECT_EQ(b.Center, (Vec3{5, 2, 0}));
    EXPECT_EQ(b.Size, (Vec3{10, 4, 2}));
    // In x and y a margin of 1 is kept from the edges: x may run from 1 to 9 and y from 1 to 3. In
    // z there is no such margin at the top, as 3 is brought down to 1, the very edge.
    EXPECT_EQ(Extensions::ClampToBounds({20, -5, 3}, b), (Vec3{9, 1, 1}));
    const MeshBounds narrow{{0, 0, 0}, {1, 1, 0}}; // narrower than 2: the lower bound wins
    EXPECT_EQ(Extensions::ClampToBounds({0, 0, 0}, narrow), (Vec3{0.5f, 0.5f, 0}));
    // Here the margins cross over: the lower limit is 0.5 and the upper one -0.5. The lower limit
    // is tested first, so 0 goes up to 0.5, while 5 passes that test and is then cut to -0.5.
    EXPECT_EQ(Extensions::ClampToBounds({5, 0, 0}, narrow), (Vec3{-0.5f, 0.5f, 0}));
    RandomGenerator a(4), b2(4);
    std::vector<int> x{1, 2, 3, 4, 5, 6}, y = x;
    CommonExtensions::Shuffle(x, a);
    CommonExtensions::Shuffle(y, b2);
    // Equal seeds must give equal orders. Sorting afterwards shows that shuffling neither lost nor
    // repeated an element.
    EXPECT_EQ(x, y);
    std::sort(x.begin(), x.end());
    EXPECT_EQ(x, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

namespace {
// Has no tie to engine::Component, so finding it on an object tests a lookup by interface rather
// than by component type.
struct IProbe
{
    virtual ~IProbe() = default;
    virtual int Value() const = 0;
};
struct ProbeComponent : engine::Component, IProbe
{
    int Value() const override { return 3; }
};
} // namespace

TEST(Extensions, SceneHelpers)
{
    engine::SceneManager scenes;
    scenes.CreateScene("Test");
    auto& r = scenes.CreateObject("R");
    auto& a = r.AddChild("A");
    auto& b = a.AddChild("B");
    auto& obj = b.AddChild("Obj");
    // The path names the ancestors from the root down and leaves out the object itself.
    EXPECT_EQ(Extensions::ToHierarchyString(obj.Transform()), "R -> A -> B");
    EXPECT_EQ(obj.Parent(), &b);
    obj.AddComponent<ProbeComponent>();
    ASSERT_NE(Extensions::GetInterface<IProbe>(obj), nullptr);
    EXPECT_EQ(Extensions::GetInterface<IProbe>(obj)->Value(), 3);
    EXPECT_EQ(Extensions::GetInterfaces<IProbe>(obj).size(), 1u);
    EXPECT_EQ(Extensions::GetInterface<ProbeComponent>(obj), nullptr); // not an interface: logged, none
    // The null entry must be skipped, as must R, which lacks the component.
    std::vector<engine::SceneObject*> objects{&r, nullptr, &obj};
    EXPECT_EQ(Extensions::FilterByComponent<ProbeComponent>(objects).size(), 1u);
    Extensions::UpdatePosition(obj.Transform(), 5.0f, std::nullopt, 2.0f);
    // Without a value for y the old coordinate is kept, here 0.
    EXPECT_EQ(obj.Transform().Position(), (Vec3{5, 0, 2}));
    auto point = CommonExtensions::ToGeometry(obj.Transform());
    EXPECT_EQ(point.Coordinates()[0], (Coord{5, 0}));
}

TEST(Extensions, SubscribeSaveAndLoadSubscribesSaveFirst)
{
    engine::SignalBus bus;
    bus.Declare<QMX::Persistence::SaveSignal>();
    // LoadSignal is not declared: the save subscription is made first, then the load one fails.
    EXPECT_THROW(Extensions::SubscribeSaveAndLoad(
                     bus, [](const QMX::Persistence::SaveSignal&) {}, [](const QMX::Persistence::LoadSignal&) {}),
                 engine::SignalException);
    // With both signals declared the same call must go through; an exception here would fail the
    // test.
    bus.Declare<QMX::Persistence::LoadSignal>();
    auto subs = Extensions::SubscribeSaveAndLoad(
        bus, [](const QMX::Persistence::SaveSignal&) {}, [](const QMX::Persistence::LoadSignal&) {});
    (void)subs;
}
