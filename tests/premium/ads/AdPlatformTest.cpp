// The ad platform over the real backend and its placements, with the mediation SDK scripted by the test: caps
// are checked before anything else, every view is reported in order and a watched advert's reward is booked.

#include "premium/ads/AdPlatform.hpp"

#include <filesystem>
#include <fstream>

#include "online/analytics/IAnalyticsQueue.hpp"
#include "online/backend/OnlineFixture.hpp"
#include "online/backend/PlayfabClient.hpp"
#include "online/backend/ServerConfigSystem.hpp"
#include "premium/ads/IronAds.hpp"
#include "premium/ads/PlayfabAdManager.hpp"

namespace QMX::Premium {
namespace {

using Core::AdCategory;
using Core::AdException;

/// The mediation SDK as the test tells it to behave.
struct ScriptedSdk final : IAdMediationSdk
{
    // Tests change these between calls: Available decides whether a video can be played, and Shown
    // collects the placement names in the order in which videos were asked for. Nothing plays by
    // itself; a test has to invoke the SDK's events.
    bool Available = true;
    std::vector<std::string> Shown;
    std::string AppKey;
    void SetConsent(bool) override {}
    void Init(const std::string& key) override { AppKey = key; }
    void SetPauseGame(bool) override {}
    void ShowRewardedVideo(const std::string& placement) override { Shown.push_back(placement); }
    bool IsRewardedVideoAvailable() const override { return Available; }
    bool IsRewardedVideoPlacementCapped(const std::string&) const override { return false; }
    void LaunchTestSuite() override {}
    void OnApplicationPause(bool) override {}
};

// Keeps conversion events only, the value pairs in one list and the properties in another, with
// matching indexes. The other kinds of event are dropped.
struct ConversionEvents final : Online::IAnalyticsQueue
{
    std::vector<std::pair<std::string, double>> Pushed;
    std::vector<Online::GameEventProperties> Properties;
    void PushConversionEvent(const std::string& name, double value, Online::GameEventProperties props) override
    {
        Pushed.emplace_back(name, value);
        Properties.push_back(std::move(props));
    }
    void PushConversionEvent(const std::string& name, double value, std::optional<std::string>,
                             std::optional<std::string>, Online::GameEventProperties props) override
    {
        // The longer form ends up in the same lists, minus its two optional texts, so a test need
        // not know which form was called.
        PushConversionEvent(name, value, std::move(props));
    }
    void PushActionableEvent(const std::string&, Online::GameEventProperties) override {}
    void PushTelemetryEvent(const std::string&, Online::GameEventProperties) override {}
    void PushTraceEvent(const std::string&, Online::GameEventProperties) override {}
    void PushEvent(std::shared_ptr<const Online::GameEvent>) override {}
};

const MediationAdInfo kAdvert{"rewardedVideo", "house-1", std::nullopt};

// Each test calls Start first, which builds everything from the placements file up to the loaded
// platform. The manager and the ad factory are real; only the SDK, the analytics queue and the
// clocks are under the test's control.
class AdPlatformTest : public Online::test::OnlineFixture
{
protected:
    // The test's name is part of the file name, so different tests do not overwrite each other's
    // placements.
    std::filesystem::path placements =
        std::filesystem::temp_directory_path() /
        ("qmx-ad-platform-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".json");
    Online::ServerConfigSystem config{bus};
    std::unique_ptr<Online::PlayfabClient> client;
    // The ad manager's clock, separate from the time the backend uses. A test can move it forward
    // while the backend stands still.
    engine::ManualClock device;
    ScriptedSdk sdk;
    ConversionEvents analytics;
    std::unique_ptr<PlayfabAdManager> manager;
    // Only a view of the factory. The platform owns it, so the pointer is no longer valid once the
    // platform is gone.
    IronAdFactory* factory = nullptr;
    std::unique_ptr<AdPlatform> platform;

    /// The service with these placements; `views` null for an uncapped rewarded placement.
    void Start(const std::string& rewarded, bool withInterstitial = true, bool login = true)
    {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the backend starts and reads it.
        std::ofstream(placements) << R"({"AppId": "5129043", "Placements": [)" << rewarded
                                  << (withInterstitial ? R"(, {"PlacementId": "I1", "PlacementName":
                                         "Interstitial_Android", "ViewsPerPeriod": 5, "ResetMinutes": 30})"
                                                       : "")
                                  << "]}";
        // The connection in place belongs to the previous service, so it is dropped before that
        // service is replaced.
        connection.reset();
        backend::BackendOptions options;
        options.TitleDataPath = backend::DefaultTitleDataPath();
        options.AdPlacementsPath = placements;
        options.NowMs = [] { return ServerNowMs; };
        service = backend::StartEmbeddedBackend(options);
        connection = std::make_unique<platform::BackendConnection>(service->BaseUrl(), Dispatcher());
        config.Initialize();
        client = std::make_unique<Online::PlayfabClient>(bus, config, *connection, clock, 1);
        client->Initialize();
        // Fetching placements needs a logged-in player, so the login has to be complete before
        // Load() runs below.
        if (login) {
            auto& api = client->Context().ClientAPI;
            auto task = Online::PlayfabCall<platform::LoginWithCustomIDRequest, platform::LoginResult>::Run(
                {"ads", true, {}, std::nullopt}, 0, 500, client->CustomTags(),
                [&api](auto const& r, auto ok, auto fail, void* d, auto h) {
                    api.LoginWithCustomID(r, ok, fail, d, h);
                });
            Await(task);
        }
        // Starts the device at the backend's time, so that reset times sent by the backend can be
        // compared with this clock directly.
        device.SetUtcNow(std::chrono::system_clock::time_point(std::chrono::milliseconds(ServerNowMs)));
        manager = std::make_unique<PlayfabAdManager>(*client, device);
        platform = std::make_unique<AdPlatform>(
            *manager,
            [this](PlayfabAdManager& m) {
                // The platform calls this to get its factory. The pointer is noted before
                // ownership moves out with the return.
                auto made = std::make_unique<IronAdFactory>(m, sdk, frames, nullptr);
                factory = made.get();
                return made;
            },
            analytics);
        engine::Task<> load = platform->Load();
        // A failed load does not surface here as an exception the tests would have to catch; it
        // shows in IsAdPlatformAvailable().
        Await(load);
    }
    void TearDown() override
    {
        // Users go before what they use: the platform refers to the manager, the manager to the
        // client, and the client to the connection and service that the fixture takes down. The
        // file is removed last, when no service needs it.
        platform.reset();
        manager.reset();
        client.reset();
        OnlineFixture::TearDown();
        std::filesystem::remove(placements);
    }

