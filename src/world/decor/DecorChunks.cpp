/*
 * Runs each decoration chunk's work when the scheduler hands it out. A chunk asks for a task in
 * every update: a reconfigure chooses spawn spots and then regenerates, while a regen only repeats
 * the reservations and meshes. The scheduler keeps a set of immediate chunks and an ordered queue
 * for both kinds of task, and EndOfFrame must run once a frame to renew the budget that the queues
 * draw on.
 */
#include "world/decor/DecorChunks.hpp"

#include <algorithm>

#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/decor/DecorLayers.hpp"
#include "world/decor/ReservationArbiters.hpp"
#include "world/decor/SpawnLocations.hpp"

namespace QMX::World {

// The factor widens the spacing between spawn spots: a 4 km interval becomes 14 km at Low and 20
// km at VeryLow.
float DecorChunk::QualityIntervalFactor(Core::QmxVideoQuality quality)
{
    switch (quality) {
    case Core::QmxVideoQuality::VeryLow:
        return 5;
    case Core::QmxVideoQuality::Low:
        return 3.5f;
    case Core::QmxVideoQuality::Medium:
        return 2;
    default:
        return 1;
    }
}

// Must run before the first Update, which reads the scheduler from these settings. Either layer
// may be absent, and later steps check for that.
void DecorChunk::Init(const DecorChunkSettings& settings)
{
    settings_ = settings;
    minIntervalKm_ = settings.MinIntervalKm * QualityIntervalFactor(settings.Quality);
    forest_ = Object().GetComponentInChildren<ForestLayer>(true);
    loneGrowths_ = Object().GetComponentInChildren<LoneGrowthLayer>(true);
    // Different constants give the two layers different seeds from the one chunk seed.
    if (forest_) forest_->Seed = settings.Seed ^ 934;
    if (loneGrowths_) loneGrowths_->Seed = settings.Seed ^ 936;
}

engine::Vec3 DecorChunk::BoundsCentre() const
{
    const auto c = settings_.Envelope.Centre();
    return {static_cast<float>(c.x), static_cast<float>(c.y), 0};
}

void DecorChunk::Update()
{
    // Asking also takes the task off its queue, so the answer has to be acted on here.
    switch (settings_.Scheduler->GetTaskForChunk(*this)) {
    case RegenTask::Reconfigure:
        Prepare();
        Regenerate();
        break;
    case RegenTask::Regen:
        Regenerate();
        break;
    case RegenTask::NoOp:
        break;
    }
}

void DecorChunk::Prepare()
{
    if (Object().IsDestroying()) return;
    DecorSpawnLocationGenerator generator(*settings_.Climate, settings_.Envelope, *settings_.Region);
    const DecorSpawnLocationSet set =
        generator.GenerateDecorLocations(minIntervalKm_, settings_.MinCollidableDistanceKm);
    if (loneGrowths_) loneGrowths_->Prepare(set);
    if (forest_) forest_->Prepare(set);
}

void DecorChunk::Regenerate()
{
    if (Object().IsDestroying()) return;
    // Lone growths reserve first, so a single plant wins its space over the wood.
    if (loneGrowths_) loneGrowths_->Reserve(*settings_.Arbiter);
    if (forest_) forest_->Reserve(*settings_.Arbiter);
    // Meshes are built only after both layers have reserved, because Respawn reads the spots that
    // Reserve granted.
    if (loneGrowths_) loneGrowths_->Respawn();
    if (forest_) forest_->Respawn();
}

// Immediate tasks ignore the frame's budget but still count against it: after two of them with
// ChunksPerFrame at 2, queued chunks wait for the next frame. A chunk pending for both kinds is
// reconfigured first and gets its regen on a later call.
RegenTask DecorRegenScheduler::GetTaskForChunk(DecorChunk& chunk)
{
    if (queuesSurelyEmpty_) return RegenTask::NoOp;
    if (immediateReconfigurePending_.erase(&chunk) > 0) {
        ++chunksScheduledThisFrame_;
        return RegenTask::Reconfigure;
    }
    if (immediateRegenPending_.erase(&chunk) > 0) {
        ++chunksScheduledThisFrame_;
        return RegenTask::Regen;
    }
    if (chunksScheduledThisFrame_ >= ChunksPerFrame) return RegenTask::NoOp;
    // Only the chunk at the front may take a queued task, which keeps the nearest-first order
    // whatever order the chunks update in.
    if (!reconfigurePending_.empty() && reconfigurePending_.front() == &chunk) {
        reconfigurePending_.pop_front();
        ++chunksScheduledThisFrame_;
        return RegenTask::Reconfigure;
    }
    if (!regenPending_.empty() && regenPending_.front() == &chunk) {
        regenPending_.pop_front();
        ++chunksScheduledThisFrame_;
        return RegenTask::Regen;
    }
    return RegenTask::NoOp;
}

void DecorRegenScheduler::EndOfFrame()
{
    // This flag lets idle chunks skip the lookups. Every method that schedules work must clear it,
    // or GetTaskForChunk would go on answering NoOp.
    if (PendingCount() == 0) queuesSurelyEmpty_ = true;
    chunksScheduledThisFrame_ = 0;
}

bool BoxInCameraView(const engine::Camera& camera, const Core::Envelope& box)
{
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    int inFront = 0;
    for (const auto& corner : {Core::Coord{box.minX, box.minY}, Core::Coord{box.maxX, box.minY},
                               Core::Coord{box.maxX, box.maxY}, Core::Coord{box.minX, box.maxY}}) {
        const engine::Vec3 v =
            camera.WorldToViewportPoint({static_cast<float>(corner.x), static_cast<float>(corner.y), 0});
        // Corners at or behind the camera plane have no usable projection and are left out; if
        // none remains, the box is not in view.
        if (v.z <= 0) continue;
        ++inFront;
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // Tests the corners' bounding rectangle against the unit viewport, so a box that fills the
    // screen counts even with no corner on it, as with x from −0.5 to 1.5.
    return inFront > 0 && maxX >= 0 && minX <= 1 && maxY >= 0 && minY <= 1;
}

Core::FrustumOrderedItems<DecorChunk*> DecorRegenScheduler::SortChunks(const engine::Camera* camera) const
{
    std::vector<DecorChunk*> inView, outOfView;
    // Without a camera every chunk counts as out of view.
    if (chunkGrid_)
        chunkGrid_->ForEach([&](DecorChunk* chunk) {
            (camera && BoxInCameraView(*camera, chunk->Envelope()) ? inView : outOfView).push_back(chunk);
        });
    if (!inView.empty()) {
        const engine::Vec3 first = inView.front()->BoundsCentre();
        // Squared distance is enough for ordering, and the stable sort keeps grid order between
        // equals.
        auto distance = [&](const DecorChunk* c) {
            const engine::Vec3 d = c->BoundsCentre() - first;
            return d.x * d.x + d.y * d.y + d.z * d.z;
        };
        std::stable_sort(outOfView.begin(), outOfView.end(),
                         [&](const DecorChunk* a, const DecorChunk* b) { return distance(a) < distance(b); });
    }
    return {std::move(inView), std::move(outOfView)};
}

void DecorRegenScheduler::ScheduleFullReconfigureCameraPrioritized(const GridWrapper<DecorChunk*>& chunkGrid,
                                                                   const engine::Camera* camera)
{
    queuesSurelyEmpty_ = false;
    // Pending regens can go as well, since a reconfigure ends with a regeneration.
    reconfigurePending_.clear();
    regenPending_.clear();
    // A new grid means new chunk objects: what the old ones still waited for has gone with them.
    immediateReconfigurePending_.clear();
    immediateRegenPending_.clear();
    // Only the address is kept, so the grid must outlive its use here; later regens sort the same
    // grid.
    chunkGrid_ = &chunkGrid;
    const auto sorted = SortChunks(camera);
    for (DecorChunk* c : sorted.InCameraView())
        immediateReconfigurePending_.insert(c);
    reconfigurePending_.assign(sorted.OutOfCameraView().begin(), sorted.OutOfCameraView().end());
}

// Pending reconfigures stay queued, since a regen does not replace them. Before a grid has been
// given, nothing is scheduled.
void DecorRegenScheduler::ScheduleFullRegenCameraPrioritized(const engine::Camera* camera)
{
    queuesSurelyEmpty_ = false;
    regenPending_.clear();
    const auto sorted = SortChunks(camera);
    for (DecorChunk* c : sorted.InCameraView())
        immediateRegenPending_.insert(c);
    regenPending_.assign(sorted.OutOfCameraView().begin(), sorted.OutOfCameraView().end());
}

void DecorRegenScheduler::ScheduleImmediateRegen(DecorChunk& chunk)
{
    queuesSurelyEmpty_ = false;
    // Asking again before the chunk has been served adds nothing, as the set holds it once.
    immediateRegenPending_.insert(&chunk);
}

} // namespace QMX::World
