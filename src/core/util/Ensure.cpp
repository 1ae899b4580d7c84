/*
 * Turns a failed condition into one text that is either thrown or logged. The overloads taking a
 * source location pass on to those with explicit member, file and line, and both paths share
 * AssertionText. The member name is parsed and the text built only after a failure, so a passing
 * check stays cheap.
 */
#include "core/util/Ensure.hpp"

#include "core/shared/Errors.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Core {

std::string Ensure::MemberName(std::string_view signature)
{
    auto paren = signature.find('(');
    // Without a parenthesis the whole signature is kept, as substr accepts npos for the length.
    std::string_view head = signature.substr(0, paren);
    // Drop template arguments at the end of the name, e.g. "Foo<int>::Bar<T>".
    while (!head.empty() && head.back() == '>') {
        // Walks back to the matching "<", counting depth so that nested arguments such as
        // "Load<Map<int>>" go in one piece. If no match exists, i reaches 0 and the empty head
        // ends the outer loop.
        int depth = 0;
        size_t i = head.size();
        while (i > 0) {
            --i;
            if (head[i] == '>') ++depth;
            if (head[i] == '<' && --depth == 0) break;
        }
        head = head.substr(0, i);
    }
    // "*" and "&" are in the set because a compiler may write a return type right against the
    // name, as in "int *Load".
    const auto cut = head.find_last_of(": *&");
    return std::string(cut == std::string_view::npos ? head : head.substr(cut + 1));
}

std::string Ensure::AssertionText(std::string_view msg, std::string_view member, std::string_view file, int line)
{
    // Reduce to the file name; paths from either platform.
    const auto slash = file.find_last_of("\\/");
    if (slash != std::string_view::npos) file = file.substr(slash + 1);
    std::string text = "Assertion failed";
    // Without a message the brackets are left out too.
    if (!msg.empty()) text += " (" + std::string(msg) + ")";
    text += " in " + std::string(member) + " at " + std::string(file) + ":" + std::to_string(line);
    return text;
}

void Ensure::That(bool condition, std::string_view msg, std::source_location where)
{
    if (!condition)
        That(false, msg, MemberName(where.function_name()), where.file_name(), static_cast<int>(where.line()));
}

void Ensure::That(bool condition, std::string_view msg, std::string_view member, std::string_view file, int line)
{
    if (!condition) throw InvalidOperationError(AssertionText(msg, member, file, line));
}

bool Ensure::Should(bool condition, std::string_view msg, std::source_location where)
{
    if (condition) return true;
    return Should(false, msg, MemberName(where.function_name()), where.file_name(), static_cast<int>(where.line()));
}

bool Ensure::Should(bool condition, std::string_view msg, std::string_view member, std::string_view file, int line)
{
    if (condition) return true;
    // The text is ready-made, so it goes through a placeholder rather than being parsed as a template.
    engine::Log::Error("{Assertion}", AssertionText(msg, member, file, line));
    return false;
}

} // namespace QMX::Core
