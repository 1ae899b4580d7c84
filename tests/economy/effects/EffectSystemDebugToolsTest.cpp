/*
 * Runs the debug commands for effects as typed console lines and checks three results: the reply,
 * the clipboard and the effects left in the system. The Tools struct wires a fixture world, a
 * console, a clipboard held in memory and a seeded random source to the class under test, and sets
 * the clock before it initializes the commands. Each test or table case builds its own Tools, so
 * counts always start from zero.
 */
#include "economy/effects/EffectSystemDebugTools.hpp"

#include <sstream>

#include <gtest/gtest.h>

#include "core/random/DefaultRandomnessSource.hpp"
#include "economy/effects/EffectSystemFixture.hpp"
#include "engine/clipboard/Clipboard.hpp"
#include "engine/console/ConsoleRegistry.hpp"

namespace QMX::Economy {
namespace {

using P = ApplicableGameProperty;
using V = EffectValueType;

struct Tools
{
    Testing::EffectWorld w;
    engine::ConsoleRegistry console;
    engine::MemoryClipboard clipboard;
    // Seeded, so the presets with random values behave the same on each run.
    Core::DefaultRandomnessSource random{5};
    // Declared last because it is constructed from the members above, which must exist before it
    // and outlive it.
    EffectSystemDebugTools tools{w.factory, w.system, console, clipboard, &random};

