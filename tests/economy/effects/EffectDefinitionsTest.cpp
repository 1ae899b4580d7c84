/*
 * Checks the loading of effect definitions and of the scaling groups that refer to them. One part
 * reads the game's own assets and expects a complete set without warnings; the other writes small
 * JSON files into a test folder and expects each bad one to be left out with a message naming the
 * file or field. Definitions are always loaded first, because the scaling library looks up its
 * effects in them. A memory log is opened just before the load under test, so it holds the
 * messages of that load.
 */
#include "economy/effects/EffectDefinitions.hpp"

#include <set>

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/font/FontLibrary.hpp"
#include "engine/log/MemorySink.hpp"
#include "support/TestFolder.hpp"

namespace QMX::Economy {
namespace {

using P = ApplicableGameProperty;
using V = EffectValueType;

// The path is built from the source folder, so the tests do not depend on the working directory.
engine::AssetStore GameAssets()
{
    return engine::AssetStore(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
}

TEST(EffectDefinitions, TheGameDefinesEveryPairItsReadersUse)
{
    engine::ScopedMemorySink log(engine::LogLevel::Warning);
    const EffectDefinitions definitions(GameAssets());
    EXPECT_EQ(log->Count(), 0u) << (log->Messages().empty() ? "" : log->Messages()[0]);
    // Game values read both types; the rest the one type their readers sum; nothing for properties no one reads.
    const std::set<P> both = {P::ExtractionSpeedIncrease,
                              P::ExtractionAmountIncrease,
                              P::ProductionSpeedIncrease,
                              P::VehiclesSpeedIncrease,
                              P::CarVehiclesSpeedIncrease,
                              P::PlaneVehiclesSpeedIncrease,
                              P::FuelStationTapBoostDurationIncrease,
                              P::VehicleSpeedBoostIncrease};
    const std::set<P> flat = {
        P::StorageBufferSize,          P::AutoUnloadTickAmount,           P::MaxPlanesOnMissionIncrease,
        P::MaxBasicOrdersIncrease,     P::MaxStandardOrdersIncrease,      P::MaxGreaterOrdersIncrease,
        P::MaxCarsOnMissionIncrease,   P::MaxOwnedMinivanCountIncrease,   P::MaxOwnedVanCountIncrease,
        P::MaxOwnedTruckCountIncrease, P::MaxOwnedSemiTruckCountIncrease, P::MaxOwnedPlanesCountIncrease,
        P::MaxFortuneTellersIncrease};
    const std::set<P> none = {P::JobQueueSizeIncrease, P::BoxBonusCertificateChance, P::BoxBonusLandChance,
                              P::BoxBonusBusinessPointsChance};
    // Counts the pairs found necessary by the sets above, to be compared with the number loaded.
    // Flat has 8 + 13 = 21 and Percentage the other 26, which makes 47.
    size_t expected = 0;
    for (P p : AllApplicableGameProperties) {
        // Percentage is the default: a new property that is in none of the sets is expected to
        // have a percentage definition and no flat one.
        const bool pct = !flat.contains(p) && !none.contains(p);
        const bool fl = both.contains(p) || flat.contains(p);
        EXPECT_EQ(definitions.Find(p, V::Percentage) != nullptr, pct) << EnumName(p);
        EXPECT_EQ(definitions.Find(p, V::Flat) != nullptr, fl) << EnumName(p);
        expected += pct + fl;
    }
    // The loop proves that the needed pairs exist; equal counts prove that there are no others.
    EXPECT_EQ(definitions.All().size(), expected);
    EXPECT_EQ(expected, 47u);
    for (const auto& [id, d] : definitions.All()) {
        // The id must be the property name followed by the value type, such as
        // StorageBufferSizeFlat.
        EXPECT_EQ(id, std::string(EnumName(d.ApplicableGameProperty())) + std::string(EnumName(d.EffectValueType())));
        EXPECT_FALSE(d.EffectIcon().empty()) << id;
    }
}

// Decodes the first character of a UTF-8 text. The lead byte tells the length, and each byte after
// it adds six bits. For the pickaxe, bytes E2 9B 8F give 0x2000 + 0x6C0 + 0xF = 0x26CF. The text
// must be well-formed, since continuation bytes are not checked; an empty text gives 0. Anything
// after the first character, such as a variation selector, is ignored.
char32_t FirstCodePoint(const std::string& text)
{
    // Plain char may be signed, and then every byte from 0x80 up would be negative and pass the
    // first test as ASCII.
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    if (b[0] < 0x80) return b[0];
    if (b[0] < 0xE0) return (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu);
    if (b[0] < 0xF0) return (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu);
    return (b[0] & 0x07u) << 18 | (b[1] & 0x3Fu) << 12 | (b[2] & 0x3Fu) << 6 | (b[3] & 0x3Fu);
}

// Effect icons show on reward tiles and perk lists: each must have its glyph in the colour emoji font.
TEST(EffectDefinitions, EveryIconIsInTheEmojiFont)
{
    engine::FontLibrary fonts;
    if (!fonts.FileOf(engine::FontFace::Emoji)) GTEST_SKIP() << "no emoji font on this machine";
    const EffectDefinitions definitions(GameAssets());
    // Without this an empty set would pass, as the loop would have nothing to check.
    ASSERT_FALSE(definitions.All().empty());
    for (const auto& [id, definition] : definitions.All())
        EXPECT_TRUE(fonts.HasGlyph(engine::FontFace::Emoji, FirstCodePoint(definition.EffectIcon())))
            << id << " " << definition.EffectIcon();
}

TEST(EffectDefinitions, TheGamesScalingGroupsLoadAndValidate)
{
    const engine::AssetStore assets = GameAssets();
    // Loaded before the log is opened, so that only messages from the scaling groups are counted.
    const EffectDefinitions definitions(assets);
    engine::ScopedMemorySink log(engine::LogLevel::Warning);
    EffectLevelScalingLibrary library(assets, definitions);
    EXPECT_EQ(log->Count(), 0u) << (log->Messages().empty() ? "" : log->Messages()[0]);
    ASSERT_FALSE(library.All().empty());
    for (const auto& [id, group] : library.All()) {
        // Validate cannot be called on the const entry, so a copy is validated; ValidationInfo is
        // then read from that same copy.
        EffectLevelScalingModelGroup copy = group;
        EXPECT_TRUE(copy.Validate()) << id << ": " << copy.ValidationInfo();
    }
}

TEST(EffectDefinitions, BadFilesAreLeftOutNamingFileAndField)
{
    qmxtest::TestFolder folder;
    const auto write = [&](std::string name, std::string json) {
        folder.Write("Definitions/Effects/" + name + ".json", json);
    };
    // Good and Again define the same pair. One is kept and the other reported, and the test leaves
    // open which, so it does not rely on the order in which files are read.
    write("Good", R"({"applicableGameProperty": 2, "effectValueType": 0, "effectIcon": "⛏️"})");
    write("Again", R"({"applicableGameProperty": 2, "effectValueType": 0, "effectIcon": "⛏️"})");
    // Each of the next files has a single fault, so each expected message can be traced to one
    // cause.
    write("NoProperty", R"({"applicableGameProperty": 4, "effectValueType": 0, "effectIcon": "x"})");
    write("BadType", R"({"applicableGameProperty": 3, "effectValueType": 2, "effectIcon": "x"})");
    write("NoIcon", R"({"applicableGameProperty": 6, "effectValueType": 0})");
    write("Broken", R"({"applicableGameProperty": )");
    engine::ScopedMemorySink log;
    const EffectDefinitions definitions(engine::AssetStore(folder.Path()));
    ASSERT_EQ(definitions.All().size(), 1u);
    EXPECT_TRUE(definitions.Find("Good") || definitions.Find("Again"));
    struct Case
    {
        const char* file;
        // Broken.json is cut off and has no field to name. Its empty string is found in any
        // message, so only the file name counts there.
        const char* field;
    } const cases[] = {{"NoProperty.json", "applicableGameProperty"},
                       {"BadType.json", "effectValueType"},
                       {"NoIcon.json", "effectIcon"},
                       {"Broken.json", ""}};
    for (const Case& c : cases) {
        bool found = false;
        // File and field must stand in the same message; found in two separate ones they would not
        // tell which file has the fault.
        for (const std::string& m : log->Messages())
            found = found || (m.find(c.file) != std::string::npos && m.find(c.field) != std::string::npos);
        EXPECT_TRUE(found) << c.file;
    }
    bool repeated = false;
    for (const std::string& m : log->Messages())
        repeated = repeated || m.find("repeats the property and value type") != std::string::npos;
    EXPECT_TRUE(repeated);
}

TEST(EffectDefinitions, ScalingGroupsNameTheirDefinitions)
{
    qmxtest::TestFolder folder;
    folder.Write("Definitions/Effects/Speed.json",
                 R"({"applicableGameProperty": 2, "effectValueType": 0, "effectIcon": "⛏️"})");
    folder.Write(
        "Definitions/EffectScaling/Good.json",
        R"({"repeatableEffectList": [{"applicableEffect": "Speed", "effectBaseValue": 0.05, "effectGrade": 20}]})");
    folder.Write(
        "Definitions/EffectScaling/Unknown.json",
        R"({"repeatableEffectList": [{"applicableEffect": "Nope", "effectBaseValue": 0.05, "effectGrade": 20}]})");
    folder.Write("Definitions/EffectScaling/BadStep.json",
                 R"({"repeatableEffectList": [{"applicableEffect": "Speed", "everyXLevel": 0, "effectGrade": 20}]})");
    // Grade 15 is refused here, while the files above use 20, which Good.json shows to be
    // accepted.
    folder.Write("Definitions/EffectScaling/BadGrade.json",
                 R"({"repeatableEffectList": [{"applicableEffect": "Speed", "effectGrade": 15}]})");
    const engine::AssetStore assets(folder.Path());
    const EffectDefinitions definitions(assets);
    engine::ScopedMemorySink log;
    const EffectLevelScalingLibrary library(assets, definitions);
    // One bad entry drops its whole group, so only Good remains, found by its file name without
    // the extension.
    ASSERT_EQ(library.All().size(), 1u);
    const EffectLevelScalingModelGroup* good = library.Find("Good");
    ASSERT_TRUE(good);
    // Good sets no everyXLevel, and at level 3 its base value of 0.05 counts three times: 3 * 0.05
    // = 0.15.
    const EffectCombinedData data = good->GetCombinedEffectsDataForLevel(3);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_FLOAT_EQ(data[0].second, 0.15f);
    // The messages give the position in the list as well as the field, so a fault can be found in
    // a group with many effects.
    EXPECT_TRUE(log->Contains("repeatableEffectList[0].applicableEffect"));
    EXPECT_TRUE(log->Contains("repeatableEffectList[0].everyXLevel"));
    EXPECT_TRUE(log->Contains("repeatableEffectList[0].effectGrade"));
}

} // namespace
} // namespace QMX::Economy