    // One rewarded placement in JSON. std::to_string writes 60 minutes as 60.000000, which is
    // still a valid JSON number.
    static std::string Rewarded(int views, double minutes = 60)
    {
        return R"({"PlacementId": "R1", "PlacementName": "Default_Local_Rewarded_Android", "ViewsPerPeriod": )" +
               std::to_string(views) + R"(, "ResetMinutes": )" + std::to_string(minutes) +
               R"(, "RewardId": "REWARD1"})";
    }

    /// Shows an advert of the category; `watch` plays the SDK's events once the video is asked for.
    engine::Task<Core::AdResult> Show(AdCategory category, const std::function<void()>& watch)
    {
        // The count taken before the call tells a new request for a video from those of earlier
        // shows.
        const std::size_t before = sdk.Shown.size();
        engine::Task<Core::AdResult> shown = platform->ShowAd(category);
        // Stops at whichever comes first. If the show ends before a video is asked for, as it does
        // at a cap, watch is not run, because there is no video to send events for.
        RunUntil([&] { return shown.IsCompleted() || sdk.Shown.size() > before; });
        if (!shown.IsCompleted()) watch();
        RunUntil([&] { return shown.IsCompleted(); });
        return shown;
    }
    void Announce() { sdk.OnRewardedAdAvailable.Invoke(kAdvert); }

    /// The failure of a task that must have failed with an advert error.
    template <class T> AdException FailureOf(engine::Task<T>& task)
    {
        RunUntil([&] { return task.IsCompleted(); });
        try {
            task.Result();
        } catch (const AdException& e) {
            return e;
        }
        ADD_FAILURE() << "no advert error";
        return AdException::CreateUnknownException("none");
    }