    Tools()
    {
        // Start times in the replies and the CSV count from this moment.
        w.clocks.Time.Now = 1000;
        tools.Initialize();
    }
    // Also fails the test if the console reports an error, so even refused arguments must come
    // back as an ordinary reply. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    std::string Run(std::string_view line)
    {
        const engine::ConsoleResult result = console.Execute(line);
        EXPECT_TRUE(result.Ok) << line << ": " << result.Message;
        return result.Message;
    }
    size_t Count() const { return w.system.RegisteredEffectsList().size(); }
};

TEST(EffectSystemDebugTools, AddMakesATimedGlobalEffectAndCopiesItsRemoval)
{
    Tools t;
    // The arguments are property, value type, value and duration in seconds.
    const std::string reply = t.Run("effectadd CarVehiclesSpeedIncrease Percentage 0.25 30");
    ASSERT_EQ(t.Count(), 1u);
    const EffectPtr effect = t.w.system.RegisteredEffectsList()[0];
    EXPECT_EQ(reply, "Effect works with Id: " + effect->Id() + ". Command to remove effect copied to clipboard.");
    // The clipboard holds a complete command, ready to be run as it is, which happens at the end
    // of this test.
    EXPECT_EQ(t.clipboard.GetText(), "effectremove " + effect->Id());
    // Console effects have no owner, and that is how effectclear later tells them from the game's
    // own.
    EXPECT_EQ(effect->OwnerId(), "");
    EXPECT_EQ(effect->EffectAddress().TargetId(), "Global");
    EXPECT_EQ(effect->Duration(), 30);
    EXPECT_FLOAT_EQ(effect->EffectValue(), 0.25f);

    // Again within the 30 s: one effect of 60 s, and the reply names the one that stays.
    t.w.Step(5);
    const std::string again = t.Run("effectadd CarVehiclesSpeedIncrease Percentage 0.25 30");
    ASSERT_EQ(t.Count(), 1u);
    // The pointer taken before the second command shows the change, so the running effect was
    // extended in place. The full 30 s are added to the original 30, with nothing taken off for
    // the 5 s that passed.
    EXPECT_EQ(effect->Duration(), 60);
    EXPECT_EQ(again, reply);
    // The second command copied the id of the surviving effect. Had it copied the id of the merged
    // one, this removal would find nothing and the count would stay at 1.
    t.Run(t.clipboard.GetText());
    EXPECT_EQ(t.Count(), 0u);
}

TEST(EffectSystemDebugTools, AddWithoutADurationIsPermanent)
{
    // Both -1 and 0 stand for no duration; neither makes an effect that ends at once.
    for (const char* line : {"effectadd StorageBufferSize Flat 3 -1", "effectadd StorageBufferSize Flat 3 0"}) {
        Tools t;
        t.Run(line);
        ASSERT_EQ(t.Count(), 1u) << line;
        EXPECT_FALSE(t.w.system.RegisteredEffectsList()[0]->IsExpirable()) << line;
    }
}

TEST(EffectSystemDebugTools, BadNamesCreateNothing)
{
    // A property has to be typed by name: the bare number 13 is refused just like the unknown
    // CarSpeed.
    struct Case
    {
        const char* line;
        const char* reply;
    } const cases[] = {
        {"effectadd CarSpeed Percentage 0.25 30", "ApplicableGameProperty param is in a wrong format."},
        {"effectadd 13 Percentage 0.25 30", "ApplicableGameProperty param is in a wrong format."},
        {"effectadd CarVehiclesSpeedIncrease Pct 0.25 30", "EffectValueType param is in a wrong format."},
        {"effectpreset NoSuchPreset", "No available preset with name NoSuchPreset."},
    };
    for (const Case& c : cases) {
        Tools t;
        EXPECT_EQ(t.Run(c.line), c.reply);
        EXPECT_EQ(t.Count(), 0u) << c.line;
    }
}

TEST(EffectSystemDebugTools, PresetsAndTheirReplies)
{
    struct Case
    {
        const char* name;
        const char* reply;
        // Effects registered after merging, which can be fewer than the preset creates.
        size_t effects;
    } const cases[] = {
        {"TestGroup", "TestGroup of effects registered.", 5},
        {"testgroup", "TestGroup of effects registered.", 5},
        {"TimedExtractorsBoost", "Added a 100% extractor extraction speed boosting effect for 5s.", 1},
        {"TIMEDPROCESSORSBOOST", "Added a 100% processor production speed boosting effect for 5s.", 1},
        {"TimedVehiclesBoost", "Added a 200% vehicles speed boosting effect for 15s.", 1},
        {"FewTimed", "Added few timed boosts.", 5},
        {"LotTimed", "Added a lof of timed boosts.", 10},
        {"MultipleSpeedBoost", "Applied 100 different vehicle speed boosts.", 100},
    };
    // Preset names match in any letter case, while the reply spells them the preset's own way:
    // "testgroup" is answered with "TestGroup".
    for (const Case& c : cases) {
        Tools t;
        EXPECT_EQ(t.Run(std::string("effectpreset ") + c.name), c.reply);
        EXPECT_EQ(t.Count(), c.effects) << c.name;
    }
}

TEST(EffectSystemDebugTools, TestGroupMergesItsTwinCarBoost)
{
    Tools t;
    t.Run("effectpreset TestGroup");
    // Stays 0 if no car boost is found, so a missing effect fails the check below as well.
    float carDuration = 0;
    for (const EffectPtr& e : t.w.system.RegisteredEffectsList())
        if (e->EffectAddress().ApplicableGameProperty() == P::CarVehiclesSpeedIncrease) carDuration = e->Duration();
    EXPECT_EQ(carDuration, 20);
    EXPECT_FLOAT_EQ(t.w.system.GetValueForEffect(P::VehiclesSpeedIncrease, V::Percentage, std::nullopt, 1000), 0.25f);
}

TEST(EffectSystemDebugTools, HugeCountMergesOnlyNearlyEqualValues)
{
    Tools t;
    EXPECT_EQ(t.Run("effectpreset hugecount"), "Added 1000 random extractor speed boost effects for 10s.");
    // Only a lower bound is given, as the number of merges depends on the random values drawn.
    EXPECT_GT(t.Count(), 850u); // values within 0.0001 of a running one merge into it
    EXPECT_LE(t.Count(), 1000u);
    for (const EffectPtr& e : t.w.system.RegisteredEffectsList()) {
        EXPECT_GE(e->EffectValue(), 0.01f);
        EXPECT_LE(e->EffectValue(), 1.0f);
        // Each merge adds another 10 s, so durations are 10, 20, 30 and so on. The cast is needed
        // because % does not take a float.
        EXPECT_EQ(static_cast<int>(e->Duration()) % 10, 0);
    }
}

TEST(EffectSystemDebugTools, ApplicablesMakesOneEffectPerDefinition)
{
    Tools t;
    const std::string reply = t.Run("effectpreset applicables");
    // The count follows the fixture's definitions, but the reply below spells out 3, so a new
    // definition in the fixture means changing that text.
    EXPECT_EQ(t.Count(), t.w.definitions.All().size());
    EXPECT_EQ(reply, "Added 3 effects for 60s, one for every defined pair of game property and value type.");
}

TEST(EffectSystemDebugTools, ClearLeavesOwnedEffectsAndRemoveIgnoresUnknownIds)
{
    Tools t;
    t.Run("effectpreset FewTimed");
    // Two effects with owners join the preset's five, which explains the count of 7 below.
    t.w.Make(P::ExtractionSpeedIncrease, V::Percentage, 0.1f, "UpgradableComponent1", "Mine")->RegisterEffect(false);
    t.w.Make(P::VehiclesSpeedIncrease, V::Percentage, 0.1f, "PremiumCarsSpeedEffectOwner")->RegisterEffect(false);
    // An unknown id is no error: the reply is empty and nothing is removed.
    EXPECT_EQ(t.Run("effectremove NoSuchId"), "");
    EXPECT_EQ(t.Count(), 7u);
    EXPECT_EQ(t.Run("effectclear"), "");
    ASSERT_EQ(t.Count(), 2u);
    for (const EffectPtr& e : t.w.system.RegisteredEffectsList())
        EXPECT_FALSE(e->OwnerId().empty());
}

TEST(EffectSystemDebugTools, ListCopiesAFixedWidthCsv)
{
    Tools t;
    t.Run("effectadd PlaneVehiclesSpeedIncrease Flat 2 30");
    t.w.Make(P::StorageBufferSize, V::Flat, 0.125f, "Owner", "Building")->RegisterEffect(false);
    EXPECT_EQ(t.Run("effectlist"), "List of effects (count: 2) in CSV format copied to clipboard.");

    std::istringstream lines(t.clipboard.GetText());
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    // One header row and one row per effect, in the order they were registered.
    ASSERT_EQ(rows.size(), 3u);
    // Each width includes the comma and the padding, so every row, header included, is 285
    // characters long. A changed column has to be changed here too, or the cells after it are cut
    // at the wrong place.
    const size_t widths[] = {38, 35, 18, 19, 38, 38, 13, 24, 13, 24, 13, 12};
    size_t total = 0;
    for (size_t w : widths)
        total += w;
    for (const std::string& row : rows)
        EXPECT_EQ(row.size(), total) << row;

    // Adds up the widths before the column to find its start, so column 2 begins at 38 + 35 = 73,
    // then cuts the cell and trims the padding. For a blank cell the search yields npos, and
    // adding 1 wraps to 0, which gives an empty string.
    const auto cell = [&](const std::string& row, size_t column) {
        size_t at = 0;
        for (size_t i = 0; i < column; ++i)
            at += widths[i];
        std::string text = row.substr(at, widths[column]);
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    EXPECT_EQ(cell(rows[0], 0), "Id,");
    EXPECT_EQ(cell(rows[0], 11), "Duration,");
    const EffectPtr first = t.w.system.RegisteredEffectsList()[0];
    EXPECT_EQ(cell(rows[1], 0), first->Id() + ",");
    EXPECT_EQ(cell(rows[1], 1), "PlaneVehiclesSpeedIncrease,");
    EXPECT_EQ(cell(rows[1], 2), "Flat,");
    EXPECT_EQ(cell(rows[1], 3), "Global,");
    // A cell without a value still carries its comma, which keeps the number of fields equal in
    // all rows.
    EXPECT_EQ(cell(rows[1], 5), ",");
    // At least two decimals are written, and more when the value needs them: 2 becomes 2.00, but
    // 0.125 in the next row keeps its third digit.
    EXPECT_EQ(cell(rows[1], 6), "2.00,");
    EXPECT_EQ(cell(rows[1], 7), "1000.00,");
    EXPECT_EQ(cell(rows[1], 8), "True,");
    // The start at 1000 plus the 30 s given in the command.
    EXPECT_EQ(cell(rows[1], 9), "1030.00,");
    EXPECT_EQ(cell(rows[1], 10), "False,");
    // The last value ends without a comma, although the header of its column has one.
    EXPECT_EQ(cell(rows[1], 11), "30.00");
    EXPECT_EQ(cell(rows[2], 3), "SpecificObjectId,");
    EXPECT_EQ(cell(rows[2], 4), "Building,");
    EXPECT_EQ(cell(rows[2], 6), "0.125,");
    // The second effect was never made expirable, and its duration is written as zero.
    EXPECT_EQ(cell(rows[2], 11), "0.00");
}

TEST(EffectSystemDebugTools, HelpLinesNameEveryCommandAndItsDescription)
{
    Tools t;
    // Asserted first, so a command that was not registered is reported by name before the help
    // text is searched.
    for (const char* name : {"effectadd", "effectclear", "effectremove", "effectlist", "effectpreset"}) {
        ASSERT_TRUE(t.console.Has(name)) << name;
    }
    const std::string help = t.console.HelpText();
    // Plain text: the console shows no markup.
    EXPECT_NE(help.find("\neffectclear - clears all non-owned effects from the list"), std::string::npos) << help;
    EXPECT_EQ(help.find("<b>"), std::string::npos);
    // The search is case sensitive, so unlike the preset command itself the help must show exactly
    // these spellings.
    for (const char* preset : {"TestGroup", "TimedExtractorsBoost", "TimedProcessorsBoost", "TimedVehiclesBoost",
                               "MultipleSpeedBoost", "FewTimed", "LotTimed", "applicables", "HugeCount"})
        EXPECT_NE(help.find(std::string(preset) + " - "), std::string::npos) << preset;
    EXPECT_NE(help.find("adds 1000 random extractor speed boosts"), std::string::npos);
}

} // namespace
} // namespace QMX::Economy
