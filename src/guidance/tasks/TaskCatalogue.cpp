/*
 * Turns constant tables of task rows into the definitions and spawn conditions of the task board.
 * Goals are written in a shorthand that MakeDefinition expands into the matching definition class,
 * while Builder appends the definition and its pool entry together and hands back the entry's
 * requirement, to which the caller adds further conditions. TaskCatalogue::Build runs the head,
 * the region chains and the number-driven tail into the predefined pool, then the repeatable rows
 * into the other one. That call order is also the order of the pools.
 */
#include "guidance/tasks/TaskCatalogue.hpp"

#include <array>
#include <optional>
#include <string>

namespace QMX::Guidance {

namespace {

using Core::ProductOrderCategory;
using Unlock = Core::ProgressUnlockType;
using enum TaskId;

/// The goal of one task, in the catalogue's shorthand.
enum class Goal : int32_t
{
    AdStacks,
    DailyBoxes,
    Orders,
    Construct,
    Upgrade,
    Produce,
    RegionLevel,
    RegionCount,
};

// Kind decides which of the other fields count; MakeDefinition ignores the rest. An Upgrade row,
// for example, hands on Subject and Amount, so a Region written there would have no effect.
struct GoalRow
{
    Goal Kind;
    /// The building or product id; none for the kinds without one.
    const char* Subject = nullptr;
    // The level to reach for Upgrade and RegionLevel, the number of regions for RegionCount, and a
    // plain quantity for the other kinds.
    int32_t Amount = 0;
    /// The region activation index of a construction or region level; -1 for any region.
    int32_t Region = -1;
    // Read for Orders alone. None is handed on as it is, which is how the rows for orders of any
    // category are written.
    std::optional<ProductOrderCategory> Category = std::nullopt;
};

// The argument order differs between the classes, so the shorthand is unpacked here and nowhere
// else. {Goal::RegionLevel, nullptr, 5, 1} becomes a ReachLevelInRegionTaskDefinition with region
// 1 first and level 5 second, whereas Construct takes the amount before the region.
DefinitionPtr MakeDefinition(TaskId id, const GoalRow& g)
{
    switch (g.Kind) {
    case Goal::AdStacks:
        return std::make_shared<UseAdStackingTaskDefinition>(id, g.Amount);
    case Goal::DailyBoxes:
        return std::make_shared<PickDailyBoxTaskDefinition>(id, g.Amount);
    case Goal::Orders:
        return std::make_shared<CompleteOrdersTaskDefinition>(id, g.Category, g.Amount);
    case Goal::Construct:
        return std::make_shared<ConstructBuildingTaskDefinition>(id, g.Subject, g.Amount, g.Region);
    case Goal::Upgrade:
        return std::make_shared<UpgradeBuildingTaskDefinition>(id, g.Subject, g.Amount);
    case Goal::Produce:
        return std::make_shared<ProduceProductTaskDefinition>(id, g.Subject, g.Amount);
    case Goal::RegionLevel:
        return std::make_shared<ReachLevelInRegionTaskDefinition>(id, g.Region, g.Amount);
    case Goal::RegionCount:
        return std::make_shared<ExpandToRegionCountTaskDefinition>(id, g.Amount);
    }
    // Reached only by a Kind outside the enumerators, since each of them returns above. A new Goal
    // needs its own case, or its tasks get a null definition in the catalogue.
    return nullptr;
}

/// The head of the predefined chain.
struct HeadRow
{
    TaskId Id;
    GoalRow Goal;
    int32_t Level = 0;
    // The task that must come first; an empty {} in a row means there is none.
    std::optional<TaskId> Completed = std::nullopt;
    /// Operating in region 0.
    const char* BuildingInFirstRegion = nullptr;
    // Unlike a stage's unlock, this one is not tied to a region.
    std::optional<Unlock> GlobalUnlock = std::nullopt;
};

// Serves both as the building to upgrade and as the building that must be operating, so the two
// uses cannot drift apart.
constexpr const char* Hq = "MainRegionAccessBuilding";

// Fields are positional, so a row that needs a late one fills those before it with 0, {} or
// nullptr. UpgradeHeadquartersToLvl3 reads as: upgrade Hq to level 3, from player level 2, after
// ProduceBeetroots, with Hq operating in region 0 and BuildingUpgrades unlocked.
// CompleteOrdersFiller has level 0 and no further condition. The array size must follow the rows:
// too many do not compile, while too few leave defaulted rows that would still become tasks.
const std::array<HeadRow, 16> Head = {{
    {ProduceBeetroots, {Goal::Produce, "Beetroot", 15}, 0, {}, "BeetrootExtractor"},
    {CompleteOrdersFiller, {Goal::Orders, nullptr, 2, -1, ProductOrderCategory::Filler}},
    {UseAdStacking, {Goal::AdStacks, nullptr, 2}, 1, {}, nullptr, Unlock::AdStackingNotification},
    {PickDailyBoxes, {Goal::DailyBoxes, nullptr, 2}, 1, {}, nullptr, Unlock::DailyBoxes},
    {CompleteOrdersStandard, {Goal::Orders, nullptr, 1, -1, ProductOrderCategory::Standard}, 2, CompleteOrdersFiller},
    {CompleteOrdersAny, {Goal::Orders, nullptr, 3}, 3, CompleteOrdersStandard},
    {CompleteOrdersGreater, {Goal::Orders, nullptr, 1, -1, ProductOrderCategory::Greater}, 5, CompleteOrdersAny},
    {BuildFuelStations, {Goal::Construct, "FuelStation", 1}, 0, {}, nullptr, Unlock::FuelStations},
    {BuildWholesaler, {Goal::Construct, "WholesalerBuilding", 1}, 0, {}, nullptr, Unlock::Wholesaler},
    {BuildTradeCenter, {Goal::Construct, "TradeCenterBuilding", 1}, 0, {}, nullptr, Unlock::TradeCenter},
    {BuildSecondaryAccessBuilding,
     {Goal::Construct, "SecondaryRegionAccessBuilding", 1},
     0,
     {},
     nullptr,
     Unlock::SecondaryRegionAccessBuildings},
    {UpgradeHeadquartersToLvl3, {Goal::Upgrade, Hq, 3}, 2, ProduceBeetroots, Hq, Unlock::BuildingUpgrades},
    {UpgradeHeadquartersToLvl5, {Goal::Upgrade, Hq, 5}, 5, UpgradeHeadquartersToLvl3},
    {UpgradeBeetrootFarmToLvl2,
     {Goal::Upgrade, "BeetrootExtractor", 2},
     0,
     {},
     "BeetrootExtractor",
     Unlock::BuildingUpgrades},
    {ProduceSugar, {Goal::Produce, "Sugar", 10}, 0, ProduceBeetroots, "SugarProcessingBuilding"},
    {UpgradeSugarFactoryToLvl2,
     {Goal::Upgrade, "SugarProcessingBuilding", 2},
     0,
     ProduceBeetroots,
     "SugarProcessingBuilding",
     Unlock::BuildingUpgrades},
}};

/// One stage of a region's chain: build the building, then produce its product and upgrade it to level 5.
struct StageRow
{
    // Zero-based activation index, the same numbering as GoalRow::Region. It also marks where one
    // chain ends and the next begins.
    int32_t Region;
    /// None for the region's first stage, which opens on its own condition instead.
    std::optional<Unlock> StageUnlock;
    const char* Building;
    TaskId Build;
    // Product and Amount are read only when Produce is set. The rows that leave out everything
    // from here on build something whose produce and upgrade tasks already stand in an earlier row
    // or in Head, such as the IronExtractor of region 3.
    const char* Product = nullptr;
    int32_t Amount = 0;
    std::optional<TaskId> Produce = std::nullopt;
    std::optional<TaskId> Upgrade = std::nullopt;
};

// Row order carries meaning: each build task waits for the one in the row above, unless the region
// changes between them. The rows of a region must therefore stay together. Splitting a region in
// two would start its chain a second time and add its closing task twice.
const std::array<StageRow, 40> Stages = {{
    // The first region's first stage also needs its unlock (below).
    {0, Unlock::T2Buildings, "SaltExtractor", BuildSaltMine, "Salt", 50, ProduceSalt, UpgradeSaltMineToLvl5},
    {0, Unlock::T3Buildings, "WheatExtractor", BuildWheatFarm, "Wheat", 50, ProduceWheat, UpgradeWheatFarmToLvl5},
    {0, Unlock::T4Buildings, "FlourProcessingBuilding", BuildFlourFactory, "Flour", 30, ProduceFlour,
     UpgradeFlourFactoryToLvl5},
    {0, Unlock::T5Buildings, "YeastProcessingBuilding", BuildYeastFactory, "Yeast", 30, ProduceYeast,
     UpgradeYeastFactoryToLvl5},
    {0, Unlock::T6Buildings, "DoughProcessingBuilding", BuildDoughFactory, "Dough", 30, ProduceDough,
     UpgradeDoughFactoryToLvl5},
    {1, std::nullopt, "CoalExtractor", BuildCoalMine, "Coal", 50, ProduceCoal, UpgradeCoalMineToLvl5},
    {1, Unlock::T1Buildings, "SootProcessingBuilding", BuildSootFactory, "Soot", 30, ProduceSoot,
     UpgradeSootFactoryToLvl5},
    {1, Unlock::T2Buildings, "AluminumExtractor", BuildAluminumMine, "Aluminum", 50, ProduceAluminum,
     UpgradeAluminumMineToLvl5},
    {1, Unlock::T3Buildings, "RubberExtractor", BuildRubberFarm, "Rubber", 50, ProduceRubber, UpgradeRubberFarmToLvl5},
    {1, Unlock::T4Buildings, "TiresProcessingBuilding", BuildTireFactory, "Tire", 30, ProduceTires,
     UpgradeTireFactoryToLvl5},
    {1, Unlock::T5Buildings, "WheelHubsProcessingBuilding", BuildWheelHubFactory, "WheelHub", 30, ProduceWheelHubs,
     UpgradeWheelHubFactoryToLvl5},
    {1, Unlock::T6Buildings, "WheelsProcessingBuilding", BuildWheelFactory, "Wheel", 30, ProduceWheels,
     UpgradeWheelFactoryToLvl5},
    {2, std::nullopt, "IronExtractor", BuildIronMine, "Iron", 50, ProduceIron, UpgradeIronMineToLvl5},
    {2, Unlock::T1Buildings, "NailProcessingBuilding", BuildNailFactory, "Nail", 30, ProduceNails,
     UpgradeNailFactoryToLvl5},
    {2, Unlock::T2Buildings, "HingeProcessingBuilding", BuildHingeFactory, "Hinge", 30, ProduceHinges,
     UpgradeHingeFactoryToLvl5},
    {2, Unlock::T3Buildings, "LogExtractor", BuildCommercialForest, "Log", 50, ProduceLogs,
     UpgradeCommercialForestToLvl5},
    {2, Unlock::T4Buildings, "PlanksProcessingBuilding", BuildSawmill, "Plank", 30, ProducePlanks,
     UpgradeSawmillToLvl5},
    {2, Unlock::T5Buildings, "WoodenFrameProcessingBuilding", BuildWoodenFrameFactory, "WoodenFrame", 30,
     ProduceWoodenFrames, UpgradeWoodenFrameFactoryToLvl5},
    {2, Unlock::T6Buildings, "FurnitureProcessingBuilding", BuildFurnitureFactory, "Furniture", 30, ProduceFurniture,
     UpgradeFurnitureFactoryToLvl5},
    {3, std::nullopt, "IronExtractor", BuildIronMineIn4ThRegion},
    {3, Unlock::T1Buildings, "SteelProcessingBuilding", BuildSteelworks, "Steel", 30, ProduceSteel,
     UpgradeSteelworksToLvl5},
    {3, Unlock::T2Buildings, "CopperExtractor", BuildCopperMine, "Copper", 50, ProduceCopper, UpgradeCopperMineToLvl5},
    {3, Unlock::T3Buildings, "RubberExtractor", BuildRubberFarmIn4ThRegion},
    {3, Unlock::T4Buildings, "CopperFoilProcessingBuilding", BuildCopperFoilFactory, "CopperFoil", 30,
     ProduceCopperFoil, UpgradeCopperFoilFactoryToLvl5},
    {3, Unlock::T5Buildings, "CableProcessingBuilding", BuildCableFactory, "Cable", 30, ProduceCable,
     UpgradeCableFactoryToLvl5},
    {3, Unlock::T6Buildings, "TransformerProcessingBuilding", BuildTransformerFactory, "Transformer", 30,
     ProduceTransformers, UpgradeTransformerFactoryToLvl5},
    {4, std::nullopt, "CoalExtractor", BuildCoalMineIn5ThRegion},
    {4, Unlock::T1Buildings, "ClayExtractor", BuildClayMine, "Clay", 50, ProduceClay, UpgradeClayMineToLvl5},
    {4, Unlock::T2Buildings, "CopperExtractor", BuildCopperMineIn5ThRegion},
    {4, Unlock::T3Buildings, "CeramicsProcessingBuilding", BuildCeramicsFactory, "Ceramics", 50, ProduceCeramics,
     UpgradeCeramicsFactoryToLvl5},
    {4, Unlock::T4Buildings, "GraphiteProcessingBuilding", BuildGraphiteFactory, "Graphite", 30, ProduceGraphite,
     UpgradeGraphiteFactoryToLvl5},
    {4, Unlock::T5Buildings, "TransistorsProcessingBuilding", BuildTransistorFactory, "Transistor", 30,
     ProduceTransistors, UpgradeTransistorFactoryToLvl5},
    {4, Unlock::T6Buildings, "PrintedCircuitBoardsProcessingBuilding", BuildPcbFactory, "PrintedCircuitBoard", 30,
     ProducePcb, UpgradePcbFactoryToLvl5},
    {5, std::nullopt, "BeetrootExtractor", BuildBeetrootFarmIn6ThRegion},
    {5, Unlock::T1Buildings, "SugarProcessingBuilding", BuildSugarFactoryIn6ThRegion},
    {5, Unlock::T2Buildings, "CornExtractor", BuildCornFarm, "Corn", 50, ProduceCorn, UpgradeCornFarmToLvl5},
    {5, Unlock::T3Buildings, "MeatProcessingBuilding", BuildSlaughterhouse, "Meat", 30, ProduceMeat,
     UpgradeSlaughterhouseToLvl5},
    {5, Unlock::T4Buildings, "GelatinProcessingBuilding", BuildGelatinFactory, "Gelatin", 30, ProduceGelatin,
     UpgradeGelatinFactoryToLvl5},
    {5, Unlock::T5Buildings, "GlucoseProcessingBuilding", BuildGlucoseFactory, "Glucose", 30, ProduceGlucose,
     UpgradeGlucoseFactoryToLvl5},
    {5, Unlock::T6Buildings, "EdibleCapsulesProcessingBuilding", BuildEdibleCapsulesFactory, "EdibleCapsule", 30,
     ProduceEdibleCapsules, UpgradeEdibleCapsulesFactoryToLvl5},
}};

/// Each region's closing task: produce 30 of its final product once the region is at level 10.
struct ClosingRow
{
    // Matched against StageRow::Region, so a closing row whose region has no stage would never be
    // added.
    int32_t Region;
    const char* Product;
    TaskId Id;
};

// Looked up by region and not by position, so the order of these rows does not affect the pool.
const std::array<ClosingRow, 6> Closings = {{
    {0, "Cake", ProduceCakes},
    {1, "Car", ProduceCars},
    {2, "House", ProduceWoodenHomes},
    {3, "Drill", ProduceDrills},
    {4, "Processor", ProduceProcessors},
    {5, "Medicine", ProduceMedicine},
}};

constexpr int32_t ClosingAmount = 30;
constexpr int32_t ClosingRegionLevel = 10;
constexpr int32_t StageUpgradeLevel = 5;
/// What the first region's first stage needs in place of a previous stage.
constexpr const char* FirstRegionOpeningBuilding = "SugarProcessingBuilding";

// A repeatable task can be held back only by a player level and a building; there is no field for
// earlier tasks or unlocks.
struct RepeatableRow
{
    TaskId Id;
    GoalRow Goal;
    int32_t Level;
    /// Operating in any region.
    const char* Building = nullptr;
};

// Shared by all the Produce rows of the pool, while the order rows state their own smaller
// amounts.
constexpr int32_t RepeatableAmount = 250;

// The four order rows name no building and depend on the level alone. Each Produce row names the
// building that makes its product, which need not be in a particular region.
const std::array<RepeatableRow, 40> Repeatables = {{
    {RepeatableCompleteOrdersAny, {Goal::Orders, nullptr, 10}, 5},
    {RepeatableCompleteOrdersFiller, {Goal::Orders, nullptr, 10, -1, ProductOrderCategory::Filler}, 5},
    {RepeatableCompleteOrdersStandard, {Goal::Orders, nullptr, 5, -1, ProductOrderCategory::Standard}, 5},
    {RepeatableCompleteOrdersGreater, {Goal::Orders, nullptr, 2, -1, ProductOrderCategory::Greater}, 7},
    {RepeatableProduceBeetroots, {Goal::Produce, "Beetroot", RepeatableAmount}, 5, "BeetrootExtractor"},
    {RepeatableProduceSugar, {Goal::Produce, "Sugar", RepeatableAmount}, 5, "SugarProcessingBuilding"},
    {RepeatableProduceSalt, {Goal::Produce, "Salt", RepeatableAmount}, 5, "SaltExtractor"},
    {RepeatableProduceWheat, {Goal::Produce, "Wheat", RepeatableAmount}, 5, "WheatExtractor"},
    {RepeatableProduceFlour, {Goal::Produce, "Flour", RepeatableAmount}, 5, "FlourProcessingBuilding"},
    {RepeatableProduceYeast, {Goal::Produce, "Yeast", RepeatableAmount}, 5, "YeastProcessingBuilding"},
    {RepeatableProduceDough, {Goal::Produce, "Dough", RepeatableAmount}, 5, "DoughProcessingBuilding"},
    {RepeatableProduceCoal, {Goal::Produce, "Coal", RepeatableAmount}, 5, "CoalExtractor"},
    {RepeatableProduceSoot, {Goal::Produce, "Soot", RepeatableAmount}, 5, "SootProcessingBuilding"},
    {RepeatableProduceAluminum, {Goal::Produce, "Aluminum", RepeatableAmount}, 5, "AluminumExtractor"},
    {RepeatableProduceRubber, {Goal::Produce, "Rubber", RepeatableAmount}, 5, "RubberExtractor"},
    {RepeatableProduceTires, {Goal::Produce, "Tire", RepeatableAmount}, 5, "TiresProcessingBuilding"},
    {RepeatableProduceWheelHubs, {Goal::Produce, "WheelHub", RepeatableAmount}, 5, "WheelHubsProcessingBuilding"},
    {RepeatableProduceWheels, {Goal::Produce, "Wheel", RepeatableAmount}, 5, "WheelsProcessingBuilding"},
    {RepeatableProduceIron, {Goal::Produce, "Iron", RepeatableAmount}, 5, "IronExtractor"},
    {RepeatableProduceNails, {Goal::Produce, "Nail", RepeatableAmount}, 5, "NailProcessingBuilding"},
    {RepeatableProduceHinges, {Goal::Produce, "Hinge", RepeatableAmount}, 5, "HingeProcessingBuilding"},
    {RepeatableProduceLogs, {Goal::Produce, "Log", RepeatableAmount}, 5, "LogExtractor"},
    {RepeatableProducePlanks, {Goal::Produce, "Plank", RepeatableAmount}, 5, "PlanksProcessingBuilding"},
    {RepeatableProduceWoodenFrames,
     {Goal::Produce, "WoodenFrame", RepeatableAmount},
     5,
     "WoodenFrameProcessingBuilding"},
    {RepeatableProduceFurniture, {Goal::Produce, "Furniture", RepeatableAmount}, 5, "FurnitureProcessingBuilding"},
    {RepeatableProduceSteel, {Goal::Produce, "Steel", RepeatableAmount}, 5, "SteelProcessingBuilding"},
    {RepeatableProduceCopper, {Goal::Produce, "Copper", RepeatableAmount}, 5, "CopperExtractor"},
    {RepeatableProduceCopperFoil, {Goal::Produce, "CopperFoil", RepeatableAmount}, 5, "CopperFoilProcessingBuilding"},
    {RepeatableProduceCables, {Goal::Produce, "Cable", RepeatableAmount}, 5, "CableProcessingBuilding"},
    {RepeatableProduceTransformers,
     {Goal::Produce, "Transformer", RepeatableAmount},
     5,
     "TransformerProcessingBuilding"},
    {RepeatableProduceClay, {Goal::Produce, "Clay", RepeatableAmount}, 5, "ClayExtractor"},
    {RepeatableProduceCeramics, {Goal::Produce, "Ceramics", RepeatableAmount}, 5, "CeramicsProcessingBuilding"},
    {RepeatableProduceGraphite, {Goal::Produce, "Graphite", RepeatableAmount}, 5, "GraphiteProcessingBuilding"},
    {RepeatableProduceTransistor, {Goal::Produce, "Transistor", RepeatableAmount}, 5, "TransistorsProcessingBuilding"},
    {RepeatableProducePcb,
     {Goal::Produce, "PrintedCircuitBoard", RepeatableAmount},
     5,
     "PrintedCircuitBoardsProcessingBuilding"},
    {RepeatableProduceCorn, {Goal::Produce, "Corn", RepeatableAmount}, 5, "CornExtractor"},
    {RepeatableProduceMeat, {Goal::Produce, "Meat", RepeatableAmount}, 5, "MeatProcessingBuilding"},
    {RepeatableProduceGelatin, {Goal::Produce, "Gelatin", RepeatableAmount}, 5, "GelatinProcessingBuilding"},
    {RepeatableProduceGlucose, {Goal::Produce, "Glucose", RepeatableAmount}, 5, "GlucoseProcessingBuilding"},
    {RepeatableProduceEdibleCapsules,
     {Goal::Produce, "EdibleCapsule", RepeatableAmount},
     5,
     "EdibleCapsulesProcessingBuilding"},
}};

// A plain cast without a range check. The tail computes ids by adding to a first one, so it
// depends on the ids of each of its series having consecutive numbers.
TaskId Id(int32_t number)
{
    return static_cast<TaskId>(number);
}

// Keeps definitions and pool entries in step: one call adds exactly one of each, under the same
// id.
class Builder
{
public:
    explicit Builder(TaskCatalogue& out) : out_(out) {}

