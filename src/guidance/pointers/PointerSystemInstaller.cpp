/*
 * Registers one factory per tracker; each collects the common services from the resolver when its
 * tracker is created and adds the dependencies that tracker alone takes.
 */
#include "guidance/pointers/PointerSystemInstaller.hpp"

#include <memory>

#include "core/resources/SharedResources.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "guidance/pointers/ClaimTrackers.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/pointers/ILeadingPointerSystem.hpp"
#include "transport/missions/TransportManager.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::Guidance {

namespace {

// Hands over the world slot and not a world, so creating a tracker does not need the world to
// exist. The bus, the pointer system and the HUD are held by reference and must outlive the
// trackers.
TrackerServices Services(engine::Resolver& r)
{
    return TrackerServicesOf(r.Get<World::WorldSlot>(), r.Get<engine::SignalBus>(), r.Get<Hud::ILeadingPointerSystem>(),
                             r.Get<Hud::IHud>());
}

} // namespace

void PointerSystemInstaller::Install(engine::Container& c)
{
    // Nothing here asks for a tracker by type, and one that is not created cannot listen to
    // signals, which is why each binding is NonLazy.
    c.BindSingle<ClaimableBuildingConstructionTracker>([](engine::Resolver& r) {
         return std::make_unique<ClaimableBuildingConstructionTracker>(Services(r), r.Get<Core::ISharedResources>());
     }).NonLazy();
    c.BindSingle<ClaimableUpgradesTracker>([](engine::Resolver& r) {
         return std::make_unique<ClaimableUpgradesTracker>(Services(r), r.Get<Core::ISharedResources>());
     }).NonLazy();
    // The identification system is kept by reference in the tracker, so it must live at least as
    // long.
    c.BindSingle<ResourceCollectionsTracker>([](engine::Resolver& r) {
         return std::make_unique<ResourceCollectionsTracker>(Services(r), r.Get<Core::ISharedResources>(),
                                                             r.Get<Core::IdentifiableSystem>());
     }).NonLazy();
    c.BindSingle<ClaimableProductSaleTracker>([](engine::Resolver& r) {
         return std::make_unique<ClaimableProductSaleTracker>(Services(r), r.Get<Core::ISharedResources>());
     }).NonLazy();
    c.BindSingle<AvailableProductOrdersTracker>([](engine::Resolver& r) {
         return std::make_unique<AvailableProductOrdersTracker>(Services(r), r.Get<Core::ISharedResources>(),
                                                                r.Get<Transport::TransportManager>());
     }).NonLazy();
}

} // namespace QMX::Guidance
