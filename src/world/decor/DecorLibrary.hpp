#pragma once
/// The decoration models that grow in each biome ("Definitions/Decor/DecorLibrary.json"), and the pick of one
/// model for a place: the same place always gets the same model.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Mesh.hpp"
#include "world/decor/ClimateSystem.hpp"

namespace engine {
class AssetStore;
class DefinitionReader;
} // namespace engine

namespace QMX::Core {
class IRandomnessSource;
}

namespace QMX::World {

/// One decoration model: a flat map symbol drawn at up to three levels of detail, in kilometres around its
/// foot.
struct DecorTemplate
{
    std::string Name;
    std::vector<std::shared_ptr<const engine::Mesh>> Levels;

    /// Near, middle and far meshes from the levels: one level serves all three; two give near and middle the
    /// first and far the second; three are taken in order; more than three set only the near one.
    std::array<std::shared_ptr<const engine::Mesh>, 3> LodMeshes() const;
};

struct LibraryDecor
{
    const DecorTemplate* Model = nullptr;
    int32_t RequiredNearbyDecor = 0;
};

/// The models that may grow in one biome, with their weights.
struct ModelSet
{
    std::vector<const DecorTemplate*> Models;
    std::vector<float> Probabilities;
    /// How many neighbours the model at the same index needs; missing entries mean none.
    std::vector<int32_t> RequiredNearbyDecor;
    /// The chance that anything grows at all.
    float Density = 1;

    size_t Count() const { return Models.size(); }
    /// None when the density draw says nothing grows here.
    std::optional<LibraryDecor> GetRandomWeightedDecor(Core::IRandomnessSource& random) const;
};

/// The seed of a place's pick: the bit patterns of its coordinates mixed, with +0 and −0 alike.
int32_t PositionSeed(float x, float y, float z);

class ClimateAwareDecorLibrary
{
public:
    static constexpr const char* DefinitionPath = "Definitions/Decor/DecorLibrary.json";

    /// Reads and checks the library; throws engine::DefinitionError naming the file and the field.
    ClimateAwareDecorLibrary(const IClimateSystem& climate, const engine::AssetStore& assets);
    ClimateAwareDecorLibrary(const IClimateSystem& climate, const engine::DefinitionReader& definition);

    Biome PositionToBiome(float x, float y) const;
    std::optional<LibraryDecor> GetForestTree(float x, float y, float z = 0) const;
    const DecorTemplate* GetLoneGrowth(float x, float y, float z = 0) const;

    const ModelSet& FrequentOf(Biome biome) const;
    const ModelSet& DesertLone() const { return desertLone_; }
    const std::vector<std::unique_ptr<DecorTemplate>>& Templates() const { return templates_; }

private:
    const IClimateSystem& climate_;
    BiomeMapper biomeMapper_;
    std::vector<std::unique_ptr<DecorTemplate>> templates_;
    std::array<ModelSet, 7> frequent_;
    ModelSet desertLone_;
};

/// A model's levels of detail built from its shape ("Crown", "Conifer", "Palm", "Bush", "Cactus", "Rock",
/// "Tuft"), size in kilometres and two colours; throws std::invalid_argument for an unknown shape.
std::vector<std::shared_ptr<const engine::Mesh>> BuildDecorLevels(const std::string& shape, float size,
                                                                  engine::Color color, engine::Color shade);

} // namespace QMX::World
