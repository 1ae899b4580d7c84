#pragma once

/// One thing the player is given (currency, diamonds, experience, an effect, a premium item, a vehicle, a box):
/// it presents itself, applies itself once and writes itself into a save. Rewards are made by RewardFactory.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/shared/SharedEnums.hpp"
#include "persistence/encoding/Union.hpp"
#include "persistence/records/RewardRecords.hpp"

namespace engine {
class Localization;
}

namespace QMX::Economy {

class IGameReward
{
public:
    virtual ~IGameReward() = default;
    virtual const std::string& Id() const = 0;
    virtual float Amount() const = 0;
    /// An emoji, or the path of a sprite under the game's sprites.
    virtual std::string RewardIcon() const = 0;
    /// Rich text for the tile label.
    virtual std::string DisplayValue() const = 0;
    virtual std::string DisplayShortName() const = 0;
    virtual std::string Description() const = 0;
    virtual void ApplyReward() = 0;
    virtual Core::Rarity Rarity() const = 0;
    virtual void SetRarityValue(Core::Rarity rarity) = 0;
    virtual Persistence::Union<Persistence::RewardSaveBase> GetSaveSnapshot() const = 0;

    /// Sets the rarity and returns the same reward, so a reward is made and given a rarity in one expression.
    IGameReward& SetRarity(Core::Rarity rarity)
    {
        SetRarityValue(rarity);
        return *this;
    }

    /// "<size=80%>x</size>" and the amount as a whole number with the culture's group separators.
    static std::string FormatAmountLabel(float amount);
    /// "+" in reduced size and the number text of a flat value, or of value x 100 and "%" for a percentage.
    static std::string FormatValue(float value, Core::EffectValueType valueType);
    /// The largest unit of the duration, the permanent label for -1 or the infinite label from 36525 days on,
    /// then the value in brackets when one is given. A value without a type throws InvalidOperationError.
    static std::string FormatDurationLabel(double duration, const engine::Localization* localization,
                                           std::optional<float> value = std::nullopt,
                                           std::optional<Core::EffectValueType> valueType = std::nullopt);
};

using RewardPtr = std::shared_ptr<IGameReward>;

/// A reward that must be applied inside one region: experience without a receiver, cars.
class IRegionalReward : public virtual IGameReward
{
public:
    virtual void ApplyInCurrentRegion() = 0;
};

/// Id, amount and rarity shared by every reward kind.
class RewardBase : public virtual IGameReward, public std::enable_shared_from_this<RewardBase>
{
public:
    const std::string& Id() const override { return id_; }
    float Amount() const override { return amount_; }
    std::string DisplayValue() const override { return FormatAmountLabel(Amount()); }
    Core::Rarity Rarity() const override { return rarity_; }
    void SetRarityValue(Core::Rarity rarity) override { rarity_ = rarity; }

protected:
    /// A new reward: a fresh 16-character id, rarity Common.
    explicit RewardBase(float amount);
    /// A restored reward: id, amount and rarity of its save model.
    explicit RewardBase(const Persistence::RewardSaveBase& save);

    /// Copies id, amount and rarity into a save model.
    void WriteBase(Persistence::RewardSaveBase& save) const;
    void SetAmount(float amount) { amount_ = amount; }

private:
    std::string id_;
    float amount_ = 0;
    Core::Rarity rarity_ = Core::Rarity::Common;
};

/// One option of a weighted pool.
struct WeightedChanceReward
{
    int32_t PickChanceWeight = 0;
    RewardPtr Reward;

    WeightedChanceReward(int32_t weight, RewardPtr reward) : PickChanceWeight(weight), Reward(std::move(reward)) {}
};

/// The translation of a key of the main string table.
std::string TranslateMain(const engine::Localization* localization, std::string_view key);

} // namespace QMX::Economy
