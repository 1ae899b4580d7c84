/*
 * Drives the level progression system of regions with fakes and checks what a level-up grants: a
 * reward box, unlock flags, scaled effects, a sound and entries in the unlock window. The fixture
 * wires the fakes to a signal bus, builds the system and starts it. Tests then either call
 * OnStrategicRegionLevelUp directly or fire events on the bus, and read what the fakes recorded.
 * Flags carry a scope, where 0 is global and another number is the region's id.
 */
#include "economy/levels/StrategicRegionLevelProgressionSystem.hpp"

#include <gtest/gtest.h>

#include "core/shared/SharedSignals.hpp"
#include "economy/currencies/UtilityCurrencyDrops.hpp"
#include "economy/rewardfakes/StashFakes.hpp"
#include "support/fakes/FakeProgress.hpp"

namespace {

using namespace rewardtest;
using QMX::Core::DropStashType;
using QMX::Core::ProgressUnlockType;
using QMX::Core::Rarity;
using U = ProgressUnlockType;

// Keeps the entries in the order they were spawned, so back() is the latest; tests clear the list
// between steps.
struct FakeWindow final : IUnlockDisplayWindow
{
    struct Entry
    {
        std::string Image, Name;
        UnlockTooltip Tooltip;
    };
    std::vector<Entry> Entries;
    void SpawnUnlock(const std::string& image, const std::string& name, UnlockTooltip tooltip) override
    {
        Entries.push_back({image, name, std::move(tooltip)});
    }
};

struct FakeRoller final : IUtilityCurrencyDropRandomizer
{
    std::vector<int32_t> Asked;
    std::vector<std::pair<const CurrencyDefinition*, int32_t>> Weights;
    const std::vector<std::pair<const CurrencyDefinition*, int32_t>>& DroppableCurrenciesWeights() const override
    {
        return Weights;
    }
    CurrencyType RollNext() override { return CurrencyType::Lands; }
    // Records the requested count and splits it in a known way, with lands taking the larger half:
    // 4 gives 2 and 2, 5 gives 3 and 2.
    CurrencyDrops RollNext(int32_t howMany) override
    {
        Asked.push_back(howMany);
        return {{CurrencyType::Lands, static_cast<float>(howMany - howMany / 2)},
                {CurrencyType::Certificates, static_cast<float>(howMany / 2)}};
    }
};

struct FakeSound final : ILevelUpSound
{
    int Played = 0;
    void PlayLevelUpSfx() override { ++Played; }
};

struct FakeStars final : ILevelStarText
{
    // Stars run from 1 to 5 and start over: level 4 gives four, level 5 gives five and level 6
    // gives one. The remainder 0 has to become 5, or tier levels would have no stars.
    std::string GetInlineColoredStarsForRegionLevel(int32_t level) const override
    {
        return std::string(static_cast<std::size_t>(level % 5 == 0 ? 5 : level % 5), '*');
    }
};

// Records the calls without creating effects, so tests see which scaling level and ids the system
// passed on.
struct FakeApplicator final : IEffectScalingApplicator
{
    std::vector<std::tuple<int, std::string, std::string>> Calls;
    void ApplyEffects(int level, const std::string& owner, const std::string& receiver) override
    {
        Calls.emplace_back(level, owner, receiver);
    }
};

struct FakeBuildings final : IUnlockableBuildings
{
    std::vector<UnlockableBuilding> List;
    std::vector<UnlockableBuilding> AllBuildings() const override { return List; }
};

class Levels : public ::testing::Test
{
protected:
    Levels()
    {
        // The event must be declared on the bus before the system starts and before Flag fires it.
        kit.Bus.Declare<ProgressChangedEvent>(true);
        // The chain uses only the ore mine. The sand pit shares its unlock flag but is not in the
        // chain, which lets a test tell regional from global announcements.
        chain.Extractors = {&oreMine};
        kit.Regions.Regions[0].ProductionChain = &chain;
        buildings.List = {
            {"OreMine", "Ore mine", "⛏️", U::T2Buildings, UnlockableBuilding::Kind::Extractor, &ore},
            {"SandPit", "Sand pit", "🏜️", U::T2Buildings, UnlockableBuilding::Kind::Extractor, &sand},
            {"FuelStation", "Fuel station", "⛽", U::FuelStations, UnlockableBuilding::Kind::Other, nullptr},
            {"BigFuelStation", "Big fuel station", "⛽", U::FuelStations, UnlockableBuilding::Kind::Other, nullptr},
        };
        // Created here and not in the member list, because the bus, the region's chain and the
        // buildings have to be set up first.
        system.emplace(LevelProgressionServices{kit.Bus, window, buildings, flags, kit.Regions, roller, sound, stars,
                                                kit.Factory(), kit.Stashes(), kit.System()},
                       applicator);
        system->Start();
    }
    // Gives the most recently granted box; at least one must be unopened, since back() on an empty
    // list is undefined.
    const std::shared_ptr<DropStash>& LastBox() { return kit.System().UnopenedDropStashes().back(); }
    // Stores the flag before firing, so a handler that looks the flag up already finds it set.
    void Flag(U flag, int32_t scope)
    {
        flags.SetUnlocked(flag, scope, true);
        kit.Bus.Fire(ProgressChangedEvent{flag, scope, true});
    }

