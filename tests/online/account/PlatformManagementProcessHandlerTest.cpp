/*
 * Runs the flow that links and unlinks a platform account against hand-written fakes, and checks
 * which save it commits, what the player is shown and which signals go out. A login asks the
 * account for a link, hands the result to the deconfliction, and commits to the local or the cloud
 * save, or lets the player choose. The fakes answer their callbacks before returning, so no frames
 * or waiting are needed, and they write down their calls as text for the tests to compare. Only
 * where a test keeps a callback back does a process stay open between two steps.
 */
#include "online/account/PlatformManagementProcessHandler.hpp"

#include <gtest/gtest.h>

#include "engine/log/Log.hpp"
#include "engine/log/MemorySink.hpp"

namespace QMX::Online::test {

namespace {

using Choice = ILinkDeconfliction::Choice;

// Plays the account system. Link decides how a link request is answered and must be set before a
// login gets that far, since calling an empty std::function throws.
struct FakeAccount : IAccountPlatform
{
    std::function<void(std::function<void(LinkingResult)>)> Link;
    bool Linked = false;
    bool UnlinkWorks = true;
    int CommittedToCloud = 0;
    engine::Event<IAccountPlatform*, const platform::UserAccountInfo&> updated;
    engine::Event<> signedOut, loginComplete;
    std::optional<platform::UserAccountInfo> info;
    std::optional<std::set<std::string>> flags;
    std::optional<std::string> key;