    // Reads the order of reports from the log. The prefix matches both the activity lines and the
    // reward line, so one list shows how they follow each other.
    std::vector<std::string> Reports() const
    {
        std::vector<std::string> out;
        for (const auto& e : log->Events())
            if (e.Message.rfind("Reporting ad ", 0) == 0) out.push_back(e.Message);
        return out;
    }
    int RemainingViews()
    {
        // The count is optional and read without a check, so this works only for a placement with
        // a cap, which Rewarded() always writes.
        return *manager->GetAdPlacementForCategory(AdCategory::DailyBoxSelfRewarded).PlacementViewsRemaining;
    }
};

TEST_F(AdPlatformTest, AWatchedAndClickedAdvertIsReportedInOrderAndItsRewardBooked)
{
    Start(Rewarded(3));
    ASSERT_TRUE(platform->IsAdPlatformAvailable());
    Announce();
    // A complete view: opened, clicked, rewarded, closed. The reward comes before the close, which
    // is how the platform can tell a finished video from one that was abandoned.
    engine::Task<Core::AdResult> shown = Show(AdCategory::DailyBoxSelfRewarded, [&] {
        sdk.OnAdOpened.Invoke(kAdvert);
        sdk.OnAdClicked.Invoke("Default_Local_Rewarded_Android", kAdvert);
        sdk.OnAdRewarded.Invoke("Default_Local_Rewarded_Android", kAdvert);
        sdk.OnAdClosed.Invoke(kAdvert);
    });
    EXPECT_EQ(shown.Result(), Core::AdResult::RewardGranted);
    EXPECT_EQ(sdk.Shown, std::vector<std::string>{"Default_Local_Rewarded_Android"});
    EXPECT_EQ(sdk.AppKey, IronAdFactory::AppKeyOther);
    // The click leaves no line of its own, and the reward is reported only after End.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Reporting ad activity Start for Default_Local_Rewarded_Android",
                                                   "Reporting ad activity Opened for Default_Local_Rewarded_Android",
                                                   "Reporting ad activity End for Default_Local_Rewarded_Android",
                                                   "Reporting ad reward for Default_Local_Rewarded_Android"}));
    // Three views less the one just booked. The next check reads another category and finds the
    // same 2, because both lead to the same placement.
    EXPECT_EQ(RemainingViews(), 2) << "the backend booked it";
    EXPECT_EQ(*manager->GetAdPlacementForCategory(AdCategory::AdStackingSelfRewarded).PlacementViewsRemaining, 2)
        << "the rewarded categories share one count";
    // One show makes one conversion event. Its value is 0, and the category travels as the only
    // property.
    ASSERT_EQ(analytics.Pushed.size(), 1u);
    EXPECT_EQ(analytics.Pushed[0], (std::pair<std::string, double>{"ad_view", 0}));
    ASSERT_EQ(analytics.Properties[0].size(), 1u);
    EXPECT_EQ(analytics.Properties[0][0].Key, "ad_category");
    EXPECT_EQ(analytics.Properties[0][0].Value, "DailyBoxSelfRewarded");
    EXPECT_FALSE(platform->HasReadyAd(AdCategory::DailyBoxSelfRewarded)) << "shown once";
}

TEST_F(AdPlatformTest, AnAdvertClosedEarlyIsNotRewarded)
{
    Start(Rewarded(3));
    Announce();
    engine::Task<Core::AdResult> shown =
        Show(AdCategory::AdStackingSelfRewarded, [&] { sdk.OnAdClosed.Invoke(kAdvert); });
    EXPECT_EQ(shown.Result(), Core::AdResult::NoRewardUserCancel);
    // The result can be there before the last report has been logged, so the test waits for all
    // three lines before comparing them.
    RunUntil([&] { return Reports().size() >= 3; });
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Reporting ad activity Start for Default_Local_Rewarded_Android",
                                                   "Reporting ad activity End for Default_Local_Rewarded_Android",
                                                   "Reporting ad activity Closed for Default_Local_Rewarded_Android"}));
    EXPECT_EQ(RemainingViews(), 3) << "nothing booked";
}

