/*
 * Gives task definitions their text form, hash and equality by value. The base class handles the
 * kind, the task id and the step target, then calls PrintMembers, HashMembers or MembersEqual for
 * the fields that a kind adds. A new field belongs in all three hooks of its kind. If it were
 * hashed but not compared, two equal definitions could have different hashes, and an unordered
 * container would fail to match them.
 */
#include "guidance/tasks/PlayerTaskDefinitions.hpp"

#include <functional>
#include <typeinfo>

#include <fmt/format.h>

#include "economy/shared/EnumNames.hpp"

namespace QMX::Guidance {

namespace {

// Mixes the value with shifted copies of the seed, so the order of the calls matters as well as
// the values. std::hash promises stable results only within one run of the program, so the result
// is not fit for a save.
template <class T> void Combine(std::size_t& seed, const T& value)
{
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// The leading comma relies on ToString having written TaskId and StepsToDo already. A box count of
// 2 adds ", BoxesCount = 2".
void Print(std::string& out, std::string_view name, const auto& value)
{
    fmt::format_to(std::back_inserter(out), ", {} = {}", name, value);
}

// An absent category becomes empty text, so its label is still printed with nothing after the
// equals sign.
std::string CategoryText(std::optional<Core::ProductOrderCategory> category)
{
    return category ? std::string(Economy::EnumName(*category)) : std::string();
}

// An unchecked downcast. It is valid only because operator== compares the dynamic types before it
// calls MembersEqual, so that hook must not be called with another kind.
template <class T> const T& Same(const PlayerTaskDefinition& other)
{
    return static_cast<const T&>(other);
}

} // namespace

std::string PlayerTaskDefinition::ToString() const
{
    // Doubled braces are how fmt writes a single literal brace. The closing one below is appended
    // as plain text and needs no doubling.
    std::string out = fmt::format("{} {{ TaskId = {}, StepsToDo = {}", RecordName(), EnumName(taskId_), stepsToDo_);
    PrintMembers(out);
    out += " }";
    return out;
}

std::size_t PlayerTaskDefinition::Hash() const
{
    // Starting from the record name keeps two kinds with the same id and numbers from sharing a
    // hash merely because their fields agree.
    std::size_t seed = std::hash<std::string_view>{}(RecordName());
    Combine(seed, static_cast<int32_t>(taskId_));
    Combine(seed, stepsToDo_);
    HashMembers(seed);
    return seed;
}

bool PlayerTaskDefinition::operator==(const PlayerTaskDefinition& other) const
{
    // Compares the exact dynamic type, so a definition never equals one of a class derived from
    // its own. The check must stay ahead of MembersEqual, which casts without looking.
    if (typeid(*this) != typeid(other)) return false;
    return taskId_ == other.taskId_ && stepsToDo_ == other.stepsToDo_ && MembersEqual(other);
}

void CompleteOrdersTaskDefinition::PrintMembers(std::string& out) const
{
    Print(out, "OrderCategory", CategoryText(orderCategory_));
    Print(out, "orderAmountToFinish", orderAmountToFinish_);
}

bool CompleteOrdersTaskDefinition::MembersEqual(const PlayerTaskDefinition& other) const
{
    const auto& o = Same<CompleteOrdersTaskDefinition>(other);
    return orderCategory_ == o.orderCategory_ && orderAmountToFinish_ == o.orderAmountToFinish_;
}

void CompleteOrdersTaskDefinition::HashMembers(std::size_t& seed) const
{
    // An absent category is hashed as -1 so that it still takes part. Should a real category ever
    // share that number, the hashes would collide, but equality compares the optionals themselves
    // and keeps the two apart.
    Combine(seed, orderCategory_ ? static_cast<int32_t>(*orderCategory_) : -1);
    Combine(seed, orderAmountToFinish_);
}

void ConstructBuildingTaskDefinition::PrintMembers(std::string& out) const
{
    Print(out, "BuildingDefinitionId", buildingDefinitionId_);
    Print(out, "HowManyToBuild", howManyToBuild_);
    Print(out, "TargetRegionActivationOrderIndex", targetRegionActivationOrderIndex_);
}

bool ConstructBuildingTaskDefinition::MembersEqual(const PlayerTaskDefinition& other) const
{
    // The target region counts too: the same building and amount aimed at another region is a
    // different definition.
    const auto& o = Same<ConstructBuildingTaskDefinition>(other);
    return buildingDefinitionId_ == o.buildingDefinitionId_ && howManyToBuild_ == o.howManyToBuild_ &&
           targetRegionActivationOrderIndex_ == o.targetRegionActivationOrderIndex_;
}

void ConstructBuildingTaskDefinition::HashMembers(std::size_t& seed) const
{
    // Follows the field order used for printing and comparing, which makes it easy to see that no
    // field was left out.
    Combine(seed, buildingDefinitionId_);
    Combine(seed, howManyToBuild_);
    Combine(seed, targetRegionActivationOrderIndex_);
}

void ExpandToRegionCountTaskDefinition::PrintMembers(std::string& out) const
{
    Print(out, "HowManyRegions", howManyRegions_);
}

bool ExpandToRegionCountTaskDefinition::MembersEqual(const PlayerTaskDefinition& other) const
{
    // The id and step target were compared by the caller, so only the field this kind adds is left
    // to check.
    return howManyRegions_ == Same<ExpandToRegionCountTaskDefinition>(other).howManyRegions_;
}

void ExpandToRegionCountTaskDefinition::HashMembers(std::size_t& seed) const
{
    Combine(seed, howManyRegions_);
}

void PickDailyBoxTaskDefinition::PrintMembers(std::string& out) const
{
    Print(out, "BoxesCount", boxesCount_);
}

bool PickDailyBoxTaskDefinition::MembersEqual(const PlayerTaskDefinition& other) const
{
    return boxesCount_ == Same<PickDailyBoxTaskDefinition>(other).boxesCount_;
}

void PickDailyBoxTaskDefinition::HashMembers(std::size_t& seed) const
{
    Combine(seed, boxesCount_);
}

void ProduceProductTaskDefinition::PrintMembers(std::string& out) const
{
    Print(out, "ProductId", productId_);
    Print(out, "AmountToProduce", amountToProduce_);
}

bool ProduceProductTaskDefinition::MembersEqual(const PlayerTaskDefinition& other) const
{
    // Both fields must match: 10 and 20 of the same product are two different definitions.
    const auto& o = Same<ProduceProductTaskDefinition>(other);
    return productId_ == o.productId_ && amountToProduce_ == o.amountToProduce_;
}

void ProduceProductTaskDefinition::HashMembers(std::size_t& seed) const
{
    Combine(seed, productId_);
    Combine(seed, amountToProduce_);
}

void ReachLevelInRegionTaskDefinition::PrintMembers(std::string& out) const
{
    Print(out, "RegionIndexInSequence", regionIndexInSequence_);
    Print(out, "LevelToReach", levelToReach_);
}

bool ReachLevelInRegionTaskDefinition::MembersEqual(const PlayerTaskDefinition& other) const
{
    const auto& o = Same<ReachLevelInRegionTaskDefinition>(other);
    return regionIndexInSequence_ == o.regionIndexInSequence_ && levelToReach_ == o.levelToReach_;
}

void ReachLevelInRegionTaskDefinition::HashMembers(std::size_t& seed) const
{
    // The two numbers are mixed in one after the other, so region 2 with level 5 normally hashes
    // differently from region 5 with level 2.
    Combine(seed, regionIndexInSequence_);
    Combine(seed, levelToReach_);
}

void UpgradeBuildingTaskDefinition::PrintMembers(std::string& out) const
{
    Print(out, "BuildingDefinitionId", buildingDefinitionId_);
    Print(out, "UpgradeLevel", upgradeLevel_);
}

bool UpgradeBuildingTaskDefinition::MembersEqual(const PlayerTaskDefinition& other) const
{
    const auto& o = Same<UpgradeBuildingTaskDefinition>(other);
    // Two upgrade goals for the same building stay distinct as long as their levels differ.
    return buildingDefinitionId_ == o.buildingDefinitionId_ && upgradeLevel_ == o.upgradeLevel_;
}

void UpgradeBuildingTaskDefinition::HashMembers(std::size_t& seed) const
{
    Combine(seed, buildingDefinitionId_);
    Combine(seed, upgradeLevel_);
}

void UseAdStackingTaskDefinition::PrintMembers(std::string& out) const
{
    Print(out, "StackCount", stackCount_);
}

bool UseAdStackingTaskDefinition::MembersEqual(const PlayerTaskDefinition& other) const
{
    return stackCount_ == Same<UseAdStackingTaskDefinition>(other).stackCount_;
}

void UseAdStackingTaskDefinition::HashMembers(std::size_t& seed) const
{
    // Even a single extra field is mixed into the running seed instead of replacing it, which
    // keeps the kind, id and step target in the result.
    Combine(seed, stackCount_);
}

} // namespace QMX::Guidance
