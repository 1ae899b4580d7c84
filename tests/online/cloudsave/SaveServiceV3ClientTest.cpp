/*
 * Drives the cloud-save client against a test service with scripted faults and a clock moved by
 * hand, checking which saves go up, when they go, and what a start gets back. The usual path is to
 * install a device under an account, open a session, send a packed save, and then read the
 * service's request counts and stored records. Two installs under one account id play two devices
 * of one player, which is how takeovers and newer cloud saves are set up. Server time follows the
 * test clock, so advancing it moves sync intervals, retry delays and expiry together. The last two
 * tests need no service and call static address helpers directly.
 */
#include "online/cloudsave/SaveServiceV3Client.hpp"

#include "online/OnlineTestDoubles.hpp"
#include "online/backend/OnlineFixture.hpp"
#include "online/backend/ServerConfigSystem.hpp"
#include "online/cloudsave/HttpBlobTransfer.hpp"
#include "persistence/container/SaveConstants.hpp"
#include "persistence/encoding/SaveFormatException.hpp"

namespace QMX::Online::test {

using nlohmann::json;
using Persistence::SaveSyncBlockingMode;
using Persistence::SaveWrapper;
using Persistence::SaveWrapperPacked;
using Clock = std::chrono::system_clock;

namespace {

// The overrides read the public fields at call time, so a test can change the mode on a client
// that is already installed. The offline test does this when it goes from LocalOnly to OnlineOnly.
struct FakePersistenceConfig : Core::IPersistenceConfig
{
    Core::SaveDataLoadingMode Mode = Core::SaveDataLoadingMode::MostRecentLocalOrOnline;
    // The interval test relies on this value: it advances 61 seconds to step just past it.
    int32_t Interval = 60;
    Core::SaveDataLoadingMode SaveDataLoadingMode() const override { return Mode; }
    int32_t SaveOnlineSyncIntervalSec() const override { return Interval; }
    bool AutoFreshStartOnSaveFormatException() const override { return false; }
    bool IsDeltaSavingEnabled() const override { return false; }
};

// Makes a new game with fixed ids and the given time and revision. The ids show up in the blob
// path, where the first test looks for "/owner-1/game-1/". The signing key is the same text that
// Install gives to each client, so change both together.
SaveWrapperPacked Packed(int64_t unixSeconds, int64_t revision = 1)
{
    SaveWrapper save = SaveWrapper::CreateNewGame();
    save.MetaData->GameId = "game-1";
    save.MetaData->OwnerId = "owner-1";
    save.MetaData->Revision = revision;
    save.MetaData->LastPlayedServerUtc = Persistence::DateTimeOffset::FromUnixSeconds(unixSeconds);
    return SaveWrapperPacked(save, "signing-key");
}

} // namespace

// The transfers, config and bus are shared by the devices of a test, while each device has its own
// client and login. TearDown releases them in the reverse order of their dependence.
class SaveServiceV3ClientTest : public OnlineFixture
{
protected:
    ServerConfigSystem serverConfig{bus};
    FakePersistenceConfig config;
    std::unique_ptr<HttpBlobTransfer> http;
    std::unique_ptr<CountingTransfer> blobs;
    engine::ConsoleRegistry console;

    /// One installation: its own client, login and cloud-save session client.
    struct Device
    {
        // Saves is built on a reference to Client. Members are destroyed in reverse order, so
        // Client has to stay declared first to outlive it.
        std::unique_ptr<PlayfabClient> Client;
        std::unique_ptr<SaveServiceV3Client> Saves;
    };

    void SetUp() override
    {
        OnlineFixture::SetUp();
        http = std::make_unique<HttpBlobTransfer>(Dispatcher(), std::chrono::seconds(10));
        // The counting wrapper is built over the real HTTP transfer by reference, so that transfer
        // must exist first and go last.
        blobs = std::make_unique<CountingTransfer>(*http);
        // Counts the requests seen by the service at the moment of the call. Blocking transfers
        // are in the PUT and GET counts too, so they are taken off again.
        sent = [this] {
            auto& f = service->Faults();
            return f.Requests("Client/LoginWithCustomID") + f.Requests("CloudScript/ExecuteFunction") +
                   f.Requests("dropzone/PUT") + f.Requests("dropzone/GET") - blobs->Blocking.load();
        };
    }
    // Clients were given references to the blob wrapper, and the wrapper one to the HTTP transfer.
    // Releasing in another order would leave a live object pointing at a destroyed one.
    void TearDown() override
    {
        devices.clear();
        blobs.reset();
        http.reset();
        OnlineFixture::TearDown();
    }

