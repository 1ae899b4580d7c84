/*
 * Describes what each board task asks for as records that are read through accessors. Each
 * concrete record hands its target number to the base as the step count, so progress code can
 * compare against StepsToDo without knowing the kind. Text form, equality and hash are entered
 * through the base, while each record supplies its own members through the private PrintMembers,
 * MembersEqual and HashMembers overrides. PlayerTaskFactory finds the concrete type by
 * dynamic_cast to choose the task class, and that task casts again to check the kind and read the
 * fields it needs. DefinitionPtr shares a record as const, so several holders can keep the same
 * one.
 */
#pragma once

/// The fixed definitions of the board's tasks: a value record per kind, each naming its goal and its step count.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "core/shared/SharedEnums.hpp"
#include "guidance/tasks/TaskIds.hpp"

namespace QMX::Guidance {

/// A task's id and the number of steps it needs; a task is complete when its steps reach StepsToDo. Equality
/// compares the concrete record type first, then every member.
class PlayerTaskDefinition
{
public:
    // Derived records pass their own target as stepsToDo: a product record made with
    // amountToProduce 15 arrives here with 15.
    PlayerTaskDefinition(Guidance::TaskId taskId, int32_t stepsToDo) : taskId_(taskId), stepsToDo_(stepsToDo) {}
    // Virtual because Clone hands out records as base pointers, which then destroy the derived
    // object. It also makes the type polymorphic, which the factory's dynamic_cast needs.
    virtual ~PlayerTaskDefinition() = default;

    // Inside these classes this accessor hides the type of the same name, so the type has to be
    // written Guidance::TaskId.
    Guidance::TaskId TaskId() const { return taskId_; }
    int32_t StepsToDo() const { return stepsToDo_; }

    /// The record's type name, with which its text form starts.
    virtual std::string_view RecordName() const { return "PlayerTaskDefinition"; }
    /// "Name { TaskId = ProduceBeetroots, StepsToDo = 15, ... }": members in declared order, base members first.
    std::string ToString() const;
    // Has to agree with operator==: records that compare equal must give the same hash, so a
    // member may be mixed in here only if equality compares it too.
    std::size_t Hash() const;
    // Not virtual; a derived record takes part through MembersEqual. The type comparison has to
    // come first, because the overrides count on an argument of their own type.
    bool operator==(const PlayerTaskDefinition& other) const;
    // Every derived record overrides this. The base version would copy just the id and step count
    // of a derived object and lose its type.
    virtual std::unique_ptr<PlayerTaskDefinition> Clone() const
    {
        return std::make_unique<PlayerTaskDefinition>(*this);
    }
    // Not virtual: derived records hide it with a wider tuple, so a call through a base reference
    // yields these two values and nothing of the concrete kind.
    std::tuple<Guidance::TaskId, int32_t> Deconstruct() const { return {taskId_, stepsToDo_}; }

protected:
    /// Appends the record's own members as ", Name = value".
    virtual void PrintMembers(std::string&) const {}
    /// `other` has the same concrete type.
    virtual bool MembersEqual(const PlayerTaskDefinition&) const { return true; }
    // The seed goes in and out by reference, so an override folds its members into the running
    // value instead of returning a hash of its own.
    virtual void HashMembers(std::size_t&) const {}

private:
    Guidance::TaskId taskId_;
    // The same number that the derived record keeps under its own name. Neither copy has a setter,
    // so the two stay equal after construction.
    int32_t stepsToDo_;
};

/// Claim that many product orders of the category, or of any category when none is given.
class CompleteOrdersTaskDefinition final : public PlayerTaskDefinition
{
public:
    // The amount is stored twice, in the base for progress and here under its own name: for 3
    // orders both StepsToDo and OrderAmountToFinish return 3.
    CompleteOrdersTaskDefinition(Guidance::TaskId taskId, std::optional<Core::ProductOrderCategory> orderCategory,
                                 int32_t orderAmountToFinish)
        : PlayerTaskDefinition(taskId, orderAmountToFinish), orderCategory_(orderCategory),
          orderAmountToFinish_(orderAmountToFinish)
    {}
    // An empty optional matches every claimed order in CompleteOrdersTask, which then shows the
    // picture of the Greater category.
    std::optional<Core::ProductOrderCategory> OrderCategory() const { return orderCategory_; }
    int32_t OrderAmountToFinish() const { return orderAmountToFinish_; }

    // The view refers to a string literal, so it stays valid after the record is gone. Error
    // messages of the factory and the tasks use this name.
    std::string_view RecordName() const override { return "CompleteOrdersTaskDefinition"; }
    std::unique_ptr<PlayerTaskDefinition> Clone() const override
    {
        return std::make_unique<CompleteOrdersTaskDefinition>(*this);
    }
    // StepsToDo is left out because it repeats orderAmountToFinish_.
    auto Deconstruct() const { return std::tuple{TaskId(), orderCategory_, orderAmountToFinish_}; }

private:
    void PrintMembers(std::string& out) const override;
    // Runs once the concrete types are known to match, so `other` can be treated as this record. A
    // new member has to be added here, in PrintMembers and in HashMembers together.
    bool MembersEqual(const PlayerTaskDefinition& other) const override;
    void HashMembers(std::size_t& seed) const override;

