#pragma once
/// Builds the warehouse's crate stack from the buffer's products: how many crates each product gets, how much
/// each holds, and where they stand (nearest the stack's centre first).

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Component.hpp"
#include "minigames/core/MinigameTypes.hpp"

namespace QMX::Minigames {

class WarehouseCrate;

class WarehouseSpawnZone final : public engine::Component
{
public:
    static constexpr int MaxRows = 4;
    static constexpr int MaxCols = 4;
    static constexpr int MaxLayers = 4;
    static constexpr int TotalMaxCrates = 64;

    /// Makes one crate under the zone at a world position, turned about the vertical by `degrees`.
    using CrateTemplate =
        std::function<WarehouseCrate&(engine::SceneObject& parent, engine::Vec3 position, float degrees,
                                      const ProductTransfer& product, const std::optional<engine::Sprite>& icon)>;

    WarehouseSpawnZone(CrateTemplate crate, engine::Vec3 crateSize, engine::Vec3 crateStackCenter,
                       std::function<float()> random)
        : crate_(std::move(crate)), crateSize_(crateSize), crateStackCenter_(crateStackCenter),
          random_(std::move(random))
    {}

    /// Spawns the crates of every product with a positive amount, in input order; returns how many. At most
    /// TotalMaxCrates: with more products than that, the later ones wait in the buffer for another unloading.
    int SpawnStack(const std::vector<std::pair<ProductTransfer, std::optional<engine::Sprite>>>& products);
    WarehouseCrate& SpawnCrate(engine::Vec3 position, const ProductTransfer& product,
                               const std::optional<engine::Sprite>& icon);

    /// The amounts of one product's crates when the input has `entries` products: min(amount, 64 / entries)
    /// crates of the amount divided and rounded up, the last one taking the rest.
    static std::vector<int64_t> CrateAmounts(int64_t amount, std::size_t entries);
    /// The 64 places of a stack whose first crate stands at `origin`, nearest `centre` first.
    static std::vector<engine::Vec3> PreparePositions(engine::Vec3 origin, engine::Vec3 crateSize, engine::Vec3 centre);

private:
    engine::Vec3 NextCratePosition();

    CrateTemplate crate_;
    engine::Vec3 crateSize_;
    engine::Vec3 crateStackCenter_;
    std::function<float()> random_;
    std::vector<engine::Vec3> positions_;
    std::size_t next_ = 0;
};

} // namespace QMX::Minigames