    // Adds the test clock to a fixed start time, so one clock.Advance moves the client's clock and
    // its idea of server time by the same amount.
    Clock::time_point ServerNow() const
    {
        return Clock::time_point(std::chrono::milliseconds(ServerNowMs + clock.NowMs()));
    }

    // Builds a client, logs it in and waits for the reply before creating the save client on top.
    // The returned reference survives later installs: the vector may move its Device entries, but
    // the save client itself stays put behind a unique_ptr.
    SaveServiceV3Client& Install(const std::string& customId, engine::ConsoleRegistry* registry = nullptr)
    {
        Device device;
        device.Client = std::make_unique<PlayfabClient>(bus, serverConfig, *connection, clock, 1);
        device.Client->Initialize();
        platform::LoginWithCustomIDRequest login;
        login.CustomId = customId;
        // The first install of an id creates the account and a second install with that id logs in
        // to the same one. The two-device tests depend on this.
        login.CreateAccount = true;
        auto& api = device.Client->Context().ClientAPI;
        auto task = PlayfabCall<platform::LoginWithCustomIDRequest, platform::LoginResult>::Run(
            login, 0, 500, device.Client->CustomTags(),
            [&api](auto const& r, auto ok, auto fail, void* d, auto h) { api.LoginWithCustomID(r, ok, fail, d, h); });
        auto result = Await(task);
        // Holds the account of the latest install. Tests with two devices use one id for both, so
        // it still names the right account when the stored save is looked up.
        playFabId = result.PlayFabId;
        device.Saves = std::make_unique<SaveServiceV3Client>(
            *device.Client, bus, config, *blobs, [this] { return ServerNow(); }, registry, &frames);
        device.Saves->SetSigningKey("signing-key");
        devices.push_back(std::move(device));
        return *devices.back().Saves;
    }

    // Counts the calls that register a save, not the blob uploads before them. A failed PUT
    // therefore leaves this number unchanged.
    int Sends() const { return service->Faults().Requests("Function/V3-SendSave"); }

