#include "engine/console/ConsoleRegistry.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <system_error>

#include "engine/log/Log.hpp"

namespace engine {

namespace {

const Logger& ConsoleLog()
{
    static const Logger log{"Console"};
    return log;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool HasInnerSpace(std::string_view s)
{
    return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// Parses the argument text for a command; returns an error message or empty.
std::string ParseArgument(const ConsoleCommand& cmd, std::string_view text, ConsoleValue& out)
{
    const std::string name = "Command '" + cmd.Name + "'";
    if (cmd.ArgType == ConsoleArgType::None) {
        if (!text.empty()) return name + " takes no argument";
        out = std::monostate{};
        return {};
    }
    if (cmd.ArgType == ConsoleArgType::String) {
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
            text = text.substr(1, text.size() - 2);
        else if (text.empty())
            return name + " needs a text argument";
        out = std::string(text);
        return {};
    }
    if (text.empty()) return name + " needs an argument " + std::string(ConsoleArgTypeHint(cmd.ArgType));
    if (HasInnerSpace(text)) return name + " takes one argument, got '" + std::string(text) + "'";

    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') ++first;
    switch (cmd.ArgType) {
    case ConsoleArgType::Int: {
        int value = 0;
        auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec == std::errc::result_out_of_range)
            return name + " expects a whole number in the int range, got '" + std::string(text) + "'";
        if (ec != std::errc() || ptr != last || first == last)
            return name + " expects a whole number, got '" + std::string(text) + "'";
        out = value;
        return {};
    }
    case ConsoleArgType::Float: {
        float value = 0;
        auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec != std::errc() || ptr != last || first == last || !std::isfinite(value))
            return name + " expects a number, got '" + std::string(text) + "'";
        out = value;
        return {};
    }
    case ConsoleArgType::Bool: {
        const std::string v = Lower(text);
        if (v == "true" || v == "1" || v == "on" || v == "yes") {
            out = true;
            return {};
        }
        if (v == "false" || v == "0" || v == "off" || v == "no") {
            out = false;
            return {};
        }
        return name + " expects true or false, got '" + std::string(text) + "'";
    }
    default:
        return name + " has an unknown argument type";
    }
}

} // namespace

std::string_view ConsoleArgTypeHint(ConsoleArgType type)
{
    switch (type) {
    case ConsoleArgType::None:
        return "";
    case ConsoleArgType::Int:
        return "<int>";
    case ConsoleArgType::Float:
        return "<float>";
    case ConsoleArgType::Bool:
        return "<bool>";
    case ConsoleArgType::String:
        return "<text>";
    }
    return "";
}

ConsoleRegistry::ConsoleRegistry() = default;

void ConsoleRegistry::Register(ConsoleCommand command)
{
    const std::string_view trimmed = Trim(command.Name);
    if (trimmed.empty() || HasInnerSpace(trimmed) || !command.Handler) {
        ConsoleLog().Error("Console command {Name} was not registered: it needs a one-word name and a handler",
                           command.Name);
        return;
    }
    command.Name = std::string(trimmed);
    std::string key = Lower(command.Name);
    if (commands_.count(key))
        ConsoleLog().Warning("Console command {Name} registered again; the new one replaces the old one", command.Name);
    commands_.insert_or_assign(std::move(key), std::move(command));
}

void ConsoleRegistry::Register(std::string name, std::string description, std::function<void()> handler)
{
    Register(ConsoleCommand{
        std::move(name), std::move(description), ConsoleArgType::None,
        handler ? std::function<void(const ConsoleValue&)>([h = std::move(handler)](const ConsoleValue&) { h(); })
                : nullptr});
}

void ConsoleRegistry::RegisterInt(std::string name, std::string description, std::function<void(int)> handler)
{
    Register(ConsoleCommand{std::move(name), std::move(description), ConsoleArgType::Int,
                            handler ? std::function<void(const ConsoleValue&)>(
                                          [h = std::move(handler)](const ConsoleValue& v) { h(std::get<int>(v)); })
                                    : nullptr});
}

void ConsoleRegistry::RegisterFloat(std::string name, std::string description, std::function<void(float)> handler)
{
    Register(ConsoleCommand{std::move(name), std::move(description), ConsoleArgType::Float,
                            handler ? std::function<void(const ConsoleValue&)>(
                                          [h = std::move(handler)](const ConsoleValue& v) { h(std::get<float>(v)); })
                                    : nullptr});
}

void ConsoleRegistry::RegisterBool(std::string name, std::string description, std::function<void(bool)> handler)
{
    Register(ConsoleCommand{std::move(name), std::move(description), ConsoleArgType::Bool,
                            handler ? std::function<void(const ConsoleValue&)>(
                                          [h = std::move(handler)](const ConsoleValue& v) { h(std::get<bool>(v)); })
                                    : nullptr});
}

void ConsoleRegistry::RegisterString(std::string name, std::string description,
                                     std::function<void(const std::string&)> handler)
{
    Register(ConsoleCommand{std::move(name), std::move(description), ConsoleArgType::String,
                            handler
                                ? std::function<void(const ConsoleValue&)>(
                                      [h = std::move(handler)](const ConsoleValue& v) { h(std::get<std::string>(v)); })
                                : nullptr});
}

bool ConsoleRegistry::Unregister(std::string_view name)
{
    return commands_.erase(Lower(Trim(name))) > 0;
}

bool ConsoleRegistry::Has(std::string_view name) const
{
    return Find(name) != nullptr;
}

const ConsoleCommand* ConsoleRegistry::Find(std::string_view name) const
{
    auto it = commands_.find(Lower(Trim(name)));
    return it == commands_.end() ? nullptr : &it->second;
}

void ConsoleRegistry::RegisterBuiltins()
{
    if (!Has("help")) Register("help", "Lists the commands", [this] { Print(HelpText()); });
    if (!Has("history"))
        Register("history", "Shows the last commands", [this] {
            std::string text;
            for (const auto& line : history_) {
                if (!text.empty()) text += '\n';
                text += line;
            }
            Print(text);
        });
}

std::vector<const ConsoleCommand*> ConsoleRegistry::Commands() const
{
    std::vector<const ConsoleCommand*> out;
    out.reserve(commands_.size());
    for (const auto& [key, cmd] : commands_)
        out.push_back(&cmd);
    return out;
}

std::string ConsoleRegistry::HelpText() const
{
    std::string text;
    for (const auto* cmd : Commands()) {
        if (!text.empty()) text += '\n';
        text += cmd->Name;
        if (cmd->ArgType != ConsoleArgType::None) {
            text += ' ';
            text += ConsoleArgTypeHint(cmd->ArgType);
        }
        if (!cmd->Description.empty()) {
            text += " - ";
            text += cmd->Description;
        }
    }
    return text;
}

std::vector<std::string> ConsoleRegistry::Complete(std::string_view prefix) const
{
    const std::string p = Lower(Trim(prefix));
    std::vector<std::string> out;
    for (auto it = commands_.lower_bound(p); it != commands_.end() && it->first.compare(0, p.size(), p) == 0; ++it)
        out.push_back(it->second.Name);
    return out;
}

void ConsoleRegistry::Print(std::string_view text)
{
    if (!running_) return;
    if (!output_.empty()) output_ += '\n';
    output_ += text;
}

ConsoleResult ConsoleRegistry::Execute(std::string_view line)
{
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty()) return {false, "Type a command; 'help' lists them"};
    if (history_.empty() || history_.back() != trimmed) {
        history_.emplace_back(trimmed);
        if (history_.size() > MaxHistory) history_.pop_front();
    }