    StashKit kit;
    qmxtest::FakeProgress flags;
    FakeWindow window;
    FakeRoller roller;
    FakeSound sound;
    FakeStars stars;
    FakeApplicator applicator;
    FakeBuildings buildings;
    econtest::FakeProduct ore{"Ore", 0}, sand{"Sand", 0}, engines{"Engines", 20};
    econtest::FakeExtractor oreMine{"OreMine", 1, 1, &ore};
    econtest::FakeChain chain{"Chain", 0, &engines};
    // Declared last so that it is destroyed first, while the fakes it was given still exist.
    std::optional<StrategicRegionLevelProgressionSystem> system;
};

// The tier levels 5, 10 and 30 give a TierUpStash with 15 diamonds, and the others a LevelUpStash
// with 5. Both kinds share the same layout, so one loop checks them all.
TEST_F(Levels, EveryLevelGrantsItsBox)
{
    struct Case
    {
        int32_t level;
        float money;
        int32_t diamonds;
        DropStashType type;
    } const cases[] = {{1, 725, 5, DropStashType::LevelUpStash},   {2, 950, 5, DropStashType::LevelUpStash},
                       {3, 1425, 5, DropStashType::LevelUpStash},  {4, 1900, 5, DropStashType::LevelUpStash},
                       {5, 4500, 15, DropStashType::TierUpStash},  {7, 3075, 5, DropStashType::LevelUpStash},
                       {10, 7000, 15, DropStashType::TierUpStash}, {24, 6900, 5, DropStashType::LevelUpStash},
                       {30, 15000, 15, DropStashType::TierUpStash}};
    kit.Regions.Active(1);
    for (const auto& c : cases) {
        system->OnStrategicRegionLevelUp(c.level, 1);
        const auto& box = LastBox();
        auto* data = dynamic_cast<const HardcodedDropStashData*>(box->Data().get());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->DropStashType(), c.type) << c.level;
        EXPECT_EQ(data->TitleParams(), StashParams{stars.GetInlineColoredStarsForRegionLevel(c.level)});
        const auto& items = box->Items();
        // Money comes first and diamonds last. Reading from the two ends keeps the checks
        // independent of the utility currencies that tier boxes hold in between.
        auto& money = dynamic_cast<CurrencyReward&>(*items.front());
        EXPECT_EQ(money.CurrencyType(), CurrencyType::Money);
        EXPECT_EQ(money.Amount(), c.money) << c.level;
        EXPECT_EQ(money.Rarity(), Rarity::Common);
        EXPECT_EQ(money.DepositReason(), CurrencyDepositReason::RegionLevelUp);
        auto& diamonds = dynamic_cast<PremiumCurrencyReward&>(*items.back());
        EXPECT_EQ(diamonds.Amount(), c.diamonds);
        // The claim is region id, slash, level: level 5 in region 1 gives "1/5".
        EXPECT_EQ(diamonds.Claim(), "1/" + std::to_string(c.level)) << "the backend pays a region's level once";
        EXPECT_EQ(diamonds.Rarity(), Rarity::Epic);
        EXPECT_EQ(diamonds.GrantReason(), c.type == DropStashType::TierUpStash
                                              ? QMX::Core::DiamondGrantReason::RegionTierUpBox
                                              : QMX::Core::DiamondGrantReason::RegionLevelUpBox);
        EXPECT_EQ(window.Entries.back().Image, data->StashIconClosed());
        EXPECT_EQ(window.Entries.back().Name, "LevelUpBoxGenericName");
        EXPECT_EQ(window.Entries.back().Tooltip.Reward, box);
    }
    // One sound for each of the nine level-ups above.
    EXPECT_EQ(sound.Played, 9);
    // Before building upgrades only the tier boxes roll utility currencies: 2 x level.
    EXPECT_EQ(roller.Asked, (std::vector<int32_t>{10, 20, 60}));
}

