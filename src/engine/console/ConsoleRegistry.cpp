/*
 * Keeps console commands by lower-case name, with one form per argument count, and runs typed
 * lines against them. Execute splits a line into tokens, picks a form, converts the arguments to
 * its types and calls the handler, answering mistakes with a message instead of an exception.
 * While a handler runs, Print gathers text that becomes part of the answer, so output and the
 * running flag are shared state that Execute sets up and resets. Help, completion and the
 * suggestions for unknown commands read the same command table.
 */
#include "engine/console/ConsoleRegistry.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "engine/log/EngineLog.hpp"
#include "engine/log/Log.hpp"

namespace engine {

namespace {

const Logger& ConsoleLog()
{
    // Built on first use, so it does not depend on the order in which static objects are set up.
    static const Logger log{"Console"};
    return log;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    // The lambda takes unsigned char because tolower is undefined for negative char values, which
    // bytes outside ASCII can be.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Returns a view into the same text, so that text must outlive the result.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// A space would split the name when a line is tokenized, and Execute refuses a line that starts
// with a quote, so names may hold neither.
bool ValidName(std::string_view name)
{
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) { return IsSpace(c) || c == '"'; });
}

struct Token
{
    // Without the surrounding quotes; an empty pair of quotes gives an empty text.
    std::string Text;
    size_t Begin; // where it starts in the line, quote included
};

// Splits at whitespace; "double quotes" keep spaces. Returns false for an unterminated quote.
bool Tokenize(std::string_view line, std::vector<Token>& tokens)
{
    // The line say "a b" c gives the texts say, a b and c, beginning at 0, 4 and 10. A quote
    // counts only at the start of a token; inside a word it is an ordinary character.
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        if (i >= line.size()) break;
        const size_t begin = i;
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            tokens.push_back({std::string(line.substr(i + 1, close - i - 1)), begin});
            i = close + 1;
        } else {
            while (i < line.size() && !IsSpace(line[i]))
                ++i;
            tokens.push_back({std::string(line.substr(begin, i - begin)), begin});
        }
    }
    return true;
}

/// The rich-text tags a label understands, by name (closing forms too); "br" is a line break.
constexpr std::string_view kRichTags[] = {"b", "s", "nobr", "color", "size", "sprite", "br"};

/// The tag's name when `body` (what stands between the angle brackets) is one of kRichTags, else empty.
std::string_view RichTagName(std::string_view body)
{
    // Closing forms match by the same name once the slash is gone.
    if (!body.empty() && body.front() == '/') body.remove_prefix(1);
    // The name ends at a value or a space, so color=#fff is looked up as color. With neither, the
    // whole body is the name.
    const size_t end = body.find_first_of("= ");
    const std::string name = Lower(body.substr(0, end));
    for (std::string_view tag : kRichTags)
        if (name == tag) {
            // "<b >" or "< b>" is prose; a tag with a value needs one ("<color=#fff>").
            if (end != std::string_view::npos && body[end] == ' ' && tag != "sprite") return {};
            // Returns the table's entry, not a view of the local lower-case copy, which dies with
            // this call.
            return tag;
        }
    return {};
}

} // namespace

// Drops the known tags and keeps other angle brackets as text: "<b>Hi</b> x<y>" becomes "Hi x<y>".
std::string ConsolePlainText(std::string_view richText)
{
    std::string out;
    out.reserve(richText.size());
    size_t i = 0;
    while (i < richText.size()) {
        const size_t close = richText[i] == '<' ? richText.find('>', i + 1) : std::string_view::npos;
        if (close != std::string_view::npos) {
            const std::string_view tag = RichTagName(richText.substr(i + 1, close - i - 1));
            if (!tag.empty()) {
                if (tag == "br") out += '\n';
                i = close + 1;
                continue;
            }
        }
        // For an unknown tag only this one character is copied and the scan goes on right behind
        // it, so a known tag further in is still found.
        out += richText[i++];
    }
    return out;
}

// Strips a leading repeat of the command's own name, whatever its case: for a command named help,
// "Help - Lists the commands" becomes "Lists the commands". Listings that already show the name
// then do not show it twice.
std::string ConsoleDescription(const ConsoleCommand& command)
{
    std::string text = ConsolePlainText(command.Description);
    std::string_view trimmed = Trim(text);
    const std::string repeat = Lower(command.Name) + " - ";
    if (trimmed.size() > repeat.size() && Lower(trimmed.substr(0, repeat.size())) == repeat)
        trimmed = Trim(trimmed.substr(repeat.size()));
    // Copied into a new string because the view points into the local text.
    return std::string(trimmed);
}

