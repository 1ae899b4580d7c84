/*
 * Logs the player in, keeps the account data that comes back, and links or unlinks the device and
 * the game-services account. DoInitialLogin prepares the clock and tags, tries the platform login
 * when the setting allows it and otherwise, or after a backend error, logs in by device id. Player
 * info from logins and refreshes passes through OnPlayerInfoReceived, which replaces the cached
 * values and then notifies listeners. The linking methods work through callbacks and refresh the
 * player info before they report success. Tick ends a session that has run too long, counted from
 * the initial login.
 */
#include "online/account/PlayfabAccountSystem.hpp"

#include <algorithm>
#include <cctype>
#include <variant>

#include "core/diagnostics/CrashReportProfiler.hpp"
#include "core/diagnostics/Profiling.hpp"
#include "core/util/Ensure.hpp"
#include "engine/log/Log.hpp"
#include "online/account/LocalPlatformBase.hpp"
#include "online/backend/MainThreadReply.hpp"
#include "online/backend/OnlineSignals.hpp"
#include "online/backend/PlayfabCall.hpp"
#include "online/backend/PlayfabQmxException.hpp"

namespace QMX::Online {

namespace {

using Core::Ensure;
using Outcome = std::variant<platform::LoginResult, platform::PlayFabError>;

// The longest the login waits for the start-up answer before it goes on with the local clock.
constexpr double StartupWaitSec = 10.0;

/// A login through the platform's callbacks, as a task that fails with the backend's error.
template <class Start> engine::Task<platform::LoginResult> Login(Start start)
{
    // `start` is a by-value parameter and lives in the coroutine frame, so the reference stays
    // valid while the task is suspended. Whichever callback replies decides which alternative of
    // the variant is filled.
    Outcome outcome = co_await AwaitReply<Outcome>([&start](ReplyHandle<Outcome> reply) {
        start([reply](const platform::LoginResult& r) { reply(r); },
              [reply](const platform::PlayFabError& e) { reply(e); });
    });
    // Index 1 is the error. It is thrown here, in the coroutine, so the awaiting code can catch
    // it, which a throw inside the backend's callback would not allow.
    if (outcome.index() == 1) throw PlayfabQmxException(std::get<1>(outcome));
    co_return std::get<0>(std::move(outcome));
}

// Ignores case and surrounding spaces: " TRUE " gives true, while "1", an empty text or spaces
// alone give no value. The characters pass as unsigned char because the cctype functions are
// undefined for negative values.
std::optional<bool> ParseBool(std::string text)
{
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    // base() turns the reverse position into the forward one just after the last non-space
    // character, so for "true  " the erase starts at the first trailing space.
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

void SplitInto(std::set<std::string>& flags, const std::string& value)
{
    std::size_t start = 0;
    // The loop runs one step past the last character so the final flag is stored too: "a,b c"
    // gives a, b and c. Neighbouring separators enclose an empty piece, so "a, b" stores "a", ""
    // and "b".
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i == value.size() || value[i] == ',' || value[i] == ' ') {
            flags.insert(value.substr(start, i - start));
            start = i + 1;
        }
    }
}

} // namespace

PlayfabAccountSystem::PlayfabAccountSystem(Services services, AccountSystemHooks hooks)
    : s_(services), hooks_(std::move(hooks))
{}

// Lets a launch argument override the stored auto-login setting. It has to run before
// DoInitialLogin, which reads that setting; a missing or unreadable argument leaves the stored
// value alone.
void PlayfabAccountSystem::Initialize()
{
    if (!s_.Os) return;
    std::string argument = s_.Os->GetLaunchArgument("platform_autologin");
    if (auto value = ParseBool(argument); value && !argument.empty()) s_.Settings.SetPlatformAutoLoginEnabled(*value);
}