    engine::Event<IAccountPlatform*, const platform::UserAccountInfo&>& PlayerDataUpdated() override { return updated; }
    engine::Event<>& PlayerSignedOutUnexpectedly() override { return signedOut; }
    engine::Event<>& PlayerInitialLoginComplete() override { return loginComplete; }
    const std::optional<platform::UserAccountInfo>& AccountInfo() const override { return info; }
    std::optional<uint32_t> LtvCents() const override { return 0u; }
    const std::optional<std::set<std::string>>& SpecialOfferFlags() const override { return flags; }
    engine::Task<platform::LoginResult> DoInitialLogin() override { co_return platform::LoginResult{}; }
    engine::Task<> UpdatePlayerInfo(std::function<void(const platform::UserAccountInfo&)>) override { co_return; }
    void ForceLinkPlatformToDevice(std::function<void(bool)> cb) override { cb(true); }
    void ForceLinkDeviceToPlatform(std::function<void(bool)> cb) override { cb(true); }
    void TryPlatformLink(std::function<void(LinkingResult)> onResult) override { Link(std::move(onResult)); }
    bool IsPlatformAccountLinked() const override { return Linked; }
    // Reports the outcome but leaves Linked as it is, so a test can sign out twice in a row
    // without linking again.
    void UnlinkPlatformAccount(std::function<void(bool)> cb) override { cb(UnlinkWorks); }
    bool IsSeamlessSignInSupported() const override { return true; }
    const std::optional<std::string>& ServerSaveSigningKey() const override { return key; }
    void OnCommitedToCloudSave() override { ++CommittedToCloud; }
};

// Only Available matters to these tests. The login and linking methods drop their callbacks, so a
// flow that relied on one of them would never get its answer.
struct FakeLocal : ILocalPlatform
{
    bool Available = true;
    bool IsSeamlessSignInSupported() const override { return true; }
    void LogInWithLocalDeviceToPlayfab(LoginSuccess, LoginFailure) override {}
    void LogInWithLocalPlatformToPlayfab(LoginSuccess, LoginFailure) override {}
    void LogInWithLocalPlatformToPlayfab(PlayfabContext&, LoginSuccess, LoginFailure) override {}
    bool IsLinked(const std::optional<platform::UserAccountInfo>&) const override { return false; }
    void BeginLinkingPlatformToDevice(std::function<void(platform::PlayFabErrorCode)>, bool) override {}
    void ForceLinkDeviceToPlayfab(std::function<void()>, LoginFailure) override {}
    void Unlink(std::function<void(bool)>) override {}
    void GetPlatformSave(std::function<void(LinkingResult)>) override {}
    std::string GetDeviceId() override { return "device"; }
    bool EnsureAvailable() override { return Available; }
    void OnCommitedToCloudSave() override {}
    engine::Task<> TryRequestingReview(bool) override { co_return; }
};

struct FakeOnline : IOnlinePlatform
{
    bool Available = true;
    std::optional<std::map<std::string, nlohmann::json>> overrides;
    RequestTags tags;
    bool IsAvailable() const override { return Available; }
    const std::optional<std::map<std::string, nlohmann::json>>& ConfigOverrides() const override { return overrides; }
    // The flow is expected to manage without a login context; touching it throws and fails the
    // test at once.
    PlayfabContext& Context() override { throw std::logic_error("no context"); }
    RequestTags& CustomTags() override { return tags; }
    engine::Task<nlohmann::json> ExecuteFunctionJson(std::string, nlohmann::json) override { co_return nullptr; }
};

// Gives the choice set in Answer and notes each step in Calls. The notes tell apart whether a
// cloud save was offered and whether a restart was asked for, as in "choose(save)" followed by
// "cloud+restart".
struct FakeDeconfliction : ILinkDeconfliction
{
    Choice Answer = Choice::Local;
    bool CloudCommitWorks = true;
    std::vector<std::string> Calls;
    Choice ChooseOne(std::shared_ptr<Persistence::SaveWrapper> cloud) override
    {
        Calls.push_back(cloud ? "choose(save)" : "choose(none)");
        return Answer;
    }
    void CommitToLocalSave(std::function<void(bool)> cb) override
    {
        Calls.push_back("local");
        cb(true);
    }
    void CommitToCloudSave(std::function<void(bool)> cb, bool restart) override
    {
        Calls.push_back(restart ? "cloud+restart" : "cloud");
        cb(CloudCommitWorks);
    }
};

struct FakeOs : platform::IOperatingSystem
{
    bool CanRestart = true;
    int Restarts = 0;
    bool TryRestartingApp() override
    {
        // Counts attempts, including those that are then reported as failed through CanRestart.
        ++Restarts;
        return CanRestart;
    }
    void Quit() override {}
    // Rethrowing keeps the promise not to return and brings the original exception into the test,
    // where it shows up as a failure.
    [[noreturn]] void SignalFatalError(std::exception_ptr e) override { std::rethrow_exception(e); }
    std::string GetLaunchArgument(std::string_view) override { return {}; }
    float GetAudioVolume() override { return -1; }
    bool OpenUrl(const std::string&) override { return false; }
};

// Stands in for the player's screen. The two picks stay empty until the conflict window is shown;
// afterwards a test calls one of them to act as the player's click.
struct FakeViews : IAccountMenuViews
{
    std::vector<std::string> Shown;
    std::function<void()> PickLocal, PickCloud;
    void ShowNoInternetNotice() override { Shown.push_back("no-internet"); }
    void ShowToast(const std::string& key, const std::string& argument, float) override
    {
        // Key and argument are joined with a colon, so a network failure reads
        // "PlatformLinkingError:ConnectionError". The float parameter is not recorded.
        Shown.push_back(key + ":" + argument);
    }
    void ShowSaveConflictWindow(std::shared_ptr<Persistence::SaveWrapper>, std::function<void()> local,
                                std::function<void()> cloud) override
    {
        Shown.push_back("conflict-window");
        PickLocal = std::move(local);
        PickCloud = std::move(cloud);
    }
    void ShowRestartNotice() override { Shown.push_back("restart-notice"); }
};

} // namespace

// Wires the handler to the fakes and records its hooks, progress signals and login states in the
// order they come. The handler is declared after the fakes and so destroyed before them; the
// subscriptions are declared after the handler and end before it does.
class PlatformManagementProcessHandlerTest : public ::testing::Test
{
protected:
    engine::SignalBus bus;
    FakeAccount account;
    FakeLocal local;
    FakeOnline online;
    FakeDeconfliction deconflicter;
    FakeOs os;
    FakeViews views;
    std::vector<std::string> hooks;
    std::vector<bool> progress;
    std::vector<bool> loginStates;
    std::unique_ptr<PlatformManagementProcessHandler> flow;
    engine::Subscription progressSubscription, stateSubscription;
    std::shared_ptr<engine::MemorySink> log = std::make_shared<engine::MemorySink>();

