/*
 * Checks the icons, headers and texts that tooltip payloads build for currencies, rewards, premium
 * items, buildings and products. The fixture loads the committed assets and binds the translator
 * before a test body starts, so literal expectations follow the wording in those assets. Where the
 * content comes from definitions, the expected value is computed from the same definitions; two
 * small fakes supply fixed values for rewards and premium items.
 */
#include "ui/tooltips/GamePayloads.hpp"

#include <gtest/gtest.h>

#include "core/contracts/Premium.hpp"
#include "core/shared/Errors.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/rewards/GameReward.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/GameTexts.hpp"

namespace {

using namespace QMX;
using namespace QMX::UI;

/// The game's own texts, bound to the translator for the test.
struct GameTexts : ::testing::Test, QMX::UI::test::BoundGameTexts
{};

// Amount() gives 1500 while DisplayValue() gives 1.5k, so the header expected below, "Coins
// (1500)", shows that the payload prints the raw amount and not the display value.
struct Reward final : Economy::IGameReward
{
    std::string id = "r";
    const std::string& Id() const override { return id; }
    float Amount() const override { return 1500; }
    std::string RewardIcon() const override { return "🪙"; }
    std::string DisplayValue() const override { return "1.5k"; }
    std::string DisplayShortName() const override { return "Coins"; }
    std::string Description() const override { return "Spend them on buildings."; }
    void ApplyReward() override {}
    Core::Rarity Rarity() const override { return Core::Rarity::Common; }
    void SetRarityValue(Core::Rarity) override {}
    Persistence::Union<Persistence::RewardSaveBase> GetSaveSnapshot() const override { return {}; }
};

struct Item final : QMX::Core::IPremiumContentItem
{
    // Empty at first, which stands for an item without a time limit. The test sets it after the
    // payload has been built.
    std::optional<int32_t> days;
    std::string ItemIcon() const override { return "🚀"; }
    std::string Name() const override { return "Faster Cars"; }
    std::string Description() const override { return "Cars drive faster."; }
    std::optional<int32_t> DurationDays() const override { return days; }
};

TEST_F(GameTexts, ACurrencyShowsItsIconNameAndDescription)
{
    const Economy::CurrencyDefinitions definitions(assets);
    for (Core::CurrencyType type : {Core::CurrencyType::Money, Core::CurrencyType::Premium}) {
        const CurrencyTooltipPayload payload(type, definitions, texts);
        EXPECT_EQ(payload.Icon(), Economy::CurrencyPresentation::GetCurrencyIcon(type, definitions));
        // Guards the comparisons around it: without the two non-empty checks, a missing icon or
        // description would pass as long as both sides were empty.
        EXPECT_FALSE(payload.Icon().empty());
        EXPECT_EQ(payload.Header(), Economy::CurrencyPresentation::GetCurrencyName(type, texts));
        EXPECT_EQ(payload.Text(), Economy::CurrencyPresentation::GetCurrencyDescription(type, texts));
        EXPECT_FALSE(payload.Text().empty());
    }
}

TEST_F(GameTexts, ARewardAndAPremiumItemSayWhatTheyAre)
{
    const GameRewardTooltipPayload reward(std::make_shared<Reward>());
    EXPECT_EQ(reward.Icon(), "🪙");
    EXPECT_EQ(reward.Header(), "Coins (1500)");
    EXPECT_EQ(reward.Text(), "Spend them on buildings.");
    // A null reward is allowed and gives an empty header rather than a failure.
    EXPECT_EQ(GameRewardTooltipPayload(nullptr).Header(), "");

    auto item = std::make_shared<Item>();
    const PremiumContentItemTooltipPayload payload(item);
    EXPECT_EQ(payload.Icon(), "🚀");
    EXPECT_EQ(payload.Header(), "Faster Cars");
    EXPECT_EQ(payload.Text(), "Cars drive faster.");
    // The payload shares this item and reads it again on each Text() call, so a change made after
    // construction shows up: with no days the text is the bare description, with 3 days the
    // duration line follows after a blank line.
    item->days = 3;
    EXPECT_EQ(payload.Text(),
              "Cars drive faster.\n\n<size=85%><color=#90E1EA>Faster Cars lasts 3 days.</color></size>");
}

TEST_F(GameTexts, ABuildingKindNamesItsKindDescriptionAndNotice)
{
    const MapObjects::ProductionDefinitions definitions(assets, texts);
    int extractors = 0, processors = 0, special = 0;
    for (const auto& [id, definition] : definitions.Buildings().Definitions()) {
        const MapObjects::BuildingDefinition* building = definition.get();
        const BuildingDefinitionTooltipPayload payload(*building);
        EXPECT_EQ(payload.Icon(), building->Icon());
        EXPECT_EQ(payload.Header(), building->TranslatedName());
        const std::string text = payload.Text();
        // The fallback for a building that is neither an extractor nor a processor; the branches
        // below overwrite both strings together, so kind and notice stay a matching pair.
        std::string kind = "Special", notice = "Special buildings help your logistics.";
        if (dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(building)) {
            kind = "Extractor", notice = "Extractors take raw products from resource patches.";
            ++extractors;
        } else if (dynamic_cast<const MapObjects::ProductProcessorBuildingDefinition*>(building)) {
            kind = "Factory", notice = "Factories turn products into new ones.";
            ++processors;
        } else {
            ++special;
        }
        // For a processor this reads "Type: Factory" in colour, a blank line, the building's own
        // description, another blank line, and the factory notice at 75 % size. The id is printed
        // on failure because the loop covers many buildings.
        EXPECT_EQ(text, "<color=#90E1EA>Type: " + kind + "</color>\n\n" + building->Description() + "\n\n<size=75%>" +
                            notice + "</size>")
            << id;
    }
    // The loop would also pass on an empty list or one lacking a kind; these counts make sure each
    // of the three wordings was really compared.
    EXPECT_GT(extractors, 0);
    EXPECT_GT(processors, 0);
    EXPECT_GT(special, 0);
}

TEST_F(GameTexts, AProductKindGivesOnlyItsIcon)
{
    const MapObjects::ProductionDefinitions definitions(assets, texts);
    // Relies on the assets defining at least one product.
    const Economy::IProductDefinition* product = definitions.Products().front();
    const ProductDefinitionTooltipPayload payload(product);
    EXPECT_EQ(payload.Icon(), product->Icon());
    // Written out instead of EXPECT_THROW because the message is compared as well as the type.
    try {
        (void)payload.Header();
        // Reached only when Header() returns normally; without it a missing exception would go
        // unnoticed.
        ADD_FAILURE() << "the header was read";
    } catch (const Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), ProductDefinitionTooltipPayload::Refusal);
    }
    EXPECT_THROW((void)payload.Text(), Core::InvalidOperationError);
}

} // namespace
