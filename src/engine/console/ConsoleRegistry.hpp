#pragma once

/// The developer console: commands with a name, a description and typed arguments (none up to four).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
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
    Int64 = 5,
};

/// "", "<int>", "<float>", "<bool>", "<text>", "<int64>".
std::string_view ConsoleArgTypeHint(ConsoleArgType type);

/// One parsed argument: int, 64-bit int, float, bool or text, as its command declares.
using ConsoleValue = std::variant<std::monostate, int, int64_t, float, bool, std::string>;

struct ConsoleCommand
{
    std::string Name;
    std::string Description;
    std::vector<ConsoleArgType> Params; // up to MaxParams
    /// Runs the command; returns the text to show, if any.
    std::function<std::optional<std::string>(std::span<const ConsoleValue>)> Handler;
};

/// Rich-text markup as a plain console shows it: the tags labels know (b, s, nobr, color, size, sprite) are
/// dropped and <br> becomes a line break; anything else in angle brackets ("<int>", "<DurationSec>") stays.
std::string ConsolePlainText(std::string_view richText);
/// A command's description as the console lists it next to its name: plain text without surrounding blank
/// space, and without a leading "name - " that only repeats the command's name.
std::string ConsoleDescription(const ConsoleCommand& command);

struct ConsoleResult
{
    bool Ok = false;
    std::string Message; // why it failed; on success what the command returned or printed, if anything
};

/// One registration per name and parameter count: registering the same name with the same count again
/// replaces it (and logs it); other counts stand beside it. Names match without regard to case.
/// Main thread only.
class ConsoleRegistry
{
public:
    static constexpr size_t MaxParams = 4;
    static constexpr size_t MaxHistory = 100;

    ConsoleRegistry();

    void Register(ConsoleCommand command);

    /// Registers any callable, its parameters (int, int64_t, float, double, bool, std::string,
    /// std::string_view) read from its signature. A std::string result is shown, a bool result is shown as
    /// "True"/"False", a result with Forget() (a task) is started and not waited for; others are dropped.
    template <class F> void Add(std::string name, std::string description, F&& callable);

    // The one-argument forms most commands use.
    void Register(std::string name, std::string description, std::function<void()> handler);
    void RegisterInt(std::string name, std::string description, std::function<void(int)> handler);
    void RegisterInt64(std::string name, std::string description, std::function<void(int64_t)> handler);
    void RegisterFloat(std::string name, std::string description, std::function<void(float)> handler);
    void RegisterBool(std::string name, std::string description, std::function<void(bool)> handler);
    void RegisterString(std::string name, std::string description, std::function<void(const std::string&)> handler);

    /// Removes every registration of the name.
    bool Unregister(std::string_view name);
    bool Has(std::string_view name) const;
    const ConsoleCommand* Find(std::string_view name, size_t paramCount) const;

    /// Adds "help" (lists the commands) and "history" when no command of that name exists.
    void RegisterBuiltins();

    /// Every registration, sorted by name, then parameter count.
    std::vector<const ConsoleCommand*> Commands() const;
    /// "name <int> <int> - description" per registration, in plain text; a description of several lines
    /// goes on in lines indented by four spaces.
    std::string HelpText() const;
    /// Distinct names starting with the prefix (case-insensitive), sorted.
    std::vector<std::string> Complete(std::string_view prefix) const;

    /// Parses one line and runs the matching registration: arguments are split at spaces ("double quotes"
    /// keep spaces), the registration with that many parameters is chosen (a last text parameter takes the
    /// rest of the line), and each argument is converted. Never throws: unknown commands, bad arguments and
    /// errors of the command come back as a failed result with a clear message. A command that rejects its
    /// arguments (std::invalid_argument) is answered "refused its arguments" and goes no further; any other
    /// exception of a command is also reported to the EngineLog as an exception line, where crash handling
    /// listens. Non-empty lines go to the history.
    ConsoleResult Execute(std::string_view line);

    /// Lets a running command add a line to the result shown to the user.
    void Print(std::string_view text);

