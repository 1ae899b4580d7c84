#pragma once

/// Fills the placeholders of a translated text:
///   "{0}", "{1:N0}"                    the argument, with a .NET-style format
///   "{1:choose(0|1):km|mi}"            the option at the position of the argument's text in the list; one
///                                      extra option is the default; an argument not given has the text ""
///   "{0:plural:{} box|{} boxes}"       English plural forms: one|other, or zero|one|other
///   "{{" and "}}"                      literal braces; "{}" inside an option is the argument itself
/// Numbers are written in the given culture (decimal and group separators); a choice compares the argument's
/// invariant text. A placeholder that cannot be filled (no such argument, malformed) stays as written; nothing
/// throws.

#include <span>
#include <string>
#include <string_view>

#include "engine/log/LogValue.hpp"
#include "engine/text/NetFormat.hpp"

namespace engine {

std::string FormatTranslatedText(std::string_view text, std::span<const LogValue> args,
                                 const NumberCulture& culture = NumberCulture::Invariant());

} // namespace engine
