/*
 * Registers a factory that builds the atlas from the asset store the resolver supplies.
 */
#include "world/atlas/AtlasInstaller.hpp"

namespace QMX::World {

void AtlasInstaller::Install(engine::Container& container)
{
    container.BindSingle<IAtlas, AssetStoreAtlas>(
        [](engine::Resolver& r) { return std::make_unique<AssetStoreAtlas>(r.Get<engine::AssetStore>()); });
}

} // namespace QMX::World
