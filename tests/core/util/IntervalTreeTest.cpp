/*
 * Tests two interval stores that share one interface: a red-black tree whose nodes carry the
 * largest end below them, and a plain list. The tree answers in interval order and keeps one
 * interval per pair of bounds, while the list answers in insertion order and keeps duplicates.
 * Structural checks walk the tree's nodes directly, and random queries are compared with a linear
 * scan over the same intervals.
 */
#include "core/util/IntervalTreeAvl.hpp"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/util/FakeLinearIntervalTree.hpp"

namespace {

using QMX::Core::ArgumentError;
using QMX::Core::FakeLinearIntervalTree;
using QMX::Core::Interval;
using QMX::Core::IntervalTreeAvl;
using QMX::Core::InvalidOperationError;
using QMX::Core::KeyNotFoundError;
using QMX::Core::NodeColor;

using Tree = IntervalTreeAvl<float, std::string>;

// Drops the values so that expectations can be written as pairs of bounds.
template <class K, class V> std::vector<std::pair<K, K>> Bounds(const std::vector<Interval<K, V>>& intervals)
{
    std::vector<std::pair<K, K>> out;
    for (const auto& i : intervals)
        out.emplace_back(i.Start(), i.End());
    return out;
}

// Returns the black height below the node; fails the test on any broken red-black or MaxEnd rule.
template <class Node> int CheckNode(const Node* n, int& maxEndErrors)
{
    // The sentinel counts as one black level. The recursion must stop here, because the sentinel's
    // children are the sentinel itself.
    if (n->IsSentinel()) return 1;
    if (n->Color == NodeColor::RED) {
        EXPECT_NE(n->Left->Color, NodeColor::RED) << n->ToString();
        EXPECT_NE(n->Right->Color, NodeColor::RED) << n->ToString();
    }
    // It is enough to compare with the MaxEnd stored in the children, since the recursion checks
    // those in turn. Sentinel children are left out because they hold no interval.
    auto expected = n->Value.End();
    if (!n->Left->IsSentinel()) expected = std::max(expected, n->Left->MaxEnd);
    if (!n->Right->IsSentinel()) expected = std::max(expected, n->Right->MaxEnd);
    // Mismatches are counted rather than reported per node, so the caller makes a single
    // expectation out of them.
    if (n->MaxEnd != expected) ++maxEndErrors;
    if (!n->Left->IsSentinel()) {
        EXPECT_EQ(n->Left->Parent, n);
    }
    if (!n->Right->IsSentinel()) {
        EXPECT_EQ(n->Right->Parent, n);
    }
    const int left = CheckNode(n->Left, maxEndErrors);
    const int right = CheckNode(n->Right, maxEndErrors);
    EXPECT_EQ(left, right) << "black heights differ below " << n->ToString();
    // A red node adds nothing. A black node above two sentinels returns 2, and both sides of every
    // node must return the same number.
    return left + (n->Color == NodeColor::BLACK ? 1 : 0);
}

template <class K, class V> void CheckInvariants(const IntervalTreeAvl<K, V>& tree)
{
    ASSERT_EQ(tree.Root()->Color, NodeColor::BLACK);
    int maxEndErrors = 0;
    CheckNode(tree.Root(), maxEndErrors);
    EXPECT_EQ(maxEndErrors, 0);
    // One sentinel stands in for missing links, so a link left behind by a rotation would mislead
    // later walks; it has to point to itself again after inserts.
    const auto* s = tree.Sentinel();
    EXPECT_EQ(s->Left, s);
    EXPECT_EQ(s->Right, s);
    EXPECT_EQ(s->Parent, s);
}

TEST(IntervalTree, EmptyTreeAnswersNothing)
{
    Tree tree;
    EXPECT_TRUE(tree.Query(1.f).empty());
    EXPECT_TRUE(tree.Query(0.f, 10.f).empty());
    EXPECT_EQ(tree.begin(), tree.end());
    EXPECT_EQ(tree.ToString(), "");
    // An empty query result is normal, but a search for one interval has nothing to return and
    // throws.
    EXPECT_THROW(tree.SearchFirstOverlapping(0.f, 1.f), KeyNotFoundError);
}

TEST(IntervalTree, TouchingIntervalsAndQueryOrder)
{
    Tree tree;
    tree.Add(2.f, 4.f, "b");
    tree.Add(0.f, 2.f, "a");
    // Both ends are inclusive, so 2 lies in 0 to 2 and in 2 to 4. The answer follows the starts,
    // not the order of the Add calls.
    EXPECT_EQ(tree.Query(2.f), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(tree.Query(5.f).empty());
    EXPECT_EQ(Bounds(tree.Query(4.f, 9.f)), (std::vector<std::pair<float, float>>{{2.f, 4.f}}));
    EXPECT_EQ(tree.SearchFirstOverlapping(3.f, 3.5f).Value(), "b");
}

TEST(IntervalTree, VisitorsStopWhereTheyAsk)
{
    Tree tree;
    for (int i = 0; i < 8; ++i)
        tree.Add(float(i), float(i + 1), std::to_string(i));
    std::vector<std::string> seen;
    tree.VisitContaining(3.f, [&](const std::string& v) {
        seen.push_back(v);
        return false;
    });
    EXPECT_EQ(seen, std::vector<std::string>{"2"}); // the earlier of the two touching at 3, and only it
    seen.clear();
    tree.VisitOverlapping(2.5f, 6.f, [&](const auto& i) {
        seen.push_back(i.Value());
        // The size is tested after the push, so the second visit returns false and ends the walk,
        // although the intervals starting at 4, 5 and 6 also overlap.
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"2", "3"}));
}

TEST(IntervalTree, EqualIntervalIsStoredOnceButListedInDebugText)
{
    Tree tree;
    tree.Add(1.f, 3.f, "first");
    // Equality looks at the bounds and not at the value, so the second value never reaches a
    // query.
    tree.Add(1.f, 3.f, "second");
    EXPECT_EQ(tree.Query(2.f), std::vector<std::string>{"first"});
    EXPECT_EQ(std::distance(tree.begin(), tree.end()), 1);
    EXPECT_EQ(tree.ToString(), "first (1 - 3) |second (1 - 3) |");
}

TEST(IntervalTree, LongerIntervalFirstForEqualStarts)
{
    Tree tree;
    tree.Add(1.f, 3.f, "short");
    tree.Add(2.f, 2.f, "later");
    // Equal starts are ordered by descending end, which puts 1 to 5 before 1 to 3 although it was
    // added last.
    tree.Add(1.f, 5.f, "long");
    std::vector<std::string> order;
    for (const auto& i : tree)
        order.push_back(i.Value());
    EXPECT_EQ(order, (std::vector<std::string>{"long", "short", "later"}));
}

TEST(IntervalTree, BoundsAndFailures)
{
    Tree tree;
    tree.Add(3.f, 3.f, "point");
    EXPECT_EQ(tree.Query(3.f), std::vector<std::string>{"point"});
    try {
        tree.Add(3.f, 2.f, "bad");
        FAIL();
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "Start cannot be larger than End of interval");
    }
    try {
        // The explicit string selects the removal by value; the removal by interval below refuses
        // in the same way, and neither changes the contents.
        tree.Remove(std::string("point"));
        FAIL();
    } catch (const InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Removing intervals in this IntervalTreeAvl implementation causes the queries to not "
                               "work correctly.");
    }
    EXPECT_THROW(tree.Remove(Interval<float, std::string>(3.f, 3.f, "point")), InvalidOperationError);
    EXPECT_EQ(tree.Query(3.f), std::vector<std::string>{"point"});
    // The rejected interval left no trace in the debug text either, so the bounds are checked
    // before anything is recorded.
    EXPECT_EQ(tree.ToString(), "point (3 - 3) |");

    tree.Clear();
    EXPECT_TRUE(tree.Query(3.f).empty());
    EXPECT_EQ(tree.ToString(), "");
    // Clear must leave a usable tree, with its sentinel and root in order for the next insert.
    tree.Add(0.f, 1.f, "again");
    EXPECT_EQ(tree.Query(0.5f), std::vector<std::string>{"again"});
    CheckInvariants(tree);
}

