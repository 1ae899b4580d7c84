/*
 * Decides where a chunk's trees and lone plants stand and builds their meshes. Prepare fills the
 * preferred spots, Reserve narrows them to those the arbiter grants, and Respawn turns the granted
 * ones into meshes, so the three must run in that order. Respawn and the reserving are shared,
 * while each layer supplies its own choice of spots and templates. Random draws come from a shared
 * generator that is reseeded before each pass, which makes a pass repeatable.
 */
#include "world/decor/DecorLayers.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/random/DefaultRandomnessSource.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/decor/DecorChunks.hpp"
#include "world/decor/DecorLibrary.hpp"
#include "world/decor/ReservationArbiters.hpp"
#include "world/decor/SharedRandom.hpp"

namespace QMX::World {

// A seeded shuffle of 0 to 255 is stored twice in a row. GetValue's nested lookups reach at most
// 255 + 1 + 255 = 511, so they need no wrapping.
ForestNoise::ForestNoise(int32_t seed)
{
    uint8_t p[256];
    std::iota(std::begin(p), std::end(p), 0);
    Core::DefaultRandomnessSource random(seed);
    for (int i = 255; i > 0; --i)
        std::swap(p[i], p[random.NextInt(0, i + 1)]);
    for (int i = 0; i < 512; ++i)
        perm_[i] = p[i & 255];
}

float ForestNoise::GetValue(float px, float py) const
{
    // Simplex noise on the triangular lattice: three corners, each a gradient attenuated by distance.
    static constexpr float F2 = 0.36602540378f, G2 = 0.2113248654f;
    static constexpr float Gradients[12][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0},
                                               {1, 0}, {-1, 0}, {0, 1},  {0, -1},  {0, 1}, {0, -1}};
    const float x = px * Frequency, y = py * Frequency;
    // Skewing turns the triangular lattice into a square one, where floor finds the cell; t then
    // undoes the skew to give the offset from the cell's first corner.
    const float s = (x + y) * F2;
    const int i = static_cast<int>(std::floor(x + s)), j = static_cast<int>(std::floor(y + s));
    const float t = static_cast<float>(i + j) * G2;
    const float x0 = x - (static_cast<float>(i) - t), y0 = y - (static_cast<float>(j) - t);
    // Picks the half of the cell the point lies in, and with it the middle corner.
    const int i1 = x0 > y0 ? 1 : 0, j1 = x0 > y0 ? 0 : 1;
    const float x1 = x0 - static_cast<float>(i1) + G2, y1 = y0 - static_cast<float>(j1) + G2;
    const float x2 = x0 - 1 + 2 * G2, y2 = y0 - 1 + 2 * G2;
    // The mask also works for negative cells: −1 becomes 255. The pattern therefore repeats every
    // 256 cells.
    const int ii = i & 255, jj = j & 255;
    auto corner = [&](float dx, float dy, int gi) {
        const float a = 0.5f - dx * dx - dy * dy;
        if (a <= 0) return 0.0f;
        const float* g = Gradients[gi % 12];
        return a * a * a * a * (g[0] * dx + g[1] * dy);
    };
    const float n = corner(x0, y0, perm_[ii + perm_[jj]]) + corner(x1, y1, perm_[ii + i1 + perm_[jj + j1]]) +
                    corner(x2, y2, perm_[ii + 1 + perm_[jj + 1]]);
    // The factor 70 brings the sum to about −1 to 1, which is then shifted to 0 to 1; a sum of 0
    // gives 0.5. The clamp catches rounding past the ends.
    return std::clamp((70.0f * n + 1.0f) * 0.5f, 0.0f, 1.0f);
}

// The preferred spots stay untouched, so a regen can ask for them again without a new Prepare.
// They are requested in list order.
void DecorationLayer::ReserveCircles(IDecorReservationArbiter& arbiter, float radius)
{
    allowed_.clear();
    for (const DecorSpawnLocation& location : preferred_)
        if (arbiter.Reserve({{location.Position.x, location.Position.y}, radius}, false)) allowed_.push_back(location);
}

DecorMeshData DecorationLayer::BuildSpawnData(const DecorSpawnLocation& location, const DecorTemplate* decor,
                                              float randomRotationDeg) const
{
    if (!decor) return DecorMeshData::Empty();
    const auto group = TemplatedDecorLodGroup(*decor);
    // The fraction of x stands in for a random number, so a spot keeps its look across rebuilds.
    // For x = 12.75, f is 0.75 and b is 0.5: with 360 degrees the turn is 180 and the scale about
    // 1.17. Scale runs from 2/3 to just under 4/3.
    const float f = std::abs(location.Position.x) - std::floor(std::abs(location.Position.x));
    const float b = 2 * f - 1;
    const engine::Mat4 m = engine::Mat4::TRS(location.Position, engine::Quaternion::Euler(0, 0, b * randomRotationDeg),
                                             engine::Vec3{1 + b / 3, 1 + b / 3, 1 + b / 3});
    return DecorMeshData::FromTemplates(group[0].ToCombinedTemplate(m), group[1].ToCombinedTemplate(m),
                                        group[2].ToCombinedTemplate(m));
}