std::set<std::string> PlayfabAccountSystem::BuildOfferFlags(const platform::GetPlayerCombinedInfoResultPayload& payload)
{
    std::set<std::string> flags;
    // rfind with position 0 can match only at the start, which makes it a prefix test, so keys
    // with anything after "OfferFlags" count as well. Flags from the player and from the title end
    // up in one set, where duplicates collapse.
    for (auto const& [key, record] : payload.UserData)
        if (key.rfind("OfferFlags", 0) == 0) SplitInto(flags, record.Value);
    for (auto const& [key, value] : payload.TitleData)
        if (key.rfind("OfferFlags", 0) == 0) SplitInto(flags, value);
    return flags;
}

std::optional<int> PlayfabAccountSystem::LoginFailureCode(std::exception_ptr error)
{
    if (!error) return std::nullopt;
    // Rethrowing is the way to get at the type inside an exception_ptr. Anything but a backend
    // exception has no code to show and gives no value, as does a null pointer.
    try {
        std::rethrow_exception(error);
    } catch (const PlayfabQmxException& e) {
        // A backend that cannot be reached reads to the player as an unreachable internet.
        if (e.HttpCode() == 0 && e.IsNetworkError()) return InternetUnreachableCode;
        return static_cast<int>(e.Code());
    } catch (...) {
    }
    return std::nullopt;
}

