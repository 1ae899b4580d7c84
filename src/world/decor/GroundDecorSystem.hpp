#pragma once
/// Woods and single growths over a region's land, chosen by climate, kept off roads, buildings, cities and
/// patches, built chunk by chunk and rebuilt where a building starts or when the quality changes.

#include <functional>
#include <memory>

#include "core/shared/SharedEnums.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "world/decor/DecorChunks.hpp"
#include "world/decor/GridCollection.hpp"
#include "world/decor/ReservationArbiters.hpp"
#include "world/regional/OwnedConsoleCommand.hpp"

namespace engine {
class ConsoleRegistry;
class Material;
class SignalBus;
} // namespace engine

namespace QMX::MapObjects {
class IRegion;
}

namespace QMX::World {

class ClimateAwareDecorLibrary;
class IClimateSystem;

struct GroundDecorServices
{
    const IClimateSystem* Climate = nullptr;
    const ClimateAwareDecorLibrary* Library = nullptr;
    engine::SignalBus* Bus = nullptr;
    engine::ConsoleRegistry* Console = nullptr;
    /// The video quality as the settings hold it now, asked when a region's decoration is made (a region
    /// built later than a change sees the change); the system then listens for changes itself. High when unset.
    std::function<Core::QmxVideoQuality()> Quality;
};

class GroundDecorSystem final : public engine::Component
{
public:
    static constexpr float ChunkMarginKm = 50;
    static constexpr float BuildingRegenBoxKm = 50;

    int chunkRows = 12, chunkCols = 12;
    float minIntervalKm = 2.5f;
    float minCollidableDistanceKm = 1.5f;

    explicit GroundDecorSystem(GroundDecorServices services)
        : services_(std::move(services)),
          quality_(services_.Quality ? services_.Quality() : Core::QmxVideoQuality::High)
    {}
    ~GroundDecorSystem() override;

    /// `regionRoot` carries the region's collider, `border` is its atlas border's envelope; decoration starts
    /// once `contentReady` says the roads, cities and patches it must keep clear of stand.
    void Initialize(const engine::SceneObject& regionRoot, const MapObjects::IRegion& region, int32_t regionId,
                    const Core::Envelope& border, std::function<bool()> contentReady);

    void ScheduleReconfigure() { reconfigureRequired_ = true; }
    void ScheduleRegenerate() { regenRequired_ = true; }
    void ScheduleRegenerate(const Core::Envelope& bounds);
    void SetQuality(Core::QmxVideoQuality quality);
    Core::QmxVideoQuality Quality() const { return quality_; }

    const GridWrapper<DecorChunk*>* Chunks() const { return chunkGrid_.get(); }
    const DecorRegenScheduler& Scheduler() const { return scheduler_; }
    bool IsInitialized() const { return isInitialized_; }

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void CreateChunks();

    void StartDecorating();

    GroundDecorServices services_;
    Core::QmxVideoQuality quality_;
    const engine::SceneObject* regionRoot_ = nullptr;
    const MapObjects::IRegion* region_ = nullptr;
    int32_t regionId_ = 0;
    Core::Envelope border_;
    std::function<bool()> contentReady_;
    std::unique_ptr<GridWrapper<DecorChunk*>> chunkGrid_;
    std::unique_ptr<GridDecorReservationArbiter> reservationArbiter_;
    DecorRegenScheduler scheduler_;
    std::shared_ptr<engine::Material> material_;
    bool reconfigureRequired_ = false, regenRequired_ = false, isInitialized_ = false;
    engine::Subscription onRebuild_, onBuilding_, onQuality_;
    OwnedConsoleCommand decorCommand_;
};

} // namespace QMX::World
