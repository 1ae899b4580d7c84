#pragma once
/// The regional map the world shows now, for the test scenes that work on it.

namespace QMX::World {
class IWorld;
class Region;
} // namespace QMX::World

namespace QMX::DevTools {

/// The current region's map once it is built; none on the strategic map or while it loads.
World::Region* CurrentRegionMap(const World::IWorld& world);

} // namespace QMX::DevTools
