#pragma once

/// Keeps the player's save in the cloud through one session with the backend: open at load, upload into the
/// session's drop zone and register it, check that the session is still the account's current one.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "core/config/GameConfig.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "online/backend/PlayfabClient.hpp"
#include "online/cloudsave/CloudSaveMessages.hpp"
#include "online/cloudsave/IBlobTransfer.hpp"
#include "online/cloudsave/ISessionHandler.hpp"

namespace engine {
class IFrameClock;
}

namespace QMX::Online {

class SaveServiceV3Client final : public BaseServiceClient, public ISessionHandler
{
public:
    using TimePoint = std::chrono::system_clock::time_point;
    /// Server-based UTC; the ServerTime facade in the game.
    using ServerNow = std::function<TimePoint()>;

    /// Registers "sessioncheck" on `console` when given (and removes it again when destroyed).
    SaveServiceV3Client(IOnlinePlatform& online, engine::SignalBus& bus, const Core::IPersistenceConfig& config,
                        IBlobTransfer& blobs, ServerNow serverNow = {}, engine::ConsoleRegistry* console = nullptr,
                        const engine::IFrameClock* frames = nullptr);
    ~SaveServiceV3Client() override;

    engine::Task<bool> CheckSession() override;
    engine::Task<OpenSessionResult> OpenNewSession(const Persistence::SaveWrapperPacked* localSave) override;
    engine::Task<> EnsureSessionAcquired() override;
    engine::Task<> SendSave(const Persistence::SaveWrapperPacked& packedSave, bool isRetry,
                            Persistence::SaveSyncBlockingMode mode) override;
    engine::Task<> Update(const Persistence::SaveWrapperPacked& packedSave) override;
    /// The account's cloud save as it stands, without taking the session; nothing when there is none.
    engine::Task<std::optional<Persistence::SaveWrapperPacked>> GetCloudSave();
    engine::Task<> DeleteSave() override;
    const std::string& SigningKey() const override { return signingKey_; }
    void SetSigningKey(std::string key) override { signingKey_ = std::move(key); }

    const std::optional<std::pair<bool, TimePoint>>& LastSessionCheck() const { return lastSessionCheck_; }

    /// The expiry rule of the drop zone: the first "&"-piece of the query that begins with "se=" (so one that
    /// comes first, behind the "?", is not seen), URL-decoded and read as a date-time; none counts as expired.
    /// An unreadable date fails with the parser's error.
    static bool IsDropZoneExpired(const std::string& dropzoneUri, TimePoint now);
    /// The drop zone's address without its query, one "/", the blob name, then the drop zone's query.
    static std::string BlobAddress(const std::string& dropzoneUri, const std::string& blobName);

private:
    bool IsOnlineMode() const;
    engine::Task<OpenSessionRep> OpenSession(const Persistence::SaveWrapperPacked* localSave);
    engine::Task<std::string> Upload(const std::string& blobName, std::span<const std::uint8_t> bytes,
                                     Persistence::SaveSyncBlockingMode mode);
    int64_t Frame() const;

    const Core::IPersistenceConfig& config_;
    IBlobTransfer& blobs_;
    ServerNow serverNow_;
    engine::ConsoleRegistry* console_;
    const engine::IFrameClock* frames_;
    TimePoint nextSaveTimeServerUtc_ = TimePoint::min();
    std::string sessionToken_;
    std::optional<std::pair<bool, TimePoint>> lastSessionCheck_;
    std::string dropzoneUri_;
    std::string signingKey_;
};

} // namespace QMX::Online