TEST_F(Levels, OrdinaryBoxesRollOnceBuildingUpgradesExist)
{
    kit.Regions.Active(1);
    flags.SetUnlocked(U::BuildingUpgrades, 0, true);
    system->OnStrategicRegionLevelUp(4, 1);
    // An ordinary box rolls once per level, so level 4 asks for 4, where a tier box asks for twice
    // its level.
    EXPECT_EQ(roller.Asked, std::vector<int32_t>{4});
    const auto& items = LastBox()->Items();
    ASSERT_EQ(items.size(), 4u); // money, lands, certificates, diamonds
    EXPECT_EQ(dynamic_cast<CurrencyReward&>(*items[1]).CurrencyType(), CurrencyType::Lands);
    // Half of the 4 rolls, as the fake splits them.
    EXPECT_EQ(items[1]->Amount(), 2);
    EXPECT_EQ(items[1]->Rarity(), Rarity::Rare);
}

TEST_F(Levels, UnlocksLandInTheirScopes)
{
    kit.Regions.Active(1);
    system->OnStrategicRegionLevelUp(4, 1);
    // Buildings unlock for the region alone, so scope 1 holds the flag and the global scope does
    // not; cars unlock globally.
    EXPECT_TRUE(flags.Held.contains({U::T2Buildings, 1}));
    EXPECT_FALSE(flags.Held.contains({U::T2Buildings, 0}));
    system->OnStrategicRegionLevelUp(5, 1);
    EXPECT_TRUE(flags.Held.contains({U::T3Cars, 0}));
    system->OnStrategicRegionLevelUp(1, 1);
    EXPECT_TRUE(flags.Held.contains({U::T1Buildings, 1}));
    EXPECT_TRUE(flags.Held.contains({U::AdStackingNotification, 0}));

    EXPECT_EQ(system->GetRequiredLevelForUnlock(U::T6Buildings), 15);
    EXPECT_EQ(system->GetRequiredLevelForUnlock(U::T5Planes), 24);
    // No level grants this flag, and -1 says so.
    EXPECT_EQ(system->GetRequiredLevelForUnlock(U::BuildingUpgrades), -1);
    // A level without unlocks gives an empty list and does not fail.
    EXPECT_TRUE(system->GetUnlocksForLevel(25).empty());
    EXPECT_EQ(system->GetUnlocksForLevel(2).size(), 3u);
}

