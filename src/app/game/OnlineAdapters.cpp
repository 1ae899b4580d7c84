/*
 * Translates between the game's own interfaces and the online layer. The analytics classes convert
 * event properties to the online types and push them, through the shared queue or, for saves, the
 * queue passed in. The account functions forward login and linking, and turn backend errors into
 * what the start-up and crash screen expect. LinkDeconfliction alone carries state between calls:
 * ChooseOne has to run before CommitToCloudSave, which uses its stored result.
 */
#include "app/game/OnlineAdapters.hpp"

#include <stdexcept>
#include <utility>
#include <variant>

#include "core/config/SettingsStorage.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/shared/Errors.hpp"
#include "engine/log/Log.hpp"
#include "online/account/IAccountPlatform.hpp"
#include "online/analytics/QmxAnalytics.hpp"
#include "online/analytics/VocabularyPush.hpp"
#include "online/backend/AccountProperties.hpp"
#include "online/backend/PlayfabQmxException.hpp"

namespace QMX::App {

engine::Task<> DesktopNotificationPermission::RequestPermissions()
{
    Core::SettingsStorage& settings = Core::SettingsStorage::Instance();
    // The setting is written on the first request only; later calls complete without touching it.
    if (!settings.HasAskedForNotifications()) settings.SetHasAskedForNotifications(true);
    co_return;
}

void DropStashAnalytics::PushEvent(const std::string& name, Economy::GameEventLevel level,
                                   std::vector<Economy::AnalyticsProperty> properties)
{
    Online::GameEventProperties converted;
    converted.reserve(properties.size());
    // The visitor builds the online value from whichever type the variant holds, so a type added
    // to the variant must also be convertible to GameEventValue or this stops compiling.
    for (auto& property : properties)
        converted.emplace_back(std::move(property.Key),
                               std::visit([](const auto& v) { return Online::GameEventValue(v); }, property.Value));
    // Trace is the only level told apart; each other level goes out as telemetry.
    if (level == Economy::GameEventLevel::Trace)
        Online::QmxAnalytics::Queue().PushTraceEvent(name, std::move(converted));
    else
        Online::QmxAnalytics::Queue().PushTelemetryEvent(name, std::move(converted));
}

namespace {

// Takes the list by value so that the keys can be moved out of it. Marketing properties keep their
// class and anything else becomes Internal, so a new privacy class would not be sent as Marketing
// unless it is mapped here.
Online::GameEventProperties Converted(std::vector<Economy::AnalyticsProperty> properties)
{
    Online::GameEventProperties converted;
    converted.reserve(properties.size());
    for (auto& property : properties)
        converted.emplace_back(std::move(property.Key),
                               std::visit([](const auto& v) { return Online::GameEventValue(v); }, property.Value),
                               property.Privacy == Economy::AnalyticsPrivacy::Marketing
                                   ? Online::AnalyticalPrivacy::Marketing
                                   : Online::AnalyticalPrivacy::Internal);
    return converted;
}

} // namespace

void EconomyAnalytics::PushTelemetryEvent(const std::string& name, std::vector<Economy::AnalyticsProperty> properties)
{
    Online::QmxAnalytics::Queue().PushTelemetryEvent(name, Converted(std::move(properties)));
}

void EconomyAnalytics::PushActionableEvent(const std::string& name, std::vector<Economy::AnalyticsProperty> properties)
{
    Online::QmxAnalytics::Queue().PushActionableEvent(name, Converted(std::move(properties)));
}

void OrderAnalytics::PushTelemetryEvent(const std::string& name, std::vector<Economy::OrderEventProperty> properties)
{
    Online::GameEventProperties converted;
    converted.reserve(properties.size());
    // Order properties are all marked Internal here, whatever they hold.
    for (auto& property : properties)
        converted.emplace_back(std::move(property.Key),
                               std::visit([](const auto& v) { return Online::GameEventValue(v); }, property.Value),
                               Online::AnalyticalPrivacy::Internal);
    Online::QmxAnalytics::Queue().PushTelemetryEvent(name, std::move(converted));
}

void SaveAnalytics::PushEvent(const std::string& name, const Persistence::EventProperties& properties)
{
    Online::PushByVocabulary(queue_, name, Online::TextProperties(properties));
}

void SaveAnalytics::PushTelemetryEvent(const std::string& name, const Persistence::EventProperties& properties)
{
    queue_.PushTelemetryEvent(name, Online::TextProperties(properties));
}

std::optional<std::string> AccountSaveAccess::PlayFabId() const
{
    const auto& info = account_.AccountInfo();
    // Before the account info exists there is no id to give, so callers get an empty result rather
    // than an empty string.
    if (!info) return std::nullopt;
    return info->PlayFabId;
}

std::optional<std::string> AccountSaveAccess::ServerSaveSigningKey() const
{
    return account_.ServerSaveSigningKey();
}

void AccountSaveAccess::ForceLinkDeviceToPlatform(std::function<void(bool)> callback)
{
    account_.ForceLinkDeviceToPlatform(std::move(callback));
}

void AccountSaveAccess::ForceLinkPlatformToDevice(std::function<void(bool)> callback)
{
    account_.ForceLinkPlatformToDevice(std::move(callback));
}

// The strings are taken by value because a coroutine can outlive its caller's arguments; they are
// then moved into the request.
engine::Task<> AccountSaveAccess::SetWriteOnceHiddenProperty(std::string name, std::string value)
{
    engine::Task<> set =
        properties_.SetProperty(std::move(name), std::move(value), Online::AccountPropertyRestriction::WriteOnceFlag,
                                Online::AccountPropertyVisibility::Hidden);
    co_await set;
}

engine::Task<std::optional<std::string>> InitialLogin(Online::IAccountPlatform& account)
{
    // Only network errors are replaced; other backend errors pass through unchanged. The flag
    // moves the new throw outside the handler, so the backend exception is already finished with
    // when the replacement starts.
    bool unreachable = false;
    try {
        engine::Task<platform::LoginResult> login = account.DoInitialLogin();
        co_await login;
    } catch (const Online::PlayfabQmxException& error) {
        if (!error.IsNetworkError()) throw;
        unreachable = true;
    }
    if (unreachable) throw std::runtime_error(Core::ExceptionHandler::InternetUnreachableMessage);
    const auto& info = account.AccountInfo();
    // A login can succeed without account info. The empty result is passed on for the caller to
    // judge, and the loading handler treats it as a failed login.
    if (!info) co_return std::nullopt;
    co_return info->PlayFabId;
}

// An exception_ptr can be examined only by rethrowing it. The pointer must not be null, as
// rethrowing a null one is undefined behaviour.
std::optional<int> BackendErrorCode(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Online::PlayfabQmxException& e) {
        return static_cast<int>(e.Code());
    } catch (...) {
        return std::nullopt;
    }
}