// Start-up data comes first because the login sends the tags and later code needs the server
// clock. If the device login fails as well, its exception leaves this task and the steps after the
// login do not run.
engine::Task<platform::LoginResult> PlayfabAccountSystem::DoInitialLogin()
{
    engine::Log::Debug("Initial login begins.");
    auto started = std::chrono::steady_clock::now();
    Core::ProfiledBlock timing("Login");
    auto span = std::make_unique<Core::CrashReportProfiledOperation>("playfab_login");
    if (hooks_.LoginJobStarted) hooks_.LoginJobStarted();

    std::optional<ServerStartupData> startup = co_await s_.Startup.Wait(StartupWaitSec);
    if (startup) {
        // Must precede the login, whose request takes a snapshot of the tags.
        s_.Online.CustomTags().Set("CC", startup->CountryCode);
        if (!s_.ServerClock.IsInitialized()) s_.ServerClock.Initialize(startup->UtcTime(), s_.MonotonicTime);
    } else {
        Ensure::Should(false, "The start-up call answered");
        engine::Log::Warning("Failed to acquire startup data.");
        s_.ServerClock.FallbackToLocal(s_.MonotonicTime);
    }

    platform::LoginResult result;
    if (s_.Settings.PlatformAutoLoginEnabled()) {
        // The error is carried out of the catch block because C++ does not allow co_await inside a
        // handler, and the fallback has to await the device login. Only backend exceptions lead to
        // the fallback; others leave the task.
        std::optional<platform::PlayFabError> platformError;
        try {
            result = co_await PlatformLogin();
        } catch (const PlayfabQmxException& e) {
            platform::PlayFabError error;
            error.Error = e.Code();
            error.ErrorMessage = e.what();
            platformError = error;
        }
        if (platformError) {
            // This code skips only the warning; the device login follows either way.
            if (platformError->Error != platform::PlayFabErrorCode::BuildNotAvailable)
                engine::Log::Warning("Failed to login with local platform: {ErrorCode} ({ErrorMessage})",
                                     platform::PlayFabErrorCodeName(platformError->Error), platformError->ErrorMessage);
            engine::Log::Debug("Falling back to device login.");
            result = co_await DeviceLogin();
        }
    } else {
        engine::Log::Debug("Platform auto-login is disabled, falling back to device login.");
        result = co_await DeviceLogin();
    }

    // Closed here so the span measures the login and not the listeners called below.
    span.reset();
    engine::Log::Debug("Logged in as {PlayFabId}", result.PlayFabId);
    // Starts the session time that Tick checks.
    loginStartedMs_ = s_.Clock.NowMs();
    // DeviceLogin leaves its payload for this call. PlatformLogin has already handed over its own,
    // so listeners hear of the same info twice on that path.
    OnPlayerInfoReceived(result.InfoResultPayload);
    initialLoginComplete_.Invoke();
    if (hooks_.LoginJobFinished) hooks_.LoginJobFinished();
    engine::Log::Debug(
        "Login took {Milliseconds} ms",
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
    co_return result;
}

// Logs in through the game services and then makes sure the account carries this device's id, so
// that a later device login reaches the same account. A failure of that second step is only
// logged, and the login still counts.
engine::Task<platform::LoginResult> PlayfabAccountSystem::PlatformLogin()
{
    auto& local = s_.LocalPlatform;
    platform::LoginResult result =
        co_await Login([&local](auto ok, auto fail) { local.LogInWithLocalPlatformToPlayfab(ok, fail); });
    std::string deviceId = local.GetDeviceId();
    // Stays empty when the answer lacks any part of the chain, which then counts as a mismatch and
    // links the device.
    std::string recorded;
    if (result.InfoResultPayload && result.InfoResultPayload->AccountInfo &&
        result.InfoResultPayload->AccountInfo->CustomIdInfo)
        recorded = result.InfoResultPayload->AccountInfo->CustomIdInfo->CustomId;
    if (recorded != deviceId) {
        engine::Log::Information("Device ID mismatch, linking device.");
        using LinkOutcome = std::optional<platform::PlayFabError>;
        // Here an empty optional means success and a filled one holds the error.
        LinkOutcome failure = co_await AwaitReply<LinkOutcome>([&local](ReplyHandle<LinkOutcome> reply) {
            local.ForceLinkDeviceToPlayfab([reply] { reply(std::nullopt); },
                                           [reply](const platform::PlayFabError& e) { reply(e); });
        });
        // The id logs the player in: the success line names no id here.
        if (failure)
            engine::Log::Error("Failed to link device Id to Account: {ErrorCode}",
                               platform::PlayFabErrorCodeName(failure->Error));
        else
            engine::Log::Information("Device linked successfully to player's account.");
    } else {
        engine::Log::Information("Device ID match, no linking required.");
    }
    Ensure::That(result.InfoResultPayload.has_value(), "The login answered the player info");
    OnPlayerInfoReceived(result.InfoResultPayload);
    co_return result;
}

engine::Task<platform::LoginResult> PlayfabAccountSystem::DeviceLogin()
{
    auto& local = s_.LocalPlatform;
    platform::LoginResult result =
        co_await Login([&local](auto ok, auto fail) { local.LogInWithLocalDeviceToPlayfab(ok, fail); });
    // After a device login the next start goes straight to the device again, until a successful
    // link or the launch argument turns auto-login back on.
    s_.Settings.SetPlatformAutoLoginEnabled(false);
    bool hasPlatformData = result.InfoResultPayload && result.InfoResultPayload->AccountInfo &&
                           result.InfoResultPayload->AccountInfo->GooglePlayGamesInfo;
    if (hasPlatformData) {
        // The player came in without the platform login, yet the account still names one, so that
        // link is removed. The login goes on whether or not this works.
        bool unlinked = co_await AwaitReply<bool>([&local](ReplyHandle<bool> reply) { local.Unlink(reply); });
        if (unlinked) {
            engine::Log::Debug("Removing platform link info.");
            // The payload dates from before the unlink. Without this reset the caller would store
            // the account as still linked.
            result.InfoResultPayload->AccountInfo->GooglePlayGamesInfo.reset();
            signedOutUnexpectedly_.Invoke();
        }
        engine::Log::Warning(
            "Fallback device login succeeded but platform data was found on account. Unlinking result: {Result}",
            unlinked);
    }
    engine::Log::Information("Device login successful.");
    co_return result;
}

void PlayfabAccountSystem::OnPlayerInfoReceived(
    const std::optional<platform::GetPlayerCombinedInfoResultPayload>& payload)
{
    Ensure::That(payload.has_value() && payload->AccountInfo.has_value(), "The player info has the account info");
    // The cached fields are replaced before the event and the signal below, so a listener that
    // reads them back sees the new player info. A missing profile or total counts as 0 and does
    // not keep the earlier value.
    accountInfo_ = payload->AccountInfo;
    ltvCents_ = payload->PlayerProfile && payload->PlayerProfile->TotalValueToDateInUSD
                    ? *payload->PlayerProfile->TotalValueToDateInUSD
                    : 0u;
    offerFlags_ = BuildOfferFlags(*payload);
    playerDataUpdated_.Invoke(this, *accountInfo_);
    s_.Bus.Fire(PlayfabDataUpdatedSignal::FromPayload(*payload));
    signingKey_ = s_.ServerConfig.GetServerSaveSigningKey(); // the "AJZ_ZvuvVnumCdvhxidNie" value
    Ensure::That(signingKey_.has_value(), "ServerSaveSigningKey != null");
}

// Asks for the same info set as a login and stores it before `onResult` runs, so the callback can
// rely on the cached account. The callback is taken by value because it must outlive the
// suspension.
engine::Task<> PlayfabAccountSystem::UpdatePlayerInfo(std::function<void(const platform::UserAccountInfo&)> onResult)
{
    platform::GetPlayerCombinedInfoRequest request;
    request.InfoRequestParameters = InfoRequestSet();
    auto& api = s_.Online.Context().ClientAPI;
    platform::GetPlayerCombinedInfoResult result =
        co_await PlayfabCall<platform::GetPlayerCombinedInfoRequest, platform::GetPlayerCombinedInfoResult>::Run(
            request, 3, 500, s_.Online.CustomTags(), [&api](auto const& r, auto ok, auto fail, void* d, auto h) {
                api.GetPlayerCombinedInfo(r, ok, fail, d, h);
            });
    OnPlayerInfoReceived(result.InfoResultPayload);
    Ensure::That(accountInfo_.has_value(), "AccountInfo != null");
    if (onResult) onResult(*accountInfo_);
}

void PlayfabAccountSystem::Tick()
{
    // Nothing is due before the initial login or at exactly the session length, only beyond it.
    if (!loginStartedMs_ || s_.Clock.NowMs() - *loginStartedMs_ <= SessionLengthMs) return;
    // Cleared before the hook is called, so the expiry is reported once and not again on each
    // following tick.
    loginStartedMs_.reset();
    std::runtime_error error("Session 24 hour expiration");
    if (hooks_.CrashWithSpecialMessage) hooks_.CrashWithSpecialMessage("SessionExpiredError24", error, true);
}

// Links without force (the false at the end), so an account claimed elsewhere comes back as a
// conflict instead of being taken over. The conflict result, with the other side's save, is then
// delivered by GetPlatformSave.
void PlayfabAccountSystem::TryPlatformLink(std::function<void(LinkingResult)> onResult)
{
    s_.LocalPlatform.BeginLinkingPlatformToDevice(
        [this, onResult](platform::PlayFabErrorCode code) {
            engine::Log::Debug("Linking complete with result: {0}.", platform::PlayFabErrorCodeName(code));
            switch (code) {
            case platform::PlayFabErrorCode::OperationCanceled:
                // The cancel code travels as an error message; the menu flow recognises it and
                // stays quiet. No analytics event is written for it.
                if (onResult) onResult(LinkingResult::FromError(LinkingResult::CancelCode));
                return;
            case platform::PlayFabErrorCode::LinkedAccountAlreadyClaimed:
                engine::Log::Debug("Starting account conflict resolution process.");
                WritePlatformLink("conflict");
                s_.LocalPlatform.GetPlatformSave(onResult);
                return;
            case platform::PlayFabErrorCode::Success:
                // From the next start on, the initial login tries the platform account first.
                s_.Settings.SetPlatformAutoLoginEnabled(true);
                engine::Log::Debug("Updating player data.");
                // Success is reported from inside the refresh, so the caller sees account info
                // that already includes the link.
                UpdatePlayerInfo([this, onResult](const platform::UserAccountInfo&) {
                    WritePlatformLink("success");
                    engine::Log::Debug("Player data updated.");
                    if (onResult) onResult(LinkingResult::Succeeded());
                }).Forget();
                return;
            default:
                WritePlatformLink("error." + platform::PlayFabErrorCodeName(code));
                if (onResult) onResult(LinkingResult::FromCode(code));
            }
        },
        false);
}

// Puts an underscore before each capital except a leading one: "LinuxDesktop" becomes
// "linux_desktop". Capitals in a row are split too, so "ABC" becomes "a_b_c".
std::string PlayfabAccountSystem::LowerSnakeCase(std::string_view name)
{
    std::string text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (i > 0 && std::isupper(c)) text += '_';
        text += static_cast<char>(std::tolower(c));
    }
    return text;
}

