#pragma once
/// A static R-tree of item ids by envelope, for finding candidate geometries near a query.

#include <cstddef>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"

namespace QMX::Core {

/// Items are ids (for instance indices into the caller's own vector). Insert everything first: the tree is
/// built at the first query and refuses inserts afterwards.
class StrTree
{
public:
    explicit StrTree(std::size_t nodeCapacity = 10);
    StrTree(StrTree&& o) noexcept : tree_(o.tree_), built_(o.built_), count_(o.count_) { o.tree_ = nullptr; }
    StrTree& operator=(StrTree&& o) noexcept;
    StrTree(const StrTree&) = delete;
    StrTree& operator=(const StrTree&) = delete;
    ~StrTree();

    void Insert(const Envelope& bounds, std::size_t id);
    void Insert(GeometryView geometry, std::size_t id);
    std::size_t Size() const { return count_; }

    /// Ids whose envelopes intersect `bounds` (touching counts), in the tree's order.
    std::vector<std::size_t> Query(const Envelope& bounds);
    std::vector<std::size_t> Query(GeometryView geometry);

private:
    GEOSSTRtree* tree_ = nullptr;
    bool built_ = false;
    std::size_t count_ = 0;
};

} // namespace QMX::Core
