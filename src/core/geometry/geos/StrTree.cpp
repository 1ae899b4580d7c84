/*
 * Indexes caller ids by envelope in a GEOS STRtree and collects those that a query box or geometry
 * may touch. Envelope overloads turn the bounds into a small geometry and forward to the
 * GeometryView ones. Inserts must come first, because a query that reaches the GeometryView
 * overload sets built_ and closes the tree.
 */
#include "core/geometry/geos/StrTree.hpp"

#include <array>
#include <cstdint>

namespace QMX::Core {

namespace {

Geometry BoxOf(const Envelope& e)
{
    const std::array<Coord, 5> ring{
        Coord{e.minX, e.minY}, {e.maxX, e.minY}, {e.maxX, e.maxY}, {e.minX, e.maxY}, {e.minX, e.minY}};
    // Bounds without area become a point or a line, since a ring around them would be a degenerate
    // polygon. For x 3..3 and y 0..5 the result is the line (3, 0) to (3, 5).
    if (e.minX == e.maxX && e.minY == e.maxY) return Geometry::MakePoint({e.minX, e.minY});
    if (e.minX == e.maxX || e.minY == e.maxY)
        return Geometry::MakeLineString(std::array<Coord, 2>{Coord{e.minX, e.minY}, Coord{e.maxX, e.maxY}});
    return Geometry::MakePolygon(ring);
}

// Ids are stored as pointer-sized integers, offset by one so that id 0 is not a null item.
void* ToItem(std::size_t id)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id) + 1);
}

std::size_t FromItem(void* item)
{
    return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(item) - 1);
}

void Collect(void* item, void* user)
{
    static_cast<std::vector<std::size_t>*>(user)->push_back(FromItem(item));
}

} // namespace

StrTree::StrTree(std::size_t nodeCapacity) : tree_(GEOSSTRtree_create_r(GeosContext::Handle(), nodeCapacity))
{
    if (!tree_) GeosContext::Fail("STRtree create");
}

StrTree& StrTree::operator=(StrTree&& o) noexcept
{
    if (this != &o) {
        if (tree_) GEOSSTRtree_destroy_r(GeosContext::Handle(), tree_);
        tree_ = o.tree_;
        built_ = o.built_;
        count_ = o.count_;
        o.tree_ = nullptr;
    }
    return *this;
}

StrTree::~StrTree()
{
    if (tree_) GEOSSTRtree_destroy_r(GeosContext::Handle(), tree_);
}

void StrTree::Insert(const Envelope& bounds, std::size_t id)
{
    if (bounds.IsNull()) return;
    Insert(BoxOf(bounds), id);
}

void StrTree::Insert(GeometryView geometry, std::size_t id)
{
    if (built_) throw GeosError("STRtree: cannot insert after the first query");
    // Empty geometries are skipped without an error and are not counted, so Size can be lower than
    // the number of Insert calls.
    if (geometry.IsEmpty()) return;
    // The tree copies the envelope; the geometry need not outlive the call.
    GEOSSTRtree_insert_r(GeosContext::Handle(), tree_, geometry.Get(), ToItem(id));
    ++count_;
}

std::vector<std::size_t> StrTree::Query(const Envelope& bounds)
{
    // Null bounds return before built_ is set, so inserting is still possible after such a query.
    if (bounds.IsNull()) return {};
    return Query(BoxOf(bounds));
}

std::vector<std::size_t> StrTree::Query(GeometryView geometry)
{
    built_ = true;
    std::vector<std::size_t> out;
    if (count_ == 0 || geometry.IsEmpty()) return out;
    // GEOS calls Collect once per hit, with the address of out as its user pointer.
    GEOSSTRtree_query_r(GeosContext::Handle(), tree_, geometry.Get(), &Collect, &out);
    return out;
}

} // namespace QMX::Core