    size_t split = 0;
    while (split < trimmed.size() && !std::isspace(static_cast<unsigned char>(trimmed[split])))
        ++split;
    const std::string_view name = trimmed.substr(0, split);
    const std::string_view argText = Trim(trimmed.substr(split));

    const ConsoleCommand* found = Find(name);
    if (!found) {
        std::string message = "Unknown command '" + std::string(name) + "'";
        const auto similar = Complete(name.substr(0, std::min<size_t>(name.size(), 3)));
        if (!similar.empty() && !name.empty()) {
            message += "; did you mean";
            for (size_t i = 0; i < similar.size() && i < 3; ++i)
                message += (i ? ", " : " ") + similar[i];
            message += "?";
        } else {
            message += "; 'help' lists the commands";
        }
        return {false, message};
    }
    if (running_) return {false, "Command '" + found->Name + "' cannot run another command"};

    ConsoleValue value;
    if (std::string error = ParseArgument(*found, argText, value); !error.empty()) {
        std::string usage = found->Name;
        if (found->ArgType != ConsoleArgType::None) usage += " " + std::string(ConsoleArgTypeHint(found->ArgType));
        return {false, error + " (usage: " + usage + ")"};
    }

    // Copied: the handler may re-register or unregister its own command.
    const ConsoleCommand command = *found;
    output_.clear();
    running_ = true;
    ConsoleResult result{true, {}};
    try {
        command.Handler(value);
    } catch (const std::exception& ex) {
        ConsoleLog().Error(ex, "Console command {Name} failed", command.Name);
        result = {false, "Command '" + command.Name + "' failed: " + ex.what()};
    } catch (...) {
        result = {false, "Command '" + command.Name + "' failed"};
    }
    running_ = false;
    if (result.Ok) result.Message = std::move(output_);
    output_.clear();
    return result;
}

} // namespace engine