namespace {

// Builds the form shown in help and errors, such as "give <int> <text>".
std::string Usage(const ConsoleCommand& cmd)
{
    std::string usage = cmd.Name;
    for (auto type : cmd.Params) {
        usage += ' ';
        usage += ConsoleArgTypeHint(type);
    }
    return usage;
}

// Converts one argument; returns an error message or empty.
std::string Convert(ConsoleArgType type, const std::string& text, ConsoleValue& out)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars does not accept a leading plus, so "+5" is read from the 5. Text arguments keep
    // their plus, since they are taken from the whole string.
    if (first != last && *first == '+') ++first;
    const std::string got = ", got '" + text + "'";
    switch (type) {
    case ConsoleArgType::String:
        out = text;
        return {};
    case ConsoleArgType::Int: {
        int value = 0;
        auto [ptr, ec] = std::from_chars(first, last, value);
        // The range message is given only when the whole argument was digits: 99999999999 is out
        // of range, while 99999999999x is simply not a whole number.
        if (ec == std::errc::result_out_of_range && ptr == last) return "expects a whole number in the int range" + got;
        // Input left over after the number is refused, so neither "12abc" nor "1.5" passes as 12
        // or 1.
        if (ec != std::errc() || ptr != last || first == last) return "expects a whole number" + got;
        out = value;
        return {};
    }
    case ConsoleArgType::Int64: {
        int64_t value = 0;
        auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec == std::errc::result_out_of_range && ptr == last)
            return "expects a whole number in the 64-bit range" + got;
        if (ec != std::errc() || ptr != last || first == last) return "expects a whole number" + got;
        out = value;
        return {};
    }
    case ConsoleArgType::Float: {
        float value = 0;
        auto [ptr, ec] = std::from_chars(first, last, value);
        // from_chars also reads "inf" and "nan", which the finite check turns away.
        if (ec != std::errc() || ptr != last || first == last || !std::isfinite(value)) return "expects a number" + got;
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
        return "expects true or false" + got;
    }
    case ConsoleArgType::None:
        // Register refuses this type, so a registered command does not get here.
        break;
    }
    return "has an argument of unknown type";
}

std::string CountText(size_t n)
{
    return n == 1 ? "1 argument" : std::to_string(n) + " arguments";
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
    case ConsoleArgType::Int64:
        return "<int64>";
    }
    return "";
}

ConsoleRegistry::ConsoleRegistry() = default;

// A command that breaks the rules is logged and dropped without an exception, so the caller
// carries on and the name stays as it was.
void ConsoleRegistry::Register(ConsoleCommand command)
{
    const std::string_view trimmed = Trim(command.Name);
    const bool typesOk = std::none_of(command.Params.begin(), command.Params.end(),
                                      [](ConsoleArgType t) { return t == ConsoleArgType::None; });
    if (!ValidName(trimmed) || !command.Handler || command.Params.size() > MaxParams || !typesOk) {
        ConsoleLog().Error("Console command {Name} was not registered: it needs a one-word name, a handler and at "
                           "most four typed arguments",
                           command.Name);
        return;
    }
    command.Name = std::string(trimmed);
    // Forms are told apart by argument count alone. One name can have a form with one argument and
    // another with two, but a second form with one argument replaces the first even if its type
    // differs.
    auto& forms = commands_[Lower(command.Name)];
    // Taken before the command is moved into the map below.
    const size_t count = command.Params.size();
    if (forms.count(count))
        ConsoleLog().Warning("Console command {Name} with {Count} arguments registered again; the new one replaces "
                             "the old one",
                             command.Name, count);
    forms.insert_or_assign(count, std::move(command));
}

void ConsoleRegistry::Register(std::string name, std::string description, std::function<void()> handler)
{
    // An empty handler is passed on as null, so the check in Register logs it and nothing is
    // stored. The typed variants below do the same with their own parameter type.
    if (!handler) return Register(ConsoleCommand{std::move(name), std::move(description), {}, nullptr});
    Add(std::move(name), std::move(description), std::move(handler));
}

void ConsoleRegistry::RegisterInt(std::string name, std::string description, std::function<void(int)> handler)
{
    if (!handler)
        return Register(ConsoleCommand{std::move(name), std::move(description), {ConsoleArgType::Int}, nullptr});
    Add(std::move(name), std::move(description), std::move(handler));
}

void ConsoleRegistry::RegisterInt64(std::string name, std::string description, std::function<void(int64_t)> handler)
{
    if (!handler)
        return Register(ConsoleCommand{std::move(name), std::move(description), {ConsoleArgType::Int64}, nullptr});
    Add(std::move(name), std::move(description), std::move(handler));
}

void ConsoleRegistry::RegisterFloat(std::string name, std::string description, std::function<void(float)> handler)
{
    if (!handler)
        return Register(ConsoleCommand{std::move(name), std::move(description), {ConsoleArgType::Float}, nullptr});
    Add(std::move(name), std::move(description), std::move(handler));
}