    // The returned reference points into the pool's vector, and the next call for the same pool
    // may move the elements. Add all conditions to it before adding another task.
    PlayerTaskRequirement& Predefined(TaskId id, const GoalRow& goal, int32_t level)
    {
        out_.Definitions.push_back(MakeDefinition(id, goal));
        return out_.Predefined.emplace_back(PoolEntry{id, PlayerTaskRequirement(level, id)}).Requirement;
    }
    // The same for the repeatable pool, with the same limit on how long the reference may be kept.
    // Definitions is shared by both pools, so its order is the order of all calls.
    PlayerTaskRequirement& Repeatable(TaskId id, const GoalRow& goal, int32_t level)
    {
        out_.Definitions.push_back(MakeDefinition(id, goal));
        return out_.Repeatable.emplace_back(PoolEntry{id, PlayerTaskRequirement(level, id)}).Requirement;
    }

private:
    // Held by reference, so the catalogue must outlive the builder.
    TaskCatalogue& out_;
};

// Copies each optional field of a row into a condition; a field left empty adds nothing.
void BuildHead(Builder& b)
{
    for (const HeadRow& row : Head) {
        PlayerTaskRequirement& r = b.Predefined(row.Id, row.Goal, row.Level);
        if (row.Completed) r.AddPreTaskRequirement(*row.Completed);
        // Here 0 is the region index, not an amount.
        if (row.BuildingInFirstRegion) r.AddRequiredActiveBuildingInRegion(row.BuildingInFirstRegion, 0);
        if (row.GlobalUnlock) r.AddRequiredGlobalUnlock(*row.GlobalUnlock);
    }
}

// Walks the stages once and finds the borders between regions by comparing neighbouring rows. For
// the wheat row it adds BuildWheatFarm, which needs T3Buildings in region 0 and BuildSaltMine
// done, then ProduceWheat for 50 and UpgradeWheatFarmToLvl5. Those two depend only on
// BuildWheatFarm, so neither waits for the other, and the next build does not wait for them.
void BuildRegionChains(Builder& b)
{
    std::optional<TaskId> previousBuild;
    for (std::size_t i = 0; i < Stages.size(); ++i) {
        const StageRow& stage = Stages[i];
        // The test for i == 0 comes first, so that the row before the table is never read.
        const bool firstOfRegion = i == 0 || Stages[i - 1].Region != stage.Region;
        PlayerTaskRequirement& build = b.Predefined(stage.Build, {Goal::Construct, stage.Building, 1, stage.Region}, 0);
        if (stage.StageUnlock) build.AddRequiredRegionalUnlock(*stage.StageUnlock, stage.Region);
        // A later stage follows the previous build, which is set by then because row 0 always
        // counts as first of its region. The opening stage of region 0 asks for the sugar building
        // instead. Other regions ask for their own number of playable regions: region index 3 is
        // the fourth, so 3 + 1 = 4.
        if (!firstOfRegion)
            build.AddPreTaskRequirement(*previousBuild);
        else if (stage.Region == 0)
            build.AddRequiredActiveBuilding(FirstRegionOpeningBuilding);
        else
            build.AddPlayableRegionCountRequirement(stage.Region + 1);
        // From here on the build reference must not be used, because adding to the pool may move
        // its entry. The follow-up tasks take stage.Build from the table instead.
        if (stage.Produce)
            b.Predefined(*stage.Produce, {Goal::Produce, stage.Product, stage.Amount}, 0)
                .AddPreTaskRequirement(stage.Build);
        // The goal names no region, since the upgrade definition takes none.
        if (stage.Upgrade)
            b.Predefined(*stage.Upgrade, {Goal::Upgrade, stage.Building, StageUpgradeLevel}, 0)
                .AddPreTaskRequirement(stage.Build);
        // Set before the continue below, which would otherwise skip it and leave the next stage
        // without its predecessor.
        previousBuild = stage.Build;

        // The closing task goes in after the region's last stage. The size test comes first, so
        // that the row after the table is never read.
        const bool lastOfRegion = i + 1 == Stages.size() || Stages[i + 1].Region != stage.Region;
        if (!lastOfRegion) continue;
        // The closing task has no predecessor among the stages; its condition is level 10 in the
        // region itself, with the level passed before the region.
        for (const ClosingRow& closing : Closings)
            if (closing.Region == stage.Region)
                b.Predefined(closing.Id, {Goal::Produce, closing.Product, ClosingAmount}, 0)
                    .AddLevelRequirementInSpecificRegion(ClosingRegionLevel, stage.Region);
    }
}

// Adds the tasks that differ only by a number, taking ids and goals from loop counters. The
// callback runs five times here, for tiers 1 to 5, and is not kept, so the levels it gives are
// fixed when the catalogue is built. An empty function would throw std::bad_function_call.
void BuildTail(Builder& b, const std::function<int32_t(int32_t)>& levelToUnlockRegion)
{
    const int32_t expandFirst = static_cast<int32_t>(ExpandTo2Regions);
    // n is the number of regions to own. For n = 3 the id is ExpandTo2Regions + 1, the level comes
    // from tier 2, and 2 regions must already be playable.
    for (int32_t n = 2; n <= 6; ++n) {
        PlayerTaskRequirement& r =
            b.Predefined(Id(expandFirst + n - 2), {Goal::RegionCount, nullptr, n}, levelToUnlockRegion(n - 1));
        // The first expansion gets no region condition, only its level.
        if (n > 2) r.AddPlayableRegionCountRequirement(n - 1);
    }
    // Here n counts regions while the goal wants an index, hence n - 1. For n = 2 the task is to
    // reach level 5 in region index 1, once 2 regions are playable.
    const int32_t fiveInFirst = static_cast<int32_t>(ReachLvl5In2Region);
    for (int32_t n = 2; n <= 6; ++n)
        b.Predefined(Id(fiveInFirst + n - 2), {Goal::RegionLevel, nullptr, 5, n - 1}, 0)
            .AddPlayableRegionCountRequirement(n);
    // Stands outside the loop because it opens the series and has no earlier task to wait for.
    b.Predefined(ReachLvl1In1Region, {Goal::RegionLevel, nullptr, 1, 0}, 0).AddPlayableRegionCountRequirement(1);
    const int32_t levelOne = static_cast<int32_t>(ReachLvl1In1Region);
    // Each level task follows the one before it and needs a player level one below its goal. For k
    // = 2 the id is ReachLvl1In1Region + 1, the goal is level 2 in region 0, the player level is
    // 1, and ReachLvl1In1Region must be done. The last, k = 30, has id offset 29.
    for (int32_t k = 2; k <= 30; ++k)
        b.Predefined(Id(levelOne + k - 1), {Goal::RegionLevel, nullptr, k, 0}, k - 1)
            .AddPreTaskRequirement(Id(levelOne + k - 2));
}

} // namespace

// The predefined pool gets 16 head tasks, 114 from the chains and 40 from the tail. The chains
// give 34 stages with three tasks, 6 with one, and 6 closing tasks. That makes 170, which equals
// FirstRepeatableTaskId, and the 40 repeatable rows bring the definitions to 210, which equals
// TaskIdCount. A change to a table should keep these sums in line with the ids.
TaskCatalogue TaskCatalogue::Build(const std::function<int32_t(int32_t regionTier)>& levelToUnlockRegion)
{
    TaskCatalogue catalogue;
    Builder b(catalogue);
    BuildHead(b);
    BuildRegionChains(b);
    BuildTail(b, levelToUnlockRegion);
    // Runs last, so in Definitions the repeatable tasks follow all the predefined ones.
    for (const RepeatableRow& row : Repeatables) {
        PlayerTaskRequirement& r = b.Repeatable(row.Id, row.Goal, row.Level);
        if (row.Building) r.AddRequiredActiveBuilding(row.Building);
    }
    return catalogue;
}

} // namespace QMX::Guidance
