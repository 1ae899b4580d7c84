#pragma once

/// A text that designer data names as {"table": ..., "entry": ...}, checked against the tables when it is read.

#include <string_view>

#include "ui/localisation/LocalizedStringReference.hpp"

namespace engine {
class DefinitionReader;
class Localization;
} // namespace engine

namespace QMX::UI {

/// The text of an object field; a text the tables lack fails the read naming the file and the field.
LocalizedStringReference ReadDefinitionText(const engine::DefinitionReader& reader, std::string_view field,
                                            const engine::Localization& texts);

} // namespace QMX::UI
