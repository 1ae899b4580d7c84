/*
 * Weighs the device's save against the cloud save and carries out the choice. ChooseOne copies the
 * current save and runs AutoPick, whose exceptions become a result that leaves the pick to the
 * player. The result shares ownership of the saves it holds. CommitToLocalSave and
 * CommitToCloudSave then act on the choice through the account; the cloud path replaces the local
 * save only after the account link has succeeded, and reports back once that write has ended.
 */
#include "persistence/store/SaveDeconflicter.hpp"

#include "core/shared/Errors.hpp"
#include "engine/log/Log.hpp"
#include "persistence/container/SaveParser.hpp"

namespace QMX::Persistence {

namespace {

const engine::Logger kLog{"Persistence"};

// Throws when the save has no model or no time, which ChooseOne turns into a manual pick. The
// returned reference points into the save, so the save must outlive it.
const TimeModel& RequireTime(const SaveWrapper& save)
{
    const SaveModel* model = save.Model();
    if (!model || !model->Time) throw Core::InvalidOperationError("The save has no time data.");
    return *model->Time;
}

} // namespace

// Takes the cloud save first, while AutoPick takes the local one first. Both have the same type,
// so the compiler does not catch a swap.
DeconflictionResult DeconflictionResult::CreateConflicting(std::shared_ptr<const SaveWrapper> cloudSave,
                                                           std::shared_ptr<const SaveWrapper> localSave)
{
    DeconflictionResult r;
    r.cloudSave_ = std::move(cloudSave);
    r.localSave_ = std::move(localSave);
    r.state_ = DeconflictionState::UnclearRequiresUserPick;
    return r;
}

// The local save stays null here, so LocalSave() cannot be used to show what was rejected.
DeconflictionResult DeconflictionResult::CreateAutoPickedCloud(std::shared_ptr<const SaveWrapper> cloudSave)
{
    DeconflictionResult r;
    r.cloudSave_ = std::move(cloudSave);
    r.state_ = DeconflictionState::AutoPickedCloud;
    return r;
}

DeconflictionResult DeconflictionResult::CreateAutoPickedLocal(std::shared_ptr<const SaveWrapper> localSave)
{
    DeconflictionResult r;
    r.localSave_ = std::move(localSave);
    r.state_ = DeconflictionState::AutoPickedLocal;
    return r;
}

DeconflictionResult DeconflictionResult::CreateIndifferent()
{
    // The default member values already mean Indifferent with no saves.
    return {};
}

// The pointer is owned by this result and is valid only as long as a holder of the save remains. A
// result awaiting the player's pick answers null although it may hold both saves.
const SaveWrapper* DeconflictionResult::ChosenSave() const
{
    if (state_ == DeconflictionState::AutoPickedCloud) return cloudSave_.get();
    if (state_ == DeconflictionState::AutoPickedLocal) return localSave_.get();
    return nullptr;
}

const char* ToString(DeconflictionResult::DeconflictionState state)
{
    switch (state) {
    case DeconflictionResult::DeconflictionState::UnclearRequiresUserPick:
        return "UnclearRequiresUserPick";
    case DeconflictionResult::DeconflictionState::AutoPickedLocal:
        return "AutoPickedLocal";
    case DeconflictionResult::DeconflictionState::AutoPickedCloud:
        return "AutoPickedCloud";
    case DeconflictionResult::DeconflictionState::Indifferent:
        return "Indifferent";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "Unknown";
}

SemiAutoSaveDeconflicter::SemiAutoSaveDeconflicter(Online::ISaveAccount& account, IPersistenceSystem& persistence,
                                                   const Core::GameConfig& config,
                                                   std::function<void(bool)> setPlatformAutoLogin)
    : account_(account), persistence_(persistence), config_(config),
      setPlatformAutoLogin_(std::move(setPlatformAutoLogin))
{}

bool SemiAutoSaveDeconflicter::IsBrieflyPlayed(const SaveWrapper& save)
{
    const SaveModel* model = save.Model();
    return !model || !model->Time || model->Time->PlayTime < BrieflyPlayedSeconds;
}

DeconflictionResult SemiAutoSaveDeconflicter::ChooseOne(std::shared_ptr<const SaveWrapper> remote)
{
    std::shared_ptr<const SaveWrapper> local;
    // A copy, so the result keeps the save as it was at this moment even if the store later
    // replaces its own.
    if (const SaveWrapper* current = persistence_.SaveData()) local = std::make_shared<const SaveWrapper>(*current);
    try {
        return AutoPick(local, remote);
    } catch (const std::exception& ex) {
        kLog.Information("Automatic save deconfliction impossible, falling back to manual pick. Reason: " +
                         engine::Log::ExceptionText(ex));
        // Either pointer may be null here, for example when the debug flag forces a conflict while
        // there is no local save.
        return DeconflictionResult::CreateConflicting(remote, local);
    }
}

DeconflictionResult SemiAutoSaveDeconflicter::AutoPick(std::shared_ptr<const SaveWrapper> local,
                                                       std::shared_ptr<const SaveWrapper> cloud)
{
    // Tested before the null checks, so the flag forces a conflict even where one save is missing.
    if (config_.DebugConflictSaveDuringLogin()) {
        kLog.Debug("DebugConflictSaveDuringLogin flag is on in GameConfig. Causing a save conflict.");
        throw Core::InvalidOperationError("Can't pick as DebugConflictSaveDuringLogin flag is turned on.");
    }
    if (!local && cloud) {
        kLog.Debug("Save deconfliction: choosing not-null: cloud");
        return DeconflictionResult::CreateAutoPickedCloud(cloud);
    }
    if (!local && !cloud) {
        kLog.Debug("Save deconfliction: both null");
        return DeconflictionResult::CreateIndifferent();
    }
    if (!cloud) {
        kLog.Debug("Save deconfliction: choosing not-null: local");
        return DeconflictionResult::CreateAutoPickedLocal(local);
    }
    // Missing metadata gives an empty id, so two saves that both lack one compare as the same game
    // and are decided by date.
    const NullableString localGame = local->MetaData ? local->MetaData->GameId : NullableString{};
    const NullableString cloudGame = cloud->MetaData ? cloud->MetaData->GameId : NullableString{};
    if (localGame == cloudGame) {
        const TimeModel& localTime = RequireTime(*local);
        const TimeModel& cloudTime = RequireTime(*cloud);
        kLog.Debug("Save deconfliction: choosing more recent of same game - " + localGame.value_or("") + " (" +
                   SaveParser::FormatIsoTime(localTime.LastUpdatedServerUTC) + ") vs " + cloudGame.value_or("") + " (" +
                   SaveParser::FormatIsoTime(cloudTime.LastUpdatedServerUTC) + ")");
        // Only a strictly newer local save wins. With local at 500 ticks and cloud at 400 local is
        // picked; at 500 each, the cloud save is.
        if (localTime.LastUpdatedServerUTC.UtcTicks() > cloudTime.LastUpdatedServerUTC.UtcTicks())
            return DeconflictionResult::CreateAutoPickedLocal(local);
        return DeconflictionResult::CreateAutoPickedCloud(cloud);
    }
    // Different games from here on, so dates no longer decide. With 120 seconds played locally and
    // 5000 in the cloud, the cloud save is picked; with 5000 and 6000 the player must choose.
    const bool localBrief = IsBrieflyPlayed(*local), cloudBrief = IsBrieflyPlayed(*cloud);
    if (localBrief && cloudBrief) {
        kLog.Debug("Save deconfliction: both briefly played");
        return DeconflictionResult::CreateIndifferent();
    }
    if (localBrief) {
        kLog.Debug("Save deconfliction: rejecting briefly played: local");
        return DeconflictionResult::CreateAutoPickedCloud(cloud);
    }
    if (cloudBrief) {
        kLog.Debug("Save deconfliction: rejecting briefly played: cloud");
        return DeconflictionResult::CreateAutoPickedLocal(local);
    }
    kLog.Debug("Save deconfliction: unclear");
    throw Core::InvalidOperationError("Can't pick.");
}

// Only the account link changes; the local save is already the current one, so nothing is written
// to the store.
void SemiAutoSaveDeconflicter::CommitToLocalSave(std::function<void(bool)> callback)
{
    account_.ForceLinkPlatformToDevice(std::move(callback));
}

void SemiAutoSaveDeconflicter::CommitToCloudSave(const DeconflictionResult& result, std::function<void(bool)> callback,
                                                 bool isRestartRequired)
{
    using State = DeconflictionResult::DeconflictionState;
    // Checked before the account is touched, so a wrong state throws without changing the link or
    // calling the callback.
    if (result.State() != State::AutoPickedCloud && result.State() != State::UnclearRequiresUserPick)
        throw Core::InvalidOperationError(std::string("Picking cloud save is invalid in state: ") +
                                          ToString(result.State()));
    std::shared_ptr<const SaveWrapper> cloud = result.CloudSave();
    // Captures the shared pointer rather than the result, which the caller may drop before the
    // account answers. This object must still exist by then.
    account_.ForceLinkDeviceToPlatform([this, cloud, isRestartRequired, callback = std::move(callback)](bool ok) {
        if (!ok) {
            if (callback) callback(false);
            return;
        }
        if (setPlatformAutoLogin_) setPlatformAutoLogin_(true);
        // The task is not awaited, so its parameters are taken by value: the coroutine keeps its
        // own copies after this lambda returns.
        AdoptCloudSave(cloud, isRestartRequired, callback).Forget();
    });
}

engine::Task<> SemiAutoSaveDeconflicter::AdoptCloudSave(std::shared_ptr<const SaveWrapper> cloud,
                                                        bool isRestartRequired, std::function<void(bool)> callback)
{
    // The caller hears of it once the cloud save is written, which may wait for a save still running.
    bool written = true;
    try {
        engine::Task<> replace = persistence_.OverrideCurrentSave(
            cloud ? std::make_unique<SaveWrapper>(*cloud) : nullptr, isRestartRequired);
        co_await replace;
    } catch (const std::exception& ex) {
        kLog.Error(ex, "Could not replace the local save with the cloud save");
        written = false;
    }
    // Outside the try block, so an exception from the callback is not mistaken for a failed write
    // and the callback is not called twice.
    if (callback) callback(written);
}

} // namespace QMX::Persistence