TEST(IntervalTree, AscendingInsertsKeepRedBlackShape)
{
    // Sorted input is the hardest case for a search tree: without rebalancing these inserts would
    // form a chain of 1000 nodes. The rotations must also keep MaxEnd right.
    IntervalTreeAvl<int, int> tree;
    for (int k = 1; k <= 1000; ++k)
        tree.Add(k, k + 3, k);
    CheckInvariants(tree);
    // The interval from k to k + 3 contains 500 for k from 497 to 500.
    EXPECT_EQ(tree.Query(500), (std::vector<int>{497, 498, 499, 500}));
    int count = 0, previous = 0;
    for (const auto& i : tree) {
        // Strictly rising starts prove both the order and the absence of repeated nodes.
        EXPECT_GT(i.Start(), previous);
        previous = i.Start();
        ++count;
    }
    EXPECT_EQ(count, 1000);
}

// Random intervals against a brute-force oracle; results come in interval order.
TEST(IntervalTree, RandomInsertsMatchBruteForce)
{
    // The fixed seed makes a failing run repeatable with the same standard library; the
    // distributions may give other values elsewhere.
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> startDist(0.f, 1000.f), lengthDist(0.f, 30.f);
    IntervalTreeAvl<float, int> tree;
    std::vector<Interval<float, int>> all;
    for (int i = 0; i < 2000; ++i) {
        const float s = startDist(rng), e = s + lengthDist(rng);
        const Interval<float, int> interval(s, e, i);
        // The tree ignores an interval whose bounds it already holds, so the reference list must
        // skip it too or the values would differ.
        if (std::none_of(all.begin(), all.end(), [&](const auto& x) { return x.CompareTo(interval) == 0; }))
            all.push_back(interval);
        tree.Add(interval);
    }
    CheckInvariants(tree);
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.CompareTo(b) < 0; });
    for (int probe = 0; probe < 300; ++probe) {
        const float p = startDist(rng);
        std::vector<int> expected;
        for (const auto& i : all)
            if (i.Contains(p)) expected.push_back(i.Value());
        EXPECT_EQ(tree.Query(p), expected) << p;

        // Lengths are not negative, so q is at least p and the range stays valid.
        const float q = p + lengthDist(rng);
        std::vector<int> expectedRange, actualRange;
        for (const auto& i : all)
            if (i.Overlaps(p, q)) expectedRange.push_back(i.Value());
        for (const auto& i : tree.Query(p, q))
            actualRange.push_back(i.Value());
        EXPECT_EQ(actualRange, expectedRange) << p << " " << q;
    }
}