void ConsoleRegistry::RegisterBool(std::string name, std::string description, std::function<void(bool)> handler)
{
    if (!handler)
        return Register(ConsoleCommand{std::move(name), std::move(description), {ConsoleArgType::Bool}, nullptr});
    Add(std::move(name), std::move(description), std::move(handler));
}

void ConsoleRegistry::RegisterString(std::string name, std::string description,
                                     std::function<void(const std::string&)> handler)
{
    if (!handler)
        return Register(ConsoleCommand{std::move(name), std::move(description), {ConsoleArgType::String}, nullptr});
    Add(std::move(name), std::move(description), std::move(handler));
}

bool ConsoleRegistry::Unregister(std::string_view name)
{
    // Removes the name with all its forms, whatever their argument counts.
    return commands_.erase(Lower(Trim(name))) > 0;
}

bool ConsoleRegistry::Has(std::string_view name) const
{
    return commands_.find(Lower(Trim(name))) != commands_.end();
}

// The pointer refers to the registry's own entry, so do not hold it across a change to the
// commands.
const ConsoleCommand* ConsoleRegistry::Find(std::string_view name, size_t paramCount) const
{
    auto it = commands_.find(Lower(Trim(name)));
    if (it == commands_.end()) return nullptr;
    auto form = it->second.find(paramCount);
    return form == it->second.end() ? nullptr : &form->second;
}

void ConsoleRegistry::RegisterBuiltins()
{
    // The check lets a command registered earlier under this name win, and a second call does not
    // replace the first. The handler captures this registry, which must therefore stay at its
    // address while the command can run.
    if (!Has("help")) Add("help", "Lists the commands", [this] { return HelpText(); });
    if (!Has("history"))
        Add("history", "Shows the last commands", [this] {
            std::string text;
            // The line that asked for the history is in the list too, since Execute records a line
            // before running it.
            for (const auto& line : history_) {
                if (!text.empty()) text += '\n';
                text += line;
            }
            return text;
        });
}

std::vector<const ConsoleCommand*> ConsoleRegistry::Commands() const
{
    std::vector<const ConsoleCommand*> out;
    // A command with two forms appears twice, once for each.
    for (const auto& [key, forms] : commands_)
        for (const auto& [count, cmd] : forms)
            out.push_back(&cmd);
    return out;
}

std::string ConsoleRegistry::HelpText() const
{
    std::string text;
    for (const auto* cmd : Commands()) {
        if (!text.empty()) text += '\n';
        text += Usage(*cmd);
        const std::string description = ConsoleDescription(*cmd);
        if (description.empty()) continue;
        text += " - ";
        for (char c : description) {
            text += c;
            // Indents the further lines of a description, which come from its line breaks, so they
            // stand apart from the next command.
            if (c == '\n') text += "    ";
        }
    }
    return text;
}

std::vector<std::string> ConsoleRegistry::Complete(std::string_view prefix) const
{
    const std::string p = Lower(Trim(prefix));
    std::vector<std::string> out;
    // In a sorted map the names sharing a prefix lie side by side, so the walk starts at the first
    // candidate and stops at the first name that differs. An empty prefix matches every command.
    for (auto it = commands_.lower_bound(p); it != commands_.end() && it->first.compare(0, p.size(), p) == 0; ++it)
        if (!it->second.empty()) out.push_back(it->second.begin()->second.Name);
    return out;
}

void ConsoleRegistry::Print(std::string_view text)
{
    // Text printed while no command runs is dropped, as there is no answer to carry it.
    if (!running_) return;
    if (!output_.empty()) output_ += '\n';
    output_ += text;
}

