#pragma once

/// Server configuration values: "CFG_" switches from the title data, overridden per player.

#include <optional>
#include <string>

#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Task.hpp"

namespace QMX::Online {

class IServerConfig
{
public:
    virtual ~IServerConfig() = default;
    /// Absent when the key has no value. Before the first data: TemporarilyUnavailableException; a key
    /// without the "CFG_" prefix: std::invalid_argument.
    virtual std::optional<std::string> GetValue(const std::string& key) = 0;
    /// Waits for the first data, then answers as GetValue; a cancelled `token` ends the wait with
    /// OperationCanceledException.
    virtual engine::Task<std::optional<std::string>> GetValueAsync(std::string key,
                                                                   engine::CancellationToken token = {}) = 0;
    /// True for "true", "1" and "yes" in any case; false for anything else, absent included.
    engine::Task<bool> IsValueTrueAsync(std::string key);
    /// The server half of the save-signing key (player data over title data); absent when neither has it.
    /// Before the first data: TemporarilyUnavailableException. Never logged.
    virtual std::optional<std::string> GetServerSaveSigningKey() = 0;
};

} // namespace QMX::Online
