#pragma once

/// The five trackers that keep an arrow on what the player can act on while the map shows: finished
/// constructions, upgrades ready to claim, full product buffers, wholesaler sales ready to claim, and the
/// current region's product orders.

#include <optional>
#include <utility>

#include "guidance/pointers/MapViewTrackerBase.hpp"
#include "hud/pointers/PointerSettings.hpp"

namespace QMX::Core {
class IdentifiableSystem;
class ISharedResources;
} // namespace QMX::Core
namespace QMX::Economy {
class ProductOrder;
}
namespace QMX::MapObjects {
class StorageBuffer;
class Upgradable;
} // namespace QMX::MapObjects
namespace QMX::Transport {
class TransportManager;
}

namespace QMX::Guidance {

/// The tracker's arrows' look: a shared icon and its tint (none: white), the background left as it is.
Hud::PointerSettings SharedPointerSettings(Core::ISharedResources& shared, const char* iconKey, const char* colorKey);

class ClaimableBuildingConstructionTracker final : public MapViewTrackerBase
{
public:
    ClaimableBuildingConstructionTracker(TrackerServices services, Core::ISharedResources& shared);
    void Initialize() override;

protected:
    void SpawnAllActivePointers(Core::MapViewState mapViewState) override;

private:
    Hud::PointerSettings pointerSettings_;
};

class ClaimableUpgradesTracker final : public MapViewTrackerBase
{
public:
    ClaimableUpgradesTracker(TrackerServices services, Core::ISharedResources& shared);
    void Initialize() override;

protected:
    void SpawnAllActivePointers(Core::MapViewState mapViewState) override;

private:
    /// Where an upgradable's arrow stands and the object it is kept under, none where the current view does
    /// not show it: on the regional map at its own object, on the strategic map at its region's centroid.
    struct Placement
    {
        const engine::Transform* Key = nullptr;
        engine::Vec3 At{};
    };
    std::optional<Placement> DetermineLocalGlobalPlacement(const MapObjects::Upgradable& upgradable) const;

    Hud::PointerSettings pointerSettings_;
};

class ResourceCollectionsTracker final : public MapViewTrackerBase
{
public:
    ResourceCollectionsTracker(TrackerServices services, Core::ISharedResources& shared,
                               Core::IdentifiableSystem& objectIdentificationSystem);
    void Initialize() override;

protected:
    void SpawnAllActivePointers(Core::MapViewState mapViewState) override;

private:
    /// The object a buffer's arrow stands at and the view that shows it.
    std::pair<const engine::Transform*, Core::MapViewState>
    DetermineTransformFromBufferComponent(const MapObjects::StorageBuffer& storageBuffer,
                                          Core::MapViewState viewState) const;
    void DetermineSpawnTransform(const MapObjects::StorageBuffer& storageBuffer);
    void DetermineDespawnTransform(const MapObjects::StorageBuffer& storageBuffer, Core::MapViewState viewState);
    static bool ShouldSpawnPointer(const MapObjects::StorageBuffer& storageBuffer);

    Hud::PointerSettings pointerSettings_;
    Core::IdentifiableSystem& objectIdentificationSystem_;
};

class ClaimableProductSaleTracker final : public MapViewTrackerBase
{
public:
    ClaimableProductSaleTracker(TrackerServices services, Core::ISharedResources& shared);
    void Initialize() override;

protected:
    void SpawnAllActivePointers(Core::MapViewState mapViewState) override;

private:
    Hud::PointerSettings pointerSettings_;
};

class AvailableProductOrdersTracker final : public MapViewTrackerBase
{
public:
    AvailableProductOrdersTracker(TrackerServices services, Core::ISharedResources& shared,
                                  const Transport::TransportManager& transportManager);
    void Initialize() override;

protected:
    void SpawnAllActivePointers(Core::MapViewState mapViewState) override;

private:
    void SpawnPointerForOrder(const Economy::ProductOrder& order);

    Core::ISharedResources& shared_;
    const Transport::TransportManager& transportManager_;
};

} // namespace QMX::Guidance