    std::string playFabId;
    std::vector<Device> devices;
};

TEST_F(SaveServiceV3ClientTest, UploadsAtOnceThenOncePerSyncInterval)
{
    auto& saves = Install("sync");
    auto opened = saves.OpenNewSession(nullptr);
    // With no local save and a new account there is nothing to hand back.
    EXPECT_FALSE(Await(opened).Save);

    auto first = Packed(1'690'000'000);
    auto update = saves.Update(first);
    Await(update);
    EXPECT_EQ(Sends(), 1);
    auto stored = service->Data().CloudSave(playFabId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Base64Hmac, Base64(first.Header().HMAC));
    // Twenty bytes fill seven Base64 groups of three, the last one padded, which gives 7 x 4 = 28
    // characters.
    EXPECT_EQ(stored->Base64Hmac.size(), 28u);
    EXPECT_EQ(service->Data().Blob(stored->BlobPath), std::string(first.Blob().begin(), first.Blob().end()));
    EXPECT_NE(stored->BlobPath.find("/owner-1/game-1/"), std::string::npos) << stored->BlobPath;

    // No time has passed since the first upload, so this update completes without an error and
    // without sending anything.
    auto soon = saves.Update(first);
    Await(soon);
    EXPECT_EQ(Sends(), 1);
    // 61 seconds is more than the configured 60, so the next update goes out and the count becomes
    // 2.
    clock.Advance(std::chrono::seconds(61));
    auto later = saves.Update(Packed(1'690'000'100, 2));
    Await(later);
    EXPECT_EQ(Sends(), 2);
}

// The cloud copy was last played 500 seconds after the local one and has revision 9 against 3. The
// start must return exactly the uploaded bytes, with no rollback tag.
TEST_F(SaveServiceV3ClientTest, ANewerCloudSaveIsHandedBackAtStart)
{
    auto& first = Install("two-starts");
    auto open = first.OpenNewSession(nullptr);
    Await(open);
    auto cloud = Packed(1'690'000'500, 9);
    auto send = first.SendSave(cloud, false, SaveSyncBlockingMode::Blocking);
    Await(send);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Verbose, "Blocking save upload complete"));

    auto& next = Install("two-starts");
    auto older = Packed(1'690'000'000, 3);
    auto reopened = next.OpenNewSession(&older);
    auto result = Await(reopened);
    ASSERT_TRUE(result.Save);
    EXPECT_EQ(result.Save->MetaData().Revision, 9);
    EXPECT_EQ(std::vector<uint8_t>(result.Save->Blob().begin(), result.Save->Blob().end()),
              std::vector<uint8_t>(cloud.Blob().begin(), cloud.Blob().end()));
    EXPECT_FALSE(result.RollbackTag);

    // Offering the very save the cloud holds returns nothing, because there is nothing to replace.
    // The log line shows that the match was recognised, which an empty result alone would not
    // prove.
    auto same = next.OpenNewSession(&cloud);
    EXPECT_FALSE(Await(same).Save);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Debug, "Server has exactly the same save as client"));
}

// The start must pass on a save it could not read itself. The version is one above the current
// one, and the refusal comes only when Unpack is called on the result.
TEST_F(SaveServiceV3ClientTest, ACloudSaveOfANewerGameComesBackForTheStoreToRefuse)
{
    auto& first = Install("newer-game");
    auto open = first.OpenNewSession(nullptr);
    Await(open);
    SaveWrapper save = SaveWrapper::CreateNewGame();
    save.MetaData->GameId = "game-1";
    save.MetaData->OwnerId = "owner-1";
    save.MetaData->GameDataVersion = Persistence::SaveConstants::CurrentGameDataVersion + 1;
    save.MetaData->LastPlayedServerUtc = Persistence::DateTimeOffset::FromUnixSeconds(1'690'000'500);
    auto send = first.SendSave(SaveWrapperPacked(save, "signing-key"), false, SaveSyncBlockingMode::NonBlocking);
    Await(send);

    auto& next = Install("newer-game");
    auto older = Packed(1'690'000'000);
    auto reopened = next.OpenNewSession(&older);
    auto result = Await(reopened);
    ASSERT_TRUE(result.Save);
    try {
        result.Save->Unpack();
        // FAIL records the failure and returns from the test without throwing, so the catch below
        // deals only with what Unpack threw.
        FAIL() << "a save of a newer game cannot be read";
    } catch (const Persistence::SaveFormatException& e) {
        EXPECT_TRUE(e.IsFixableByGameUpdate()) << "the store ends on the outdated-client screen";
    }
}

// Opening a session on the second device ends the one held by the first. A session check reports
// that as false, while an upload fails with an exception, and the second device's session stays
// valid throughout.
TEST_F(SaveServiceV3ClientTest, ASecondDeviceTakesTheSessionOver)
{
    auto& first = Install("taken-over");
    auto open = first.OpenNewSession(nullptr);
    Await(open);
    auto& second = Install("taken-over");
    auto reopen = second.OpenNewSession(nullptr);
    Await(reopen);

    auto check = first.CheckSession();
    EXPECT_FALSE(Await(check));
    auto send = first.SendSave(Packed(1'690'000'000), false, SaveSyncBlockingMode::NonBlocking);
    // The task is first run until it completes and its result is read afterwards, so that the
    // exception is thrown inside EXPECT_THROW.
    RunUntil([&] { return send.IsCompleted(); });
    EXPECT_THROW(send.Result(), InvalidSessionTokenException);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Failed online cloud sync. Retry: False. Next attempt @ "));

    auto stillOurs = second.CheckSession();
    EXPECT_TRUE(Await(stillOurs));
}

// Sets out what happens when a start cannot fetch the cloud save: the start throws, yet the next
// upload from this device succeeds and overwrites the cloud copy, even though that copy is newer
// (revision 9 against 3).
TEST_F(SaveServiceV3ClientTest, AStartWhoseCloudSaveCouldNotBeFetchedReplacesItWithItsNextUpload)
{
    struct Case
    {
        const char* what;
        const char* operation;
        backend::Fault fault;
    };
    const Case cases[] = {
        {"opening the session failed", "Function/V3-OpenSession",
         backend::Fault::Http(503, backend::ErrorCode::ServiceUnavailable)},
        {"the reply to opening the session was lost", "Function/V3-OpenSession", backend::Fault::Drop()},
        {"the download was cut off", "dropzone/GET", backend::Fault::Drop()},
        {"the download was refused", "dropzone/GET", backend::Fault::Http(500)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own account, "fetch-failed-0" to "fetch-failed-3", so a save stored
        // by one case cannot affect the next.
        const std::string account = "fetch-failed-" + std::to_string(n++);
        // Another device left a newer save in the cloud.
        auto& other = Install(account);
        auto opened = other.OpenNewSession(nullptr);
        Await(opened);
        auto cloud = Packed(1'690'000'500, 9);
        auto sent = other.SendSave(cloud, false, SaveSyncBlockingMode::NonBlocking);
        Await(sent);

        auto& here = Install(account);
        auto local = Packed(1'690'000'000, 3);
        service->Faults().Script(c.operation, c.fault, -1);
        auto open = here.OpenNewSession(&local);
        RunUntil([&] { return open.IsCompleted(); });
        EXPECT_THROW(open.Result(), std::exception) << "the start hears of it";
        // The fault has to be lifted before the upload. Where opening the session failed, the
        // upload must open one itself and would otherwise meet the same fault.
        service->Faults().Clear(c.operation);

        auto upload = here.SendSave(local, false, SaveSyncBlockingMode::NonBlocking);
        RunUntil([&] { return upload.IsCompleted(); });
        EXPECT_NO_THROW(upload.Result());
        auto stored = service->Data().CloudSave(playFabId);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->Base64Hmac, Base64(local.Header().HMAC)) << "the save here replaced the cloud copy";
    }
}

// A failed upload is held back for 180 seconds. The try at 170 seconds is already past the
// 60-second sync interval, so it is the retry delay that stops it; at 170 + 11 = 181 seconds the
// upload goes out.
TEST_F(SaveServiceV3ClientTest, AFailedUploadIsTriedAgainThreeMinutesLater)
{
    auto& saves = Install("retry");
    auto open = saves.OpenNewSession(nullptr);
    Await(open);
    std::vector<bool> online;
    auto subscription = bus.Subscribe<OnlineStateUpdatedSignal>(
        [&online](const OnlineStateUpdatedSignal& s) { online.push_back(s.IsOnline); });
    service->Faults().Script("dropzone/PUT", backend::Fault::Http(503, backend::ErrorCode::ServiceUnavailable));

    auto save = Packed(1'690'000'000);
    auto failed = saves.Update(save);
    RunUntil([&] { return failed.IsCompleted(); });
    EXPECT_THROW(failed.Result(), std::runtime_error);
    // Stops the test here if no signal came, since calling back() on an empty vector is undefined.
    ASSERT_FALSE(online.empty());
    EXPECT_FALSE(online.back());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "ServiceUnavailable") ||
                log->Contains(engine::LogLevel::Warning, "Status code: ServiceUnavailable"));

    clock.Advance(std::chrono::seconds(170));
    auto early = saves.Update(save);
    Await(early);
    // Still zero: the failed PUT ended the first attempt before the save was registered, and the
    // early update sent nothing.
    EXPECT_EQ(Sends(), 0);
    clock.Advance(std::chrono::seconds(11));
    auto retried = saves.Update(save);
    Await(retried);
    EXPECT_EQ(Sends(), 1);
    EXPECT_TRUE(online.back());
}

TEST_F(SaveServiceV3ClientTest, TheDropZoneOutlivesTheSessionAndAnExpiredOneSendsNothing)
{
    auto& saves = Install("expiry");
    auto open = saves.OpenNewSession(nullptr);
    Await(open);

    // Nothing renews the drop zone, so the one handed out at login must last past the 22-hour session end.
    clock.Advance(std::chrono::hours(22) + std::chrono::minutes(1));
    // One minute past the 22 hours the upload must still succeed, with the drop zone that was
    // handed out at login.
    auto late = saves.SendSave(Packed(1'690'000'000), false, SaveSyncBlockingMode::NonBlocking);
    Await(late);
    EXPECT_EQ(Sends(), 1);

    // The clock is now at 25 hours and 1 minute. The client has to notice the expiry itself, so
    // the PUT count is taken beforehand and must not move.
    clock.Advance(std::chrono::hours(3));
    const int puts = service->Faults().Requests("dropzone/PUT");
    auto expired = saves.SendSave(Packed(1'690'000'100, 2), false, SaveSyncBlockingMode::NonBlocking);
    RunUntil([&] { return expired.IsCompleted(); });
    EXPECT_THROW(expired.Result(), std::exception);
    EXPECT_EQ(service->Faults().Requests("dropzone/PUT"), puts) << "no upload into an expired drop zone";
    EXPECT_EQ(Sends(), 1);
}

TEST_F(SaveServiceV3ClientTest, OfflineModesMakeNoRequest)
{
    auto& saves = Install("offline");
    // Taken after Install and compared later, so requests made by the installation itself do not
    // matter.
    const int before = service->Faults().Requests("CloudScript/ExecuteFunction");
    config.Mode = Core::SaveDataLoadingMode::LocalOnly;
    auto ensure = saves.EnsureSessionAcquired();
    Await(ensure);
    auto check = saves.CheckSession();
    // Without online saving the check answers true and asks nobody, so a local-only player is not
    // treated as having lost the session.
    EXPECT_TRUE(Await(check));
    auto send = saves.SendSave(Packed(1'690'000'000), false, SaveSyncBlockingMode::NonBlocking);
    Await(send);
    auto update = saves.Update(Packed(1'690'000'000));
    Await(update);
    EXPECT_EQ(service->Faults().Requests("CloudScript/ExecuteFunction"), before);

    EXPECT_EQ(service->Faults().Requests("dropzone/PUT"), 0);

    // Online without a session (the start could not open one), the send opens one and the upload goes out.
    config.Mode = Core::SaveDataLoadingMode::OnlineOnly;
    const int opened = service->Faults().Requests("Function/V3-OpenSession");
    auto unopened = saves.SendSave(Packed(1'690'000'000), false, SaveSyncBlockingMode::NonBlocking);
    RunUntil([&] { return unopened.IsCompleted(); });
    // Only the request counts are checked here, not the outcome of the send: exactly one session
    // opened and one blob uploaded.
    EXPECT_EQ(service->Faults().Requests("Function/V3-OpenSession"), opened + 1);
    EXPECT_EQ(service->Faults().Requests("dropzone/PUT"), 1);
}

TEST_F(SaveServiceV3ClientTest, SessionChecksWithinThreeSecondsAskOnce)
{
    auto& saves = Install("throttle", &console);
    auto ensure = saves.EnsureSessionAcquired();
    Await(ensure);
    auto again = saves.EnsureSessionAcquired(); // a session is held: nothing more
    Await(again);
    EXPECT_EQ(service->Faults().Requests("Function/V3-OpenSession"), 1);

    auto first = saves.CheckSession();
    EXPECT_TRUE(Await(first));
    // The clock has not moved, so this answer comes without a second request.
    auto second = saves.CheckSession();
    EXPECT_TRUE(Await(second));
    EXPECT_EQ(service->Faults().Requests("Function/V3-CheckSession"), 1);
    // Exactly three seconds is already enough for the next check to ask the server again.
    clock.Advance(std::chrono::seconds(3));
    auto result = console.Execute("sessioncheck");
    EXPECT_TRUE(result.Ok) << result.Message;
    // The console command hands back no task to await, so the test runs on until the answer
    // appears in the log.
    RunUntil([&] { return log->Contains(engine::LogLevel::Debug, "session valid: True"); });
    EXPECT_EQ(service->Faults().Requests("Function/V3-CheckSession"), 2);
}

// The expiry is the "se" value of the query, with its colons written as %3A. Midnight on the 15th
// is 1 h 46 min 40 s after now, so that address is still good, while midnight on the 14th has
// passed. An address in which no expiry is found counts as expired.
TEST(SaveServiceV3ClientRules, DropZoneExpiryIsReadAsDocumented)
{
    auto now = Clock::time_point(std::chrono::seconds(1'700'000'000)); // 2023-11-14T22:13:20Z
    struct Case
    {
        const char* uri;
        bool expired;
    } const cases[] = {
        {"http://h/dz?sv=1&se=2023-11-15T00%3A00%3A00Z&sig=x", false},
        {"http://h/dz?sv=1&se=2023-11-14T00%3A00%3A00Z&sig=x", true},
        {"http://h/dz?se=2023-11-15T00%3A00%3A00Z&sv=1", true}, // first in the query: not seen
        {"http://h/dz?sv=1&sig=x", true},
        {"http://h/dz", true},
    };
    for (auto const& c : cases)
        EXPECT_EQ(SaveServiceV3Client::IsDropZoneExpired(c.uri, now), c.expired) << c.uri;
    // An expiry that is present but is not a date throws instead of counting as expired.
    EXPECT_THROW(SaveServiceV3Client::IsDropZoneExpired("http://h/dz?a=1&se=tomorrow", now), std::exception);
}

// The blob path goes in front of the query, so the signature stays at the end. A drop zone with or
// without a trailing slash gives the same single slash.
TEST(SaveServiceV3ClientRules, ABlobAddressJoinsWithOneSlashAndKeepsTheSignature)
{
    EXPECT_EQ(SaveServiceV3Client::BlobAddress("http://h/dz?sv=1&sig=s", "o/g/1.qsave"),
              "http://h/dz/o/g/1.qsave?sv=1&sig=s");
    EXPECT_EQ(SaveServiceV3Client::BlobAddress("http://h/dz/?sv=1", "o/g/1.qsave"), "http://h/dz/o/g/1.qsave?sv=1");
}

} // namespace QMX::Online::test
