#pragma once

/// Stands for running without a backend: unavailable, fixed offline answers, saves and links that do nothing.
/// No installer binds it; the composition binds PlayfabClient.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/signals/Event.hpp"
#include "engine/signals/SignalBus.hpp"
#include "online/account/ILocalPlatform.hpp"
#include "online/backend/IOnlinePlatform.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"

namespace QMX::Online {

/// What the offline stand-in cannot do.
class NotImplementedException : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

class OfflineEmulator final : public IOnlinePlatform
{
public:
    explicit OfflineEmulator(engine::SignalBus& bus) : bus_(bus) {}

    bool IsAvailable() const override { return false; }
    const std::optional<std::map<std::string, nlohmann::json>>& ConfigOverrides() const override
    {
        return configOverrides_;
    }
    /// Fails: there is no backend context offline.
    PlayfabContext& Context() override;
    RequestTags& CustomTags() override { return tags_; }
    /// Fails: no function runs offline.
    engine::Task<nlohmann::json> ExecuteFunctionJson(std::string functionName, nlohmann::json parameter) override;

    engine::Event<const platform::UserAccountInfo&>& PlayerDataUpdated() { return playerDataUpdated_; }
    std::optional<platform::UserAccountInfo> AccountInfo() const { return std::nullopt; }
    std::optional<uint32_t> LtvCents() const { return 0u; }
    /// A fresh set holding "OFFLINE" on every read.
    std::set<std::string> SpecialOfferFlags() const { return {"OFFLINE"}; }
    std::optional<int32_t> Diamonds() const { return diamonds_; }
    /// An absent value is refused.
    void SetDiamonds(std::optional<int32_t> value);

    /// Completes after a 50 ms timer delay.
    engine::Task<> Init();
    /// Completes after 50 ms of the per-frame loop; the save is ignored.
    engine::Task<> SetSave(const Persistence::SaveWrapperPacked& package);
    /// Never a save.
    engine::Task<std::optional<Persistence::SaveWrapperPacked>>
    GetSaveIfMoreRecent(const Persistence::SaveWrapperPacked* localSave);
    /// Calls back at once with {false, UnknownError, "NOT_IMPLEMENTED"}; nothing without a callback.
    void TryPlatformLink(std::function<void(LinkingResult)> onResult, bool forceLink);
    bool IsPlatformAccountLinked() const { return false; }
    void UnlinkPlatformAccount(std::function<void(bool)> callback);
    /// Answers false.
    engine::Task<bool> DeleteSave();

private:
    engine::SignalBus& bus_;
    int32_t diamonds_ = 1000;
    engine::Event<const platform::UserAccountInfo&> playerDataUpdated_;
    std::optional<std::map<std::string, nlohmann::json>> configOverrides_;
    RequestTags tags_;
};

} // namespace QMX::Online
