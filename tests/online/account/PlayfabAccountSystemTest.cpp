/*
 * Runs the account system's log-in against the test backend with the desktop platform, and checks
 * session expiry, failure codes, the auto-login setting and account linking. Start builds one run
 * of the game from the API helper up to the account system, while the settings outlive it, so a
 * second Start acts as a relaunch on the same device. Crash requests and finished log-in jobs come
 * back through hooks into fields of the fixture, where the tests read them. Time comes from the
 * fixture's clock, which the session test advances by hand. The last two tests need no backend and
 * check rules for texts and flags.
 */
#include "online/account/PlayfabAccountSystem.hpp"

#include "engine/settings/SettingsStore.hpp"
#include "online/OnlineTestDoubles.hpp"
#include "online/account/LocalEmulatedPlatform.hpp"
#include "online/backend/OnlineFixture.hpp"
#include "online/backend/OnlineSignals.hpp"
#include "online/backend/PlayfabClient.hpp"
#include "online/backend/PlayfabQmxException.hpp"
#include "online/backend/ServerConfigSystem.hpp"

namespace QMX::Online::test {

namespace {

// Answers the account system's calls to the operating system without touching the real one;
// AutoLogin is the one answer a test can vary.
struct FakeOs : platform::IOperatingSystem
{
    std::string AutoLogin;
    bool TryRestartingApp() override { return false; }
    void Quit() override {}
    // Rethrowing satisfies [[noreturn]] and lets a fatal error surface as an exception at the
    // place where it was signalled.
    [[noreturn]] void SignalFatalError(std::exception_ptr error) override { std::rethrow_exception(error); }
    std::string GetLaunchArgument(std::string_view name) override
    {
        return name == "platform_autologin" ? AutoLogin : std::string();
    }
    float GetAudioVolume() override { return -1; }
    bool OpenUrl(const std::string&) override { return false; }
};

// One call of the CrashWithSpecialMessage hook, kept so that a test can count the calls and check
// what each one carried.
struct Crash
{
    std::string Key;
    std::string Message;
    bool Restart = false;
};

} // namespace

/// The real service, client and desktop platform; one installation's settings across runs.
class PlayfabAccountSystemTest : public OnlineFixture
{
protected:
    // Declared before settings, which is built on it. Start rebuilds neither, so the device id and
    // the auto-login choice carry over to the next run.
    engine::MemorySettingsStore store;
    Core::SettingsStorage settings{store};
    ServerConfigSystem serverConfig{bus};
    ClockTime monotonicTime{clock};
    Core::ServerClock serverClock{clock};
    FakeOs os;
    engine::ConsoleRegistry console;
    std::vector<Crash> crashes;
    // Counts LoginJobFinished calls. Start does not reset it, so it adds up over the runs of one
    // test.
    int jobsFinished = 0;

    // These five are declared in the order in which they are built: startup is handed api, local
    // is handed client, and account is handed client, local and startup. They are therefore
    // dropped from the last to the first.
    std::unique_ptr<CfApiHelper> api;
    std::unique_ptr<ServerStartupCallHelper> startup;
    std::unique_ptr<PlayfabClient> client;
    std::unique_ptr<LocalEmulatedPlatform> local;
    std::unique_ptr<PlayfabAccountSystem> account;

    void SetUp() override
    {
        OnlineFixture::SetUp();
        serverConfig.Initialize();
        // The lambda reads api afresh on each call, so it follows the helper that Start puts in
        // place; before the first Start api is null and counts as 0.
        sent = [this] {
            return service->Faults().Requests("Client/LoginWithCustomID") +
                   service->Faults().Requests("Client/GetPlayerCombinedInfo") + (api ? api->RequestsMade() : 0);
        };
        clock.SetUtcNow(std::chrono::system_clock::time_point(std::chrono::milliseconds(ServerNowMs + 1500)));
    }
    // The run's objects go before the base fixture's own TearDown, because they were handed its
    // connection, bus and clock.
    void TearDown() override
    {
        account.reset();
        local.reset();
        client.reset();
        startup.reset();
        api.reset();
        OnlineFixture::TearDown();
    }

