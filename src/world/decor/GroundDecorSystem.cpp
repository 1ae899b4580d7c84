/*
 * Turns a region's border into a grid of decor chunks, each with a layer of lone growths and a
 * forest layer, which share one material, one reservation arbiter and one scheduler. Nothing is
 * built until Initialize has supplied a region and its content reports ready; Update polls for
 * that. From then on, signals either raise a flag, which the next Update turns into a rebuild, or
 * queue the chunks under a changed box at once. LateUpdate closes the scheduler's frame.
 */
#include "world/decor/GroundDecorSystem.hpp"

#include <string>

#include "core/settings/VideoSettings.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSignals.hpp"
#include "world/decor/ClimateSystem.hpp"
#include "world/decor/DecorLayers.hpp"
#include "world/decor/ReservationArbiters.hpp"

namespace QMX::World {

GroundDecorSystem::~GroundDecorSystem() = default;

// Keeps the addresses of the root and the region, so both must outlive their use here. A non-null
// region_ is also what lets Update start decorating.
void GroundDecorSystem::Initialize(const engine::SceneObject& regionRoot, const MapObjects::IRegion& region,
                                   int32_t regionId, const Core::Envelope& border, std::function<bool()> contentReady)
{
    regionRoot_ = &regionRoot;
    region_ = &region;
    regionId_ = regionId;
    border_ = border;
    contentReady_ = std::move(contentReady);
    // Read while the region is built behind the loading screen, not in the first frame of decoration.
    if (services_.Climate) services_.Climate->Texture();
}

void GroundDecorSystem::Awake()
{
    material_ = std::make_shared<engine::Material>();
    material_->Name = "GroundDecor";
    material_->Lit = true; // in the region's lighting profile, as the ground under it
    if (services_.Bus) {
        onRebuild_ = services_.Bus->Subscribe<Core::RegionDecorRebuildRequired>(
            [this](const Core::RegionDecorRebuildRequired& signal) {
                if (!isInitialized_) return;
                // A signal without a region concerns every system. One whose region fails the cast
                // gives null, which differs from region_, so it is ignored.
                if (signal.Region && dynamic_cast<const MapObjects::IRegion*>(signal.Region) != region_) return;
                if (signal.ChangedBounds) {
                    const auto& b = *signal.ChangedBounds;
                    // The signal carries centre and size, the envelope wants corners: centre 100
                    // with size 40 becomes 80 to 120.
                    ScheduleRegenerate({b.Center.x - b.Size.x / 2, b.Center.y - b.Size.y / 2, b.Center.x + b.Size.x / 2,
                                        b.Center.y + b.Size.y / 2});
                } else
                    regenRequired_ = true;
            });
        onBuilding_ = services_.Bus->Subscribe<MapObjects::BuildingConstructionStartedSignal>(
            [this](const MapObjects::BuildingConstructionStartedSignal& signal) {
                if (!isInitialized_ || !signal.ConstructedBuilding) return;
                const MapObjects::IParentRegion* parent = signal.ConstructedBuilding->ParentRegion();
                if (!parent || parent->Region() != region_) return;
                const engine::Vec3 at = signal.ConstructedBuilding->Position();
                // Half the box to each side: a building at x = 200 has the chunks between 175 and
                // 225 rebuilt.
                const double half = BuildingRegenBoxKm / 2;
                ScheduleRegenerate({at.x - half, at.y - half, at.x + half, at.y + half});
            });
    }
    onQuality_ = Core::VideoSettings::Changed().Subscribe(
        [this](const Core::ValueChangedArgs<Core::QmxVideoQuality>& change) { SetQuality(change.CurrentValue); });
}

// The arbiter must exist before CreateChunks, which resets it and hands its address to each chunk.
// The initialized flag comes last, so the signal handlers stay idle until there are chunks to
// rebuild.
void GroundDecorSystem::StartDecorating()
{
    // The colliders made while the region was built answer the arbiter's tests from now on.
    engine::Physics2D::SyncTransforms();
    reservationArbiter_ = std::make_unique<GridDecorReservationArbiter>(border_, minCollidableDistanceKm);
    CreateChunks();
    if (services_.Console)
        decorCommand_.RegisterInt(*services_.Console, "decor", "Turns ground decor on or off",
                                  [this](int on) { Object().SetActive(on == 1); });
    isInitialized_ = true;
}

void GroundDecorSystem::SetQuality(Core::QmxVideoQuality quality)
{
    // Only flagged here, so several changes before the next Update cost one rebuild.
    quality_ = quality;
    reconfigureRequired_ = true;
}

// Replaces the whole grid, as chunks and renderers receive the quality when they are made. Needs
// the arbiter.
void GroundDecorSystem::CreateChunks()
{
    reservationArbiter_->Reset();
    reconfigureRequired_ = false;
    // New chunks are all scheduled below, so a pending regeneration is covered by this rebuild.
    regenRequired_ = false;
    // The grid holds plain pointers and the scene objects own the chunks, so the old ones are
    // destroyed through their objects before the grid is replaced.
    if (chunkGrid_) chunkGrid_->ForEach([](DecorChunk* chunk) { chunk->Object().Destroy(); });

    Core::Envelope area = border_;
    // The margin goes on each side: a border 1100 km wide gives an area of 1200 km, shared by 12
    // columns.
    area.minX -= ChunkMarginKm;
    area.minY -= ChunkMarginKm;
    area.maxX += ChunkMarginKm;
    area.maxY += ChunkMarginKm;
    chunkGrid_ = std::make_unique<GridWrapper<DecorChunk*>>(area, chunkRows, chunkCols);
    const bool honourNeighbours = quality_ >= Core::QmxVideoQuality::Medium;
    for (int row = 0; row < chunkRows; ++row)
        for (int col = 0; col < chunkCols; ++col) {
            engine::SceneObject& object =
                Object().AddChild("Decor chunk " + std::to_string(row) + "x" + std::to_string(col));
            engine::SceneObject& lone = object.AddChild("LoneGrowths");
            auto& loneRenderer = lone.AddComponent<DecorLayerRenderer>(quality_, material_);
            auto& loneLayer = lone.AddComponent<LoneGrowthLayer>(*services_.Library, loneRenderer, regionId_);
            engine::SceneObject& forest = object.AddChild("Forest");
            auto& forestRenderer = forest.AddComponent<DecorLayerRenderer>(quality_, material_);
            auto& forestLayer = forest.AddComponent<ForestLayer>(*services_.Library, forestRenderer, regionId_);
            forestLayer.HonourNeighbours = honourNeighbours;
            auto& chunk = object.AddComponent<DecorChunk>();
            // The layers are made before the chunk, so their link to it is set afterwards, ahead
            // of Init.
            loneLayer.Chunk = &chunk;
            forestLayer.Chunk = &chunk;
            DecorChunkSettings settings;
            settings.Climate = services_.Climate;
            settings.Envelope = chunkGrid_->GetEnvelope(row, col);
            // Stays valid across Reset, which swaps the arbiter's grid and not the arbiter itself.
            settings.Arbiter = reservationArbiter_.get();
            settings.Scheduler = &scheduler_;
            settings.Region = regionRoot_;
            settings.RegionId = regionId_;
            settings.MinIntervalKm = minIntervalKm;
            settings.MinCollidableDistanceKm = minCollidableDistanceKm;
            // Depends only on cell and region, so a rebuild gives a chunk the same seed: row 3,
            // column 6 in region 1 gives 3 ^ 6 = 5, then 5 ^ 1 = 4.
            settings.Seed = row ^ col ^ regionId_;
            settings.Quality = quality_;
            chunk.Init(settings);
            chunkGrid_->Set(row, col, &chunk);
        }
    scheduler_.ScheduleFullReconfigureCameraPrioritized(*chunkGrid_, engine::Camera::Main());
}

void GroundDecorSystem::ScheduleRegenerate(const Core::Envelope& bounds)
{
    // Callable before decoration starts; with no chunks yet there is nothing to queue.
    if (!chunkGrid_) return;
    reservationArbiter_->Reset();
    chunkGrid_->ForEachIn(bounds, [this](DecorChunk* chunk) {
        if (chunk) scheduler_.ScheduleImmediateRegen(*chunk);
    });
}

void GroundDecorSystem::Update()
{
    if (!isInitialized_) {
        // An unset contentReady counts as ready.
        if (region_ && (!contentReady_ || contentReady_())) StartDecorating();
        return;
    }
    // Runs ahead of the regeneration check because it clears that flag, which avoids scheduling
    // the same work twice.
    if (reconfigureRequired_) CreateChunks();
    if (regenRequired_) {
        regenRequired_ = false;
        reservationArbiter_->Reset();
        scheduler_.ScheduleFullRegenCameraPrioritized(engine::Camera::Main());
    }
}

void GroundDecorSystem::LateUpdate()
{
    scheduler_.EndOfFrame();
}

void GroundDecorSystem::OnDestroy()
{
    // The handlers capture this, so the subscriptions are dropped with the component.
    onRebuild_ = {};
    onBuilding_ = {};
    onQuality_ = {};
    decorCommand_.Release();
}

} // namespace QMX::World