    std::optional<Core::ProductOrderCategory> orderCategory_;
    int32_t orderAmountToFinish_;
};

/// Have that many operating buildings of the type in the region at that activation index, or anywhere for -1.
class ConstructBuildingTaskDefinition final : public PlayerTaskDefinition
{
public:
    // Stands for no particular region. ConstructBuildingTask skips its region check for this value
    // and hands it unchanged to the building count.
    static constexpr int32_t AnyRegion = -1;

    // Takes the id by value and moves it into the member, so a caller passing a temporary pays for
    // no copy.
    ConstructBuildingTaskDefinition(Guidance::TaskId taskId, std::string buildingDefinitionId, int32_t howManyToBuild,
                                    int32_t targetRegionActivationOrderIndex)
        : PlayerTaskDefinition(taskId, howManyToBuild), buildingDefinitionId_(std::move(buildingDefinitionId)),
          howManyToBuild_(howManyToBuild), targetRegionActivationOrderIndex_(targetRegionActivationOrderIndex)
    {}
    // Returns a reference into the record, valid as long as the record lives.
    const std::string& BuildingDefinitionId() const { return buildingDefinitionId_; }
    int32_t HowManyToBuild() const { return howManyToBuild_; }
    // Either an activation index or AnyRegion; compare with AnyRegion before looking a region up
    // by it.
    int32_t TargetRegionActivationOrderIndex() const { return targetRegionActivationOrderIndex_; }

    std::string_view RecordName() const override { return "ConstructBuildingTaskDefinition"; }
    std::unique_ptr<PlayerTaskDefinition> Clone() const override
    {
        return std::make_unique<ConstructBuildingTaskDefinition>(*this);
    }
    // The tuple holds a copy of the id string, so it may outlive the record, unlike the reference
    // from BuildingDefinitionId.
    auto Deconstruct() const
    {
        return std::tuple{TaskId(), buildingDefinitionId_, howManyToBuild_, targetRegionActivationOrderIndex_};
    }

private:
    void PrintMembers(std::string& out) const override;
    bool MembersEqual(const PlayerTaskDefinition& other) const override;
    void HashMembers(std::size_t& seed) const override;

    std::string buildingDefinitionId_;
    int32_t howManyToBuild_;
    int32_t targetRegionActivationOrderIndex_;
};

/// Own that many playable or frozen regions.
class ExpandToRegionCountTaskDefinition final : public PlayerTaskDefinition
{
public:
    // The number is a total, not an increase: the task sets its steps to the current region count,
    // so regions owned before it started count too.
    ExpandToRegionCountTaskDefinition(Guidance::TaskId taskId, int32_t howManyRegions)
        : PlayerTaskDefinition(taskId, howManyRegions), howManyRegions_(howManyRegions)
    {}
    int32_t HowManyRegions() const { return howManyRegions_; }

    std::string_view RecordName() const override { return "ExpandToRegionCountTaskDefinition"; }
    std::unique_ptr<PlayerTaskDefinition> Clone() const override
    {
        return std::make_unique<ExpandToRegionCountTaskDefinition>(*this);
    }
    auto Deconstruct() const { return std::tuple{TaskId(), howManyRegions_}; }

private:
    void PrintMembers(std::string& out) const override;
    bool MembersEqual(const PlayerTaskDefinition& other) const override;
    void HashMembers(std::size_t& seed) const override;

    int32_t howManyRegions_;
};

/// Claim that many daily boxes.
class PickDailyBoxTaskDefinition final : public PlayerTaskDefinition
{
public:
    // Boxes are counted one by one as they are claimed while the task listens, so this is a number
    // of claims.
    PickDailyBoxTaskDefinition(Guidance::TaskId taskId, int32_t boxesCount)
        : PlayerTaskDefinition(taskId, boxesCount), boxesCount_(boxesCount)
    {}
    int32_t BoxesCount() const { return boxesCount_; }

    std::string_view RecordName() const override { return "PickDailyBoxTaskDefinition"; }
    std::unique_ptr<PlayerTaskDefinition> Clone() const override
    {
        return std::make_unique<PickDailyBoxTaskDefinition>(*this);
    }
    auto Deconstruct() const { return std::tuple{TaskId(), boxesCount_}; }

private:
    void PrintMembers(std::string& out) const override;
    bool MembersEqual(const PlayerTaskDefinition& other) const override;
    void HashMembers(std::size_t& seed) const override;