// The scaling level is the region level minus 10, so level 11 applies 1 and level 30 applies 20.
// Level 10 would be 0 and applies nothing, but it still unlocks the region's extractor.
TEST_F(Levels, EffectsBeginAboveLevelTen)
{
    kit.Regions.Active(1);
    system->OnStrategicRegionLevelUp(10, 1);
    EXPECT_TRUE(applicator.Calls.empty());
    EXPECT_TRUE(flags.Held.contains({U::RegionGlobalExtractor, 1}));
    system->OnStrategicRegionLevelUp(11, 1);
    system->OnStrategicRegionLevelUp(30, 1);
    // The region's id, padded to four digits, is both owner and receiver of the effects.
    EXPECT_EQ(applicator.Calls,
              (std::vector<std::tuple<int, std::string, std::string>>{{1, "0001", "0001"}, {20, "0001", "0001"}}));
    // Level 26 has no unlocks of its own, so the flags must come out unchanged.
    const auto before = flags.Held;
    system->OnStrategicRegionLevelUp(26, 1);
    EXPECT_EQ(flags.Held, before);
    // A region id that is not known is an error and is not skipped silently.
    EXPECT_THROW(system->OnStrategicRegionLevelUp(12, 77), QMX::Core::InvalidOperationError);
}

TEST_F(Levels, TheUnlockWindowAnnouncesExtractorsAndBuildings)
{
    kit.Regions.Regions[0].RegionName = "Bavaria";
    Flag(U::RegionGlobalExtractor, 1);
    ASSERT_EQ(window.Entries.size(), 1u);
    // The extractor entry shows the icon of the final product of the region's chain.
    EXPECT_EQ(window.Entries[0].Image, engines.Icon());
    EXPECT_EQ(window.Entries[0].Name, "RegionExtractorUnlockName");
    EXPECT_EQ(window.Entries[0].Tooltip.TooltipKind, UnlockTooltip::Kind::Custom);

    window.Entries.clear();
    Flag(U::T2Buildings, 1); // regional: only what the region's chain uses
    ASSERT_EQ(window.Entries.size(), 1u);
    EXPECT_EQ(window.Entries[0].Name, "Ore mine");
    EXPECT_EQ(window.Entries[0].Tooltip.BuildingTypeId, "OreMine");

    window.Entries.clear();
    Flag(U::FuelStations, 0); // global: every building of the flag
    EXPECT_EQ(window.Entries.size(), 2u);
    window.Entries.clear();
    // No building in the list has this flag, so nothing is announced; the next event reports a
    // flag being taken away, which is not announced either.
    Flag(U::GameStarted, 0);
    kit.Bus.Fire(ProgressChangedEvent{U::FuelStations, 0, false});
    EXPECT_TRUE(window.Entries.empty());
    // A null second argument turns off the filter by chain, so the sand pit is returned next to
    // the ore mine.
    EXPECT_EQ(system->GetBuildingDefinitionsForUnlockType(U::T2Buildings, nullptr).size(), 2u);
}

// A loaded region at level 12 gets its flags and effects at scaling level 12 - 10 = 2. Boxes and
// the sound belong to a real level-up, so loading must not repeat them.
TEST_F(Levels, GameReadyFillsInWhatASaveLacksWithoutBoxes)
{
    kit.Regions.Regions[0].Level = 12;
    kit.Regions.Regions[0].RegionState = RegionState::Playable;
    kit.Regions.Regions[1].Level = 6; // inactive: left alone
    kit.Bus.Fire(QMX::Core::GameReadySignal{});
    EXPECT_EQ(applicator.Calls, (std::vector<std::tuple<int, std::string, std::string>>{{2, "0001", "0001"}}));
    EXPECT_TRUE(flags.Held.contains({U::T5Buildings, 1}));
    EXPECT_TRUE(flags.Held.contains({U::T6Cars, 0}));
    EXPECT_FALSE(flags.Held.contains({U::Wholesaler, 0}));
    EXPECT_FALSE(flags.Held.contains({U::T3Buildings, 2}));
    EXPECT_TRUE(kit.System().UnopenedDropStashes().empty());
    EXPECT_EQ(sound.Played, 0);
}

} // namespace
