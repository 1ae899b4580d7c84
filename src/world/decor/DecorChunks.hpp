#pragma once
/// Ground decoration in chunks, one per cell of a grid over the region, and the scheduler that spreads their
/// heavy work over frames: chunks in the camera's view at once, the rest a few a frame, nearest first.

#include <deque>
#include <unordered_set>

#include "core/geometry/sampling/FrustumOrderedItems.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/scene/Component.hpp"
#include "world/decor/GridCollection.hpp"

namespace engine {
class Camera;
class SceneObject;
} // namespace engine

namespace QMX::World {

class DecorRegenScheduler;
class ForestLayer;
class IClimateSystem;
class IDecorReservationArbiter;
class LoneGrowthLayer;

enum class RegenTask : int32_t
{
    NoOp = 0,
    Regen = 1,
    Reconfigure = 2,
};

struct DecorChunkSettings
{
    const IClimateSystem* Climate = nullptr;
    Core::Envelope Envelope;
    IDecorReservationArbiter* Arbiter = nullptr;
    DecorRegenScheduler* Scheduler = nullptr;
    const engine::SceneObject* Region = nullptr;
    int32_t RegionId = 0;
    float MinIntervalKm = 4;
    float MinCollidableDistanceKm = 1;
    int32_t Seed = 0;
    Core::QmxVideoQuality Quality = Core::QmxVideoQuality::High;
};

class DecorChunk final : public engine::Component
{
public:
    /// The interval's factor at each video quality, lowest first.
    static float QualityIntervalFactor(Core::QmxVideoQuality quality);

    void Init(const DecorChunkSettings& settings);
    /// Spawn spots and the layers' wishes; once per chunk object.
    void Prepare();
    /// Reservations and meshes.
    void Regenerate();

    const Core::Envelope& Envelope() const { return settings_.Envelope; }
    float MinIntervalKm() const { return minIntervalKm_; }
    ForestLayer* Forest() const { return forest_; }
    LoneGrowthLayer* LoneGrowths() const { return loneGrowths_; }
    /// The centre of the chunk's box, at height 0.
    engine::Vec3 BoundsCentre() const;

protected:
    void Update() override;

private:
    DecorChunkSettings settings_;
    float minIntervalKm_ = 0;
    ForestLayer* forest_ = nullptr;
    LoneGrowthLayer* loneGrowths_ = nullptr;
};

class DecorRegenScheduler
{
public:
    int ChunksPerFrame = 2;

    RegenTask GetTaskForChunk(DecorChunk& chunk);
    void EndOfFrame();

    void ScheduleFullReconfigureCameraPrioritized(const GridWrapper<DecorChunk*>& chunkGrid,
                                                  const engine::Camera* camera);
    void ScheduleFullRegenCameraPrioritized(const engine::Camera* camera);
    void ScheduleImmediateRegen(DecorChunk& chunk);

    /// In view first, then the rest by distance from the first chunk in view; with none in view, grid order.
    Core::FrustumOrderedItems<DecorChunk*> SortChunks(const engine::Camera* camera) const;
    bool QueuesSurelyEmpty() const { return queuesSurelyEmpty_; }
    size_t PendingCount() const
    {
        return reconfigurePending_.size() + regenPending_.size() + immediateReconfigurePending_.size() +
               immediateRegenPending_.size();
    }

private:
    const GridWrapper<DecorChunk*>* chunkGrid_ = nullptr;
    std::deque<DecorChunk*> reconfigurePending_, regenPending_;
    std::unordered_set<DecorChunk*> immediateReconfigurePending_, immediateRegenPending_;
    int chunksScheduledThisFrame_ = 0;
    bool queuesSurelyEmpty_ = true;
};

/// Whether a box of the game plane (at height 0) shows in the camera's view.
bool BoxInCameraView(const engine::Camera& camera, const Core::Envelope& box);

} // namespace QMX::World
