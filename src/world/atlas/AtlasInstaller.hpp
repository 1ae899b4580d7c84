#pragma once
/// Binds the atlas, over the engine's asset store, in the project-wide context.

#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "world/atlas/Atlas.hpp"

namespace QMX::World {

namespace detail {
/// Holds the data source so that it is built before the atlas that reads through it.
struct AssetSourceHolder
{
    explicit AssetSourceHolder(const engine::AssetStore& store) : Source(store) {}
    AssetStoreWorldDataSource Source;
};
} // namespace detail

/// The atlas reading "WorldData/..." through the asset store.
class AssetStoreAtlas final : private detail::AssetSourceHolder, public Atlas
{
public:
    explicit AssetStoreAtlas(const engine::AssetStore& store) : AssetSourceHolder(store), Atlas(Source) {}
};

class AtlasInstaller
{
public:
    /// IAtlas → AssetStoreAtlas, one for the whole run; needs engine::AssetStore bound.
    static void Install(engine::Container& container);
};

} // namespace QMX::World
