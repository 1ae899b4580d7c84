// The fortune tellers' console commands: what each line does, and lines with bad arguments refused with a message
// and without effect.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/console/ConsoleRegistry.hpp"
#include "minigames/fortuneteller/FortuneTellerConsoleCommands.hpp"

namespace {

using QMX::Minigames::FortuneTellerConsoleCommands;

// Writes each call down as text, so that a case can compare the calls and their arguments in one
// go. The seconds are cut to a whole number, which makes 5.0f read "5".
struct RecordingSpawner final : QMX::Minigames::IFortuneTellerDebugSpawner
{
    std::vector<std::string> calls;
    void DebugSpawnFortuneTellers(int count, float pipRuntimeSec) override
    {
        calls.push_back("spawn " + std::to_string(count) + " " + std::to_string(static_cast<int>(pipRuntimeSec)));
    }
    void DebugDespawnFortuneTellers() override { calls.push_back("despawn"); }
};

TEST(FortuneTellerConsoleCommands, EachLineDoesItsWorkAndBadArgumentsAreRefused)
{
    struct Case
    {
        const char* line;
        bool ok;
        std::vector<std::string> calls;
    };
    // The single command takes no argument and spawns one with 5 seconds. The plural one needs a
    // whole number from 1 to 100 and uses 1000 seconds. Names match in any letter case, and
    // surplus arguments are refused too.
    const Case cases[] = {
        {"spawn_fortuneteller", true, {"spawn 1 5"}},
        {"spawn_fortunetellers 3", true, {"spawn 3 1000"}},
        {"SPAWN_FORTUNETELLERS 100", true, {"spawn 100 1000"}},
        {"despawn_fortunetellers", true, {"despawn"}},
        {"spawn_fortunetellers", false, {}},
        {"spawn_fortunetellers three", false, {}},
        {"spawn_fortunetellers 2.5", false, {}},
        {"spawn_fortunetellers 0", false, {}},
        {"spawn_fortunetellers -4", false, {}},
        {"spawn_fortunetellers 101", false, {}},
        {"spawn_fortuneteller 2", false, {}},
        {"despawn_fortunetellers now", false, {}},
    };
    for (const Case& c : cases) {
        // Made anew for each line, so calls and registrations do not carry over. The commands are
        // declared last and so are destroyed while console and spawner still exist.
        engine::ConsoleRegistry console;
        RecordingSpawner spawner;
        FortuneTellerConsoleCommands commands;
        commands.Register(console, spawner);
        const engine::ConsoleResult result = console.Execute(c.line);
        EXPECT_EQ(result.Ok, c.ok) << c.line << ": " << result.Message;
        if (!c.ok) {
            EXPECT_FALSE(result.Message.empty()) << c.line;
        }
        // For a refused line the expected list is empty: the spawner must not have been reached.
        EXPECT_EQ(spawner.calls, c.calls) << c.line;
    }
}

TEST(FortuneTellerConsoleCommands, AreListedWithTheirDescriptionsAndArgumentsAndGoWithTheirOwner)
{
    engine::ConsoleRegistry console;
    RecordingSpawner first, second;
    {
        FortuneTellerConsoleCommands older;
        older.Register(console, first);
        FortuneTellerConsoleCommands newer;
        // Registers the same names again, and from here on they lead to the second spawner.
        newer.Register(console, second);
        older.Release(); // an older region going leaves the newer one's commands
        ASSERT_TRUE(console.Execute("despawn_fortunetellers").Ok);
        EXPECT_TRUE(first.calls.empty());
        EXPECT_EQ(second.calls, std::vector<std::string>{"despawn"});

        // Looked up by name and number of parameters.
        const engine::ConsoleCommand* one = console.Find("spawn_fortuneteller", 0);
        const engine::ConsoleCommand* many = console.Find("spawn_fortunetellers", 1);
        const engine::ConsoleCommand* none = console.Find("despawn_fortunetellers", 0);
        ASSERT_TRUE(one && many && none);
        EXPECT_EQ(one->Description, "Spawns a fortune teller with default PIP preview");
        EXPECT_EQ(many->Description, "Spawns multiple fortune tellers with a longer PIP preview");
        EXPECT_EQ(many->Params, std::vector<engine::ConsoleArgType>{engine::ConsoleArgType::Int});
        EXPECT_EQ(none->Description, "Despawns all fortune tellers");
        newer.Release();
    }
    // Checked outside the block, when both owners have released their commands and are gone.
    EXPECT_FALSE(console.Has("spawn_fortuneteller"));
    EXPECT_FALSE(console.Has("spawn_fortunetellers"));
    EXPECT_FALSE(console.Has("despawn_fortunetellers"));
}

} // namespace
