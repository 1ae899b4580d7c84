// What the region level progression is given in the game scene: the star text of a level, the building catalogue
// of the committed definitions, and a composition that lacks the rewards binding no system at all.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/game/LevelProgressionInstaller.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "ui/shared/RegionLevelStars.hpp"

namespace QMX::App {

TEST(LevelStarText, ShowsALevelAsTheLevellingStarsDo)
{
    const LevelStarText text;
    for (const int32_t level : {0, 1, 4, 5, 9, 10, 13, 24, 55, 58, -3})
        EXPECT_EQ(text.GetInlineColoredStarsForRegionLevel(level), UI::InlineColoredStarsForRegionLevel(level))
            << level;
    // Level 10 closes the second tier: five stars of it, not one of the third.
    std::string fiveOfTheSecondTier;
    for (int i = 0; i < 5; ++i)
        fiveOfTheSecondTier += text.GetInlineColoredStarsForRegionLevel(6);
    EXPECT_EQ(text.GetInlineColoredStarsForRegionLevel(10), fiveOfTheSecondTier);
}

namespace {

TEST(DefinitionUnlockableBuildings, EveryCommittedBuildingWithItsKindAndProduct)
{
    const engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    engine::Localization texts;
    texts.LoadFromAssets(store);
    const MapObjects::ProductionDefinitions definitions(store, texts);
    const DefinitionUnlockableBuildings catalogue(definitions);

    const auto buildings = catalogue.AllBuildings();
    ASSERT_EQ(buildings.size(), definitions.Buildings().Definitions().size());
    int extractors = 0, processors = 0;
    for (const Economy::UnlockableBuilding& b : buildings) {
        EXPECT_FALSE(b.BuildingTypeId.empty());
        EXPECT_FALSE(b.Name.empty()) << b.BuildingTypeId;
        if (b.BuildingKind == Economy::UnlockableBuilding::Kind::Extractor) ++extractors;
        if (b.BuildingKind == Economy::UnlockableBuilding::Kind::Processor) ++processors;
        if (b.BuildingKind != Economy::UnlockableBuilding::Kind::Other) {
            EXPECT_NE(b.Product, nullptr) << b.BuildingTypeId << " makes a product";
        }
    }
    EXPECT_GT(extractors, 0);
    EXPECT_GT(processors, 0);
}

TEST(LevelProgressionInstaller, WithoutRewardsAndBoxesNoSystemIsBound)
{
    engine::Container container;
    LevelProgressionInstaller::Install(container);
    EXPECT_TRUE(container.IsBound<Economy::ILevelStarText>());
    EXPECT_FALSE(container.IsBound<Economy::IStrategicRegionLevelProgressionSystem>());
    EXPECT_FALSE(container.IsBound<World::IStrategicRegionLevelProgressionSystem>());
}

} // namespace
} // namespace QMX::App
