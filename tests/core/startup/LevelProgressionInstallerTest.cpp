// What the region level progression is given in the game scene: the star text of a level, the building catalogue
// of the committed definitions, and a composition that lacks the rewards binding no system at all.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "core/startup/LevelProgressionInstaller.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"

namespace QMX::Core {
namespace {

// A default value, with no colour and a count of zero, is what Parse returns for text of the wrong
// shape, so a malformed string fails the count checks below, which expect at least one star.
struct Stars
{
    std::string colour;
    int count = 0;
};

Stars Parse(const std::string& text)
{
    // The whole text has to match: one colour tag with six uppercase hex digits around one or more
    // stars. The star takes several bytes in UTF-8, so it sits in its own group; without it, the
    // plus would repeat only the last byte.
    const std::regex shape(R"(<color=#([0-9A-F]{6})>((?:★)+)</color>)");
    std::smatch match;
    if (!std::regex_match(text, match, shape)) return {};
    // The match length is in bytes, so it is divided by the byte size of one star: three stars of
    // three bytes give 9 / 3 = 3.
    return {match[1], static_cast<int>(match[2].length() / std::string("★").size())};
}

TEST(LevelStarText, OneStarMorePerLevelOfATierAndTheTiersColour)
{
    const LevelStarText text;
    struct Case
    {
        int32_t level;
        int stars;
    } const cases[] = {{0, 1}, {1, 2}, {4, 5}, {5, 1}, {9, 5}, {24, 5}, {-3, 1}};
    // Five levels make a tier and the count is the place in the tier plus one: 4 gives 5 stars, 5
    // starts over at 1, and 24 gives 24 % 5 + 1 = 5. A negative level gives one star.
    for (const Case& c : cases) {
        const Stars stars = Parse(text.GetInlineColoredStarsForRegionLevel(c.level));
        EXPECT_EQ(stars.count, c.stars) << c.level << ": " << text.GetInlineColoredStarsForRegionLevel(c.level);
    }
    // A tier keeps its colour across its levels and the next tier has another.
    EXPECT_EQ(Parse(text.GetInlineColoredStarsForRegionLevel(0)).colour,
              Parse(text.GetInlineColoredStarsForRegionLevel(4)).colour);
    EXPECT_NE(Parse(text.GetInlineColoredStarsForRegionLevel(4)).colour,
              Parse(text.GetInlineColoredStarsForRegionLevel(5)).colour);
}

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
        // Only extractors and processors must name a product; a building of kind Other may have
        // none.
        if (b.BuildingKind != Economy::UnlockableBuilding::Kind::Other) {
            EXPECT_NE(b.Product, nullptr) << b.BuildingTypeId << " makes a product";
        }
    }
    EXPECT_GT(extractors, 0);
    EXPECT_GT(processors, 0);
}

// The container starts empty, so the installer finds nothing to build the system from. It must
// still bind the star text and leave both system interfaces, the Economy and the World one,
// unbound.
TEST(LevelProgressionInstaller, WithoutRewardsAndBoxesNoSystemIsBound)
{
    engine::Container container;
    LevelProgressionInstaller::Install(container);
    EXPECT_TRUE(container.IsBound<Economy::ILevelStarText>());
    EXPECT_FALSE(container.IsBound<Economy::IStrategicRegionLevelProgressionSystem>());
    EXPECT_FALSE(container.IsBound<World::IStrategicRegionLevelProgressionSystem>());
}

} // namespace
} // namespace QMX::Core
