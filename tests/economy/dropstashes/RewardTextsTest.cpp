// The English texts the rewards and boxes show, read from the game's own assets.

#include <gtest/gtest.h>

#include "economy/dropstashes/DropStashData.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"

namespace {

using namespace QMX::Economy;
using QMX::Core::DropStashType;

// Loads the texts from the source tree's assets folder. Boxes built in the tests hold a pointer to
// the texts member, so a Texts object must outlive them.
struct Texts
{
    engine::AssetStore assets{std::string(QMX_SOURCE_DIR) + "/assets"};
    engine::Localization texts;
    Texts() { texts.LoadFromAssets(assets); }
};

TEST(RewardTexts, EveryKeyTheRewardsUseHasItsEnglishText)
{
    Texts t;
    // The keys are spelled out here, so a key renamed in the code must be renamed in this list
    // too.
    for (const char* key :
         {"ExperienceName", "RewardDescriptionExperience", "PermanentLabel", "InfiniteLabel",
          "RewardDescriptionVehicleNotice", "LevelUpBoxGenericName", "RegionExtractorUnlockName",
          "GlobalProductionUnlockTooltipHeader", "GlobalProductionUnlockTooltipText", "StashTitleLevelUp",
          "StashTitleStandardOrder", "StashTitleGreaterOrder", "StashTitleTutorial", "StashTitleCommonStash",
          "StashTitleRareStash", "StashTitleDaily", "PlayerTaskBoxTitle", "RewardDescriptionDropStash"}) {
        ASSERT_TRUE(t.texts.Exists("QMXLang", key)) << key;
        EXPECT_FALSE(t.texts.Get("QMXLang", key).empty()) << key;
    }
    // Asks the code for each type's title key, so all box types from 0 to 10 are covered even if
    // the list above falls behind.
    for (int type = 0; type <= 10; ++type)
        EXPECT_TRUE(t.texts.Exists("QMXLang", DropStashKinds::TitleKey(static_cast<DropStashType>(type)))) << type;
}

TEST(RewardTexts, TitlesTakeTheirParameters)
{
    Texts t;
    // With texts passed in, StashTitle gives the English sentence with the stars filled in, where
    // a box without them gives only the key.
    HardcodedDropStashData level(DropStashType::TierUpStash, {std::string("★★★★★")}, &t.texts);
    EXPECT_EQ(level.StashTitle(), "Level-up box ★★★★★");
    EXPECT_EQ(t.texts.Format("QMXLang", "RegionExtractorUnlockName", std::string("Bavaria")),
              "Global extractor in Bavaria");
    HardcodedDropStashData task(DropStashType::NormalTaskRewardBox, {}, &t.texts);
    EXPECT_EQ(task.StashTitle(), "Task reward box");
}

} // namespace
