#pragma once
/// What the warehouse unloading minigame is given (every product of the storage buffer with its icon) and what
/// it gives back (the products of the crates delivered).

#include <optional>
#include <utility>
#include <vector>

#include "engine/render/Texture.hpp"
#include "minigames/core/MinigameBase.hpp"
#include "minigames/core/MinigameTypes.hpp"

namespace QMX::Minigames {

struct WarehouseMinigameInput
{
    /// One entry per product of the buffer, in buffer order.
    std::vector<std::pair<ProductTransfer, std::optional<engine::Sprite>>> ProductsToTransfer;
};

struct WarehouseMinigameOutput
{
    /// Per product, the summed amounts of its delivered crates, in the order each product's first crate was
    /// delivered; products of which no crate was delivered are absent.
    std::vector<ProductTransfer> TransferredProducts;
};

/// What the launcher starts the warehouse by: any minigame with its input and result.
using WarehouseGame = MinigameBase<WarehouseMinigameInput, WarehouseMinigameOutput>;

} // namespace QMX::Minigames
