/*
 * Binds one Pathfinder, marked non-lazy, through a factory that needs nothing from the resolver,
 * and sets its tick order.
 */
#include "engine/pathfinding/PathfinderInstaller.hpp"

#include "engine/di/Container.hpp"
#include "engine/pathfinding/Pathfinder.hpp"

namespace engine {

void PathfinderInstaller::Install(Container& container)
{
    container.BindSingle<Pathfinder>([](Resolver&) { return std::make_unique<Pathfinder>(); })
        .NonLazy()
        .TickOrder(TickOrder);
}

} // namespace engine
