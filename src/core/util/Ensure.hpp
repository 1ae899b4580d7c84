#pragma once

/// Assertions: That throws, Should logs an error and lets the caller decide how to go on.

#include <source_location>
#include <string>
#include <string_view>

namespace QMX::Core {

class Ensure
{
public:
    /// Throws InvalidOperationError with the assertion text when the condition is false.
    static void That(bool condition, std::string_view msg = {},
                     std::source_location where = std::source_location::current());
    static void That(bool condition, std::string_view msg, std::string_view member, std::string_view file, int line);

    /// Logs the assertion text at error level when the condition is false; returns the condition.
    static bool Should(bool condition, std::string_view msg = {},
                       std::source_location where = std::source_location::current());
    static bool Should(bool condition, std::string_view msg, std::string_view member, std::string_view file, int line);

    /// "Assertion failed (msg) in member at file:line", the file reduced to its name.
    static std::string AssertionText(std::string_view msg, std::string_view member, std::string_view file, int line);
    /// The bare member name of a compiler function signature ("void Store::Load(int)" gives "Load").
    static std::string MemberName(std::string_view functionSignature);
};

} // namespace QMX::Core
