#pragma once

/// Renders message templates: "{Name}" placeholders bound to arguments by position, "{Name:F2}" formats,
/// "{Name,8}" alignment, "{{" and "}}" escapes. Never throws: a malformed template renders as written.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/log/LogValue.hpp"

namespace engine {

using LogProperties = std::vector<std::pair<std::string, LogValue>>;

struct RenderedTemplate
{
    std::string Message;
    LogProperties Properties; // one per distinct placeholder name that received an argument, in template order
};

/// Binds arguments to the template's placeholders by position and renders the message.
/// Missing arguments leave the placeholder text in place; extra arguments are ignored.
RenderedTemplate RenderMessageTemplate(std::string_view tmpl, std::span<const LogValue> args);

/// Renders a template against already bound properties (by name).
std::string RenderMessageTemplate(std::string_view tmpl, const LogProperties& properties);

} // namespace engine