void DecorationLayer::Respawn()
{
    // The previous meshes must go first, or the new decorations would be added to them.
    renderer_.Reset();
    HasAtLeastOneDecor = false;
    SharedRandom::InitState(Seed ^ 13);
    for (const DecorSpawnLocation& location : allowed_) {
        const DecorMeshData data = GetSpawnTemplate(location);
        // A spot may yield nothing, so being granted space does not by itself keep the layer
        // active.
        if (data.IsEmpty || !data.TemplateLOD0) continue;
        renderer_.AddDecor(data);
        HasAtLeastOneDecor = true;
    }
    if (HasAtLeastOneDecor) {
        Object().SetActive(true);
        // Chunk must be set by now, as its box gives the bounds for the meshes.
        const Core::Envelope& e = Chunk->Envelope();
        renderer_.Materialize({static_cast<float>(e.minX), static_cast<float>(e.minY), 0},
                              {static_cast<float>(e.maxX), static_cast<float>(e.maxY), 0},
                              Object().Parent() ? Object().Parent()->Name() : Object().Name());
    } else
        Object().SetActive(false);
}

void LoneGrowthLayer::Prepare(const DecorSpawnLocationSet& set)
{
    SharedRandom::InitState(Seed);
    const Core::Envelope& bounds = Chunk->Envelope();
    for (const DecorSpawnLocation& location : set.EnumerateSub8()) {
        // Drops about seven in ten of the spots, which keeps lone plants sparse.
        if (SharedRandom::Value() < 0.7f) continue;
        const engine::Vec2 jitter = SharedRandom::InsideUnitCircle();
        // With a step of 4 km, a plant may move up to 24 km from its spot.
        const float reach = 6 * set.MinStep();
        DecorSpawnLocation moved = location;
        // The clamp keeps plants 1 km inside the chunk's box, which must be at least 2 km wide and
        // high for the limits to be in order. The height stays that of the original spot.
        moved.Position.x = std::clamp(location.Position.x + jitter.x * reach, static_cast<float>(bounds.minX) + 1,
                                      static_cast<float>(bounds.maxX) - 1);
        moved.Position.y = std::clamp(location.Position.y + jitter.y * reach, static_cast<float>(bounds.minY) + 1,
                                      static_cast<float>(bounds.maxY) - 1);
        preferred_.push_back(moved);
    }
}

DecorMeshData LoneGrowthLayer::GetSpawnTemplate(const DecorSpawnLocation& location)
{
    return BuildSpawnData(location, library_.GetLoneGrowth(location.Position.x, location.Position.y), 360);
}

void ForestLayer::Prepare(const DecorSpawnLocationSet& set)
{
    SharedRandom::InitState(Seed ^ 71);
    // Seeded by the region and not by the chunk, so woods run on across chunk borders.
    noiseGen_ = std::make_unique<ForestNoise>(regionId_);
    preferred_.clear();
    for (const DecorSpawnLocation& location : set.EnumerateBaseline()) {
        const float v = noiseGen_->GetValue(location.Position.x, location.Position.y);
        // Below the fade-out the weight falls off as a square: v = 0.275 gives 0.5, then 0.25, and
        // a chance of 0.25 · 0.85 = 0.21. The cutoff of 0.05 is met at about v = 0.123.
        const float rescaled = v / thresholdFadeout;
        const float w = v > thresholdFadeout ? 1.0f : rescaled * rescaled;
        if (w < thresholdCutoff) continue;
        if (SharedRandom::Value() > w * density) continue;
        preferred_.push_back(location);
    }
}

DecorMeshData ForestLayer::GetSpawnTemplate(const DecorSpawnLocation& location)
{
    const auto tree = library_.GetForestTree(location.Position.x, location.Position.y, location.Position.z);
    if (!tree) return DecorMeshData::Empty();
    if (HonourNeighbours && tree->RequiredNearbyDecor >= 1) {
        int neighbours = 0;
        // Counts granted spots, not trees already built, so the result does not depend on the
        // order of spawning. The limit 25 is a squared distance, meaning 5 km.
        for (const DecorSpawnLocation& other : allowed_) {
            const float dx = other.Position.x - location.Position.x, dy = other.Position.y - location.Position.y,
                        dz = other.Position.z - location.Position.z;
            if (dx * dx + dy * dy + dz * dz < 25) ++neighbours;
        }
        if (neighbours < tree->RequiredNearbyDecor) return DecorMeshData::Empty();
    }
    return BuildSpawnData(location, tree->Model, 360);
}

} // namespace QMX::World
