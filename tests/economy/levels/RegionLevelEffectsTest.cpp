/*
 * Applies a scaling group read from the real asset folder to a region and reads the results back
 * through the effect system. An applicator turns a level into effects owned by and aimed at the
 * region's id, and applying another level updates, adds or drops them. Because the expected
 * numbers come from the assets, a change to that data can fail these tests.
 */
#include "economy/levels/RegionLevelEffectsApplicator.hpp"

#include <gtest/gtest.h>

#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectLevelScaling.hpp"
#include "economy/effects/EffectSystemFixture.hpp"
#include "engine/assets/AssetStore.hpp"

namespace {

using namespace QMX::Economy;
using P = ApplicableGameProperty;
using V = EffectValueType;

/// The designers' group as the game reads it, over the definitions it names.
const EffectLevelScalingModelGroup& PostExtractorGroup(Testing::EffectWorld& w)
{
    // Added before the library is built, since the library resolves the definitions that its
    // groups name.
    w.definitions.Add(EffectDefinition("ExtractionAmountIncreaseFlat", P::ExtractionAmountIncrease, V::Flat, "➕"));
    // Static so that the returned reference outlives this function. Each call assigns a new
    // library, so a group reference from an earlier call must not be used afterwards.
    static EffectLevelScalingLibrary library;
    library = EffectLevelScalingLibrary(engine::AssetStore(std::string(QMX_SOURCE_DIR) + "/assets"), w.definitions);
    const EffectLevelScalingModelGroup* group = library.Find("PostExtractorActivationEffectsScaling");
    if (!group) throw std::runtime_error("PostExtractorActivationEffectsScaling did not load");
    return *group;
}

float RegionValue(Testing::EffectWorld& w, P property, V type)
{
    // Passes the region id as object id and reads at the current game time, so global effects
    // would count here too.
    return w.system.GetValueForEffect(property, type, std::string_view("0005"), w.clocks.Time.Now);
}

TEST(RegionLevelEffects, TheDesignersGroupPassesItsCheck)
{
    Testing::EffectWorld w;
    EffectLevelScalingModelGroup group = PostExtractorGroup(w);
    EXPECT_TRUE(group.Validate()) << group.ValidationInfo();
    EXPECT_EQ(group.ValidationInfo(), "All good.");
    // Effects for a region must be bound to one object; a global target in the group would reach
    // other regions as well.
    for (const auto& [address, value] : group.GetCombinedEffectsDataForLevel(20))
        EXPECT_EQ(address.EffectTargetType(), QMX::Core::EffectTargetType::SpecificObjectId);
}

TEST(RegionLevelEffects, ALevelReplacesTheRegionsEffectsInPlace)
{
    Testing::EffectWorld w;
    RegionLevelEffectsApplicator applicator(PostExtractorGroup(w), w.factory, w.system);
    applicator.ApplyEffects(1, "0005", "0005");
    EXPECT_FLOAT_EQ(RegionValue(w, P::ExtractionSpeedIncrease, V::Percentage), 0.05f);
    // Level 1 has no flat amount yet, which is why only one effect is owned below.
    EXPECT_FLOAT_EQ(RegionValue(w, P::ExtractionAmountIncrease, V::Flat), 0.0f);
    ASSERT_EQ(w.system.GetOwnedEffects("0005")->size(), 1u);
    const std::string speedId = (*w.system.GetOwnedEffects("0005"))[0]->Id();

    // The step to level 10 changes the speed from 0.05 to 0.5 and adds the flat amount of 4 as a
    // second effect.
    applicator.ApplyEffects(10, "0005", "0005");
    EXPECT_FLOAT_EQ(RegionValue(w, P::ExtractionSpeedIncrease, V::Percentage), 0.5f);
    EXPECT_FLOAT_EQ(RegionValue(w, P::ExtractionAmountIncrease, V::Flat), 4.0f);
    ASSERT_EQ(w.system.GetOwnedEffects("0005")->size(), 2u);
    EXPECT_EQ((*w.system.GetOwnedEffects("0005"))[0]->Id(), speedId); // kept, with its new value

    applicator.ApplyEffects(2, "0005", "0005"); // a lower level drops what it no longer has
    EXPECT_FLOAT_EQ(RegionValue(w, P::ExtractionSpeedIncrease, V::Percentage), 0.1f);
    EXPECT_EQ(w.system.GetOwnedEffects("0005").value_or(std::vector<EffectPtr>{}).size(), 1u);
    // A neighbouring region id gets nothing, which shows that the effects did not become global.
    EXPECT_FLOAT_EQ(w.system.GetValueForEffect(P::ExtractionSpeedIncrease, V::Percentage, std::string_view("0006"),
                                               w.clocks.Time.Now),
                    0.0f);
}

} // namespace