TEST_F(AdPlatformTest, TheCapStopsAdvertsBeforeAnyCallUntilItsReset)
{
    // One view in 30 minutes, so the first advert uses up the cap.
    Start(Rewarded(1, 30));
    Announce();
    engine::Task<Core::AdResult> watched = Show(AdCategory::DailyBoxSelfRewarded, [&] {
        sdk.OnAdRewarded.Invoke("Default_Local_Rewarded_Android", kAdvert);
        sdk.OnAdClosed.Invoke(kAdvert);
    });
    ASSERT_EQ(watched.Result(), Core::AdResult::RewardGranted);
    EXPECT_EQ(RemainingViews(), 0);
    // The number of requests so far is the baseline: a refusal at the cap must leave it unchanged.
    const int requests = connection->RequestsStarted();
    // A different category from the one watched, which is refused all the same because the
    // rewarded categories share their count.
    engine::Task<Core::AdResult> capped = platform->ShowAd(AdCategory::FortuneTellerSelfRewarded);
    const AdException limit = FailureOf(capped);
    EXPECT_EQ(limit.ErrorCode, 3001);
    EXPECT_EQ(limit.ErrorType, AdException::Type::LimitReached);
    // Neither clock has moved since the view was booked, so the reset lies exactly one period of
    // 30 minutes ahead.
    EXPECT_EQ(limit.LimitResetTime, device.UtcNow() + std::chrono::minutes(30));
    EXPECT_EQ(connection->RequestsStarted(), requests) << "no report, no refresh";
    EXPECT_EQ(sdk.Shown.size(), 1u);

    // Past the reset time the platform asks the backend again, whose period has not run out: the factory
    // refuses with the backend's reset time.
    device.SetUtcNow(device.UtcNow() + std::chrono::minutes(31));
    engine::Task<> prepared = platform->PrepareAd(AdCategory::DailyBoxSelfRewarded);
    const AdException again = FailureOf(prepared);
    EXPECT_EQ(again.ErrorCode, 3001);
    // More requests than before show that this refusal came after asking the backend, unlike the
    // first one.
    EXPECT_GT(connection->RequestsStarted(), requests);
}

TEST_F(AdPlatformTest, TheFailuresOfPreparationAndShow)
{
    // The interstitial is left out on purpose, which gives the last row a category without a
    // placement.
    Start(Rewarded(5), false);
    // The rows share one platform and run in order, so each arrange sets up what it needs itself;
    // the third, for example, turns Available back on after the second turned it off. An empty
    // watch means that no video is expected to start. SDK code 520 comes out as 1520, while 509 is
    // reported as 3004, the code for having no advert.
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        AdCategory category;
        std::function<void()> watch;
        int code;
        AdException::Type type;
    } const cases[] = {
        {"no fill",
         [&] {
             sdk.OnRewardedAdLoadFailed.Invoke({509, "No fill"});
         },
         AdCategory::DailyBoxSelfRewarded, nullptr, 3004, AdException::Type::NoAd},
        {"no video in time",
         [&] {
             Announce();
             sdk.Available = false;
         },
         AdCategory::DailyBoxSelfRewarded, nullptr, 4005, AdException::Type::Network},
        {"a show that failed at once",
         [&] {
             Announce();
             sdk.Available = true;
         },
         AdCategory::DailyBoxSelfRewarded,
         [&] {
             sdk.OnAdShowFailed.Invoke({520, "Told to fail"}, kAdvert);
         },
         1520, AdException::Type::Internal},
        {"a category the backend did not return", [] {}, AdCategory::DefaultInterstitial, nullptr, 4002,
         AdException::Type::Internal},
    };
    // The gap is logged while the platform loads, before anyone asks for the advert. At least one
    // line is required, as the message may be repeated.
    EXPECT_GE(Count(engine::LogLevel::Error,
                    "Couldn't find ad placement details for category: DefaultInterstitial / Interstitial_Android"),
              1);
    for (const Case& c : cases) {
        c.arrange();
        const std::size_t before = sdk.Shown.size();
        engine::Task<Core::AdResult> shown = platform->ShowAd(c.category);
        // Show() is not used here, because it would call watch without checking whether there is
        // one.
        RunUntil([&] { return shown.IsCompleted() || sdk.Shown.size() > before; });
        if (!shown.IsCompleted() && c.watch) c.watch();
        const AdException e = FailureOf(shown);
        EXPECT_EQ(e.ErrorCode, c.code) << c.name;
        EXPECT_EQ(e.ErrorType, c.type) << c.name;
        // A failed advert must not stay behind as ready, or the next row would begin with it.
        EXPECT_FALSE(platform->HasReadyAd(c.category)) << c.name << ": nothing left ready";
    }
    // Even the show that got as far as the SDK leaves the count at its starting value.
    EXPECT_EQ(RemainingViews(), 5) << "no failure booked a view";
}