// The handler is called only after a form was found and each argument converted, so a mistake in
// the last argument leaves nothing half done.
ConsoleResult ConsoleRegistry::Execute(std::string_view line)
{
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty()) return {false, "Type a command; 'help' lists them"};
    // Recorded before parsing, so a mistyped line can be recalled and corrected. Repeating the
    // last line adds no second entry.
    if (history_.empty() || history_.back() != trimmed) {
        history_.emplace_back(trimmed);
        if (history_.size() > MaxHistory) history_.pop_front();
    }

    std::vector<Token> tokens;
    if (!Tokenize(trimmed, tokens)) return {false, "The line has an unterminated quote"};
    // There is at least one token here, because the trimmed line is not empty.
    const std::string name = tokens.front().Text;
    auto it = commands_.find(Lower(name));
    // A quoted first word is not accepted as a command, even when its text matches one.
    if (it == commands_.end() || it->second.empty() || trimmed.front() == '"') {
        std::string message = "Unknown command '" + name + "'";
        // Suggestions share the first three letters: "helo" looks up "hel" and finds help.
        const auto similar = Complete(std::string_view(name).substr(0, std::min<size_t>(name.size(), 3)));
        // An empty name, from a line starting with an empty pair of quotes, would match every
        // command, so it gets the general hint instead.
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
    // A handler that calls Execute is refused here, because a nested run would clear the outer
    // command's output and reset its running flag.
    if (running_) return {false, "Command '" + name + "' cannot run while another command runs"};

    const auto& forms = it->second;
    std::vector<std::string> args;
    // Token 0 is the command's name. Only the texts are moved out; the start positions are still
    // needed below.
    for (size_t i = 1; i < tokens.size(); ++i)
        args.push_back(std::move(tokens[i].Text));

    // The form with as many parameters as arguments; else one whose last text parameter takes the rest.
    const ConsoleCommand* chosen = nullptr;
    if (auto exact = forms.find(args.size()); exact != forms.end()) {
        chosen = &exact->second;
    } else {
        // Goes from the form with the most parameters down, so the one that splits off the most
        // separate arguments wins.
        for (auto f = forms.rbegin(); f != forms.rend(); ++f) {
            const auto& params = f->second.Params;
            if (!params.empty() && params.size() < args.size() && params.back() == ConsoleArgType::String) {
                chosen = &f->second;
                // With token 0 being the name, this index is the token of the last parameter. For
                // "say 5 hello big world" and the form <int> <text>, it is token 2, so the
                // arguments become "5" and "hello big world".
                const size_t restAt = tokens[params.size()].Begin;
                args.resize(params.size());
                // Cut from the line itself, so inner spaces and quotes stay as typed.
                args.back() = std::string(trimmed.substr(restAt));
                break;
            }
        }
    }
    std::string usage;
    for (const auto& [count, form] : forms)
        usage += (usage.empty() ? "" : " | ") + Usage(form);
    const std::string commandName = "Command '" + forms.begin()->second.Name + "'";
    if (!chosen) {
        std::string message;
        // An expected count is named only when there is a single form; with several, the usage
        // text lists them.
        if (forms.size() == 1 && forms.begin()->first == 0)
            message = commandName + " takes no argument";
        else if (forms.size() == 1 && args.empty())
            message = commandName + " needs " + CountText(forms.begin()->first);
        else
            message = commandName + " takes " +
                      (forms.size() == 1 ? CountText(forms.begin()->first) : std::string("other arguments")) +
                      ", got " + std::to_string(args.size());
        return {false, message + " (usage: " + usage + ")"};
    }

    // Both ways of choosing a form leave exactly as many arguments as it has parameters, which
    // keeps the index into Params in range.
    std::vector<ConsoleValue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        if (std::string error = Convert(chosen->Params[i], args[i], values[i]); !error.empty()) {
            // The position is given, counted from 1, only when there is more than one argument to
            // confuse it with.
            const std::string which = args.size() > 1 ? " argument " + std::to_string(i + 1) : std::string();
            return {false, commandName + which + " " + error + " (usage: " + usage + ")"};
        }
    }

    // Copied: the command may re-register or remove itself.
    const ConsoleCommand command = *chosen;
    output_.clear();
    // Lets Print through and blocks nested runs. The catch-all below ensures that the reset after
    // the handler is reached even when it throws.
    running_ = true;
    ConsoleResult result{true, {}};
    std::optional<std::string> returned;
    std::exception_ptr failure;
    // The order of the handlers matters: invalid_argument derives from std::exception, so it has
    // to be caught first to count as a refusal.
    try {
        returned = command.Handler(values);
    } catch (const std::invalid_argument& ex) {
        // A value the command cannot use (an id it does not know) is a typing mistake to answer, not a crash.
        result = {false, "Command '" + command.Name + "' refused its arguments: " + ex.what()};
        // Only a warning, with no failure kept, so a refused value does not reach the exception
        // log.
        ConsoleLog().Warning("Console command {Name} refused its arguments: {Reason}", command.Name,
                             std::string(ex.what()));
    } catch (const std::exception& ex) {
        result = {false, "Command '" + command.Name + "' failed: " + ex.what()};
        // Held until the end, so the error is reported once the flag and the output are reset and
        // the registry can take another command.
        failure = std::current_exception();
    } catch (...) {
        // Something thrown that is not a std::exception has no text to show.
        result = {false, "Command '" + command.Name + "' failed"};
        failure = std::current_exception();
    }
    running_ = false;
    // Printed text comes first, then the returned text on a new line. After a failure the answer
    // is the error alone.
    if (result.Ok) {
        result.Message = std::move(output_);
        if (returned && !returned->empty()) result.Message += (result.Message.empty() ? "" : "\n") + *returned;
    }
    // Drops what a failed command printed, and gives the moved-from string a known state after a
    // successful one.
    output_.clear();
    // Like any uncaught error of frame code, a command's error reaches the engine log as an exception,
    // where crash handling listens.
    if (failure) EngineLog::Exception(failure);
    return result;
}

} // namespace engine
