/*
 * Keeps redrawing sample points for the region on show, in a loop that starts with the component.
 * Each pass asks for the current region, takes the chain of point generators cached for it or
 * builds a new one, and draws a line for each point. The chain and its random source live on
 * between passes, so a pass carries on the random sequence instead of repeating the last one.
 */
#include "devtools/testscenes/DebugRadomResourceGenerator.hpp"

#include "core/geometry/geos/Geometry.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "devtools/testscenes/DebugDrawing.hpp"
#include "devtools/testscenes/RegionMap.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Delay.hpp"
#include "world/atlas/AtlasRegion.hpp"
#include "world/decor/Generators.hpp"
#include "world/region/Region.hpp"

namespace QMX::DevTools {

namespace {

const engine::Logger kLog{"ResourcePreview"};

constexpr engine::Color kBlue{0, 0, 1, 1};

/// The border's outer polygon: a region of several parts keeps its first.
Core::GeometryView Shell(Core::GeometryView border)
{
    if (!border || border.IsEmpty()) return {};
    return border.Type() == Core::GeometryType::Polygon ? border : border.Part(0);
}

} // namespace

DebugRadomResourceGenerator::DebugRadomResourceGenerator(World::IWorld& world, const engine::IFrameClock& frames)
    : world_(world), frames_(frames)
{}

// Defined here because the header only declares the types its unique_ptr members own, and deleting
// them needs the full types.
DebugRadomResourceGenerator::~DebugRadomResourceGenerator() = default;

void DebugRadomResourceGenerator::Start()
{
    TestGenerate().Forget();
}

World::IPointGenerator* DebugRadomResourceGenerator::PointsFor(const World::Region& region)
{
    // A null chain is cached too: a region without roads logs its warning once, not at every pass.
    // Changes to roadDistance or minSpread take effect only when the chain is next built.
    if (&region == madeFor_) return points_.get();
    madeFor_ = &region;
    // The old chain was given a reference to the old random source, so it goes before that source
    // is replaced.
    points_.reset();
    const World::AtlasRegion* atlas = region.AtlasData();
    const Core::GeometryView border = atlas ? Shell(atlas->Border()) : Core::GeometryView{};
    const Core::GeometryView roads = atlas ? atlas->Roads() : Core::GeometryView{};
    if (!border || !roads || roads.IsEmpty()) {
        kLog.Warning("The region has no border or no roads to place patches by.");
        return nullptr;
    }
    Core::Geometry simplified = border.Simplify(BorderTolerance);
    kLog.Information("Simplified {0} to {1} vertices.", border.NumCoordinates(), simplified.NumCoordinates());
    random_ = std::make_unique<Core::DefaultRandomnessSource>(Seed);
    auto nearRoads =
        std::make_unique<World::NearRoadVertexGenerator>(roads, *random_, static_cast<float>(roadDistance));
    // Each generator takes over the one before it, so points_ ends up owning the whole chain.
    auto inside = std::make_unique<World::BoundedGeneratorModifier>(std::move(nearRoads), std::move(simplified));
    points_ = std::make_unique<World::MinSpreadGeneratorModifier>(std::move(inside), static_cast<float>(minSpread));
    return points_.get();
}

void DebugRadomResourceGenerator::Generate(float debugDisplayTime)
{
    const World::Region* region = CurrentRegionMap(world_);
    World::IPointGenerator* points = region ? PointsFor(*region) : nullptr;
    if (!points) return;
    for (int32_t i = 0; i < PatchCount; ++i) {
        const Core::Coord p = points->NextPoint();
        const auto x = static_cast<float>(p.x), y = static_cast<float>(p.y);
        DebugLine::Draw(Object().Scene(), frames_, {x, y, -100}, {x, y, 0}, kBlue, debugDisplayTime);
    }
}

engine::Task<> DebugRadomResourceGenerator::TestGenerate()
{
    const engine::CancellationToken token = DestroyCancellationToken();
    try {
        while (!token.IsCancellationRequested()) {
            // The poles last as long as the wait, so one set goes at about the time the next is
            // drawn.
            Generate(RefreshSeconds);
            // Cancelling the token ends this wait with OperationCanceledException, which the empty
            // catch takes as the normal end.
            co_await engine::DelaySeconds(RefreshSeconds, token);
        }
    } catch (const engine::OperationCanceledException&) {
    } catch (const std::logic_error& error) {
        // The chain can run dry (no point left inside the border); the preview stops with the reason.
        kLog.Error("The resource preview stopped: {0}", error.what());
    }
}

} // namespace QMX::DevTools
