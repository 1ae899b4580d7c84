/*
 * Checks a registry that turns a typed line into a call of a registered handler. Execute finds the
 * command by name and argument count, converts the words to the handler's types and answers with a
 * success flag and a message; a bad line or a throwing handler gives a failed result and not an
 * exception. The fixture registers five commands whose handlers append to a list, so tests can see
 * what ran and with which value. Other tests cover help text, completion, history, several forms
 * under one name, and which handler errors reach the engine log.
 */
#include "engine/console/ConsoleRegistry.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/EngineLog.hpp"
#include "engine/log/MemorySink.hpp"

using namespace engine;

namespace {

class ConsoleRegistryTest : public ::testing::Test
{
protected:
    // One command for each kind of argument, plus one without any. Tests that count commands rely
    // on there being five.
    void SetUp() override
    {
        console.Register("quit", "Leaves the game", [this] { calls.push_back("quit"); });
        console.RegisterInt("add_money", "Adds money",
                            [this](int v) { calls.push_back("money " + std::to_string(v)); });
        console.RegisterFloat("time_scale", "Sets the time scale",
                              [this](float v) { calls.push_back("scale " + std::to_string(v)); });
        console.RegisterBool("god_mode", "Toggles god mode",
                             [this](bool v) { calls.push_back(v ? "god on" : "god off"); });
        console.RegisterString("say", "Shows a text", [this](const std::string& v) { calls.push_back("say " + v); });
    }
    ConsoleRegistry console;
    std::vector<std::string> calls;
    // Captures the warnings the registry logs, such as the one for a repeated registration.
    ScopedMemorySink log;
};

TEST_F(ConsoleRegistryTest, ParsesAndDispatchesEachArgumentType)
{
    // Names ignore case and surrounding spaces. A single text argument takes the rest of the line,
    // spaces included; quotes keep leading and trailing spaces and allow an empty text.
    struct Case
    {
        const char* line;
        const char* call;
    } const cases[] = {
        {"quit", "quit"},
        {"  QUIT  ", "quit"},
        {"add_money 500", "money 500"},
        {"add_money -20", "money -20"},
        {"add_money +7", "money 7"},
        {"time_scale 2.5", "scale 2.500000"},
        {"time_scale 1e1", "scale 10.000000"},
        {"god_mode true", "god on"},
        {"god_mode OFF", "god off"},
        {"god_mode 1", "god on"},
        {"say hello world", "say hello world"},
        {"say \"  padded \"", "say   padded "},
        {"say\t tabbed", "say tabbed"},
        {"say \"\"", "say "},
    };
    for (const auto& c : cases) {
        // Cleared for each line, so exactly one call must come from the line being tested.
        calls.clear();
        const auto result = console.Execute(c.line);
        EXPECT_TRUE(result.Ok) << c.line << ": " << result.Message;
        ASSERT_EQ(calls.size(), 1u) << c.line;
        EXPECT_EQ(calls[0], c.call) << c.line;
    }
}

TEST_F(ConsoleRegistryTest, BadLinesGiveClearMessagesAndRunNothing)
{
    // The message has to appear somewhere in the answer, so some rows give only its telling part.
    // Among the refused values are hex, "nan", a whole number too large for int and 1e99, which
    // does not fit a float. A quoted name is not matched, even when the command exists.
    struct Case
    {
        const char* line;
        const char* message;
    } const cases[] = {
        {"", "Type a command"},
        {"   ", "Type a command"},
        {"launch_rockets", "Unknown command 'launch_rockets'; 'help' lists the commands"},
        {"add", "Unknown command 'add'; did you mean add_money?"},
        {"quit now", "Command 'quit' takes no argument (usage: quit)"},
        {"add_money", "Command 'add_money' needs 1 argument (usage: add_money <int>)"},
        {"add_money lots", "Command 'add_money' expects a whole number, got 'lots'"},
        {"add_money 1.5", "expects a whole number, got '1.5'"},
        {"add_money 99999999999", "expects a whole number in the int range"},
        {"add_money 5 6", "Command 'add_money' takes 1 argument, got 2 (usage: add_money <int>)"},
        {"add_money 0x10", "expects a whole number"},
        {"time_scale fast", "Command 'time_scale' expects a number, got 'fast'"},
        {"time_scale nan", "expects a number"},
        {"time_scale 1e99", "expects a number"},
        {"god_mode maybe", "Command 'god_mode' expects true or false, got 'maybe'"},
        {"say", "Command 'say' needs 1 argument (usage: say <text>)"},
        {"say \"open", "unterminated quote"},
        {"\"quit\"", "Unknown command 'quit'"},
        {"+", "Unknown command '+'"},
    };
    for (const auto& c : cases) {
        // Declared outside the no-throw check so that the result can be inspected after it.
        ConsoleResult result;
        EXPECT_NO_THROW(result = console.Execute(c.line)) << c.line;
        EXPECT_FALSE(result.Ok) << c.line;
        EXPECT_NE(result.Message.find(c.message), std::string::npos) << c.line << " -> " << result.Message;
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(ConsoleRegistryTest, RegisteringAgainReplacesAndLogs)
{
    // Names are compared without case, so this replaces add_money and logs a warning with the new
    // spelling.
    console.RegisterInt("Add_Money", "Adds twice the money", [this](int v) { calls.push_back(std::to_string(2 * v)); });
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Console command Add_Money with 1 arguments registered again"));
    console.Execute("add_money 4");
    // Only the new handler ran: 2 * 4 = 8.
    EXPECT_EQ(calls, (std::vector<std::string>{"8"}));
    // Lookup takes the argument count as well as the name, since one name may have several forms.
    EXPECT_EQ(console.Find("ADD_MONEY", 1)->Description, "Adds twice the money");
    EXPECT_EQ(console.Commands().size(), 5u);

    // A name with a space, an empty name and an empty handler are refused, so the count stays at
    // five.
    console.Register("two words", "bad", [] {});
    console.Register("", "bad", [] {});
    console.Register("nohandler", "bad", std::function<void()>{});
    EXPECT_EQ(console.Commands().size(), 5u);
    // The answer tells whether there was anything to remove.
    EXPECT_TRUE(console.Unregister("say"));
    EXPECT_FALSE(console.Unregister("say"));
    EXPECT_FALSE(console.Execute("say hi").Ok);
}

TEST_F(ConsoleRegistryTest, ListsCompletesAndKeepsHistory)
{
    console.Register("add_gems", "Adds gems", [] {});
    // Completion ignores case and gives the matches in alphabetical order, not in the order of
    // registration.
    EXPECT_EQ(console.Complete("ADD"), (std::vector<std::string>{"add_gems", "add_money"}));
    EXPECT_EQ(console.Complete("g"), (std::vector<std::string>{"god_mode"}));
    EXPECT_TRUE(console.Complete("zzz").empty());
    // An empty prefix matches all commands: the fixture's five and add_gems.
    EXPECT_EQ(console.Complete("").size(), 6u);
    EXPECT_EQ(console.HelpText(), "add_gems - Adds gems\n"
                                  "add_money <int> - Adds money\n"
                                  "god_mode <bool> - Toggles god mode\n"
                                  "quit - Leaves the game\n"
                                  "say <text> - Shows a text\n"
                                  "time_scale <float> - Sets the time scale");

    // A line repeated directly after itself is kept once. An unknown command is kept as well, so
    // it can be recalled and corrected, but a blank line is not.
    console.Execute("quit");
    console.Execute("quit");
    console.Execute("nonsense");
    console.Execute("  ");
    EXPECT_EQ(std::vector<std::string>(console.History().begin(), console.History().end()),
              (std::vector<std::string>{"quit", "nonsense"}));
    // 150 different lines exceed the limit, so the oldest are dropped and the newest stays at the
    // back.
    for (int i = 0; i < 150; ++i)
        console.Execute("add_money " + std::to_string(i));
    EXPECT_EQ(console.History().size(), ConsoleRegistry::MaxHistory);
    EXPECT_EQ(console.History().back(), "add_money 149");
}

TEST(ConsoleDescriptions, AreListedAsPlainTextInFull)
{
    // The command's own name at the start is dropped with its dash, since the help line prints the
    // name anyway. Formatting tags vanish, <br> becomes a line break, and other text in angle
    // brackets stays, because it may describe an argument.
    struct Case
    {
        const char* description;
        const char* listed;
    } const cases[] = {
        {"\n<b>effectgift</b> - applies an effect via usage of RewardSystem.",
         "applies an effect via usage of RewardSystem."},
        {"<color=#FF0000>Red</color> <size=120%>big</size> <s>gone</s><nobr>kept</nobr>", "Red big gonekept"},
        {"one<br>two", "one\ntwo"},
        {"Template: cmd <ApplicableGameProperty> <int> - a < b > c",
         "Template: cmd <ApplicableGameProperty> <int> - a < b > c"},
        {"<b >not a tag</b>", "<b >not a tag"},
        {"  \n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConsoleDescription({"effectgift", c.description, {}, {}}), c.listed) << c.description;

    ConsoleRegistry console;
    console.Register("effectpreset", "\n<b>effectpreset</b> - applies a preset. \nFast - quick\nSlow - slow", [] {});
    console.Register("plain", "Does it", [] {});
    // Further lines of a description are indented by four spaces, which sets them apart from the
    // next command.
    EXPECT_EQ(console.HelpText(), "effectpreset - applies a preset. \n"
                                  "    Fast - quick\n"
                                  "    Slow - slow\n"
                                  "plain - Does it");
}

TEST_F(ConsoleRegistryTest, BuiltinsPrintHelpAndHistory)
{
    // Adds the help and history commands, which the registry does not have until this call.
    console.RegisterBuiltins();
    const auto help = console.Execute("help");
    EXPECT_TRUE(help.Ok);
    EXPECT_NE(help.Message.find("add_money <int> - Adds money"), std::string::npos);
    EXPECT_NE(help.Message.find("help - Lists the commands"), std::string::npos);
    console.Execute("quit");
    // A line enters the history before it runs, so "history" lists itself last.
    EXPECT_EQ(console.Execute("history").Message, "help\nquit\nhistory");
    // A command may run another only through the user; nested Execute is refused.
    console.Register("nested", "Runs quit", [this] { EXPECT_FALSE(console.Execute("quit").Ok); });
    // The refused inner call does not make the outer command fail.
    EXPECT_TRUE(console.Execute("nested").Ok);
}

// Stands for an asynchronous task returned by a handler. The flag lives outside because the task
// itself is returned by value and gone once Execute is done.
struct FakeTask
{
    bool* forgotten;
    void Forget() { *forgotten = true; }
};

TEST_F(ConsoleRegistryTest, FormsByArgumentCountTypedResultsAndTasks)
{
    std::vector<std::string> seen;
    // Add takes the argument types from the handler's parameters. Forms with 0, 1 and 2 arguments
    // live side by side under one name, and the number of words picks the one to run.
    console.Add("printexptable", "printexptable [first level] [count]", [&] { seen.push_back("all"); });
    console.Add("printexptable", "", [&](int first) { seen.push_back("from " + std::to_string(first)); });
    console.Add("printexptable", "", [&](int first, int count) {
        seen.push_back("from " + std::to_string(first) + " x" + std::to_string(count));
    });
    EXPECT_TRUE(console.Execute("printexptable").Ok);
    EXPECT_TRUE(console.Execute("printexptable 3").Ok);
    EXPECT_TRUE(console.Execute("printexptable 3 10").Ok);
    EXPECT_EQ(seen, (std::vector<std::string>{"all", "from 3", "from 3 x10"}));
    const auto tooMany = console.Execute("printexptable 1 2 3");
    EXPECT_FALSE(tooMany.Ok);
    // No form takes three arguments, so the usage text lists all of them.
    EXPECT_NE(tooMany.Message.find("usage: printexptable | printexptable <int> | printexptable <int> <int>"),
              std::string::npos)
        << tooMany.Message;
    // With more than one argument the message also gives the position, counted from 1.
    EXPECT_NE(console.Execute("printexptable 1 x").Message.find("argument 2 expects a whole number, got 'x'"),
              std::string::npos);

    bool reloads = true;
    // Assigns and returns the new state; a bool result is shown as "True" or "False".
    console.Add("reloads_enabled", "Allows/Disallows reloads", [&](bool on) { return reloads = on; });
    EXPECT_EQ(console.Execute("reloads_enabled false").Message, "False");
    EXPECT_FALSE(reloads);

    console.Add("freezet", "Freezes", [&](int64_t ms) { seen.push_back(std::to_string(ms)); });
    // 9,000,000,000 does not fit in 32 bits, so this proves that the full 64-bit value is parsed.
    EXPECT_TRUE(console.Execute("freezet 9000000000").Ok);
    EXPECT_EQ(seen.back(), "9000000000");

    console.Add("effectadd", "Adds an effect",
                [](std::string_view property, const std::string& type, float value, double seconds) {
                    return "Effect " + std::string(property) + "/" + type + " " + std::to_string(value) + " for " +
                           std::to_string(static_cast<int>(seconds));
                });
    // With several arguments a text is one word, so a value holding a space needs quotes.
    EXPECT_EQ(console.Execute("effectadd ExtractionSpeed \"Percent Add\" 1.5 30").Message,
              "Effect ExtractionSpeed/Percent Add 1.500000 for 30");

    bool forgotten = false;
    console.Add("saveonline", "Saves and syncs", [&] { return FakeTask{&forgotten}; });
    EXPECT_TRUE(console.Execute("saveonline").Ok);
    // A result with a Forget method is released through it instead of being turned into a message.
    EXPECT_TRUE(forgotten);

    // The same name and count replaces; other counts stay; removing the name removes all.
    console.Add("printexptable", "", [&](int) { seen.push_back("replaced"); });
    console.Execute("printexptable 1");
    EXPECT_EQ(seen.back(), "replaced");
    const auto all = console.Commands();
    // Replacing the one-argument form added nothing: the forms with 0, 1 and 2 arguments remain.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const ConsoleCommand* c) { return c->Name == "printexptable"; }),
              3);
    // Removes all forms at once, again without regard to case.
    EXPECT_TRUE(console.Unregister("PrintExpTable"));
    EXPECT_FALSE(console.Has("printexptable"));
}

TEST_F(ConsoleRegistryTest, CommandErrorsFailTheLineAndReachTheEngineLogAsExceptions)
{
    // Keeps the expected exceptions out of the test output; switched back on at the end, as the
    // setting is shared by the whole process.
    EngineLog::SetEchoToStderr(false);
    // Declared before the listener handle, so it is destroyed after it and the callback does not
    // write to a dead vector.
    std::vector<EngineLogEntry> engineLines;
    auto listening = EngineLog::AddListener([&](const EngineLogEntry& e) { engineLines.push_back(e); });
    console.RegisterString("error", "(WILL CRASH) Create an uncaught exception", [](const std::string& text) {
        throw std::logic_error("This is a test exception: " + text);
    });
    // A thrown int carries no text, so the answer ends after "failed".
    console.Register("odd", "Throws a non-exception", [] { throw 7; });
    const auto result = console.Execute("error boom now");
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Message, "Command 'error' failed: This is a test exception: boom now");
    EXPECT_EQ(console.Execute("odd").Message, "Command 'odd' failed");
    // Both failures reach the engine log, the thrown int included.
    ASSERT_EQ(engineLines.size(), 2u);
    EXPECT_EQ(engineLines[0].Type, EngineLogType::Exception);
    EXPECT_EQ(engineLines[0].Message, "This is a test exception: boom now");
    // The log names the type that was actually thrown, not a base class.
    EXPECT_EQ(engineLines[0].ExceptionType, "std::logic_error");
    EngineLog::SetEchoToStderr(true);
}

TEST_F(ConsoleRegistryTest, ACommandRefusingItsArgumentsIsAnsweredWithoutReachingCrashHandling)
{
    EngineLog::SetEchoToStderr(false);
    std::vector<EngineLogEntry> engineLines;
    auto listening = EngineLog::AddListener([&](const EngineLogEntry& e) { engineLines.push_back(e); });
    // An invalid_argument means the command turned down its input. It derives from logic_error, so
    // it has to be told apart before the general handling of exceptions.
    console.RegisterString("apply", "Applies a package by its id", [](const std::string& id) {
        throw std::invalid_argument("Package with id " + id + " not found in catalog");
    });
    const auto result = console.Execute("apply nope");
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Message, "Command 'apply' refused its arguments: Package with id nope not found in catalog");
    // The user gets the answer, but no exception entry is written to the engine log.
    EXPECT_TRUE(engineLines.empty());
    EngineLog::SetEchoToStderr(true);
}

} // namespace