    int32_t boxesCount_;
};

/// Collect or process that many units of the product.
class ProduceProductTaskDefinition final : public PlayerTaskDefinition
{
public:
    // The amount is in units, not batches: one collected batch of 5 moves the task on by 5 steps.
    ProduceProductTaskDefinition(Guidance::TaskId taskId, std::string productId, int32_t amountToProduce)
        : PlayerTaskDefinition(taskId, amountToProduce), productId_(std::move(productId)),
          amountToProduce_(amountToProduce)
    {}
    const std::string& ProductId() const { return productId_; }
    int32_t AmountToProduce() const { return amountToProduce_; }

    std::string_view RecordName() const override { return "ProduceProductTaskDefinition"; }
    std::unique_ptr<PlayerTaskDefinition> Clone() const override
    {
        return std::make_unique<ProduceProductTaskDefinition>(*this);
    }
    auto Deconstruct() const { return std::tuple{TaskId(), productId_, amountToProduce_}; }

private:
    void PrintMembers(std::string& out) const override;
    bool MembersEqual(const PlayerTaskDefinition& other) const override;
    void HashMembers(std::size_t& seed) const override;

    std::string productId_;
    int32_t amountToProduce_;
};

/// Bring the region at that activation index to that level.
class ReachLevelInRegionTaskDefinition final : public PlayerTaskDefinition
{
public:
    // The level itself serves as the step count: with levelToReach 3, a region at level 2 shows 2
    // of 3 steps. ReachLevelInRegionTask throws when it is initialised if no region has the given
    // index.
    ReachLevelInRegionTaskDefinition(Guidance::TaskId taskId, int32_t regionIndexInSequence, int32_t levelToReach)
        : PlayerTaskDefinition(taskId, levelToReach), regionIndexInSequence_(regionIndexInSequence),
          levelToReach_(levelToReach)
    {}
    int32_t RegionIndexInSequence() const { return regionIndexInSequence_; }
    int32_t LevelToReach() const { return levelToReach_; }

    std::string_view RecordName() const override { return "ReachLevelInRegionTaskDefinition"; }
    std::unique_ptr<PlayerTaskDefinition> Clone() const override
    {
        return std::make_unique<ReachLevelInRegionTaskDefinition>(*this);
    }
    auto Deconstruct() const { return std::tuple{TaskId(), regionIndexInSequence_, levelToReach_}; }

private:
    void PrintMembers(std::string& out) const override;
    bool MembersEqual(const PlayerTaskDefinition& other) const override;
    void HashMembers(std::size_t& seed) const override;

    int32_t regionIndexInSequence_;
    int32_t levelToReach_;
};

/// Own an operating building of the type whose upgrade level plus one reaches the value.
class UpgradeBuildingTaskDefinition final : public PlayerTaskDefinition
{
public:
    // upgradeLevel counts from one while saved levels count from zero, so a value of 3 is met by a
    // building whose saved level is 2.
    UpgradeBuildingTaskDefinition(Guidance::TaskId taskId, std::string buildingDefinitionId, int32_t upgradeLevel)
        : PlayerTaskDefinition(taskId, upgradeLevel), buildingDefinitionId_(std::move(buildingDefinitionId)),
          upgradeLevel_(upgradeLevel)
    {}
    const std::string& BuildingDefinitionId() const { return buildingDefinitionId_; }
    int32_t UpgradeLevel() const { return upgradeLevel_; }

    std::string_view RecordName() const override { return "UpgradeBuildingTaskDefinition"; }
    std::unique_ptr<PlayerTaskDefinition> Clone() const override
    {
        return std::make_unique<UpgradeBuildingTaskDefinition>(*this);
    }
    // Gives the one-based level as passed in; subtract one before comparing it with a saved level.
    auto Deconstruct() const { return std::tuple{TaskId(), buildingDefinitionId_, upgradeLevel_}; }

private:
    void PrintMembers(std::string& out) const override;
    bool MembersEqual(const PlayerTaskDefinition& other) const override;
    void HashMembers(std::size_t& seed) const override;

    std::string buildingDefinitionId_;
    int32_t upgradeLevel_;
};

/// Apply that many ad-stack speed stacks.
class UseAdStackingTaskDefinition final : public PlayerTaskDefinition
{
public:
    // Each applied stack is one step, so stackCount is also the step count.
    UseAdStackingTaskDefinition(Guidance::TaskId taskId, int32_t stackCount)
        : PlayerTaskDefinition(taskId, stackCount), stackCount_(stackCount)
    {}
    int32_t StackCount() const { return stackCount_; }

    std::string_view RecordName() const override { return "UseAdStackingTaskDefinition"; }
    std::unique_ptr<PlayerTaskDefinition> Clone() const override
    {
        return std::make_unique<UseAdStackingTaskDefinition>(*this);
    }
    auto Deconstruct() const { return std::tuple{TaskId(), stackCount_}; }

private:
    void PrintMembers(std::string& out) const override;
    bool MembersEqual(const PlayerTaskDefinition& other) const override;
    void HashMembers(std::size_t& seed) const override;

    int32_t stackCount_;
};

using DefinitionPtr = std::shared_ptr<const PlayerTaskDefinition>;

} // namespace QMX::Guidance
