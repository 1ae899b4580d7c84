/*
 * Loads lighting profiles and the table that assigns them to regions, first from the game's real
 * assets and then from small folders written for each case. The first test checks that the table's
 * names resolve to profiles. The second feeds one broken profile or table at a time to the same
 * loader and expects an error whose text points at the culprit.
 */
#include "core/resources/LightingProfiles.hpp"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "support/TestFolder.hpp"

namespace {

using namespace QMX::Core;

TEST(LightingProfiles, TheGamesProfilesAndTableLoadAndNameOnlyTheirProfiles)
{
    // The asset store is a temporary that is gone after this statement, so the loaded profiles
    // must not lean on it.
    const LightingProfiles p =
        LightingProfiles::Load(engine::AssetStore(std::filesystem::path(QMX_SOURCE_DIR) / "assets"));
    // Find returns null for an unknown name. These two checks abort the test, which lets the
    // fallback be dereferenced further down.
    ASSERT_NE(p.Find(p.GlobalLight), nullptr);
    ASSERT_NE(p.Find(p.FallbackRegionLight), nullptr);
    EXPECT_FALSE(p.PriorityDevLight) << "no developer's light in the game's own table";
    ASSERT_FALSE(p.Lights.empty());
    for (const LightingProfileRegionAssignment& a : p.Lights) {
        EXPECT_NE(p.Find(a.Light), nullptr) << a.Light;
        EXPECT_FALSE(a.RegionIds.empty()) << a.Light;
    }
    // The fallback keeps a flat region's colours as they are: its ambient and its sun from straight above add up
    // to white.
    const LightingProfile& fallback = *p.Find(p.FallbackRegionLight);
    // On a flat surface facing +z, the sun's share is the z part of its unit direction. With the
    // values of the good profile below, that gives 0.6 + 1 * 0.4 * 1 = 1.
    const float facing = fallback.Direction.Normalized().z;
    EXPECT_NEAR(fallback.Ambient.r + fallback.LightColor.r * fallback.Intensity * facing, 1, 1e-4f);
}

TEST(LightingProfiles, BrokenFilesNameTheFileAndField)
{
    const std::string good = R"({"Direction": [0, 0, 1], "LightColor": [1, 1, 1, 1], "Intensity": 0.4,
                                 "Ambient": [0.6, 0.6, 0.6, 1]})";
    const std::string table = R"({"GlobalLight": "Day", "FallbackRegionLight": "Day",
                                  "Lights": [{"Light": "Day", "RegionIds": [1, 2]}]})";
    struct Case
    {
        const char* name;
        std::string profile, table;
        // Text that the error message must contain. It names a field where one value is wrong, and
        // a file where the content can't be read as expected.
        const char* mentions; // empty: loads
    } const cases[] = {
        {"good", good, table, ""},
        {"not JSON", "{", table, "Day.json"},
        {"a direction of nothing", R"({"Direction": [0, 0, 0], "LightColor": [1, 1, 1, 1], "Intensity": 1,
                                       "Ambient": [0, 0, 0, 1]})",
         table, "Direction"},
        {"a colour of three", R"({"Direction": [0, 0, 1], "LightColor": [1, 1, 1], "Intensity": 1,
                                  "Ambient": [0, 0, 0, 1]})",
         table, "LightColor"},
        {"an ambient above white", R"({"Direction": [0, 0, 1], "LightColor": [1, 1, 1, 1], "Intensity": 1,
                                       "Ambient": [2, 0, 0, 1]})",
         table, "Ambient"},
        {"a negative intensity", R"({"Direction": [0, 0, 1], "LightColor": [1, 1, 1, 1], "Intensity": -1,
                                     "Ambient": [0, 0, 0, 1]})",
         table, "Intensity"},
        {"an unknown profile in the table", good,
         R"({"GlobalLight": "Day", "FallbackRegionLight": "Day", "Lights": [{"Light": "Night", "RegionIds": [1]}]})",
         "Night"},
        {"an unknown global light", good, R"({"GlobalLight": "Dusk", "FallbackRegionLight": "Day", "Lights": []})",
         "GlobalLight"},
        {"region ids that are no numbers", good,
         R"({"GlobalLight": "Day", "FallbackRegionLight": "Day", "Lights": [{"Light": "Day", "RegionIds": ["a"]}]})",
         "LightingProfileAssigner.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so no file of an earlier case can be picked up.
        qmxtest::TestFolder folder;
        std::filesystem::create_directories(folder.Path() / "Definitions/Lighting/Profiles");
        // The profile is called Day only through its file name, as the JSON holds no name. The
        // stream is a temporary that closes at the end of the statement, so the text is on disk
        // before the load.
        std::ofstream(folder.Path() / "Definitions/Lighting/Profiles/Day.json") << c.profile;
        std::ofstream(folder.Path() / "Definitions/Lighting/LightingProfileAssigner.json") << c.table;
        const engine::AssetStore assets(folder.Path());
        if (std::string(c.mentions).empty()) {
            const LightingProfiles p = LightingProfiles::Load(assets);
            ASSERT_EQ(p.Profiles.size(), 1u);
            EXPECT_EQ(p.Lights.at(0).RegionIds, (std::vector<int32_t>{1, 2}));
            continue;
        }
        try {
            LightingProfiles::Load(assets);
            // This records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const engine::DefinitionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

} // namespace
