#pragma once

/// Random identifiers and hashes for tickets, ids and auth codes.

#include <cstddef>
#include <string>
#include <string_view>

namespace backend {

/// `bytes` random bytes from the system's generator as hex text.
std::string RandomHex(std::size_t bytes, bool upperCase = false);
std::string Sha256Hex(std::string_view text);
std::string HmacSha256Hex(std::string_view key, std::string_view text);
/// Compares in time independent of where the texts differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

} // namespace backend
