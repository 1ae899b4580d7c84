#pragma once

/// Reading and checking the fields of a request body; every failure is an InvalidParams error.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace backend::fields {

inline constexpr std::size_t MaxLoginIdLength = 100;
inline constexpr std::size_t MaxTags = 20;
inline constexpr std::size_t MaxTagLength = 256;
inline constexpr std::size_t MaxDataKeys = 10;
inline constexpr std::size_t MaxDataKeyLength = 64;
inline constexpr std::size_t MaxDataValueLength = 16 * 1024;
inline constexpr std::size_t MaxEventNameLength = 64;
inline constexpr std::size_t MaxTelemetryBatch = 200;
/// Deeper requests are refused as they are read: writing one back out recurses once per level.
inline constexpr int MaxNestingDepth = 64;
inline constexpr const char* SigningKeyName = "AJZ_ZvuvVnumCdvhxidNie";

/// "2024-01-01T00:00:00Z" for unix milliseconds.
std::string IsoTime(int64_t ms);
/// Unix milliseconds of "YYYY-MM-DDTHH:MM:SS", optional fraction, then "Z" or an offset "+HH:MM"; none else.
std::optional<int64_t> ParseIsoTime(std::string_view text);
/// A JSON object nested at most MaxNestingDepth levels deep; a discarded value for anything else, with
/// `tooDeep` set when the depth was the reason.
nlohmann::json ParseObject(const std::string& text, bool* tooDeep = nullptr);
/// The member, or null when absent.
const nlohmann::json& Field(const nlohmann::json& body, const char* name);
/// A non-empty text of at most `maxLength` characters.
std::string RequireText(const nlohmann::json& body, const char* name, std::size_t maxLength);
/// False when absent; a non-boolean is refused.
bool OptionalBool(const nlohmann::json& body, const char* name);
/// The request's tags, checked (at most 20 texts of at most 256 characters); an empty object when absent.
nlohmann::json CustomTags(const nlohmann::json& body);
/// Letters, digits, '_' and '-' (and '.' when allowed), 1 to `maxLength` characters.
bool PlainName(const std::string& text, std::size_t maxLength, bool allowDot);

} // namespace backend::fields