TEST(IntervalTree, NanKeysSortBelowNumbers)
{
    IntervalTreeAvl<float, int> tree;
    // NaN answers false to every ordering comparison, which would break the tree's order, so the
    // keys need a rule that places NaN below all numbers.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    tree.Add(nan, nan, 1);
    tree.Add(0.f, 1.f, 2);
    EXPECT_EQ(tree.begin()->Value(), 1);
    EXPECT_EQ(tree.Query(0.5f), std::vector<int>{2});
}

TEST(LinearIntervalList, KeepsDuplicatesAndRemovesFirst)
{
    FakeLinearIntervalTree<double, std::string> list;
    list.Add(0, 10, "a");
    list.Add(0, 10, "a");
    EXPECT_EQ(list.Query(5.0), (std::vector<std::string>{"a", "a"}));
    // Removal by value takes out the first match and leaves the second copy; an absent value is
    // ignored without an error.
    list.Remove(std::string("a"));
    EXPECT_EQ(list.Query(5.0), std::vector<std::string>{"a"});
    list.Remove(std::string("missing"));
    EXPECT_EQ(list.Count(), 1u);
    list.Remove(Interval<double, std::string>(0, 10, "a"));
    EXPECT_EQ(list.Count(), 0u);
}

TEST(LinearIntervalList, QueriesInInsertionOrder)
{
    FakeLinearIntervalTree<double, std::string> list;
    list.Add(3, 8, "b");
    list.Add(0, 5, "a");
    struct Case
    {
        double point;
        std::vector<std::string> values;
    } const cases[] = {{4, {"b", "a"}}, {5, {"b", "a"}}, {9, {}}, {0, {"a"}}};
    for (const auto& c : cases)
        EXPECT_EQ(list.Query(c.point), c.values) << c.point;
    // The interval 0 to 5 counts as well, because it touches the range at 5.
    EXPECT_EQ(list.Query(5.0, 6.0).size(), 2u);
}

TEST(LinearIntervalList, LazyViewSeesLaterAdds)
{
    FakeLinearIntervalTree<double, std::string> list;
    list.Add(0, 5, "a");
    // The view takes no snapshot: it reads the list while it is iterated, so the interval added
    // afterwards appears too.
    auto view = list.QueryView(4.0);
    list.Add(3, 8, "b");
    std::vector<std::string> seen(view.begin(), view.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

TEST(LinearIntervalList, BadBoundsChangeNothing)
{
    FakeLinearIntervalTree<double, int> list;
    EXPECT_THROW(list.Add(2, 1, 0), ArgumentError);
    EXPECT_EQ(list.Count(), 0u);
}

TEST(IntervalStores, SwapBehindTheContract)
{
    IntervalTreeAvl<double, int> tree;
    FakeLinearIntervalTree<double, int> list;
    // The list type is spelled out because &tree and &list have different types, from which no
    // common element type can be deduced.
    for (QMX::Core::IIntervalStore<double, int>* store :
         std::initializer_list<QMX::Core::IIntervalStore<double, int>*>{&tree, &list}) {
        store->Add(0, 2, 1);
        store->Add(5, 7, 2);
        EXPECT_EQ(store->Query(6.0), std::vector<int>{2});
        // The range overlaps 0 to 2 and touches 5 to 7 at its inclusive end.
        EXPECT_EQ(store->Query(1.0, 5.0).size(), 2u);
        store->Clear();
        EXPECT_TRUE(store->Query(6.0).empty());
    }
}

} // namespace
