#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace QMX::Persistence {

/// Standard Base64 with padding, as save dumps and scenario saves are written.
std::string ToBase64(std::span<const std::uint8_t> bytes);
/// Ignores whitespace; std::invalid_argument for anything that is not Base64.
std::vector<std::uint8_t> FromBase64(std::string_view text);

} // namespace QMX::Persistence
