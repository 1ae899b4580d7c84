#pragma once

/// Keeps the server configuration, rebuilt from scratch from each fresh backend data.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/CompletionSource.hpp"
#include "online/backend/IServerConfig.hpp"
#include "online/backend/OnlineSignals.hpp"

namespace QMX::Online {

class ServerConfigSystem final : public IServerConfig
{
public:
    explicit ServerConfigSystem(engine::SignalBus& bus);

    std::optional<std::string> GetValue(const std::string& key) override;
    engine::Task<std::optional<std::string>> GetValueAsync(std::string key,
                                                           engine::CancellationToken token = {}) override;
    std::optional<std::string> GetServerSaveSigningKey() override;

    /// Subscribes to PlayfabDataUpdatedSignal.
    void Initialize();
    /// The signal's work, callable directly.
    void OnPlayfabDataUpdated(const PlayfabDataUpdatedSignal& signal);

    bool HasData() const { return config_ != nullptr; }

private:
    struct Snapshot
    {
        std::map<std::string, std::string> Values;
        std::optional<std::string> SigningKey;
    };

    engine::SignalBus& bus_;
    std::shared_ptr<const Snapshot> config_; // replaced whole, never edited
    engine::CompletionSource<> firstData_;   // set by the first data; what async readers wait on
    engine::Subscription subscription_;
};

} // namespace QMX::Online
