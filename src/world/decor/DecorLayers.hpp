#pragma once
/// The two decoration layers of a chunk: the forest, thinned by a noise pattern so that woods and clearings
/// alternate, and lone growths, sparse single plants of the desert.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Component.hpp"
#include "world/decor/DecorRendering.hpp"
#include "world/decor/SpawnLocations.hpp"

namespace QMX::World {

class ClimateAwareDecorLibrary;
class DecorChunk;
class IDecorReservationArbiter;

/// A value in [0, 1] for each place of the game plane.
class IDecorNoise
{
public:
    virtual ~IDecorNoise() = default;
    virtual float GetValue(float x, float y) const = 0;
};

/// Two-dimensional simplex noise, one octave at 0.007 per kilometre, seeded by the region: the same region
/// always has the same woods, however it is chunked.
class ForestNoise final : public IDecorNoise
{
public:
    static constexpr float Frequency = 0.007f;
    explicit ForestNoise(int32_t seed);
    float GetValue(float x, float y) const override;

private:
    uint8_t perm_[512];
};

class DecorationLayer : public engine::Component
{
public:
    DecorationLayer(const ClimateAwareDecorLibrary& library, DecorLayerRenderer& renderer, int32_t regionId)
        : library_(library), renderer_(renderer), regionId_(regionId)
    {}

    virtual const char* LayerName() const = 0;
    virtual const IDecorNoise* NoiseGen() const = 0;
    virtual void Prepare(const DecorSpawnLocationSet& set) = 0;
    virtual void Reserve(IDecorReservationArbiter& arbiter) = 0;
    virtual DecorMeshData GetSpawnTemplate(const DecorSpawnLocation& location) = 0;

    /// Builds the layer's meshes from the granted spots; a layer with nothing to show switches itself off.
    void Respawn();

    DecorChunk* Chunk = nullptr;
    int32_t Seed = 0;
    bool HasAtLeastOneDecor = false;
    const std::vector<DecorSpawnLocation>& PreferredSpawnLocations() const { return preferred_; }
    const std::vector<DecorSpawnLocation>& AllowedSpawnLocations() const { return allowed_; }
    DecorLayerRenderer& LayerRenderer() const { return renderer_; }

protected:
    /// The granted spots of the preferred ones, each asking for a circle of this radius.
    void ReserveCircles(IDecorReservationArbiter& arbiter, float radius);
    /// A template placed at a spot, turned and scaled by the spot's x position (not by a draw).
    DecorMeshData BuildSpawnData(const DecorSpawnLocation& location, const DecorTemplate* decor,
                                 float randomRotationDeg) const;

    const ClimateAwareDecorLibrary& library_;
    DecorLayerRenderer& renderer_;
    int32_t regionId_;
    std::vector<DecorSpawnLocation> preferred_, allowed_;
};

class LoneGrowthLayer final : public DecorationLayer
{
public:
    static constexpr float ReservationRadiusKm = 6;
    using DecorationLayer::DecorationLayer;

    const char* LayerName() const override { return "LoneGrowths"; }
    const IDecorNoise* NoiseGen() const override { return nullptr; }
    void Prepare(const DecorSpawnLocationSet& set) override;
    void Reserve(IDecorReservationArbiter& arbiter) override { ReserveCircles(arbiter, ReservationRadiusKm); }
    DecorMeshData GetSpawnTemplate(const DecorSpawnLocation& location) override;
};

class ForestLayer final : public DecorationLayer
{
public:
    static constexpr float ReservationRadiusKm = 2;
    using DecorationLayer::DecorationLayer;

    /// Below this weight a spot is never wooded; above the fade-out it is wooded with the density's chance.
    float thresholdCutoff = 0.05f;
    float thresholdFadeout = 0.55f;
    float density = 0.85f;
    /// Whether trees that need neighbours are held to it (medium video quality and above).
    bool HonourNeighbours = true;

    const char* LayerName() const override { return "Forest"; }
    const IDecorNoise* NoiseGen() const override { return noiseGen_.get(); }
    void Prepare(const DecorSpawnLocationSet& set) override;
    void Reserve(IDecorReservationArbiter& arbiter) override { ReserveCircles(arbiter, ReservationRadiusKm); }
    DecorMeshData GetSpawnTemplate(const DecorSpawnLocation& location) override;

private:
    std::unique_ptr<ForestNoise> noiseGen_;
};

} // namespace QMX::World
