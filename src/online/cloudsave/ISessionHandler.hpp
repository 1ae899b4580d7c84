#pragma once

/// What the save store needs of the online side: the cloud-save session client and the logged-in account.
/// Header only; the online services implement these.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tasks/Task.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"
#include "persistence/store/PersistenceModes.hpp"

namespace QMX::Online {

/// A cloud-save call found the session lost or taken over by another installation.
class InvalidSessionTokenException : public std::runtime_error
{
public:
    InvalidSessionTokenException() : std::runtime_error("Invalid session token.") {}
};

/// The backend's save arrived but is none the game could have written (cut short, no save header, larger than
/// any save). Carries what arrived, when it is small enough to keep, so the store can keep it aside.
class DamagedCloudSaveException : public std::runtime_error
{
public:
    DamagedCloudSaveException(const std::string& problem, std::vector<std::uint8_t> bytes)
        : std::runtime_error(problem), bytes_(std::move(bytes))
    {}
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

/// What opening a session answers: the backend's save when the game is to load it instead, and its
/// rollback tag when the backend rolled the player back.
struct OpenSessionResult
{
    std::optional<Persistence::SaveWrapperPacked> Save;
    std::optional<std::string> RollbackTag;
};

/// The cloud-save session: opened at load, fed with every save at most once per sync interval, checked before
/// purchases. All operations start on the main thread; failures are exceptions.
class ISessionHandler
{
public:
    virtual ~ISessionHandler() = default;

    /// True while the session is the account's current one (always true in offline loading modes).
    virtual engine::Task<bool> CheckSession() = 0;
    /// Opens a session for the local save (or none) and answers the backend's save when the game should load
    /// it; nothing when the backend answers any non-zero code. DamagedCloudSaveException when the session is
    /// open but the save it named cannot be a save.
    virtual engine::Task<OpenSessionResult> OpenNewSession(const Persistence::SaveWrapperPacked* localSave) = 0;
    /// Opens a session when none is held and the loading mode uses the cloud.
    virtual engine::Task<> EnsureSessionAcquired() = 0;
    /// Uploads and registers one save now. Does nothing in the loading modes FreshStart and LocalOnly. With
    /// Blocking the main thread waits for the upload. A lost session raises InvalidSessionTokenException.
    virtual engine::Task<> SendSave(const Persistence::SaveWrapperPacked& packedSave, bool isRetry,
                                    Persistence::SaveSyncBlockingMode mode) = 0;
    /// SendSave(packedSave, false, NonBlocking) once the next sync time has passed, else nothing.
    virtual engine::Task<> Update(const Persistence::SaveWrapperPacked& packedSave) = 0;
    /// Asks the backend to delete the account's cloud save.
    virtual engine::Task<> DeleteSave() = 0;
    /// The save-signing key used for uploads; set by the save store when it first builds the key. Never logged.
    virtual const std::string& SigningKey() const = 0;
    virtual void SetSigningKey(std::string key) = 0;
};

/// The logged-in account as the save side needs it; implemented by the account system over the account
/// platform and the account-property client.
class ISaveAccount
{
public:
    virtual ~ISaveAccount() = default;

    /// The backend player id of the logged-in account; nothing before login.
    virtual std::optional<std::string> PlayFabId() const = 0;
    /// The server half of the save-signing key ("AJZ_ZvuvVnumCdvhxidNie"), known after login. Never logged.
    virtual std::optional<std::string> ServerSaveSigningKey() const = 0;
    /// Logs in with the platform identity and links the device to that account; calls back whether it worked.
    virtual void ForceLinkDeviceToPlatform(std::function<void(bool)> callback) = 0;
    /// Logs in with the device identity and links the platform account to it; calls back whether it worked.
    virtual void ForceLinkPlatformToDevice(std::function<void(bool)> callback) = 0;
    /// Sets one account property as a write-once flag hidden from the client ("SetAccountProperties").
    virtual engine::Task<> SetWriteOnceHiddenProperty(std::string name, std::string value) = 0;
};

} // namespace QMX::Online