void PlayfabAccountSystem::WritePlatformLink(const std::string& action)
{
    if (!s_.Analytics) return;
    s_.Analytics->PushActionableEvent("platform_link",
                                      {{"action", action}, {"platform", LowerSnakeCase(s_.PlatformName)}});
}

void PlayfabAccountSystem::UnlinkPlatformAccount(std::function<void(bool)> callback)
{
    // A refused unlink changes nothing on the account, so it reports false without a refresh.
    // After a successful one the cached info still shows the link until UpdatePlayerInfo replaces
    // it.
    s_.LocalPlatform.Unlink([this, callback](bool ok) {
        if (!ok) {
            if (callback) callback(false);
            return;
        }
        UpdatePlayerInfo([callback](const platform::UserAccountInfo&) {
            if (callback) callback(true);
        }).Forget();
    });
}

// Keeps the device's account: it logs in by device id first, so that the forced link (the true
// below) attaches the platform account to that one. The order matters because linking acts on the
// account logged in at that moment.
void PlayfabAccountSystem::ForceLinkPlatformToDevice(std::function<void(bool)> callback)
{
    s_.LocalPlatform.LogInWithLocalDeviceToPlayfab(
        [this, callback](const platform::LoginResult&) {
            s_.LocalPlatform.BeginLinkingPlatformToDevice(
                [this, callback](platform::PlayFabErrorCode code) {
                    if (code == platform::PlayFabErrorCode::Success) {
                        UpdatePlayerInfo([callback](const platform::UserAccountInfo&) {
                            if (callback) callback(true);
                        }).Forget();
                        return;
                    }
                    engine::Log::Error("Failed to ForceLinkPlatformToDevice - {0}",
                                       platform::PlayFabErrorCodeName(code));
                    if (callback) callback(false);
                },
                true);
        },
        [callback](const platform::PlayFabError& error) {
            engine::Log::Error("Failed to ForceLinkPlatformToDevice: {Report}", error.GenerateErrorReport());
            if (callback) callback(false);
        });
}

// The mirror case, which keeps the platform's account: it logs in there first and then moves the
// device id over. The refresh at the end is needed because the login answer itself is not stored
// here.
void PlayfabAccountSystem::ForceLinkDeviceToPlatform(std::function<void(bool)> callback)
{
    s_.LocalPlatform.LogInWithLocalPlatformToPlayfab(
        [this, callback](const platform::LoginResult&) {
            s_.LocalPlatform.ForceLinkDeviceToPlayfab(
                [this, callback] {
                    UpdatePlayerInfo([callback](const platform::UserAccountInfo&) {
                        if (callback) callback(true);
                    }).Forget();
                },
                [callback](const platform::PlayFabError& error) {
                    engine::Log::Error("Failed to ForceLinkDeviceToPlatform during link: {Report}",
                                       error.GenerateErrorReport());
                    if (callback) callback(false);
                });
        },
        [callback](const platform::PlayFabError& error) {
            engine::Log::Error("Failed ForceLinkDeviceToPlatform during platform login: {Report}",
                               error.GenerateErrorReport());
            if (callback) callback(false);
        });
}

} // namespace QMX::Online
