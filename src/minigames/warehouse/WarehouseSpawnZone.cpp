#include "minigames/warehouse/WarehouseSpawnZone.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.hpp"
#include "minigames/warehouse/WarehouseCrate.hpp"

namespace QMX::Minigames {

std::vector<int64_t> WarehouseSpawnZone::CrateAmounts(int64_t amount, std::size_t entries)
{
    std::vector<int64_t> out;
    if (amount <= 0 || entries == 0) return out;
    // 64 / n, whole; more than 64 products still give each of them one crate.
    const int n = static_cast<int>(std::min<std::size_t>(entries, TotalMaxCrates));
    const int64_t share = TotalMaxCrates / n;
    const int64_t crateCount = std::max<int64_t>(1, std::min(amount, share));
    const auto perCrate = static_cast<int64_t>(std::ceil(static_cast<float>(amount) / static_cast<float>(crateCount)));
    for (int64_t left = amount; left > 0;) {
        const int64_t inCrate = std::min(left, std::max<int64_t>(1, perCrate));
        out.push_back(inCrate);
        left -= inCrate;
    }
    return out;
}

std::vector<engine::Vec3> WarehouseSpawnZone::PreparePositions(engine::Vec3 origin, engine::Vec3 crateSize,
                                                               engine::Vec3 centre)
{
    std::vector<engine::Vec3> points;
    points.reserve(TotalMaxCrates);
    for (int i = 0; i < MaxLayers; ++i)
        for (int j = 0; j < MaxRows; ++j)
            for (int k = 0; k < MaxCols; ++k)
                points.push_back({origin.x - 1.5f * crateSize.x * static_cast<float>(k),
                                  origin.y + 1.5f * crateSize.y * static_cast<float>(i),
                                  origin.z - 1.5f * crateSize.z * static_cast<float>(j)});
    std::stable_sort(points.begin(), points.end(), [centre](engine::Vec3 a, engine::Vec3 b) {
        return (a - centre).SqrLength() < (b - centre).SqrLength();
    });
    return points;
}

engine::Vec3 WarehouseSpawnZone::NextCratePosition()
{
    const engine::Vec3 p = positions_[std::min(next_, positions_.size() - 1)];
    ++next_;
    return p;
}

int WarehouseSpawnZone::SpawnStack(
    const std::vector<std::pair<ProductTransfer, std::optional<engine::Sprite>>>& products)
{
    positions_ = PreparePositions(Transform().Position(), crateSize_, crateStackCenter_);
    next_ = 0;
    int spawned = 0;
    for (const auto& [transfer, icon] : products)
        for (int64_t amount : CrateAmounts(transfer.Amount, products.size())) {
            if (spawned == TotalMaxCrates) return spawned;
            SpawnCrate(NextCratePosition(), ProductTransfer{transfer.ProductId, amount}, icon);
            ++spawned;
        }
    return spawned;
}

WarehouseCrate& WarehouseSpawnZone::SpawnCrate(engine::Vec3 position, const ProductTransfer& product,
                                               const std::optional<engine::Sprite>& icon)
{
    // A whole number of degrees, -15 to 14.
    const float u = random_ ? random_() : 0.5f;
    const float degrees = std::floor(-15.0f + u * 30.0f);
    return crate_(Object(), position, std::min(degrees, 14.0f), product, icon);
}

} // namespace QMX::Minigames
