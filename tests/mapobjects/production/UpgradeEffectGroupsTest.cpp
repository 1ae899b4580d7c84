// The effect groups the upgradable buildings name exist, name known effects, and give something at every level.

#include <filesystem>

#include <gtest/gtest.h>

#include "economy/effects/EffectDefinitions.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/log/MemorySink.hpp"

namespace {

// Loads the effect scaling groups from the project's own assets and checks the one behind each
// listed building id. Effect definitions are read first, since the library resolves the effects
// named in its groups against them. A missing group ends the test at once, while other faults are
// reported and the loop goes on.
TEST(UpgradeEffectGroups, EveryBuildingGroupLoadsAndValidates)
{
    const engine::AssetStore assets(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    const QMX::Economy::EffectDefinitions definitions(assets);
    // Placed after the definitions and before the library, so it catches warnings from loading the
    // groups only.
    engine::ScopedMemorySink log(engine::LogLevel::Warning);
    const QMX::Economy::EffectLevelScalingLibrary library(assets, definitions);
    EXPECT_EQ(log->Count(), 0u) << (log->Messages().empty() ? "" : log->Messages()[0]);
    for (const char* id :
         {"HeadquartersUpgradeEffectsScaling", "DepotUpgradeEffectsScaling", "FuelStationUpgradeEffectsScaling",
          "WholesalerUpgradeEffectsScaling", "TradeCenterUpgradeEffectsScaling", "ExtractorUpgradeEffectsScaling",
          "ProcessorUpgradeEffectsScaling"}) {
        const QMX::Economy::EffectLevelScalingModelGroup* group = library.Find(id);
        ASSERT_NE(group, nullptr) << id;
        // Find returns a pointer to const, so validation runs on a copy and the library's own
        // group stays untouched.
        QMX::Economy::EffectLevelScalingModelGroup copy = *group;
        EXPECT_TRUE(copy.Validate()) << id << ": " << copy.ValidationInfo();
        for (const auto& scaling : copy.RepeatableEffectList())
            EXPECT_NE(scaling.ApplicableEffect(), nullptr) << id << " " << scaling.Name();
        for (const auto& scaling : copy.UniqueEffectList())
            EXPECT_NE(scaling.ApplicableEffect(), nullptr) << id << " " << scaling.Name();
    }
}

} // namespace