    /// One start of the game: client, platform and account system, with the start-up call running.
    PlayfabAccountSystem& Start()
    {
        // The previous run goes first, from the account system down, so that no object outlives
        // one it was handed. api needs no reset here: startup, which was handed it, is already
        // gone when the assignment below replaces it.
        account.reset();
        local.reset();
        client.reset();
        startup.reset();
        api = std::make_unique<CfApiHelper>(service->BaseUrl() + "/api/", Dispatcher());
        startup = std::make_unique<ServerStartupCallHelper>(*api, clock, clock);
        // The start-up call is under way before the client and the account system exist; the
        // account system is handed this same helper further down.
        startup->Start();
        client = std::make_unique<PlayfabClient>(bus, serverConfig, *connection, clock, 1);
        client->Initialize();
        local = std::make_unique<LocalEmulatedPlatform>(*client, settings, clock, &console);
        AccountSystemHooks hooks;
        hooks.LoginJobFinished = [this] { ++jobsFinished; };
        // Copies the text out of the exception, because the reference need not be valid once the
        // hook has returned.
        hooks.CrashWithSpecialMessage = [this](const std::string& key, const std::exception& e, bool restart) {
            crashes.push_back({key, e.what(), restart});
        };
        account = std::make_unique<PlayfabAccountSystem>(
            PlayfabAccountSystem::Services{*client, bus, *local, serverConfig, settings, *startup, serverClock,
                                           monotonicTime, clock, &os},
            hooks);
        // The launch-argument test reads the setting right after Start, without a log-in, so the
        // argument has to be applied by the time this returns.
        account->Initialize();
        return *account;
    }
};

// Two runs over the same settings: the first has to create an account under the stored device id,
// the second has to find the same PlayFabId with NewlyCreated false.
TEST_F(PlayfabAccountSystemTest, TheFirstStartCreatesTheAccountByDeviceIdAndTheNextFindsIt)
{
    auto& system = Start();
    int completions = 0;
    // Subscribed before the log-in starts, so that its completion cannot be missed.
    auto subscription = system.PlayerInitialLoginComplete().Subscribe([&completions] { ++completions; });
    auto login = system.DoInitialLogin();
    auto result = Await(login);

    EXPECT_TRUE(result.NewlyCreated);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(jobsFinished, 1);
    // An ASSERT, because the lines below dereference the account info.
    ASSERT_TRUE(system.AccountInfo());
    std::string deviceId = *settings.StoredDeviceId();
    EXPECT_EQ(system.AccountInfo()->CustomIdInfo->CustomId, deviceId);
    EXPECT_EQ(system.LtvCents(), 0u);
    EXPECT_TRUE(system.ServerSaveSigningKey().has_value());
    EXPECT_TRUE(serverClock.IsInitialized());
    EXPECT_EQ(client->CustomTags().Snapshot()["CC"], "US");
    // The desktop has no game-services account: the platform login fails, the device login follows and the
    // next start goes straight to it.
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Failed to login with local platform: NotImplemented"));
    EXPECT_FALSE(settings.PlatformAutoLoginEnabled());
    EXPECT_FALSE(log->Contains(deviceId)) << "the device id logs the player in";

    std::string id = result.PlayFabId;
    // From here on system dangles, since Start destroys the object it refers to; only again may be
    // used.
    auto& again = Start();
    auto second = again.DoInitialLogin();
    auto secondResult = Await(second);
    EXPECT_FALSE(secondResult.NewlyCreated);
    EXPECT_EQ(secondResult.PlayFabId, id);
    EXPECT_TRUE(
        log->Contains(engine::LogLevel::Debug, "Platform auto-login is disabled, falling back to device login."));
}

// Tries the limit from both sides. The clock goes to 100 ms short of SessionLengthMs, then exactly
// onto it, then 1 ms past it; only the last step may ask for a crash, and the repeated Tick must
// not ask again.
TEST_F(PlayfabAccountSystemTest, TheSessionEndsOnceAfterTwentyTwoHours)
{
    auto& system = Start();
    auto login = system.DoInitialLogin();
    Await(login);
    clock.Advance(std::chrono::milliseconds(PlayfabAccountSystem::SessionLengthMs - 100));
    system.Tick();
    clock.Advance(std::chrono::milliseconds(100));
    system.Tick(); // exactly 22 hours: not yet
    EXPECT_TRUE(crashes.empty());
    clock.Advance(std::chrono::milliseconds(1));
    system.Tick();
    system.Tick();
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(crashes[0].Key, "SessionExpiredError24");
    EXPECT_EQ(crashes[0].Message, "Session 24 hour expiration");
    EXPECT_TRUE(crashes[0].Restart);
}

TEST_F(PlayfabAccountSystemTest, AnUnreachableBackendFailsTheLoginAsANetworkError)
{
    auto& system = Start();
    // By now Start has taken the service's BaseUrl and set the start-up call going, so both that
    // call and the log-in have to cope with a service that has gone.
    service->Stop();
    auto login = system.DoInitialLogin();
    RunUntil([&] { return login.IsCompleted(); });
    std::exception_ptr failure;
    try {
        login.Result();
        // FAIL returns from the test at once, so failure is set whenever the checks after the
        // handler are reached.
        FAIL() << "the login cannot succeed";
    } catch (const PlayfabQmxException& e) {
        EXPECT_TRUE(e.IsNetworkError());
        // Keeps the caught exception alive beyond the handler, so that LoginFailureCode can look
        // at it below.
        failure = std::current_exception();
    }
    EXPECT_EQ(jobsFinished, 0);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Failed to acquire startup data."));
    // The no-internet crash screen reads this code off the failure.
    EXPECT_EQ(PlayfabAccountSystem::LoginFailureCode(failure), 1024);
}

TEST_F(PlayfabAccountSystemTest, ALoginTheBackendRefusesCarriesItsCodeToTheCrashScreen)
{
    auto& system = Start();
    // The refusal is scripted for 100 requests, so that a repeated log-in call would meet it as
    // well instead of getting through.
    service->Faults().Script("Client/LoginWithCustomID",
                             backend::Fault::Http(400, backend::ErrorCode::NotAuthorized, "Refused"), 100);
    auto login = system.DoInitialLogin();
    RunUntil([&] { return login.IsCompleted(); });
    std::exception_ptr failure;
    try {
        login.Result();
        FAIL() << "the login cannot succeed";
    } catch (const PlayfabQmxException&) {
        failure = std::current_exception();
    }
    EXPECT_EQ(PlayfabAccountSystem::LoginFailureCode(failure), 1089);
    // A failure of another type and a null pointer both have to give no code, rather than throw or
    // return a default number.
    EXPECT_EQ(PlayfabAccountSystem::LoginFailureCode(std::make_exception_ptr(std::runtime_error("no key"))),
              std::nullopt);
    EXPECT_EQ(PlayfabAccountSystem::LoginFailureCode(nullptr), std::nullopt);
}

// Each case stores a choice, starts the game with the argument and reads the choice back. " FALSE
// " shows that letter case and surrounding spaces do not matter; "maybe" is not understood and
// leaves the stored choice as it was.
TEST_F(PlayfabAccountSystemTest, TheLaunchArgumentSetsTheAutoLoginChoice)
{
    struct Case
    {
        const char* argument;
        bool before;
        bool after;
    } const cases[] = {
        {" FALSE ", true, false},
        {"true", false, true},
        {"maybe", true, true},
        {"", false, false},
    };
    for (auto const& c : cases) {
        // Set before Start, so that it plays the choice left behind by an earlier run.
        settings.SetPlatformAutoLoginEnabled(c.before);
        os.AutoLogin = c.argument;
        Start();
        EXPECT_EQ(settings.PlatformAutoLoginEnabled(), c.after) << "'" << c.argument << "'";
    }
}

TEST_F(PlayfabAccountSystemTest, TheDesktopCannotLinkAndLogsTheReview)
{
    auto& system = Start();
    auto login = system.DoInitialLogin();
    Await(login);
    std::optional<LinkingResult> linked;
    // Checked without running the dispatcher in between, so the desktop platform has to call back
    // before TryPlatformLink returns. If it did not, linked would still be empty and the ASSERT
    // would end the test.
    system.TryPlatformLink([&linked](LinkingResult r) { linked = std::move(r); });
    ASSERT_TRUE(linked);
    EXPECT_FALSE(linked->Success);
    EXPECT_EQ(linked->Code, platform::PlayFabErrorCode::NotImplemented);
    EXPECT_EQ(linked->ToString(), "NotImplemented");
    EXPECT_FALSE(system.IsPlatformAccountLinked());

    // Start hands the console registry to the desktop platform alone, so this command is answered
    // there, with no more than a log line.
    EXPECT_TRUE(console.Execute("review").Ok);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Debug, "Review request would have been displayed."));
}

