#pragma once

/// The developer console: commands with a name, a description and at most one typed argument.

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class ConsoleArgType
{
    None = 0,
    Int = 1,
    Float = 2,
    Bool = 3,
    String = 4,
};

/// "", "<int>", "<float>", "<bool>", "<text>".
std::string_view ConsoleArgTypeHint(ConsoleArgType type);

/// The parsed argument of a command: nothing, int, float, bool or text, as its command declares.
using ConsoleValue = std::variant<std::monostate, int, float, bool, std::string>;

struct ConsoleCommand
{
    std::string Name;
    std::string Description;
    ConsoleArgType ArgType = ConsoleArgType::None;
    std::function<void(const ConsoleValue&)> Handler;
};

struct ConsoleResult
{
    bool Ok = false;
    std::string Message; // why it failed; on success what the command printed, if anything
};

/// Names match without regard to case. Main thread only.
class ConsoleRegistry
{
public:
    ConsoleRegistry();

    /// Registers or replaces (logging it) a command.
    void Register(ConsoleCommand command);
    void Register(std::string name, std::string description, std::function<void()> handler);
    void RegisterInt(std::string name, std::string description, std::function<void(int)> handler);
    void RegisterFloat(std::string name, std::string description, std::function<void(float)> handler);
    void RegisterBool(std::string name, std::string description, std::function<void(bool)> handler);
    void RegisterString(std::string name, std::string description, std::function<void(const std::string&)> handler);
    bool Unregister(std::string_view name);
    bool Has(std::string_view name) const;
    const ConsoleCommand* Find(std::string_view name) const;

    /// Adds "help" (lists the commands) and "history" when no command of that name exists.
    void RegisterBuiltins();

    /// Every command, sorted by name.
    std::vector<const ConsoleCommand*> Commands() const;
    /// "name <int> - description" per command, one per line.
    std::string HelpText() const;
    /// Names starting with the prefix (case-insensitive), sorted.
    std::vector<std::string> Complete(std::string_view prefix) const;

    /// Parses one line ("name [argument]") and runs the command. Never throws: unknown commands, bad arguments
    /// and exceptions from the handler come back as a failed result with a clear message. Non-empty lines go
    /// to the history.
    ConsoleResult Execute(std::string_view line);

    /// Lets a running handler add a line to the result shown to the user.
    void Print(std::string_view text);

    const std::deque<std::string>& History() const { return history_; }
    static constexpr size_t MaxHistory = 100;

private:
    std::map<std::string, ConsoleCommand, std::less<>> commands_; // by lower-case name
    std::deque<std::string> history_;
    std::string output_;
    bool running_ = false;
};

} // namespace engine