TEST_F(AdPlatformTest, APreparedAdvertWaitsForItsShowAndAnInterstitialIsRefused)
{
    Start(Rewarded(5));
    Announce();
    // Preparing asks for no video; it only leaves an advert ready, which the later show takes.
    engine::Task<> prepared = platform->PrepareAd(AdCategory::DailyBoxSelfRewarded);
    Await(prepared);
    EXPECT_TRUE(platform->HasReadyAd(AdCategory::DailyBoxSelfRewarded));
    sdk.OnRewardedAdLoadFailed.Invoke({509, "No fill"}); // the ready advert is still there
    engine::Task<Core::AdResult> shown = Show(AdCategory::DailyBoxSelfRewarded, [&] {
        sdk.OnAdRewarded.Invoke("Default_Local_Rewarded_Android", kAdvert);
        sdk.OnAdClosed.Invoke(kAdvert);
    });
    EXPECT_EQ(shown.Result(), Core::AdResult::RewardGranted);

    // Announced again so that a lack of video cannot be the reason for the refusal. The placement
    // exists in this test, so it is not the missing category error either.
    Announce();
    engine::Task<Core::AdResult> interstitial = platform->ShowAd(AdCategory::DefaultInterstitial);
    RunUntil([&] { return interstitial.IsCompleted(); });
    // This is not an AdException, so FailureOf could not catch it and the result is read directly.
    EXPECT_THROW(interstitial.Result(), NotSupportedException);
}

TEST_F(AdPlatformTest, AFailedLoadLeavesAdvertsOffWithoutAnyCall)
{
    Start(Rewarded(5), true, false); // never logged in: the placements cannot be fetched
    EXPECT_FALSE(platform->IsAdPlatformAvailable());
    EXPECT_EQ(Count(engine::LogLevel::Error, "Failed to initialize ad platform. Ads won't work."), 1);
    // Taken after the failed load, so the final comparison covers the two refused calls alone.
    const int requests = connection->RequestsStarted();
    engine::Task<Core::AdResult> shown = platform->ShowAd(AdCategory::DailyBoxSelfRewarded);
    // Both entry points give the same code when loading has failed, and both deliver it through
    // the task instead of throwing from the call.
    EXPECT_EQ(FailureOf(shown).ErrorCode, 4003);
    engine::Task<> prepared = platform->PrepareAd(AdCategory::DailyBoxSelfRewarded);
    EXPECT_EQ(FailureOf(prepared).ErrorCode, 4003);
    EXPECT_EQ(connection->RequestsStarted(), requests);
}

TEST_F(AdPlatformTest, TheEditorHasNoAdverts)
{
    EditorAdFactory editor;
    try {
        // The editor's factory throws directly from the call, with no task and no SDK involved.
        // FAIL() is reached only if it returned an advert.
        editor.CreateAd(AdCategory::DailyBoxSelfRewarded);
        FAIL();
    } catch (const AdException& e) {
        EXPECT_STREQ(e.what(), "IS_ERROR_404");
        // The 404 in the message appears as 1404, the same offset of 1000 that turns 520 into
        // 1520.
        EXPECT_EQ(e.ErrorCode, 1404);
    }
}

} // namespace
} // namespace QMX::Premium
