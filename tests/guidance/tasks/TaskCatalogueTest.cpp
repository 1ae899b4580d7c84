/*
 * Holds a catalogue built in memory against fixed expectations and against the JSON files in the
 * asset folder. Tests that need a catalogue build their own through one helper, so they share
 * nothing but the constant asset path and can run in any order. The first tests pin numbering,
 * chain order, conditions and goals; the next two follow the names and text keys into the asset
 * files. The last one leaves the catalogue aside and pins equality, hashing, cloning and printing
 * of the definition records, which the goal checks rely on when they compare whole records.
 */
#include "guidance/tasks/TaskCatalogue.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "world/strategic/RegionUnlockProgressSystem.hpp"

namespace {

using namespace QMX::Guidance;
using enum QMX::Guidance::TaskId;
namespace fs = std::filesystem;

// The root comes from a macro that the build must define; nothing searches for the folder at run
// time.
const fs::path Assets = fs::path(QMX_SOURCE_DIR) / "assets";

TaskCatalogue Catalogue()
{
    // The catalogue takes its level rule as a callback, and the real rule is passed in rather than
    // a stub, so a change to that rule can move the levels expected below. The argument is shifted
    // by one: tier 1 asks for RequiredLevelForOwning(2).
    return TaskCatalogue::Build(
        [](int32_t tier) { return QMX::World::RegionUnlockProgressSystem::RequiredLevelForOwning(tier + 1); });
}

// A missing file leaves the stream unopened, and parsing it throws, so the calling test fails
// instead of going on with an empty document.
nlohmann::json ReadJson(const fs::path& path)
{
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// The id doubles as the file name without its extension. The folders are tried in order and the
// first hit wins; an id found in none of them gives nullopt.
std::optional<fs::path> BuildingFile(const std::string& id)
{
    for (const char* folder : {"Extractors", "Processors", "Special"}) {
        const fs::path p = Assets / "Definitions" / "MapObjects" / folder / (id + ".json");
        if (fs::exists(p)) return p;
    }
    return std::nullopt;
}

TEST(TaskCatalogue, EveryIdHasOneDefinitionAndOnePoolEntryUnderItsNumber)
{
    const TaskCatalogue c = Catalogue();
    // The two pools add up to the definitions, 170 + 40 = 210. Together with the duplicate checks
    // below, this leaves no definition without a pool entry and none with two.
    ASSERT_EQ(c.Definitions.size(), 210u);
    ASSERT_EQ(c.Predefined.size(), 170u);
    ASSERT_EQ(c.Repeatable.size(), 40u);
    // insert(...).second is false for an id already present, so filling these sets is itself the
    // check for duplicates. One set serves both pools, so an id standing in each of them would
    // fail too.
    std::set<TaskId> defined, pooled;
    for (const DefinitionPtr& d : c.Definitions)
        EXPECT_TRUE(defined.insert(d->TaskId()).second) << d->ToString();
    for (const PoolEntry& e : c.Predefined) {
        EXPECT_LT(static_cast<int32_t>(e.Id), FirstRepeatableTaskId) << EnumName(e.Id);
        // The requirement carries its own copy of the id, which must agree with the entry that
        // holds it.
        EXPECT_EQ(e.Requirement.TaskId(), e.Id);
        EXPECT_TRUE(pooled.insert(e.Id).second) << EnumName(e.Id);
    }
    for (const PoolEntry& e : c.Repeatable) {
        EXPECT_GE(static_cast<int32_t>(e.Id), FirstRepeatableTaskId) << EnumName(e.Id);
        EXPECT_TRUE(pooled.insert(e.Id).second) << EnumName(e.Id);
    }
    // The loops above only rule out duplicates and misplaced ids; this one goes the other way and
    // finds an id that was never given a definition or a pool entry.
    for (TaskId id : AllTaskIds()) {
        // A failure prints the number, because the name is itself under test on the next line.
        EXPECT_TRUE(defined.contains(id) && pooled.contains(id)) << static_cast<int32_t>(id);
        EXPECT_FALSE(EnumName(id).empty());
    }
    // The numbers are the save's: a few by name.
    EXPECT_EQ(static_cast<int32_t>(ProduceBeetroots), 52);
    EXPECT_EQ(EnumName(static_cast<TaskId>(116)), "BuildIronMineIn4ThRegion");
    EXPECT_EQ(EnumName(static_cast<TaskId>(209)), "RepeatableProduceEdibleCapsules");
    // Numbers run from 0 to 209, so 210 is the first one past the end and must be refused rather
    // than cast.
    EXPECT_EQ(TaskIdFromNumber(210), std::nullopt);
}

TEST(TaskCatalogue, TheChainRunsInItsOrder)
{
    const TaskCatalogue c = Catalogue();
    std::vector<int32_t> head, firstStages, tail;
    // The chain's order is not the numeric order: number 52 comes first, then 3, then 0. Sorting
    // the pool by id would break this.
    for (std::size_t i = 0; i < 16; ++i)
        head.push_back(static_cast<int32_t>(c.Predefined[i].Id));
    // Two whole stages of three tasks each: 56, 58, 57 and then 59, 61, 60.
    for (std::size_t i = 16; i < 22; ++i)
        firstStages.push_back(static_cast<int32_t>(c.Predefined[i].Id));
    EXPECT_EQ(head, (std::vector<int32_t>{52, 3, 0, 1, 4, 2, 5, 48, 49, 50, 51, 46, 47, 53, 54, 55}));
    EXPECT_EQ(firstStages, (std::vector<int32_t>{56, 58, 57, 59, 61, 60})) << "build, produce, upgrade per stage";
    // Sixteen opening tasks and five stages of three fill indexes 0 to 30, since 16 + 5 * 3 = 31,
    // so index 31 holds the closing task.
    EXPECT_EQ(c.Predefined[31].Id, ProduceCakes) << "the first region closes after its five stages";
    EXPECT_EQ(c.Predefined[32].Id, BuildCoalMine);
    EXPECT_EQ(c.Predefined[129].Id, ProduceMedicine) << "the region chains end at position 130";

    struct Tail
    {
        // Counted from one, unlike the indexes used above; the loop subtracts one, so 131 reads
        // index 130.
        std::size_t Position;
        TaskId Id;
        int32_t Level;
        // An empty value is an expectation too: the entry must then have no region count at all.
        // The rows written with {} mean the same as those with std::nullopt.
        std::optional<int32_t> Regions;
    } const tails[] = {
        {131, ExpandTo2Regions, 10, std::nullopt}, {135, ExpandTo6Regions, 30, 5},  {136, ReachLvl5In2Region, 0, 2},
        {140, ReachLvl5In6Region, 0, 6},           {141, ReachLvl1In1Region, 0, 1}, {142, ReachLvl2In1Region, 1, {}},
        {170, ReachLvl30In1Region, 29, {}},
    };
    for (const Tail& t : tails) {
        SCOPED_TRACE(t.Position);
        // at() throws when the pool is too short, where [] would read past its end.
        const PoolEntry& e = c.Predefined.at(t.Position - 1);
        EXPECT_EQ(e.Id, t.Id);
        EXPECT_EQ(e.Requirement.RequiredLevel(), t.Level);
        EXPECT_EQ(e.Requirement.RequiredPlayableRegionCount, t.Regions);
    }
    // Index 169 is position 170, the last of the chain; it waits for the task one level below it.
    EXPECT_EQ(c.Predefined[169].Requirement.RequiredPrerequisiteCompletedTaskId, ReachLvl29In1Region);
}

TEST(TaskCatalogue, ConditionsAndGoalsAsTheTablesGiveThem)
{
    const TaskCatalogue c = Catalogue();
    // Searches both pools and returns a reference into the catalogue, valid only while c lives.
    // The written return type matters, since without it the lambda would return a copy.
    const auto entry = [&c](TaskId id) -> const PlayerTaskRequirement& {
        for (const auto* pool : {&c.Predefined, &c.Repeatable})
            for (const PoolEntry& e : *pool)
                if (e.Id == id) return e.Requirement;
        // There is no entry to refer to here, so a missing id ends the test with an exception.
        throw std::logic_error("missing");
    };
    // The reference keeps the definition's real type; returning the base by value would cut off
    // the members of the derived record that the comparisons below need.
    const auto definition = [&c](TaskId id) -> const PlayerTaskDefinition& {
        for (const DefinitionPtr& d : c.Definitions)
            if (d->TaskId() == id) return *d;
        throw std::logic_error("missing");
    };
    using QMX::Core::ProgressUnlockType;

    EXPECT_EQ(definition(ProduceBeetroots), ProduceProductTaskDefinition(ProduceBeetroots, "Beetroot", 15));
    EXPECT_EQ(entry(ProduceBeetroots).RequiredActiveBuildingInSpecificRegion->Requirement, "BeetrootExtractor");
    EXPECT_EQ(definition(CompleteOrdersAny), CompleteOrdersTaskDefinition(CompleteOrdersAny, std::nullopt, 3));
    EXPECT_EQ(definition(UpgradeHeadquartersToLvl3),
              UpgradeBuildingTaskDefinition(UpgradeHeadquartersToLvl3, "MainRegionAccessBuilding", 3));
    const PlayerTaskRequirement& hq = entry(UpgradeHeadquartersToLvl3);
    EXPECT_EQ(hq.RequiredLevel(), 2);
    EXPECT_EQ(hq.RequiredPrerequisiteCompletedTaskId, ProduceBeetroots);
    EXPECT_EQ(hq.RequiredGlobalUnlock, ProgressUnlockType::BuildingUpgrades);

    // After the building id come the count and the region's index, which starts at zero, so 0 is
    // the first region.
    EXPECT_EQ(definition(BuildSaltMine), ConstructBuildingTaskDefinition(BuildSaltMine, "SaltExtractor", 1, 0));
    EXPECT_EQ(entry(BuildSaltMine).RequiredRegionalUnlock->Requirement, ProgressUnlockType::T2Buildings);
    EXPECT_EQ(entry(BuildSaltMine).RequiredActiveBuildingId, "SugarProcessingBuilding");
    EXPECT_EQ(entry(BuildWheatFarm).RequiredPrerequisiteCompletedTaskId, BuildSaltMine);
    EXPECT_EQ(entry(BuildWheatFarm).RequiredRegionalUnlock->RegionActivationOrderIndex, 0);
    EXPECT_EQ(entry(ProduceSalt).RequiredPrerequisiteCompletedTaskId, BuildSaltMine);
    // From the second region on, this task is gated by the number of playable regions, and the
    // next line makes sure that no regional unlock is asked for as well.
    EXPECT_EQ(entry(BuildCoalMine).RequiredPlayableRegionCount, 2);
    EXPECT_FALSE(entry(BuildCoalMine).RequiredRegionalUnlock.has_value());
    EXPECT_EQ(entry(BuildSteelworks).RequiredPrerequisiteCompletedTaskId, BuildIronMineIn4ThRegion);
    EXPECT_EQ(definition(BuildSteelworks).StepsToDo(), 1);
    EXPECT_EQ(entry(ProduceDrills).LevelRequirementInSpecificRegion->Requirement, 10);
    // Index 3 is the fourth region, again counted from zero.
    EXPECT_EQ(entry(ProduceDrills).LevelRequirementInSpecificRegion->RegionActivationOrderIndex, 3);
    EXPECT_EQ(definition(ProduceDrills), ProduceProductTaskDefinition(ProduceDrills, "Drill", 30));
    // The name counts regions from one and the record from zero: region 3 becomes index 2,
    // followed by the level 5.
    EXPECT_EQ(definition(ReachLvl5In3Region), ReachLevelInRegionTaskDefinition(ReachLvl5In3Region, 2, 5));
    EXPECT_EQ(definition(ExpandTo4Regions), ExpandToRegionCountTaskDefinition(ExpandTo4Regions, 4));
    EXPECT_EQ(entry(RepeatableCompleteOrdersGreater).RequiredLevel(), 7);
    EXPECT_EQ(entry(RepeatableProduceTransistor).RequiredActiveBuildingId, "TransistorsProcessingBuilding");
    EXPECT_EQ(definition(RepeatableProducePcb).StepsToDo(), 250);
}

// Buildings and products are named by plain strings, so a misspelt one compiles; only a lookup
// among the files shows it.
TEST(TaskCatalogue, EveryBuildingAndProductItNamesIsInTheDesignersData)
{
    const TaskCatalogue c = Catalogue();
    for (const DefinitionPtr& d : c.Definitions) {
        SCOPED_TRACE(d->ToString());
        // The base type does not offer the product or building id here, so each definition is
        // probed for the three kinds that have one. Other kinds match no branch and pass.
        if (const auto* p = dynamic_cast<const ProduceProductTaskDefinition*>(d.get())) {
            EXPECT_TRUE(fs::exists(Assets / "Definitions" / "Products" / (p->ProductId() + ".json")));
        }
        if (const auto* b = dynamic_cast<const ConstructBuildingTaskDefinition*>(d.get())) {
            EXPECT_TRUE(BuildingFile(b->BuildingDefinitionId()).has_value());
        }
        if (const auto* u = dynamic_cast<const UpgradeBuildingTaskDefinition*>(d.get())) {
            const std::optional<fs::path> file = BuildingFile(u->BuildingDefinitionId());
            // An ASSERT, because the file is dereferenced next and must not be empty.
            ASSERT_TRUE(file.has_value());
            // Level plus one reaches the target, so the building must go up to one below it.
            EXPECT_GE(ReadJson(*file).value("maxLevel", 0), u->UpgradeLevel() - 1);
        }
    }
    for (const auto* pool : {&c.Predefined, &c.Repeatable})
        for (const PoolEntry& e : *pool) {
            if (e.Requirement.RequiredActiveBuildingId) {
                EXPECT_TRUE(BuildingFile(*e.Requirement.RequiredActiveBuildingId).has_value()) << EnumName(e.Id);
            }
        }
}

TEST(TaskCatalogue, EveryTextATaskShowsHasAnEnglishText)
{
    const nlohmann::json texts = ReadJson(Assets / "Localization" / "en" / "QMXLang.json");
    for (const char* key : {"CompleteOrdersTaskInstruction",
                            "AnyOrderLabel",
                            "CompleteOrdersTaskTooltipText",
                            "PlayerGuidanceTaskTextConstructBuilding",
                            "ExpandToRegionCountTaskInstruction",
                            "ExpandToRegionCountTaskTooltipText",
                            "PickDailyBoxTaskInstruction",
                            "PickDailyBoxTaskTooltipText",
                            "PlayerGuidanceTaskTextProduceProduct",
                            "PlayerGuidanceTaskTextReachLevelInRegion",
                            "PlayerGuidanceTaskTextReachLevelInRegionTooltipHeadline",
                            "PlayerGuidanceTaskTextReachLevelInRegionTooltipText",
                            "UpgradeBuildingTaskInstruction",
                            "UseAdStackingTaskInstruction",
                            "UseAdStackingTaskTooltipText",
                            "NoActiveOrderOfCategoryWarning",
                            "ExpandRegionsNotice",
                            "ProductOrderStandardName",
                            "ProductOrderGreaterName",
                            "ProductOrderFillerName"}) {
        // The document is const, and [] on a const object must not be given an absent key, so the
        // test has to stop here first.
        ASSERT_TRUE(texts.contains(key)) << key;
        EXPECT_FALSE(texts[key].get<std::string>().empty()) << key;
    }
    for (const char* sprite :
         {"NewRegionIcon", "ExperienceSharedIcon", "AdStackingEffectIcon", "OrderSmall", "OrderMedium", "OrderLarge"})
        EXPECT_FALSE(ReadJson(Assets / "Definitions" / "SharedSprites" / (std::string(sprite) + ".json"))
                         .value("Emoji", "")
                         .empty())
            << sprite << " is the picture of a card";
}

TEST(PlayerTaskDefinition, RecordsCompareByTypeThenMembersAndPrintTheirMembers)
{
    const ExpandToRegionCountTaskDefinition expand(ExpandTo2Regions, 2);
    const PickDailyBoxTaskDefinition boxes(ExpandTo2Regions, 2);
    EXPECT_FALSE(expand == boxes) << "same id and steps, another record";
    EXPECT_TRUE(expand == *expand.Clone());
    // Equal records must give equal hashes, or a hashed container would fail to find a clone.
    EXPECT_EQ(expand.Hash(), expand.Clone()->Hash());
    // Only the category differs, so equality has to look past the id and the step count.
    EXPECT_FALSE(CompleteOrdersTaskDefinition(CompleteOrdersAny, std::nullopt, 3) ==
                 CompleteOrdersTaskDefinition(CompleteOrdersAny, QMX::Core::ProductOrderCategory::Filler, 3));
    EXPECT_EQ(CompleteOrdersTaskDefinition(CompleteOrdersFiller, QMX::Core::ProductOrderCategory::Filler, 2).ToString(),
              "CompleteOrdersTaskDefinition { TaskId = CompleteOrdersFiller, StepsToDo = 2, OrderCategory = Filler, "
              "orderAmountToFinish = 2 }");
    // An empty category prints as nothing, which leaves the space and the comma standing side by
    // side.
    EXPECT_EQ(CompleteOrdersTaskDefinition(CompleteOrdersAny, std::nullopt, 3).ToString(),
              "CompleteOrdersTaskDefinition { TaskId = CompleteOrdersAny, StepsToDo = 3, OrderCategory = , "
              "orderAmountToFinish = 3 }");
    const auto [id, building, count, region] =
        ConstructBuildingTaskDefinition(BuildSaltMine, "SaltExtractor", 1, 0).Deconstruct();
    EXPECT_EQ(building, "SaltExtractor");
    EXPECT_EQ(region, 0);
}

} // namespace
