/*
 * Pins down two fixed-size containers at their limits: a cache that evicts the least recently used
 * entry and a ring buffer that overwrites at the opposite end. For the cache, adds and successful
 * reads both make an entry the newest, and that order decides what goes next. For the ring buffer,
 * contents are compared in logical order, wherever the items sit in storage.
 */
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/util/CircularBuffer.hpp"
#include "core/util/LRUCache.hpp"

namespace {

using namespace QMX::Core;

std::vector<std::string> Values(const LRUCache<std::string, std::string>& cache)
{
    return {cache.begin(), cache.end()};
}

TEST(LRUCache, EvictsLeastRecentlyUsed)
{
    LRUCache<std::string, std::string> cache(2);
    cache.Add("a", "A");
    cache.Add("b", "B");
    // This read makes a the newest, so the next add evicts b. The second cache below skips the
    // read and loses a instead.
    EXPECT_EQ(cache.Get("a"), "A");
    cache.Add("c", "C");
    EXPECT_FALSE(cache.Contains("b"));
    const auto values = Values(cache);
    // Compared as sets, since this test is about which values remain and not about iteration
    // order.
    EXPECT_EQ(std::set<std::string>(values.begin(), values.end()), (std::set<std::string>{"A", "C"}));

    LRUCache<std::string, std::string> untouched(2);
    untouched.Add("a", "A");
    untouched.Add("b", "B");
    untouched.Add("c", "C");
    EXPECT_FALSE(untouched.Contains("a"));
}

TEST(LRUCache, MissChangesNothingAndHitRefreshes)
{
    LRUCache<std::string, int> cache(2);
    cache.Add("a", 1);
    cache.Add("b", 2);
    // A miss returns the value type's default, 0 for an int, so Get alone can't tell a miss from a
    // stored 0.
    EXPECT_EQ(cache.Get("zzz"), 0);
    cache.Add("c", 3); // a is still the oldest
    EXPECT_FALSE(cache.Contains("a"));
    EXPECT_EQ(cache.Get("b"), 2);
    cache.Add("d", 4); // b was refreshed, so c goes
    EXPECT_TRUE(cache.Contains("b"));
    EXPECT_FALSE(cache.Contains("c"));
}

// A cached "no route" is a hit, not a miss, so the caller does not add it twice.
TEST(LRUCache, TryGetTellsStoredDefaultFromMiss)
{
    LRUCache<std::string, std::optional<double>> cache(4);
    cache.Add("no-route", std::nullopt);
    // Starts with a value so that the check below shows TryGet really wrote the stored empty
    // optional over it.
    std::optional<double> value = 5.0;
    EXPECT_TRUE(cache.TryGet("no-route", value));
    EXPECT_FALSE(value.has_value());
    EXPECT_FALSE(cache.TryGet("other", value));
}

TEST(LRUCache, DuplicateAddFailsAndChangesNothing)
{
    LRUCache<std::string, int> cache(2);
    cache.Add("a", 1);
    cache.Add("b", 2);
    // Adding a used key is an error rather than an update, and the old value 1 has to survive it.
    EXPECT_THROW(cache.Add("a", 9), ArgumentError);
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_EQ(cache.Get("a"), 1);
    cache.Add("c", 3); // order unchanged by the failed add: b is the oldest after the Get
    EXPECT_FALSE(cache.Contains("b"));
}

// Writes its name to the log when the cache drops it. It holds only a reference, so the log must
// outlive the cache.
struct Tracked final : ICachable
{
    Tracked(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void OnCacheEviction() override { log.push_back(name); }
    std::vector<std::string>& log;
    std::string name;
};

TEST(LRUCache, ClearTellsEveryValueOldestFirst)
{
    std::vector<std::string> evicted;
    LRUCache<int, std::shared_ptr<Tracked>> cache(3);
    // Clearing an empty cache notifies no one.
    cache.Clear();
    EXPECT_TRUE(evicted.empty());
    cache.Add(1, std::make_shared<Tracked>(evicted, "one"));
    cache.Add(2, std::make_shared<Tracked>(evicted, "two"));
    cache.Add(3, std::make_shared<Tracked>(evicted, "three"));
    // Reading entry 1 moves it from oldest to newest, so Clear reports two, three, one.
    cache.Get(1);
    cache.Clear();
    EXPECT_EQ(evicted, (std::vector<std::string>{"two", "three", "one"}));
    EXPECT_EQ(cache.Count(), 0u);
}

TEST(LRUCache, ZeroCapacityStaysEmpty)
{
    LRUCache<int, int> cache(0);
    // With no room there is nothing to evict either, so Add throws instead of storing the value.
    EXPECT_THROW(cache.Add(1, 1), InvalidOperationError);
    EXPECT_EQ(cache.Count(), 0u);
}

std::vector<int> Contents(const CircularBuffer<int>& b)
{
    return {b.begin(), b.end()};
}

TEST(CircularBuffer, PushesOverwriteTheOppositeEnd)
{
    CircularBuffer<int> back(3);
    for (int i = 1; i <= 4; ++i)
        back.PushBack(i);
    // The fourth push onto three slots drops the front item, 1. Pushing at the front of a full
    // buffer drops the back one instead, 3 in the case below.
    EXPECT_EQ(Contents(back), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(back.Front(), 2);
    EXPECT_EQ(back.Back(), 4);

    CircularBuffer<int> front(3, {1, 2, 3});
    front.PushFront(0);
    EXPECT_EQ(Contents(front), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(front.ToArray(), (std::vector<int>{0, 1, 2}));
}

TEST(CircularBuffer, WrappedContents)
{
    CircularBuffer<int> b(3);
    b.PushBack(1);
    b.PushBack(2);
    b.PopFront();
    b.PushBack(3);
    // The pop freed the first slot, so 4 wraps round into it and storage holds 4, 2, 3. In logical
    // order that is the run {2, 3} followed by the run {4}, hence the sizes 2 and 1 below.
    b.PushBack(4);
    EXPECT_EQ(b.ToArray(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(Contents(b), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(b.ArrayOne().size(), 2u);
    EXPECT_EQ(b.ArrayTwo().size(), 1u);
    EXPECT_EQ(b[0], b.Front());
    EXPECT_EQ(b[b.Size() - 1], b.Back());
    // Indexes count from the logical front, so 2 is the last item even though it sits in the first
    // storage slot.
    b[2] = 40;
    EXPECT_EQ(b.Back(), 40);
    b.PopBack();
    EXPECT_EQ(b.ToArray(), (std::vector<int>{2, 3}));
}

TEST(CircularBuffer, FullFromItems)
{
    CircularBuffer<int> b(2, {7, 8});
    // Filled to capacity by the constructor, so the very next push must already overwrite.
    EXPECT_TRUE(b.IsFull());
    EXPECT_EQ(b.Size(), 2);
    b.PushBack(9);
    EXPECT_EQ(b.ToArray(), (std::vector<int>{8, 9}));
}

// Catches only the given error type; an error of another type escapes and fails the test. If
// nothing is thrown, the returned marker matches none of the expected texts.
template <class E, class F> std::string MessageOf(F&& f)
{
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "<no error>";
}

TEST(CircularBuffer, ErrorsWithExactTexts)
{
    // One empty and one partly filled buffer are shared by the cases, because the index error has
    // a different text when the buffer is empty. Index 2 lies within the capacity of 3 but past
    // the two items held, so it is refused as well.
    CircularBuffer<int> empty(2);
    CircularBuffer<int> two(3, {1, 2});
    struct Case
    {
        std::string expected;
        std::string actual;
    } const cases[] = {
        {"Circular buffer cannot have negative or zero capacity.",
         MessageOf<ArgumentError>([] { CircularBuffer<int> b(0); })},
        {"Too many items to fit circular buffer", MessageOf<ArgumentError>([] {
             CircularBuffer<int> b(1, {1, 2});
         })},
        {"Value cannot be null. (Parameter 'items')",
         MessageOf<ArgumentNullError>([] { CircularBuffer<int> b(1, static_cast<const std::vector<int>*>(nullptr)); })},
        {"Cannot access an empty buffer.", MessageOf<InvalidOperationError>([&] { (void)empty.Front(); })},
        {"Cannot access an empty buffer.", MessageOf<InvalidOperationError>([&] { (void)empty.Back(); })},
        {"Cannot take elements from an empty buffer.", MessageOf<InvalidOperationError>([&] { empty.PopBack(); })},
        {"Cannot take elements from an empty buffer.", MessageOf<InvalidOperationError>([&] { empty.PopFront(); })},
        {"Cannot access index 0. Buffer is empty", MessageOf<IndexOutOfRangeError>([&] { (void)empty[0]; })},
        {"Cannot access index 2. Buffer size is 2", MessageOf<IndexOutOfRangeError>([&] { (void)two[2]; })},
        {"Cannot access index -1. Buffer size is 2", MessageOf<IndexOutOfRangeError>([&] { two[-1] = 5; })},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
    // None of the refused accesses, the write to index -1 included, may have changed the buffers.
    EXPECT_EQ(two.ToArray(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(empty.IsEmpty());
}

} // namespace
