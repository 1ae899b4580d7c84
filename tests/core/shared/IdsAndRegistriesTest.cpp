/*
 * Pins down the rules for generated ids and for the two registries that look objects up by id. The
 * generator is used through static calls, and seeding it makes its sequence repeatable. Both
 * registries hand back the registered object itself, so the tests compare addresses. They differ
 * on a duplicate id: IdentifiableSystem logs a warning and carries on, while MapObjectSystem
 * throws.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "core/shared/IdGenerator.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "core/shared/MapObjectSystem.hpp"
#include "engine/log/MemorySink.hpp"

namespace {

using namespace QMX::Core;

// Four is the smallest accepted length; 3, zero and negative values throw.
TEST(IdGenerator, LengthAndAlphabet)
{
    struct Case
    {
        int length;
        bool throws;
    } const cases[] = {{3, true}, {0, true}, {-1, true}, {4, false}, {16, false}};
    for (const auto& c : cases) {
        if (c.throws) {
            try {
                IdGenerator::GenerateNewUniqueId(c.length);
                // Reached only if no exception was thrown. It records the failure without ending
                // the test, so the remaining lengths are still tried.
                ADD_FAILURE() << c.length;
            } catch (const ArgumentError& e) {
                EXPECT_STREQ(e.what(), "Length must be at least 4 characters long.");
            }
            continue;
        }
        const auto id = IdGenerator::GenerateNewUniqueId(c.length);
        EXPECT_EQ(id.size(), static_cast<size_t>(c.length));
        // Finding no character outside the alphabet means that the whole id is made from it.
        EXPECT_EQ(id.find_first_not_of(IdGenerator::Alphabet), std::string::npos) << id;
    }
    // A set drops repeated entries, so a size of 1000 means that no id came up twice.
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i)
        ids.insert(IdGenerator::GenerateNewUniqueId(16));
    EXPECT_EQ(ids.size(), 1000u);
}

TEST(IdGenerator, SeededIdsRepeat)
{
    IdGenerator::Seed(7);
    const auto a = IdGenerator::GenerateNewUniqueId(16);
    // Seeding again restarts the sequence; without it the second call would continue after the
    // first id.
    IdGenerator::Seed(7);
    EXPECT_EQ(IdGenerator::GenerateNewUniqueId(16), a);
}

// Padding fills up to four digits and does not cut: 7 becomes "0007", while 12345 keeps its five
// digits.
TEST(IdGenerator, RegionIds)
{
    struct Case
    {
        int region;
        const char* id;
    } const cases[] = {{7, "0007"}, {0, "0000"}, {123, "0123"}, {12345, "12345"}};
    for (const auto& c : cases)
        EXPECT_EQ(IdGenerator::GenerateRegionId(c.region), c.id);
}

struct Thing final : IIdentifiable
{
    // Inside the initializer, id means the parameter, so the argument is moved into the member of
    // the same name.
    explicit Thing(std::string id) : id(std::move(id)) {}
    std::string Id() const override { return id; }
    std::string ObjectName() const override { return "thing " + id; }
    std::string AnalyticalType() const override { return "thing"; }
    std::string id;
};

TEST(IdentifiableSystem, DuplicateKeepsFirstAndWarns)
{
    engine::ScopedMemorySink sink;
    IdentifiableSystem system;
    Thing first("a"), second("a");
    system.RegisterIdentifiable("a", first);
    system.RegisterIdentifiable("a", second);
    // Both things have the id "a", so only the address tells which one was kept.
    EXPECT_EQ(&system.GetIdentifiableById("a"), &first);
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "IdentifiableSystem: Object is already registered:"));
    EXPECT_TRUE(sink->Contains(engine::LogLevel::Verbose, "IdentifiableSystem: Entity registered:"));
    EXPECT_TRUE(sink->Contains("(a)"));
}

TEST(IdentifiableSystem, UnknownIds)
{
    IdentifiableSystem system;
    Thing t("x");
    system.RegisterIdentifiable("x", t);
    // Removing an unknown id is silently ignored and leaves the other entry alone.
    system.UnregisterIdentifiable("nope");
    EXPECT_EQ(system.Count(), 1u);
    system.UnregisterIdentifiable("x");
    try {
        system.GetIdentifiableById("x");
        // Reports a failure if the lookup returns instead of throwing.
        FAIL();
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "IdentifiableSystem does not have an object registered with id: x");
    }
    // The Try variant answers an unknown id with null, for callers that expect misses.
    EXPECT_EQ(system.TryGetIdentifiableById("x"), nullptr);
}

TEST(MapObjectSystem, RegisterLookupUnregister)
{
    MapObjectSystem<Thing> system;
    // Registering goes through the manipulation interface and lookup through the system, and both
    // must work on the same entries.
    IMapObjectSystemManipulation<Thing>& manipulation = system;
    Thing a("a"), dup("a"), b("b");
    manipulation.RegisterMapObject(a);
    EXPECT_THROW(manipulation.RegisterMapObject(dup), ArgumentError);
    EXPECT_EQ(system.GetMapObjectById("a"), &a);
    EXPECT_EQ(system.GetMapObjectById("b"), nullptr);
    manipulation.UnregisterMapObject(b); // not registered: nothing
    EXPECT_EQ(system.SpawnedMapObjects().size(), 1u);
    manipulation.UnregisterMapObject(a);
    EXPECT_TRUE(system.SpawnedMapObjects().empty());
}

// A refused duplicate that goes away must not take the registered object's entry with it.
TEST(MapObjectSystem, UnregisteringARefusedDuplicateKeepsTheRegisteredObject)
{
    MapObjectSystem<Thing> system;
    Thing a("a"), dup("a");
    system.RegisterMapObject(a);
    EXPECT_THROW(system.RegisterMapObject(dup), ArgumentError);
    // The duplicate shares the id "a", so removal has to compare the object and not just the id.
    system.UnregisterMapObject(dup);
    EXPECT_EQ(system.GetMapObjectById("a"), &a);
}

} // namespace