    void SetUp() override
    {
        engine::Log::AddSink(log);
        // Declared before the handler is built and before the subscription below, as both work
        // with this signal on the bus.
        bus.Declare<PlatformLoginProgressStatusSignal>(true); // the shell's installer's, not here
        AccountFlowHooks h;
        h.StopAutosaveAndSync = [this] { hooks.push_back("stop-autosave"); };
        h.CrashWithRestart = [this](const std::exception& e) { hooks.push_back(std::string("crash:") + e.what()); };
        flow =
            std::make_unique<PlatformManagementProcessHandler>(account, local, online, deconflicter, os, views, bus, h);
        progressSubscription = bus.Subscribe<PlatformLoginProgressStatusSignal>(
            [this](const PlatformLoginProgressStatusSignal& s) { progress.push_back(s.IsInProgress); });
        stateSubscription = flow->OnPlayerLoginStateChanged().Subscribe(
            [this](PlatformManagementProcessHandler*, bool linked) { loginStates.push_back(linked); });
    }
    // The sink was added to the shared log, so it is taken out again to keep later tests from
    // writing into it.
    void TearDown() override { engine::Log::RemoveSink(log); }

    void AnswerLink(LinkingResult result)
    {
        // The result is captured by copy, so the same answer can be given to several requests. It
        // is given inside TryPlatformLink, which means StartLoginProcess has the outcome before it
        // returns.
        account.Link = [result](std::function<void(LinkingResult)> cb) { cb(result); };
    }
};

TEST_F(PlatformManagementProcessHandlerTest, LinkResultsLeadToTheirSave)
{
    auto save = std::make_shared<Persistence::SaveWrapper>();
    // Each row gives the link result, the choice the deconfliction would make, the commits
    // expected from it and the notices expected on screen. Where calls is empty, the deconfliction
    // must not even be asked.
    struct Case
    {
        const char* what;
        LinkingResult result;
        Choice choice;
        std::vector<std::string> calls;
        std::vector<std::string> shown;
    } const cases[] = {
        {"a plain link keeps the local save", LinkingResult::Succeeded(), Choice::Local, {"choose(none)", "local"}, {}},
        {"a conflict the cloud save wins",
         LinkingResult::Conflict(save),
         Choice::Cloud,
         {"choose(save)", "cloud+restart"},
         {}},
        {"a conflict with no cloud save",
         LinkingResult::Conflict(nullptr),
         Choice::Local,
         {"choose(none)", "local"},
         {}},
        // A bare failure is no conflict: nothing is force-linked, the player sees the error.
        {"a network failure",
         LinkingResult::FromCode(platform::PlayFabErrorCode::ConnectionError),
         Choice::Local,
         {},
         {"PlatformLinkingError:ConnectionError"}},
        {"a refused link",
         LinkingResult::FromCode(platform::PlayFabErrorCode::AccountAlreadyLinked),
         Choice::Local,
         {},
         {"PlatformLinkingError:AccountAlreadyLinked"}},
        {"a cancelled sign-in", LinkingResult::FromError("USER_CANCELLED"), Choice::Local, {}, {}},
        {"an unreadable cloud save",
         LinkingResult::FromError("PLATFORM_SAVE_PARSE_ERROR - OUTDATED_CLIENT"),
         Choice::Local,
         {},
         {"PlatformLinkingError:PLATFORM_SAVE_PARSE_ERROR - OUTDATED_CLIENT"}},
    };
    // All rows run on one handler, so the recorded calls and notices are cleared each time. The
    // restart and commit counters are left to add up for the totals after the loop.
    for (auto const& c : cases) {
        deconflicter.Calls.clear();
        views.Shown.clear();
        deconflicter.Answer = c.choice;
        AnswerLink(c.result);
        flow->StartLoginProcess();
        EXPECT_EQ(deconflicter.Calls, c.calls) << c.what;
        EXPECT_EQ(views.Shown, c.shown) << c.what;
        // The cloud row is left out because its process stays open on purpose, waiting for the app
        // to restart.
        if (c.choice != Choice::Cloud) {
            EXPECT_FALSE(flow->IsCurrentlyDuringLinkingProcess()) << c.what;
        }
        flow->SetIsCurrentlyDuringLinkingProcess(false); // a cloud commit stays "running" until the restart
    }
    // Just one of the rows commits to the cloud, so a total of 1 also shows that no other row
    // restarted the app or reported a cloud commit.
    EXPECT_EQ(os.Restarts, 1);
    EXPECT_EQ(account.CommittedToCloud, 1);
}

TEST_F(PlatformManagementProcessHandlerTest, TheDesktopAndAMissingBackendStartNothing)
{
    local.Available = false;
    flow->StartLoginProcess();
    flow->StartLogoutProcess();
    // An unavailable local platform ends both processes before they announce any progress.
    EXPECT_TRUE(progress.empty());

    local.Available = true;
    online.Available = false;
    flow->StartLoginProcess();
    EXPECT_EQ(views.Shown, std::vector<std::string>{"no-internet"});
    // A single false without a true before it: the process is reported as not running although it
    // never got as far as starting.
    EXPECT_EQ(progress, std::vector<bool>{false});
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Failed to initialize online platform."));
}

TEST_F(PlatformManagementProcessHandlerTest, ThePlayerPicksWhenItIsUnclear)
{
    deconflicter.Answer = Choice::AskPlayer;
    AnswerLink(LinkingResult::Conflict(std::make_shared<Persistence::SaveWrapper>()));
    // Returns with the conflict window open and nothing committed yet; the process stays marked as
    // running until one of the picks is called.
    flow->StartLoginProcess();
    EXPECT_EQ(views.Shown, std::vector<std::string>{"conflict-window"});
    EXPECT_TRUE(flow->IsCurrentlyDuringLinkingProcess());
    // Set before the pick, because the restart is attempted only once the cloud save has been
    // chosen and committed. When it fails, the player is asked to restart instead.
    os.CanRestart = false;
    views.PickCloud();
    EXPECT_EQ(deconflicter.Calls.back(), "cloud+restart");
    EXPECT_EQ(views.Shown.back(), "restart-notice");
    EXPECT_TRUE(flow->IsCurrentlyDuringLinkingProcess()); // until the app restarts
    // The account counts as linked once the cloud commit has worked, even though the restart has
    // not.
    EXPECT_EQ(loginStates, std::vector<bool>{true});
}

TEST_F(PlatformManagementProcessHandlerTest, AHalfDoneMoveToTheCloudAccountEndsOnTheCrashScreen)
{
    deconflicter.Answer = Choice::Cloud;
    deconflicter.CloudCommitWorks = false;
    AnswerLink(LinkingResult::Conflict(std::make_shared<Persistence::SaveWrapper>()));
    flow->StartLoginProcess();
    // The order is part of the check: autosave is stopped before the commit is tried, then the
    // failure goes to the crash hook. With no restart and no reported cloud commit, the
    // half-finished move isn't treated as done.
    EXPECT_EQ(hooks, (std::vector<std::string>{"stop-autosave", "crash:Failed to merge into cloud account."}));
    EXPECT_EQ(os.Restarts, 0);
    EXPECT_EQ(account.CommittedToCloud, 0);
}

TEST_F(PlatformManagementProcessHandlerTest, OneLinkAtATimeAndSignOut)
{
    std::function<void(LinkingResult)> pending;
    // Keeps the callback instead of answering, which holds the first process open while the second
    // one is attempted.
    account.Link = [&pending](std::function<void(LinkingResult)> cb) { pending = std::move(cb); };
    flow->StartLoginProcess();
    flow->StartLoginProcess();
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Previous linking request has not completed expectedly"));
    // Answers the first request. The progress list then has one true and one false, so the refused
    // second attempt added no signal of its own.
    pending(LinkingResult::Succeeded());
    EXPECT_EQ(progress, (std::vector<bool>{true, false}));

    account.Linked = true;
    flow->StartLogoutProcess();
    EXPECT_EQ(loginStates, (std::vector<bool>{true, false}));
    account.UnlinkWorks = false;
    flow->StartLogoutProcess();
    // Still the two states from before: a failed unlink doesn't report the player as signed out.
    EXPECT_EQ(loginStates.size(), 2u);
    // One true and false pair each for the login, the logout that worked and the one that failed,
    // so progress is closed after a failure too.
    EXPECT_EQ(progress, (std::vector<bool>{true, false, true, false, true, false}));
}

} // namespace QMX::Online::test