Online::ILinkDeconfliction::Choice LinkDeconfliction::ChooseOne(std::shared_ptr<Persistence::SaveWrapper> cloudSave)
{
    using State = Persistence::DeconflictionResult::DeconflictionState;
    // The whole result is kept, not just the choice, because committing to the cloud save needs
    // it. Each new weighing replaces the last.
    last_ = deconflicter_.ChooseOne(std::move(cloudSave));
    switch (last_->State()) {
    case State::UnclearRequiresUserPick:
        return Choice::AskPlayer;
    case State::AutoPickedLocal:
        return Choice::Local;
    case State::AutoPickedCloud:
        return Choice::Cloud;
    case State::Indifferent:
        return Choice::Indifferent;
    }
    // Reached only by a state the switch does not list; asking the player avoids picking a save on
    // their behalf.
    return Choice::AskPlayer;
}

void LinkDeconfliction::CommitToLocalSave(std::function<void(bool)> callback)
{
    // Needs no earlier weighing, unlike the cloud commit.
    deconflicter_.CommitToLocalSave(std::move(callback));
}

void LinkDeconfliction::CommitToCloudSave(std::function<void(bool)> callback, bool isRestartRequired)
{
    // Guards the dereference below. The result stays stored after a commit, so a repeated call
    // passes the same one again.
    if (!last_)
        throw Core::InvalidOperationError("No save was weighed against the cloud save before committing to it.");
    deconflicter_.CommitToCloudSave(*last_, std::move(callback), isRestartRequired);
}

} // namespace QMX::App
