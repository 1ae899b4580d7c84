/*
 * Builds a fresh snapshot of the configuration from each data signal and answers reads from the
 * latest one. Initialize must run for signals to arrive; until the first data, direct reads throw
 * TemporarilyUnavailableException while GetValueAsync waits. Prefixed keys share one map, and the
 * signing key sits in its own slot behind its own getter.
 */
#include "online/backend/ServerConfigSystem.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/log/Log.hpp"
#include "online/backend/MainThreadReply.hpp"
#include "online/backend/PlayfabQmxException.hpp"
#include "online/backend/ServerConfigKeys.hpp"

namespace QMX::Online {

namespace {

bool HasPrefix(const std::string& key)
{
    return key.rfind(ServerConfigKeys::Prefix, 0) == 0;
}

std::string List(const std::map<std::string, std::string>& data)
{
    std::string text;
    for (auto const& [key, value] : data) {
        if (key == ServerConfigKeys::SaveSigningKey) continue; // never in a log line
        if (!text.empty()) text += ", ";
        text += key + "=" + value;
    }
    return text;
}

} // namespace

// A missing value counts as false. The comparison ignores case but does not trim, so "YES" is true
// while " yes" is not.
engine::Task<bool> IServerConfig::IsValueTrueAsync(std::string key)
{
    auto value = co_await GetValueAsync(std::move(key));
    if (!value) co_return false;
    std::string lower = *value;
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    co_return lower == "true" || lower == "1" || lower == "yes";
}

ServerConfigSystem::ServerConfigSystem(engine::SignalBus& bus) : bus_(bus) {}

void ServerConfigSystem::Initialize()
{
    subscription_ = bus_.Subscribe<PlayfabDataUpdatedSignal>(
        [this](const PlayfabDataUpdatedSignal& s) { OnPlayfabDataUpdated(s); });
}

void ServerConfigSystem::OnPlayfabDataUpdated(const PlayfabDataUpdatedSignal& signal)
{
    auto next = std::make_shared<Snapshot>();
    for (auto const& [key, value] : signal.TitleData)
        if (HasPrefix(key)) next->Values[key] = value;
    // Player data goes second, so it wins on an equal key: title CFG_X=1 and player CFG_X=2 leave
    // 2.
    for (auto const& [key, value] : signal.PlayerData)
        if (HasPrefix(key)) next->Values[key] = value;
    // The signing-key half has no prefix; it gets its own slot, with the same precedence.
    if (auto it = signal.TitleData.find(ServerConfigKeys::SaveSigningKey); it != signal.TitleData.end())
        next->SigningKey = it->second;
    if (auto it = signal.PlayerData.find(ServerConfigKeys::SaveSigningKey); it != signal.PlayerData.end())
        next->SigningKey = it->second;
    // The snapshot goes in before the waiters are released, because GetValueAsync reads config_
    // once it resumes. On later data TrySetResult finds the source already completed and changes
    // nothing.
    config_ = std::move(next);
    firstData_.TrySetResult();
    // Values come from the backend: they go in as arguments, never as template text.
    engine::Log::Debug("Server config processed: Title data: {TitleData} | Player data: {PlayerData}",
                       List(signal.TitleData), List(signal.PlayerData));
}

std::optional<std::string> ServerConfigSystem::GetValue(const std::string& key)
{
    auto config = config_;
    // Checked before the key, so a key without the prefix is reported only once data is there.
    if (!config) throw TemporarilyUnavailableException();
    if (!HasPrefix(key)) throw std::invalid_argument("Config key must start with CFG_ (Parameter 'key')");
    auto it = config->Values.find(key);
    if (it == config->Values.end()) return std::nullopt;
    return it->second;
}

engine::Task<std::optional<std::string>> ServerConfigSystem::GetValueAsync(std::string key,
                                                                           engine::CancellationToken token)
{
    if (!config_) co_await Cancellable(firstData_.Task(), std::move(token));
    co_return GetValue(key);
}

std::optional<std::string> ServerConfigSystem::GetServerSaveSigningKey()
{
    auto config = config_;
    if (!config) throw TemporarilyUnavailableException();
    // Empty when neither title nor player data held the key.
    return config->SigningKey;
}

} // namespace QMX::Online
