#pragma once
/// The bookkeeping of every collection minigame: the units picked so far, the bonus rolls each pick makes
/// (reward boxes and lucky extra units, per unit), the floaters and sounds of a pick, and the result, which a
/// close gives just as a finish does.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/render/Texture.hpp"
#include "minigames/core/MinigameBase.hpp"
#include "minigames/core/MinigameTypes.hpp"

namespace QMX::Minigames {

/// What a collection minigame is started with.
struct ResourcelikeMinigameInput
{
    /// The product and the number of units lying in the minigame.
    ProductTransfer ProductToCollect;
    /// Shown on the floaters.
    std::optional<engine::Sprite> CollectedProductIcon;
    /// The per-unit bonus rolls, in order.
    std::vector<ChancedDropRef> ChancedDrops;
    /// What one item looks like; none takes the scene's own.
    std::optional<engine::Sprite> ResourceModel;
    float LuckyCollectionChance = 0;
    /// RRGGBB of the lucky floater.
    std::string LuckyCollectionColorHex;
    /// Every roll of the minigame goes through it.
    Minigames::ChanceRollFunction ChanceRollFunction;
};

/// What a collection minigame ends with.
struct ResourcelikeMinigameOutput
{
    /// The input's product with the units collected.
    ProductTransfer CollectedProduct;
    /// Per drop (by identity), the rolls that succeeded; only drops that succeeded at least once.
    std::map<ChancedDropRef, int> SuccessfulChancedDrops;
    int LuckyDropsCount = 0;
};

class CollectionMinigameBase : public MinigameBase<ResourcelikeMinigameInput, ResourcelikeMinigameOutput>
{
public:
    void Init(const ResourcelikeMinigameInput& input) override;
    ResourcelikeMinigameOutput GetResultForUserCancel() override { return Result(); }
    ResourcelikeMinigameOutput GetResultForGameSuccess() const { return Result(); }
    /// Counts the units, shows their floater and sound, and rolls the bonuses per unit.
    virtual void HandleResourceCollected(int64_t amount, engine::Vec3 worldPosition);

    const ResourcelikeMinigameInput& Input() const { return input_; }
    int64_t CollectedAmount() const { return collectedAmount_; }

protected:
    void Play(void (IMinigameAudioSystem::*sound)());

private:
    ResourcelikeMinigameOutput Result() const;

    ResourcelikeMinigameInput input_;
    int64_t collectedAmount_ = 0;
    std::map<ChancedDropRef, int> successfulDrops_;
    int luckyDropCount_ = 0;
};

} // namespace QMX::Minigames
