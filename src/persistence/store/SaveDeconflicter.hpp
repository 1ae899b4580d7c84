#pragma once

#include <functional>
#include <memory>

#include "core/config/GameConfig.hpp"
#include "online/cloudsave/ISessionHandler.hpp"
#include "persistence/store/IPersistenceSystem.hpp"

namespace QMX::Persistence {

/// The outcome of weighing the device's save against the account's cloud save.
class DeconflictionResult
{
public:
    enum class DeconflictionState : std::int32_t
    {
        UnclearRequiresUserPick = 0,
        AutoPickedLocal = 1,
        AutoPickedCloud = 2,
        Indifferent = 3,
    };

    static DeconflictionResult CreateConflicting(std::shared_ptr<const SaveWrapper> cloudSave,
                                                 std::shared_ptr<const SaveWrapper> localSave);
    static DeconflictionResult CreateAutoPickedCloud(std::shared_ptr<const SaveWrapper> cloudSave);
    static DeconflictionResult CreateAutoPickedLocal(std::shared_ptr<const SaveWrapper> localSave);
    static DeconflictionResult CreateIndifferent();

    const std::shared_ptr<const SaveWrapper>& CloudSave() const { return cloudSave_; }
    const std::shared_ptr<const SaveWrapper>& LocalSave() const { return localSave_; }
    DeconflictionState State() const { return state_; }
    /// The cloud save when it was picked, the local one when that was, else none.
    const SaveWrapper* ChosenSave() const;

private:
    std::shared_ptr<const SaveWrapper> cloudSave_;
    std::shared_ptr<const SaveWrapper> localSave_;
    DeconflictionState state_ = DeconflictionState::Indifferent;
};

const char* ToString(DeconflictionResult::DeconflictionState state);

/// Decides which of two competing saves continues when an account with its own save is linked.
class ISaveDeconflicter
{
public:
    virtual ~ISaveDeconflicter() = default;
    /// Never fails: whatever the rules cannot decide is left to the player.
    virtual DeconflictionResult ChooseOne(std::shared_ptr<const SaveWrapper> remote) = 0;
    virtual void CommitToLocalSave(std::function<void(bool)> callback) = 0;
    /// InvalidOperationError unless the result picked the cloud save or left the pick to the player.
    virtual void CommitToCloudSave(const DeconflictionResult& result, std::function<void(bool)> callback,
                                   bool isRestartRequired) = 0;
};

/// Picks automatically by the rules (one save missing, same game and newer, briefly played) and otherwise asks.
class SemiAutoSaveDeconflicter final : public ISaveDeconflicter
{
public:
    /// A save played less than this many seconds counts as briefly played.
    static constexpr double BrieflyPlayedSeconds = 300;

    SemiAutoSaveDeconflicter(Online::ISaveAccount& account, IPersistenceSystem& persistence,
                             const Core::GameConfig& config, std::function<void(bool)> setPlatformAutoLogin);

    DeconflictionResult ChooseOne(std::shared_ptr<const SaveWrapper> remote) override;
    void CommitToLocalSave(std::function<void(bool)> callback) override;
    void CommitToCloudSave(const DeconflictionResult& result, std::function<void(bool)> callback,
                           bool isRestartRequired) override;

    /// The rules alone; InvalidOperationError where they cannot decide.
    DeconflictionResult AutoPick(std::shared_ptr<const SaveWrapper> local, std::shared_ptr<const SaveWrapper> cloud);
    static bool IsBrieflyPlayed(const SaveWrapper& save);

private:
    engine::Task<> AdoptCloudSave(std::shared_ptr<const SaveWrapper> cloud, bool isRestartRequired,
                                  std::function<void(bool)> callback);

    Online::ISaveAccount& account_;
    IPersistenceSystem& persistence_;
    const Core::GameConfig& config_;
    std::function<void(bool)> setPlatformAutoLogin_;
};

} // namespace QMX::Persistence
