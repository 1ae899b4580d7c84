/*
 * Holds the cloud-save session with the backend and moves saves through it. A session is a token
 * and a drop-zone address, which OpenSession stores together and a token mismatch clears together.
 * An upload goes in a fixed order: open a session if none is held, PUT the bytes into the drop
 * zone, then register the resulting address with the token. The next sync time links SendSave and
 * Update: each attempt moves it forward, and Update sends nothing until it has passed. Time comes
 * from the injected server clock, except for the measured duration of opening a session.
 */
#include "online/cloudsave/SaveServiceV3Client.hpp"

#include <cctype>
#include <stdexcept>

#include "core/shared/Errors.hpp"
#include "core/time/ServerTime.hpp"
#include "core/util/Ensure.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Clocks.hpp"
#include "persistence/container/SaveParser.hpp"
#include "wire/CloudSave.hpp"

namespace QMX::Online {

namespace {

using Core::Ensure;
using Core::SaveDataLoadingMode;

constexpr auto SessionCheckThrottle = std::chrono::seconds(3);
constexpr auto RetryAfterFailure = std::chrono::minutes(3);
// Floor under the configured interval: a setting of 20 is used as 60, a setting of 300 stays 300.
constexpr int MinimumSyncIntervalSec = 60;

// Replaces each complete percent escape by its byte, so "00%3A30" becomes "00:30". A percent sign
// without two hex digits after it is copied as it stands, and a plus sign stays a plus.
std::string UrlDecode(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            // Both characters were tested as hex digits above, so stoi cannot throw here.
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Counts in ticks of 100 nanoseconds and shifts the origin from the Unix epoch to that of
// DateTimeOffset, so that the result can be compared directly with its UtcTicks.
int64_t UtcTicks(std::chrono::system_clock::time_point time)
{
    auto ticks =
        std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(time.time_since_epoch())
            .count();
    return ticks + Persistence::DateTimeOffset::UnixEpochSeconds * Persistence::DateTimeOffset::TicksPerSecond;
}

int64_t UnixSeconds(std::chrono::system_clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

/// The status code's name ("Forbidden", "NotFound"); the digits for one the table does not hold.
std::string StatusName(int status)
{
    static constexpr std::pair<int, const char*> Names[] = {
        {400, "BadRequest"},         {401, "Unauthorized"},          {403, "Forbidden"},
        {404, "NotFound"},           {408, "RequestTimeout"},        {409, "Conflict"},
        {411, "LengthRequired"},     {413, "RequestEntityTooLarge"}, {415, "UnsupportedMediaType"},
        {429, "TooManyRequests"},    {500, "InternalServerError"},   {502, "BadGateway"},
        {503, "ServiceUnavailable"}, {504, "GatewayTimeout"},
    };
    for (auto const& [number, name] : Names)
        if (number == status) return name;
    return std::to_string(status);
}

} // namespace

SaveServiceV3Client::SaveServiceV3Client(IOnlinePlatform& online, engine::SignalBus& bus,
                                         const Core::IPersistenceConfig& config, IBlobTransfer& blobs,
                                         ServerNow serverNow, engine::ConsoleRegistry* console,
                                         const engine::IFrameClock* frames)
    : BaseServiceClient(online, bus), config_(config), blobs_(blobs),
      serverNow_(serverNow ? std::move(serverNow) : ServerNow([] { return Core::ServerTime::UtcNow(); })),
      console_(console), frames_(frames)
{
    // The command captures this object, which is why the destructor has to unregister it. Console
    // and frame clock are both optional and may be null.
    if (console_)
        console_->Add("sessioncheck", "Checks with server if current session is valid", [this]() -> engine::Task<> {
            bool valid = co_await CheckSession();
            engine::Log::Debug("session valid: {IsValid}", std::string(valid ? "True" : "False"));
        });
}

SaveServiceV3Client::~SaveServiceV3Client()
{
    if (console_) console_->Unregister("sessioncheck");
}

bool SaveServiceV3Client::IsOnlineMode() const
{
    // SendSave does not use this test but lists the modes in which it does nothing, so a new
    // loading mode has to be considered in both places.
    auto mode = config_.SaveDataLoadingMode();
    return mode == SaveDataLoadingMode::MostRecentLocalOrOnline || mode == SaveDataLoadingMode::OnlineOnly;
}

int64_t SaveServiceV3Client::Frame() const
{
    return frames_ ? frames_->FrameCount() : 0;
}

engine::Task<OpenSessionRep> SaveServiceV3Client::OpenSession(const Persistence::SaveWrapperPacked* localSave)
{
    // Without a local save both optionals stay empty and go out as null. What is needed from
    // localSave is copied before the wait, and the pointer is not used after it.
    OpenSessionReq request;
    if (localSave) {
        request.ClientSaveMetaData = localSave->MetaData();
        request.ClientSaveBase64HMAC = Base64(localSave->Header().HMAC);
    }
    std::optional<OpenSessionRep> reply =
        co_await Online.ExecuteFunction<OpenSessionRep>(wire::OpenSessionFunction, request);
    engine::Log::Verbose("OpenSession responded with {Code}",
                         reply ? QmxStatusCodeName(reply->Code) : std::string("no reply"));
    // Thrown before the members are touched, so a reply without a token leaves a session already
    // held as it was.
    if (!reply || reply->SessionToken.empty())
        throw InvalidOperationException("Server didn't provide save continuation token. This is a bug.");
    // Stored before the reply's code is judged, because an answer other than Ok can still open a
    // session, for example when the client's save matches the server's.
    sessionToken_ = reply->SessionToken;
    dropzoneUri_ = reply->DropzoneUri;
    PlayfabClient::CheckIfResponseSuccessful(reply, false);
    co_return std::move(*reply);
}

engine::Task<OpenSessionResult> SaveServiceV3Client::OpenNewSession(const Persistence::SaveWrapperPacked* localSave)
{
    // Used for the log line only; the backend gets the time inside the metadata.
    Persistence::DateTimeOffset current =
        localSave ? localSave->MetaData().LastPlayedServerUtc : Persistence::DateTimeOffset::MinValue();
    engine::Log::Debug("Querying server if it has more recent save than {CurrentSaveTimestamp}: ", current.ToString());
    OpenSessionRep reply = co_await OpenSession(localSave);
    // Any other code means there is no save to load in place of the local one. The session opened
    // above is kept either way.
    if (reply.Code != QmxStatusCode::Ok) {
        if (reply.Code == QmxStatusCode::ClientSaveMatchesServerSave)
            engine::Log::Debug("Server has exactly the same save as client");
        co_return OpenSessionResult{};
    }
    Ensure::That(reply.Save.has_value(), "The server answered Ok without a save");
    // The token is already stored at this point, so a failed or damaged download reaches the
    // caller as an exception while the session stays open.
    Persistence::SaveWrapperPacked save = co_await reply.Save->DownloadPackedSaveAsync(blobs_);
    engine::Log::Debug("Got save from server to overwrite, last played: {LastPlayed}",
                       save.MetaData().LastPlayedServerUtc.ToString());
    OpenSessionResult result;
    result.Save = std::move(save);
    if (!reply.Save->RollbackTag.empty()) result.RollbackTag = reply.Save->RollbackTag;
    co_return result;
}

engine::Task<> SaveServiceV3Client::EnsureSessionAcquired()
{
    // Does nothing when a token is held, so repeated calls cost no request.
    if (!sessionToken_.empty() || !IsOnlineMode()) co_return;
    auto started = std::chrono::steady_clock::now();
    engine::Log::Debug("Acquiring save session token");
    // The reply is dropped, including any save it describes; only the stored token and drop zone
    // matter here.
    co_await OpenSession(nullptr);
    engine::Log::Debug(
        "Session open took {Milliseconds} ms",
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
}

engine::Task<bool> SaveServiceV3Client::CheckSession()
{
    if (!IsOnlineMode()) {
        engine::Log::Debug("Returning true to session check because save data loading mode isn't set to online");
        co_return true;
    }
    // Within three seconds the last answer is given again without a request: after an answer at
    // 12:00:00, a call at 12:00:02 is served from memory and one at 12:00:03 asks the backend.
    if (lastSessionCheck_ && serverNow_() - lastSessionCheck_->second < SessionCheckThrottle) {
        engine::Log::Verbose("Session check throttled.");
        co_return lastSessionCheck_->first;
    }
    CheckSessionReq request;
    request.ClientSessionToken = sessionToken_;
    std::optional<CheckSessionRep> reply =
        co_await Online.ExecuteFunction<CheckSessionRep>(wire::CheckSessionFunction, request);
    // No reply at all counts as not valid.
    bool valid = reply && reply->Code == QmxStatusCode::Ok;
    engine::Log::Verbose("Session check result: {IsSessionValid}", valid);
    // The time is read again after the wait, so the three seconds run from the answer and not from
    // the request.
    lastSessionCheck_ = std::make_pair(valid, serverNow_());
    co_return PlayfabClient::CheckIfResponseSuccessful(reply, false);
}

// Looks for the "se" parameter in the address and compares its time with now. With
// "zone?k=v&se=2030-01-01T00%3A00%3A00Z" the second piece matches, is decoded and parsed. An
// address with no query or no such parameter counts as expired, so nothing is uploaded to it.
bool SaveServiceV3Client::IsDropZoneExpired(const std::string& dropzoneUri, TimePoint now)
{
    auto query = dropzoneUri.find('?');
    if (query == std::string::npos) return true;
    std::string_view rest(dropzoneUri);
    rest.remove_prefix(query);
    while (!rest.empty()) {
        auto amp = rest.find('&');
        std::string_view piece = rest.substr(0, amp);
        if (piece.starts_with("se=")) {
            auto expiry = Persistence::SaveParser::ParseIsoTime(UrlDecode(piece.substr(3)));
            // Strictly earlier: a drop zone that expires exactly now still passes.
            return expiry.UtcTicks() < UtcTicks(now);
        }
        // Has to leave the loop before the next line: npos + 1 wraps to 0, which would remove
        // nothing and repeat the last piece for ever.
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return true;
}

// Inserts the blob's name between path and query, since the query must stay at the end: "zone?k=v"
// and "a.qsave" give "zone/a.qsave?k=v". The slash is added only when the path does not end in
// one.
std::string SaveServiceV3Client::BlobAddress(const std::string& dropzoneUri, const std::string& blobName)
{
    auto query = dropzoneUri.find('?');
    std::string base = dropzoneUri.substr(0, query);
    std::string tail = query == std::string::npos ? std::string() : dropzoneUri.substr(query);
    if (base.empty() || base.back() != '/') base += '/';
    return base + blobName + tail;
}

engine::Task<std::string> SaveServiceV3Client::Upload(const std::string& blobName, std::span<const std::uint8_t> bytes,
                                                      Persistence::SaveSyncBlockingMode mode)
{
    Ensure::That(!dropzoneUri_.empty(), "No drop zone");
    Ensure::That(bytes.size() > 10, "A save is more than 10 bytes");
    std::string address = BlobAddress(dropzoneUri_, blobName);
    // Logs the address without its query part; keep the drop zone's parameters out of this line.
    engine::Log::Verbose("Uploading {0}B to {1}.", static_cast<int64_t>(bytes.size()),
                         address.substr(0, address.find('?')));
    BlobHeaders headers = {{wire::BlobTypeHeader, wire::BlobType},
                           {wire::BlobVersionHeader, wire::BlobVersion},
                           {wire::BlobContentTypeHeader, wire::BlobContentType},
                           {"Content-Type", "application/octet-stream"}};
    std::string body(bytes.begin(), bytes.end());
    BlobResponse response;
    // The blocking branch has no co_await, so the calling thread is held until the PUT has ended.
    // Only the transfer is covered: SendSave still awaits the registration afterwards.
    if (mode == Persistence::SaveSyncBlockingMode::Blocking) {
        engine::Log::Verbose("Using blocking save upload (#{0}).", Frame());
        response = blobs_.PutBlocking(address, headers, std::move(body));
        engine::Log::Verbose("Blocking save upload complete (#{0}).", Frame());
    } else {
        engine::Log::Verbose("Using non-blocking save upload (#{0}).", Frame());
        response = co_await blobs_.Put(address, headers, std::move(body));
        engine::Log::Verbose("Non-blocking save upload complete (#{0}).", Frame());
    }
    // Status 0 means that no reply arrived, so the transfer's own error text is the only cause to
    // report. With a reply, the body goes to the log and the status into the exception, 403 as
    // "Forbidden".
    if (response.Status == 0) throw std::runtime_error("Failed to upload save to dropzone: " + response.Error);
    if (!response.IsSuccess()) {
        engine::Log::Error("{Body}", response.Body);
        throw std::runtime_error("Failed to upload save to dropzone. Status code: " + StatusName(response.Status));
    }
    // Returned with its query part; SendSave registers exactly this string as the save's address.
    co_return address;
}

engine::Task<> SaveServiceV3Client::SendSave(const Persistence::SaveWrapperPacked& packedSave, bool isRetry,
                                             Persistence::SaveSyncBlockingMode mode)
{
    auto loading = config_.SaveDataLoadingMode();
    if (loading == SaveDataLoadingMode::FreshStart || loading == SaveDataLoadingMode::LocalOnly) co_return;
    // Stands outside the try block, so a missing key raises at once, without an offline signal and
    // without moving the next sync time.
    Ensure::That(!signingKey_.empty(), "The save-signing key is set");

    // Moved ahead before the first wait, so that Update does not start a second upload while this
    // one runs, and a failure needs no extra step to delay the next try. Begun at 12:00:00 and
    // failed, it leaves 12:03:00; success overwrites it below.
    nextSaveTimeServerUtc_ = serverNow_() + RetryAfterFailure;
    std::exception_ptr failure;
    try {
        // The start could not open one (the backend was unreachable): this upload opens it, and replaces the cloud
        // copy the start could not fetch.
        if (sessionToken_.empty()) {
            engine::Log::Information("No cloud-save session is open; opening one for this upload");
            co_await OpenSession(nullptr);
        }
        Ensure::That(!sessionToken_.empty(), "A session is open");
        Ensure::That(!dropzoneUri_.empty(), "The session has a drop zone");
        Ensure::That(!IsDropZoneExpired(dropzoneUri_, serverNow_()), "The drop zone has not expired");
        // The caller's save need not outlive the first wait: take what the request needs now.
        SendSaveReq request;
        request.Save.SaveMetaData = packedSave.MetaData();
        request.Save.Base64HMAC = Base64(packedSave.Header().HMAC);
        const auto& meta = *request.Save.SaveMetaData;
        // Owner "P1" and game "G7" at second 1700000000 give "P1/G7/1700000000.qsave". A missing
        // id leaves its part empty.
        std::string blobName = meta.OwnerId.value_or("") + "/" + meta.GameId.value_or("") + "/" +
                               std::to_string(UnixSeconds(serverNow_())) + ".qsave";
        // The bytes must be in the drop zone before the backend is told their address, so a failed
        // upload never gets registered.
        std::string address = co_await Upload(blobName, packedSave.Blob(), mode);
        request.Save.SaveUri = address;
        request.SaveWriteToken = sessionToken_;
        std::optional<SendSaveRep> reply =
            co_await Online.ExecuteFunction<SendSaveRep>(wire::SendSaveFunction, request);
        // Tested before the general check so that callers get the exception type that means a lost
        // session. The token must be cleared, because an empty one is what makes the next upload
        // open a new session.
        if (reply && reply->Code == QmxStatusCode::SessionTokenMismatch) {
            // Another installation holds the session now; a later upload, if the player goes on here, opens one
            // of its own again.
            sessionToken_.clear();
            dropzoneUri_.clear();
            throw InvalidSessionTokenException();
        }
        PlayfabClient::CheckIfResponseSuccessful(reply, true);
        int interval = std::max(config_.SaveOnlineSyncIntervalSec(), MinimumSyncIntervalSec);
        // Counted from the end of the upload: finished at 12:00:02 with an interval of 60, the
        // next one may start after 12:01:02.
        nextSaveTimeServerUtc_ = serverNow_() + std::chrono::seconds(interval);
        Bus.Fire(OnlineStateUpdatedSignal{true});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Every failure inside the try block arrives here, so the offline signal is fired once
        // whatever the cause.
        Bus.Fire(OnlineStateUpdatedSignal{false});
        // Rethrown inside only to reach the exception's text for the log; one not derived from
        // std::exception is not logged. The caller still gets the original from the last rethrow.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            engine::Log::Warning(e, "Failed online cloud sync. Retry: {IsRetry}. Next attempt @ {NextSaveAttempt}",
                                 isRetry, Core::UtcTimeText(nextSaveTimeServerUtc_));
        } catch (...) {
        }
        std::rethrow_exception(failure);
    }
}

engine::Task<> SaveServiceV3Client::Update(const Persistence::SaveWrapperPacked& packedSave)
{
    if (serverNow_() > nextSaveTimeServerUtc_)
        co_await SendSave(packedSave, false, Persistence::SaveSyncBlockingMode::NonBlocking);
}

engine::Task<std::optional<Persistence::SaveWrapperPacked>> SaveServiceV3Client::GetCloudSave()
{
    std::optional<GetSaveRep> reply = co_await Online.ExecuteFunction<GetSaveRep>(wire::GetSaveFunction, GetSaveReq{});
    // Has to come before the general check: a player without a cloud save is an ordinary result
    // here, not an error.
    if (reply && reply->Code == QmxStatusCode::ServerSaveIsMissing) co_return std::nullopt;
    PlayfabClient::CheckIfResponseSuccessful(reply, true);
    // Dereferences the reply, so it relies on the check above having thrown when there was none.
    Ensure::That(reply->Save.has_value(), "The server answered Ok without a save");
    Persistence::SaveWrapperPacked save = co_await reply->Save->DownloadPackedSaveAsync(blobs_);
    co_return std::move(save);
}

// Leaves the session and the next sync time as they are, so a later SendSave can put a save in the
// cloud again.
engine::Task<> SaveServiceV3Client::DeleteSave()
{
    engine::Log::Debug("Asking server to delete save.");
    std::optional<DeleteSaveRep> reply =
        co_await Online.ExecuteFunction<DeleteSaveRep>(wire::DeleteSaveFunction, DeleteSaveReq{});
    PlayfabClient::CheckIfResponseSuccessful(reply, true);
}

} // namespace QMX::Online