// Flags are gathered from both user data and title data into one set, so the c that appears in
// both counts once. The key Other is not an offer flag key, and its x is missing from the result.
TEST(PlayfabAccountSystemRules, OfferFlagsSplitAtCommasAndSpaces)
{
    platform::GetPlayerCombinedInfoResultPayload payload;
    payload.UserData["OfferFlags1"].Value = "a,b c";
    payload.UserData["Other"].Value = "x";
    payload.TitleData["OfferFlagsT"] = "c d";
    EXPECT_EQ(PlayfabAccountSystem::BuildOfferFlags(payload), (std::set<std::string>{"a", "b", "c", "d"}));
    // The comma and the space in "e, f" are separate split points, which leaves an empty piece
    // between them; the set keeps that piece as an empty string beside e and f.
    payload.UserData["OfferFlags2"].Value = "e, f";
    EXPECT_EQ(PlayfabAccountSystem::BuildOfferFlags(payload),
              (std::set<std::string>{"", "a", "b", "c", "d", "e", "f"}));
}

// The text of a conflict depends on its save: with one it is ACC_LINK_CONFLICT, with a null save
// it falls back to the error name AccountAlreadyLinked. Cancelling has a text of its own, while
// other codes read as their names.
TEST(LinkingResultRules, PresentableTexts)
{
    EXPECT_EQ(LinkingResult::Succeeded().ToString(), "ACC_LINK_SUCCESS");
    EXPECT_EQ(LinkingResult::Conflict(std::make_shared<Persistence::SaveWrapper>()).ToString(), "ACC_LINK_CONFLICT");
    EXPECT_EQ(LinkingResult::Conflict(nullptr).ToString(), "AccountAlreadyLinked");
    EXPECT_EQ(LinkingResult::FromError(LinkingResult::CancelCode).ToString(), "USER_CANCELLED");
    EXPECT_EQ(LinkingResult::FromCode(platform::PlayFabErrorCode::LinkedAccountAlreadyClaimed).ToString(),
              "LinkedAccountAlreadyClaimed");
}

} // namespace QMX::Online::test
