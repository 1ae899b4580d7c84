#pragma once

/// The one logged-in backend account of the running game, as every other system reaches it.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "engine/signals/Event.hpp"
#include "engine/tasks/Task.hpp"
#include "online/account/ILocalPlatform.hpp"
#include "platform/backend_sdk/PlayFabModels.hpp"

namespace QMX::Online {

class IAccountPlatform
{
public:
    virtual ~IAccountPlatform() = default;

    /// The sender and the new account info.
    virtual engine::Event<IAccountPlatform*, const platform::UserAccountInfo&>& PlayerDataUpdated() = 0;
    /// A device login had to unlink the game-services account.
    virtual engine::Event<>& PlayerSignedOutUnexpectedly() = 0;
    /// Once, when the initial login has finished.
    virtual engine::Event<>& PlayerInitialLoginComplete() = 0;

    virtual const std::optional<platform::UserAccountInfo>& AccountInfo() const = 0;
    virtual std::optional<uint32_t> LtvCents() const = 0;
    virtual const std::optional<std::set<std::string>>& SpecialOfferFlags() const = 0;

    virtual engine::Task<platform::LoginResult> DoInitialLogin() = 0;
    virtual engine::Task<> UpdatePlayerInfo(std::function<void(const platform::UserAccountInfo&)> onResult) = 0;
    virtual void ForceLinkPlatformToDevice(std::function<void(bool)> callback) = 0;
    virtual void ForceLinkDeviceToPlatform(std::function<void(bool)> callback) = 0;
    virtual void TryPlatformLink(std::function<void(LinkingResult)> onResult) = 0;
    virtual bool IsPlatformAccountLinked() const = 0;
    virtual void UnlinkPlatformAccount(std::function<void(bool)> callback) = 0;
    virtual bool IsSeamlessSignInSupported() const = 0;
    /// The server half of the save-signing key; never logged.
    virtual const std::optional<std::string>& ServerSaveSigningKey() const = 0;
    virtual void OnCommitedToCloudSave() = 0;
};

} // namespace QMX::Online
