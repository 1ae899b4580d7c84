#pragma once

/// The server configuration keys the game reads.

namespace QMX::Online::ServerConfigKeys {

inline constexpr const char* Prefix = "CFG_";
/// The server half of the save-signing key: read only through its own accessor, never logged.
inline constexpr const char* SaveSigningKey = "AJZ_ZvuvVnumCdvhxidNie";
inline constexpr const char* AnalyticsLevel = "CFG_AnalyticsLevel";
inline constexpr const char* AttributionOff = "CFG_A0";
inline constexpr const char* NoNotifications = "CFG_NoNotifications";
inline constexpr const char* TweenSafeMode = "CFG_DSafe";

} // namespace QMX::Online::ServerConfigKeys