    const std::deque<std::string>& History() const { return history_; }

private:
    template <class T> static constexpr ConsoleArgType ArgTypeOf();
    template <class T> static decltype(auto) ArgFrom(const ConsoleValue& value);
    template <class R> static std::optional<std::string> ResultText(R&& result);

    // By lower-case name, then parameter count.
    std::map<std::string, std::map<size_t, ConsoleCommand>, std::less<>> commands_;
    std::deque<std::string> history_;
    std::string output_;
    bool running_ = false;
};

namespace detail {

template <class T> struct CallableTraits : CallableTraits<decltype(&std::remove_cvref_t<T>::operator())>
{};
template <class R, class... A> struct CallableTraits<R (*)(A...)>
{
    using Result = R;
    using Args = std::tuple<std::remove_cvref_t<A>...>;
};
template <class R, class... A> struct CallableTraits<R(A...)> : CallableTraits<R (*)(A...)>
{};
template <class C, class R, class... A> struct CallableTraits<R (C::*)(A...)> : CallableTraits<R (*)(A...)>
{};
template <class C, class R, class... A> struct CallableTraits<R (C::*)(A...) const> : CallableTraits<R (*)(A...)>
{};
template <class R, class... A> struct CallableTraits<std::function<R(A...)>> : CallableTraits<R (*)(A...)>
{};

} // namespace detail

template <class T> constexpr ConsoleArgType ConsoleRegistry::ArgTypeOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return ConsoleArgType::Bool;
    else if constexpr (std::is_same_v<T, int>)
        return ConsoleArgType::Int;
    else if constexpr (std::is_same_v<T, int64_t>)
        return ConsoleArgType::Int64;
    else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
        return ConsoleArgType::Float;
    else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>)
        return ConsoleArgType::String;
    else
        static_assert(sizeof(T) == 0, "console arguments are int, int64_t, float, double, bool or text");
}

template <class T> decltype(auto) ConsoleRegistry::ArgFrom(const ConsoleValue& value)
{
    if constexpr (std::is_same_v<T, double>)
        return static_cast<double>(std::get<float>(value));
    else if constexpr (std::is_same_v<T, std::string_view>)
        return std::string_view(std::get<std::string>(value));
    else
        return (std::get<T>(value));
}

template <class R> std::optional<std::string> ConsoleRegistry::ResultText(R&& result)
{
    using U = std::remove_cvref_t<R>;
    if constexpr (std::is_same_v<U, bool>)
        return std::string(result ? "True" : "False");
    else if constexpr (std::is_convertible_v<U, std::string_view>)
        return std::string(std::string_view(result));
    else if constexpr (requires { result.Forget(); }) {
        result.Forget(); // started already; the console does not wait for it
        return std::nullopt;
    } else
        return std::nullopt;
}

template <class F> void ConsoleRegistry::Add(std::string name, std::string description, F&& callable)
{
    using Traits = detail::CallableTraits<std::remove_cvref_t<F>>;
    using Args = typename Traits::Args;
    using R = typename Traits::Result;
    constexpr size_t count = std::tuple_size_v<Args>;
    static_assert(count <= MaxParams, "a console command takes at most four arguments");

    ConsoleCommand command;
    command.Name = std::move(name);
    command.Description = std::move(description);
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        command.Params = {ArgTypeOf<std::tuple_element_t<I, Args>>()...};
    }
    (std::make_index_sequence<count>{});
    command.Handler =
        [fn = std::forward<F>(callable)](std::span<const ConsoleValue> values) mutable -> std::optional<std::string> {
        return [&]<size_t... I>(std::index_sequence<I...>)->std::optional<std::string>
        {
            if constexpr (std::is_void_v<R>) {
                fn(ArgFrom<std::tuple_element_t<I, Args>>(values[I])...);
                return std::nullopt;
            } else {
                return ResultText(fn(ArgFrom<std::tuple_element_t<I, Args>>(values[I])...));
            }
        }
        (std::make_index_sequence<count>{});
    };
    Register(std::move(command));
}

} // namespace engine
