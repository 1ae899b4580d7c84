/*
 * Add copies the interval into the debug list, walks down by start, links a red node, refreshes
 * MaxEnd up to the root and then restores the color rules by recoloring and rotating. Point and
 * range queries share one pattern, an in-order walk that uses MaxEnd to skip subtrees ending too
 * early and the start order to skip those beginning too late. Missing children and the root's
 * parent are the tree's own sentinel node instead of null, so walks test sentinel_ before they use
 * a node's data. Nodes link to each other by raw pointers into a deque owned by the tree.
 */
#pragma once

/// Intervals with values in a red-black tree ordered by start, each node knowing the largest end below it,
/// so point and range queries skip whole subtrees. Remove is not offered: Clear and add again.

#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/shared/Errors.hpp"
#include "core/util/Interval.hpp"

namespace QMX::Core {

// Two rules keep the tree balanced: a red node has no red child, and every path down to the
// sentinel passes the same number of black nodes.
enum class NodeColor
{
    RED,
    BLACK,
};

enum class NodeDirection
{
    LEFT,
    RIGHT,
    // The answer for the root, whose parent is the sentinel.
    NONE,
};

template <class K, class V> class IntervalTreeAvl;

// The link helpers dereference Parent, Left and Right without a null check, so they work only
// after the tree has pointed those links at real nodes or its sentinel; a default-built node has
// null links.
template <class K, class V> class IntervalNode
{
public:
    IntervalNode* Left = nullptr;
    IntervalNode* Right = nullptr;
    IntervalNode* Parent = nullptr;
    // Largest end among this node and everything below it. A node holding [5, 8] whose left child
    // has MaxEnd 20 stores 20 here.
    K MaxEnd{};
    Interval<K, V> Value;
    NodeColor Color = NodeColor::BLACK;

    bool IsSentinel() const { return sentinel_; }
    bool IsRoot() const { return Parent->sentinel_; }
    bool IsLeaf() const { return Left->sentinel_ && Right->sentinel_; }
    NodeDirection ParentDirection() const
    {
        if (Parent->sentinel_) return NodeDirection::NONE;
        return Parent->Left == this ? NodeDirection::LEFT : NodeDirection::RIGHT;
    }
    // For the root this is the sentinel itself, so a caller checks one flag and never meets null.
    IntervalNode* GrandParent() const { return Parent->sentinel_ ? Parent : Parent->Parent; }
    IntervalNode* Sibling() const
    {
        if (Parent->sentinel_) return Parent;
        return Parent->Left == this ? Parent->Right : Parent->Left;
    }
    IntervalNode* Uncle() const
    {
        IntervalNode* g = GrandParent();
        if (g->sentinel_) return g;
        return g->Left == Parent ? g->Right : g->Left;
    }
    /// Leftmost node of the right subtree, or the sentinel without one.
    IntervalNode* GetSuccessor() const
    {
        IntervalNode* n = Right;
        if (n->sentinel_) return n;
        while (!n->Left->sentinel_)
            n = n->Left;
        return n;
    }
    int CompareTo(const IntervalNode& other) const { return Value.CompareTo(other.Value); }
    std::string ToString() const { return Value.ToString(); }

private:
    friend class IntervalTreeAvl<K, V>;
    bool sentinel_ = false;
};

template <class K, class V> class IntervalTreeAvl final : public ROZIzezuzuvUdaz<K, V>
{
public:
    using Node = IntervalNode<K, V>;
    using IntervalType = Interval<K, V>;

    IntervalTreeAvl() : sentinel_(std::make_unique<Node>())
    {
        sentinel_->sentinel_ = true;
        // The self-links must exist before the first Add, since even an empty tree's root is this
        // node.
        ResetSentinel();
        root_ = sentinel_.get();
    }

    // The pointer stays good across later adds, though a rotation can put another node at the
    // root; Clear destroys the node it points to.
    const Node* Root() const { return root_; }
    const Node* Sentinel() const { return sentinel_.get(); }

    void Add(K start, K end, V value) override
    {
        Add(IntervalType(std::move(start), std::move(end), std::move(value)));
    }

    void Add(const IntervalType& interval)
    {
        items_.push_back(interval); // the debug text lists every add, stored or not
        // The first node becomes a black root directly, as there is nothing to compare or repair.
        if (root_ == sentinel_.get()) {
            Node* n = MakeNode(interval, NodeColor::BLACK);
            root_ = n;
            return;
        }
        Insert(interval);
    }

    std::vector<V> Query(const K& value) const override
    {
        std::vector<V> out;
        VisitContaining(value, [&](const V& v) {
            out.push_back(v);
            return true;
        });
        return out;
    }

    std::vector<IntervalType> Query(const K& start, const K& end) const override
    {
        std::vector<IntervalType> out;
        VisitOverlapping(start, end, [&](const IntervalType& i) {
            out.push_back(i);
            return true;
        });
        return out;
    }

    /// The point query without a list: `visit(value)` in interval order until it returns false. For callers
    /// that ask every frame.
    template <class F> void VisitContaining(const K& value, F&& visit) const { QueryPoint(root_, value, visit); }

    /// The range query without a list: `visit(interval)` in interval order until it returns false.
    template <class F> void VisitOverlapping(const K& start, const K& end, F&& visit) const
    {
        QueryRange(root_, start, end, visit);
    }

    // Returns the first overlap met on the way down from the root, which need not be the earliest
    // by start: if the root overlaps, it wins over an overlapping left child. Throws when the
    // descent reaches the sentinel.
    IntervalType SearchFirstOverlapping(const K& start, const K& end) const
    {
        const Node* n = root_;
        while (!n->sentinel_ && !n->Value.Overlaps(start, end)) {
            // One path is enough. If the left side holds an end at or past `start` and still has
            // no overlap, that interval must begin after `end`, and so does everything to the
            // right. If all left ends fall before `start`, only the right side can match.
            if (!n->Left->sentinel_ && CompareKeys(n->Left->MaxEnd, start) >= 0)
                n = n->Left;
            else
                n = n->Right;
        }
        if (n->sentinel_) throw KeyNotFoundError("No overlapping interval found.");
        return n->Value;
    }

    void Remove(const V&) override { ThrowRemove(); }
    void Remove(const IntervalType&) { ThrowRemove(); }

    void Clear() override
    {
        // Node pointers and iterators handed out earlier dangle from here on, and root_ must
        // return to the sentinel before the next Add or query.
        nodes_.clear();
        items_.clear();
        ResetSentinel();
        root_ = sentinel_.get();
    }

    /// Debug text: every add in order, "value (start - end) |" each.
    std::string ToString() const
    {
        std::string text;
        for (const auto& i : items_)
            text += TextOf(i.Value()) + " (" + TextOf(i.Start()) + " - " + TextOf(i.End()) + ") |";
        return text;
    }

    /// In-order walk over the stored intervals.
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = IntervalType;
        using difference_type = std::ptrdiff_t;
        using pointer = const IntervalType*;
        using reference = const IntervalType&;

        const_iterator() = default;
        reference operator*() const { return node_->Value; }
        pointer operator->() const { return &node_->Value; }
        const_iterator& operator++()
        {
            if (!node_->Right->sentinel_) {
                node_ = node_->GetSuccessor();
            } else {
                // Without a right subtree, the next node is the first ancestor reached from its
                // left side. Climbing out of the last node ends at the root, which gives null.
                const Node* n = node_;
                while (!n->Parent->sentinel_ && n->Parent->Right == n)
                    n = n->Parent;
                node_ = n->Parent->sentinel_ ? nullptr : n->Parent;
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            auto copy = *this;
            ++*this;
            return copy;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.node_ == b.node_; }

    private:
        friend class IntervalTreeAvl;
        explicit const_iterator(const Node* node) : node_(node) {}
        const Node* node_ = nullptr;
    };

    const_iterator begin() const
    {
        if (root_->sentinel_) return end();
        const Node* n = root_;
        while (!n->Left->sentinel_)
            n = n->Left;
        return const_iterator(n);
    }
    const_iterator end() const { return const_iterator(nullptr); }

private:
    [[noreturn]] static void ThrowRemove()
    {
        throw InvalidOperationError(
            "Removing intervals in this IntervalTreeAvl implementation causes the queries to not work correctly.");
    }

    void ResetSentinel()
    {
        Node* s = sentinel_.get();
        // Linking the sentinel to itself lets a helper step past the top of the tree and still
        // land on a valid node.
        s->Left = s->Right = s->Parent = s;
        s->Color = NodeColor::BLACK;
    }

    Node* MakeNode(const IntervalType& interval, NodeColor color)
    {
        Node& n = nodes_.emplace_back();
        n.Left = n.Right = n.Parent = sentinel_.get();
        n.Value = interval;
        n.MaxEnd = interval.End();
        n.Color = color;
        return &n;
    }

    void Insert(const IntervalType& interval)
    {
        Node* n = root_;
        for (;;) {
            // Only start and end are compared, not the value. With equal starts the longer
            // interval goes left, so [1, 9] comes before [1, 5].
            const int c = interval.CompareTo(n->Value);
            if (c == 0) return; // an equal interval is stored once
            Node*& child = c < 0 ? n->Left : n->Right;
            if (child->sentinel_) {
                // A red leaf leaves the black count of every path unchanged, so the only rule it
                // can break is red below red.
                Node* fresh = MakeNode(interval, NodeColor::RED);
                fresh->Parent = n;
                child = fresh;
                // Must come after the link above, so that the new end is seen by each ancestor.
                RecalculateMaxEnd(n);
                RepairAfterInsert(fresh);
                root_->Color = NodeColor::BLACK;
                return;
            }
            n = child;
        }
    }

    // Works upward from `node` to the root, so the children of the starting node must already hold
    // correct values.
    void RecalculateMaxEnd(Node* node)
    {
        for (Node* n = node; !n->sentinel_; n = n->Parent) {
            K max = n->Value.End();
            if (!n->Right->sentinel_ && CompareKeys(n->Right->MaxEnd, max) > 0) max = n->Right->MaxEnd;
            if (!n->Left->sentinel_ && CompareKeys(n->Left->MaxEnd, max) > 0) max = n->Left->MaxEnd;
            n->MaxEnd = max;
        }
    }

    // Adding starts 1, 2, 3 puts 3 under a red 2 with no uncle: 2 turns black, 1 turns red, and a
    // left rotation makes 2 the root. Adding 4 then finds 3 and its uncle 1 both red, so both turn
    // black and the root 2 stays black.
    void RepairAfterInsert(Node* n)
    {
        for (;;) {
            if (n->Parent->sentinel_ || n->Parent->Color == NodeColor::BLACK) return;
            Node* u = n->Uncle();
            if (!u->sentinel_ && u->Color == NodeColor::RED) {
                u->Color = NodeColor::BLACK;
                n->Parent->Color = NodeColor::BLACK;
                Node* g = n->GrandParent();
                if (g->sentinel_ || g->IsRoot()) return;
                g->Color = NodeColor::RED;
                // The grandparent is now red and may sit under a red parent, so the same check
                // repeats two levels up.
                n = g;
                continue;
            }
            // An inner grandchild is first turned into an outer one. With 5, then 1, then 3,
            // rotating 1 left puts 3 above it, and `n` moves down to 1 so that its parent is again
            // the middle node.
            if (n->ParentDirection() == NodeDirection::RIGHT && n->Parent->ParentDirection() == NodeDirection::LEFT) {
                RotateLeft(n->Parent);
                n = n->Left;
            } else if (n->ParentDirection() == NodeDirection::LEFT &&
                       n->Parent->ParentDirection() == NodeDirection::RIGHT) {
                RotateRight(n->Parent);
                n = n->Right;
            }
            n->Parent->Color = NodeColor::BLACK;
            Node* g = n->GrandParent();
            if (g->sentinel_) return;
            g->Color = NodeColor::RED;
            if (n->ParentDirection() == NodeDirection::LEFT)
                RotateRight(g);
            else
                RotateLeft(g);
            return;
        }
    }

    // Hangs y where x was, leaving x's own Parent untouched; the rotations set that afterwards,
    // because this step still reads it.
    void Replace(Node* x, Node* y)
    {
        y->Parent = x->Parent;
        if (x->Parent->sentinel_)
            root_ = y;
        else if (x->Parent->Left == x)
            x->Parent->Left = y;
        else
            x->Parent->Right = y;
    }

    // Lifts the left child over x and hands its right subtree to x, which keeps the in-order
    // sequence. The left child must be a real node.
    void RotateRight(Node* x)
    {
        Node* l = x->Left;
        x->Left = l->Right;
        if (!l->Right->sentinel_) l->Right->Parent = x;
        Replace(x, l);
        l->Right = x;
        x->Parent = l;
        RecalculateMaxEnd(l);
        // x now lies below l, so this walk fixes x first and then passes through l to the root,
        // replacing what the previous call computed from x's old maximum.
        RecalculateMaxEnd(x);
    }

    void RotateLeft(Node* x)
    {
        Node* r = x->Right;
        x->Right = r->Left;
        if (!r->Left->sentinel_) r->Left->Parent = x;
        Replace(x, r);
        r->Left = x;
        x->Parent = r;
        RecalculateMaxEnd(r);
        RecalculateMaxEnd(x);
    }

    // Each returns false once the visitor asked to stop, so the walk unwinds without visiting more.
    template <class F> bool QueryPoint(const Node* n, const K& val, F& visit) const
    {
        if (n->sentinel_ || CompareKeys(val, n->MaxEnd) > 0) return true;
        if (!QueryPoint(n->Left, val, visit)) return false;
        if (n->Value.Contains(val) && !visit(n->Value.Value())) return false;
        // Everything to the right starts no earlier than this node. For point 4 at a node [5, 9],
        // the left side has been searched and the right side is skipped.
        if (CompareKeys(val, n->Value.Start()) < 0) return true;
        return QueryPoint(n->Right, val, visit);
    }

    template <class F> bool QueryRange(const Node* n, const K& start, const K& end, F& visit) const
    {
        if (n->sentinel_ || CompareKeys(start, n->MaxEnd) > 0) return true; // nothing below ends late enough
        if (!QueryRange(n->Left, start, end, visit)) return false;
        if (n->Value.Overlaps(start, end) && !visit(n->Value)) return false;
        if (CompareKeys(end, n->Value.Start()) < 0) return true; // everything right starts after the range
        return QueryRange(n->Right, start, end, visit);
    }

    std::unique_ptr<Node> sentinel_; // per tree, so trees of one type can be built on different threads
    std::deque<Node> nodes_;         // stable addresses; a deque keeps them when the tree moves
    Node* root_ = nullptr;
    std::vector<IntervalType> items_;
};

} // namespace QMX::Core
