/*
 * Turns effects into the sentences and icons a player sees and compares them with the English
 * texts read from the assets folder under QMX_SOURCE_DIR. One test walks the resolver's complete
 * list of entries and properties, the others build single effects through the fixture's world and
 * compare whole sentences. The resolver and the helpers read the same Localization object, so
 * rewording an English text in the assets also means changing the literals here.
 */
#include "economy/effects/EffectDescriptionResolver.hpp"

#include <set>

#include <gtest/gtest.h>

#include "core/resources/SharedResources.hpp"
#include "economy/effects/EffectSystemFixture.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"

namespace QMX::Economy {
namespace {

using P = ApplicableGameProperty;
using V = EffectValueType;
using R = EffectDescriptionResolver;

/// The game's own English texts.
const engine::Localization& Texts()
{
    // Loaded on the first call and then shared by the tests of this file. It is const, so no test
    // can switch the locale or add texts for the ones that run after it.
    static const engine::Localization texts = [] {
        engine::Localization l("en");
        engine::AssetStore assets(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
        l.LoadFromAssets(assets);
        l.SetCurrentLocale("en");
        return l;
    }();
    return texts;
}

std::string Text(std::string_view key)
{
    // The key must exist in the "Effects" table, because the lookup result is dereferenced without
    // a check.
    return *Texts().TryGetRaw("Effects", key);
}

// GoogleTest constructs this fixture anew for each test, so effects made in one test never meet
// those of another.
struct Described : ::testing::Test
{
    Testing::EffectWorld w;
    // Without overrides the resolver falls back to the standard text of the effect's property.
    std::string Describe(const EffectPtr& e, std::span<const EffectDescriptionOverride> overrides = {})
    {
        return R::GetEffectDescription(*e, overrides, Texts());
    }
};

TEST(EffectDescriptionResolver, EveryEntryHasAnEnglishText)
{
    const auto entries = R::AllEntries();
    std::set<std::string> distinct;
    // The table is part of the key, so one entry name used in two tables counts twice, while an
    // entry listed for several properties counts once.
    for (const LocalizedString& entry : entries)
        distinct.insert(entry.Table + "/" + entry.Entry);
    EXPECT_EQ(distinct.size(), 88u + 1u); // 88 in "Effects", the ad stack's in the main table
    for (const LocalizedString& entry : entries)
        EXPECT_TRUE(Texts().Exists(entry.Table, entry.Entry)) << entry.Table << "/" << entry.Entry;
    for (P property : AllApplicableGameProperties) {
        EXPECT_NO_THROW(R::GetStandardEffectDescriptionString(property, EffectTargetType::Global));
        EXPECT_FALSE(R::GetEffectShortName(property, Texts()).empty());
    }
    // 4 is no value of the property list walked above, so the cast yields a property without a
    // text, and that must throw rather than give an empty string.
    EXPECT_THROW(R::GetStandardEffectDescriptionString(static_cast<P>(4), EffectTargetType::Global),
                 Core::ArgumentOutOfRangeError);
}

TEST_F(Described, ValueTextsOfPercentagesAndAmounts)
{
    // 0.125 has an exact float form, so the one decimal in 12.5% comes from the formatter and not
    // from rounding noise.
    EffectPtr pct = w.Make(P::ExperienceRewardIncrease, V::Percentage, 0.125f);
    EXPECT_EQ(R::FormatPercentageString(*pct, 0.125f), "12.5%");
    EXPECT_EQ(Describe(pct), "+12.5% experience from rewards");
    EffectPtr flat = w.Make(P::StorageBufferSize, V::Flat, 3.0f);
    // Despite its name the formatter serves flat amounts too: 3.0 comes out as "3", with no
    // percent sign and no decimals.
    EXPECT_EQ(R::FormatPercentageString(*flat, 3.0f), "3");
    EXPECT_EQ(Describe(flat), "+3 storage capacity");
}

TEST_F(Described, SingleTextsOnlyForOneObject)
{
    // The last two arguments are the owner id and the target id. A target id makes the effect
    // address one object, which selects the "this processor" wording; without it the same property
    // speaks of all processors.
    EXPECT_EQ(Describe(w.Make(P::ProductionSpeedIncrease, V::Percentage, 0.1f, "Up", "Factory")),
              "+10% production speed for this processor");
    EXPECT_EQ(Describe(w.Make(P::ProductionSpeedIncrease, V::Percentage, 0.1f)),
              "+10% production speed for all processors");
    EXPECT_EQ(
        R::GetStandardEffectDescriptionString(P::ExtractionSpeedIncrease, EffectTargetType::SpecificObjectId).Entry,
        "ExtractionSpeedIncreaseSingle");
    // Not every property has a text of its own for a single object: storage size gives the same
    // entry even for a specific target.
    EXPECT_EQ(R::GetStandardEffectDescriptionString(P::StorageBufferSize, EffectTargetType::SpecificObjectId).Entry,
              "BufferSizeIncrease");
}

TEST_F(Described, SpecialOwnersHaveTheirOwnTexts)
{
    // The owner id alone selects the ad text; property, value type and value are those of an
    // ordinary vehicle boost.
    EffectPtr ad = w.Make(P::VehiclesSpeedIncrease, V::Percentage, 0.5f, "AdStackBuffSystem");
    const std::string adText = Describe(ad);
    EXPECT_EQ(adText, "+50% speed for all your vehicles while your ad boost runs");
    // The value doubles from 0.5 to 1.0, yet the sentence must go on saying +50%, so this text
    // cannot be filled from the effect's current value.
    ad->SetEffectValue(1.0f); // merged stacks never read stronger
    EXPECT_EQ(Describe(ad), adText);
    // Compared with the raw stored text, which means the resolver must hand it out without filling
    // anything in.
    EXPECT_EQ(
        Describe(w.Make(P::FortuneTellerSpawnRateIncrease, V::Percentage, 1.0f, "PremiumDoubleFortuneTellerOwner")),
        Text("PremiumEffectDoubleFortuneTellerSpawnRate"));
}

TEST_F(Described, AmountIncreaseAsAFractionOfWholeUnits)
{
    // The last field holds the arguments for the text. Here it is the resource symbol, which lands
    // between the amount and "per extraction cycle".
    const std::vector<EffectDescriptionOverride> extractor{{P::ExtractionAmountIncrease,
                                                            V::Flat,
                                                            {"Effects", "ExtractionAmountIncrease"},
                                                            1.0f,
                                                            {engine::LogValue::From("🪵")}}};
    EXPECT_EQ(Describe(w.Make(P::ExtractionAmountIncrease, V::Flat, 2.0f), extractor), "+2 🪵 per extraction cycle");
    // 2.5 splits into 2 whole units and a fraction of 0.5, and 1 / 0.5 gives the "every 2 cycles".
    // No override supplies a resource symbol, so its place stays empty and two spaces meet.
    EXPECT_EQ(Describe(w.Make(P::ExtractionAmountIncrease, V::Percentage, 2.5f)),
              "+2  per extraction cycle, and one more every 2 cycles");
    // The entry named here is not used: for a percentage amount the resolver keeps its own
    // sentence and takes only the symbol from the override.
    const std::vector<EffectDescriptionOverride> amountForm{{P::ExtractionAmountIncrease,
                                                             V::Percentage,
                                                             {"Effects", "SomethingElse"},
                                                             1.0f,
                                                             {engine::LogValue::From("🪵")}}};
    EXPECT_EQ(Describe(w.Make(P::ExtractionAmountIncrease, V::Percentage, 2.5f), amountForm),
              "+2 🪵 per extraction cycle, and one more every 2 cycles");
    // With no fraction left over, the "one more every" half of the sentence has to disappear, and
    // no division by zero may reach the text.
    EXPECT_EQ(Describe(w.Make(P::ExtractionAmountIncrease, V::Percentage, 3.0f), amountForm),
              "+3 🪵 per extraction cycle"); // fraction 0, inverse 0
    // The argument is the number 3 instead of a text. Since the amount sentence needs a symbol
    // there, the resolver throws rather than print a number in its place.
    const std::vector<EffectDescriptionOverride> notText{
        {P::ExtractionAmountIncrease, V::Percentage, {"Effects", "X"}, 1.0f, {engine::LogValue::From(3)}}};
    EXPECT_THROW(Describe(w.Make(P::ExtractionAmountIncrease, V::Percentage, 2.5f), notText),
                 Core::InvalidOperationError);
}

TEST_F(Described, OverridesApplyByValueTypeAndProperty)
{
    // Both overrides match the same property and value type, so only their order decides. If the
    // second won, the sentence would be the one for a single extractor.
    const std::vector<EffectDescriptionOverride> perks{
        {P::ExtractionSpeedIncrease,
         V::Percentage,
         {"Effects", "ExtractionSpeedIncrease"},
         1.0f,
         {engine::LogValue::From("🪨")}},
        {P::ExtractionSpeedIncrease, V::Percentage, {"Effects", "ExtractionSpeedIncreaseSingle"}, 1.0f, {}}};
    EXPECT_EQ(Describe(w.Make(P::ExtractionSpeedIncrease, V::Percentage, 0.2f), perks),
              "+20% extraction speed for every 🪨 extractor in this region"); // the first override wins
    EXPECT_EQ(Describe(w.Make(P::ExtractionSpeedIncrease, V::Flat, 2.0f), perks),
              "+2 extraction speed for all extractors"); // a Flat effect keeps the standard text
    // The argument is the boost's length. It adds "for 5s" to the sentence, and without an
    // override that ending is left out, as the last check shows.
    const std::vector<EffectDescriptionOverride> fuel{{P::FuelStationRandomTapBoostChance,
                                                       V::Percentage,
                                                       {"Effects", "FuelStationRandomTapBoostChance"},
                                                       1.0f,
                                                       {engine::LogValue::From("5s")}}};
    EXPECT_EQ(Describe(w.Make(P::FuelStationRandomTapBoostChance, V::Percentage, 0.05f), fuel),
              "5% chance that a fuel station boosts a passing vehicle for 5s");
    EXPECT_EQ(Describe(w.Make(P::FuelStationRandomTapBoostChance, V::Percentage, 0.05f)),
              "5% chance that a fuel station boosts a passing vehicle");
}

TEST_F(Described, IconsOfSpecialOwnersComeFromTheSharedSprites)
{
    // The store is declared before the shared resources built from it, so it is also destroyed
    // after them.
    engine::AssetStore assets(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    Core::SharedResources shared(assets);
    EffectPtr ad = w.Make(P::VehiclesSpeedIncrease, V::Percentage, 0.5f, "AdStackBuffSystem");
    EXPECT_EQ(R::GetEffectIcon(*ad, &shared), shared.GetSharedSprite("AdStackingEffectIcon").Emoji());
    // An ordinary owner gets the pickaxe even with the shared sprites at hand, so it is the owner
    // id and not the pointer that selects a shared sprite.
    EffectPtr plain = w.Make(P::ExtractionSpeedIncrease, V::Percentage, 0.5f, "Someone");
    EXPECT_EQ(R::GetEffectIcon(*plain, &shared), "⛏️");
    // Null shared resources are allowed: even a special owner then falls back to the effect's own
    // icon.
    EXPECT_EQ(R::GetEffectIcon(*ad, nullptr), ad->EffectIcon());
}

} // namespace
} // namespace QMX::Economy
