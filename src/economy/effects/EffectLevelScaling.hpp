#pragma once

/// How upgrades and region levels grow their effects: a group of one-off (unique) and repeating scalings, and
/// the summed effect values a level turns into.
///
/// Asset: "Definitions/EffectScaling/<id>.json" with `uniqueEffectList` and `repeatableEffectList`, each a list
/// of scalings {`startLevel`, `applicableEffect` (the id of an effect definition, e.g.
/// "ExtractionSpeedIncreasePercentage"), `effectBaseValue`, `appliedTo` (0 Global, 2 SpecificObjectId),
/// `name`}; a repeatable one adds `everyXLevel`, `limitedTickAmount`, `tickCount` and `effectGrade` (10 Minor,
/// 20 Normal, 30 Major).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "economy/effects/EffectAddress.hpp"
#include "economy/effects/EffectDefinition.hpp"

namespace QMX::Economy {

/// Ranks scalings; the upgrade view picks each level's icon by it.
enum class EffectGradeDisplay : int32_t
{
    Minor = 10,
    Normal = 20,
    Major = 30,
    Unique = 40,
};

/// What both kinds of scaling share, as the designers set it.
struct EffectScalingFields
{
    int StartLevel = 1;
    /// Gives the property and the value type; none when the asset names no definition.
    std::optional<EffectDefinition> ApplicableEffect;
    float EffectBaseValue = 0;
    Core::EffectTargetType AppliedTo = Core::EffectTargetType::Global;
    std::string Name = "Effect";
};

class EffectScaling
{
public:
    explicit EffectScaling(EffectScalingFields fields) : fields_(std::move(fields)) {}
    virtual ~EffectScaling() = default;

    int StartLevel() const { return fields_.StartLevel; }
    /// Null when the asset names no definition.
    const IEffectDefinition* ApplicableEffect() const
    {
        return fields_.ApplicableEffect ? &*fields_.ApplicableEffect : nullptr;
    }
    float EffectBaseValue() const { return fields_.EffectBaseValue; }
    Core::EffectTargetType AppliedTo() const { return fields_.AppliedTo; }
    const std::string& Name() const { return fields_.Name; }

    virtual EffectGradeDisplay EffectGrade() const = 0;
    virtual bool IsValidForLevel(int level) const = 0;
    /// Whether the scaling is usable; logs its complaint when not.
    virtual bool ValidateDefinition() const = 0;

private:
    EffectScalingFields fields_;
};

/// Applies once, at its start level.
class UniqueEffectLevelScaling final : public EffectScaling
{
public:
    using EffectScaling::EffectScaling;
    EffectGradeDisplay EffectGrade() const override { return EffectGradeDisplay::Unique; }
    bool IsValidForLevel(int level) const override { return level == StartLevel(); }
    bool ValidateDefinition() const override;
};

struct RepeatableScalingFields
{
    int EveryXLevel = 1;
    bool LimitedTickAmount = false;
    int TickCount = 0;
    EffectGradeDisplay EffectGrade{};
};

/// Applies at its start level and every `EveryXLevel` levels after, up to `TickCount` times when limited.
class RepeatableEffectLevelScaling final : public EffectScaling
{
public:
    RepeatableEffectLevelScaling(EffectScalingFields fields, RepeatableScalingFields repeat)
        : EffectScaling(std::move(fields)), repeat_(repeat)
    {}

    int EveryXLevel() const { return repeat_.EveryXLevel; }
    bool LimitedTickAmount() const { return repeat_.LimitedTickAmount; }
    int TickCount() const { return repeat_.TickCount; }
    EffectGradeDisplay EffectGrade() const override { return repeat_.EffectGrade; }
    bool IsValidForLevel(int level) const override;
    bool ValidateDefinition() const override;
    /// How many times it has applied up to the level; `wasLimitedByTickCount` tells whether the cap cut it.
    int GetEffectLevel(int level, bool& wasLimitedByTickCount) const;

private:
    RepeatableScalingFields repeat_;
};

/// Summed values by address, in the order each address first appeared while the levels were walked upwards.
/// A global key carries the target id "Global", an object key "".
using EffectCombinedData = std::vector<std::pair<EffectAddress, float>>;

class EffectLevelScalingModelGroup
{
public:
    EffectLevelScalingModelGroup() = default;
    EffectLevelScalingModelGroup(std::string id, std::vector<UniqueEffectLevelScaling> uniqueEffectList,
                                 std::vector<RepeatableEffectLevelScaling> repeatableEffectList)
        : id_(std::move(id)), unique_(std::move(uniqueEffectList)), repeatable_(std::move(repeatableEffectList))
    {}

    /// The asset's name.
    const std::string& Id() const { return id_; }
    const std::vector<UniqueEffectLevelScaling>& UniqueEffectList() const { return unique_; }
    const std::vector<RepeatableEffectLevelScaling>& RepeatableEffectList() const { return repeatable_; }

    /// The scalings that apply at exactly that level: the first valid unique alone, else the valid repeatables
    /// of the highest grade among them, in list order. A level where nothing is valid adds nothing.
    std::vector<const EffectScaling*> GetEffectScalingForLevel(int level) const;
    /// The sums of every scaling applied at levels 1 to `level`; empty below 1.
    EffectCombinedData GetCombinedEffectsDataForLevel(int level) const;

    /// The designers' check that the group gives something new at every level; the verdict lands in
    /// ValidationInfo() ("All good." when it passes). Returns whether it passed.
    bool Validate();
    const std::string& ValidationInfo() const { return validationInfo_; }

    static constexpr int ValidationMaxLevel = 999;

private:
    /// Adds `times` the scalings of each level from `from` to `to`.
    void Accumulate(EffectCombinedData& combined, int64_t from, int64_t to, float times) const;
    /// The level after which no one-off and no limited scaling applies any more.
    int64_t SettledLevel() const;
    /// The levels after which the unlimited repeating scalings apply as they did.
    int64_t Period() const;

    std::string id_;
    std::vector<UniqueEffectLevelScaling> unique_;
    std::vector<RepeatableEffectLevelScaling> repeatable_;
    std::string validationInfo_;
};

} // namespace QMX::Economy
